# install_keeping_attributes(TARGET): installs the program TARGET into the
# binary folder like install(TARGETS) does, and carries the extended
# attributes of the file it replaces over to the new one. They hold what
# the program's users set (Haulport keeps its local directory there), and
# a copied-in file would otherwise start without them.
function(install_keeping_attributes TARGET)
	set(installed
		"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${TARGET}>")
	# One name for each install: installs into other prefixes may run at
	# the same time.
	install(CODE "
		string(RANDOM LENGTH 12 kept)
		set(kept \"${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.attributes.\${kept}\")
		if(EXISTS \"${installed}\")
			execute_process(COMMAND cp --attributes-only --preserve=xattr
				\"${installed}\" \"\${kept}\")
		endif()
	")
	install(TARGETS ${TARGET} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
	install(CODE "
		if(EXISTS \"\${kept}\")
			execute_process(COMMAND cp --attributes-only --preserve=xattr
				\"\${kept}\" \"${installed}\" RESULT_VARIABLE restored)
			if(NOT restored EQUAL 0)
				message(WARNING \"The attributes of ${installed} could not be kept\")
			endif()
			file(REMOVE \"\${kept}\")
		endif()
	")
endfunction()
