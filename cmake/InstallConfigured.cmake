# install_configured(TEMPLATE DESTINATION FOLDER [PROGRAM] CODE CODE)
#
# Installs into FOLDER the file that configure_file(@ONLY) makes of
# TEMPLATE (its name without ".in") when the install runs, so that it
# names the places the install's own prefix gives. CODE, run by the
# install just before, sets the template's variables; write it as a
# bracket argument: ${VAR} in it is VAR as the install sees it
# (CMAKE_INSTALL_PREFIX, DESTDIR), @VAR@ is VAR's value in this build's
# configuration. PROGRAM installs the file as an executable.
function(install_configured template)
	cmake_parse_arguments(PARSE_ARGV 1 arg "PROGRAM" "DESTINATION;CODE" "")
	get_filename_component(template "${template}" ABSOLUTE)
	get_filename_component(name "${template}" NAME)
	string(REGEX REPLACE "\\.in$" "" name "${name}")
	set(output "${CMAKE_CURRENT_BINARY_DIR}/installed/${name}")
	string(CONFIGURE "${arg_CODE}" code @ONLY)
	install(CODE "${code}
configure_file([==[${template}]==] [==[${output}]==] @ONLY)")
	if(arg_PROGRAM)
		install(PROGRAMS "${output}" DESTINATION "${arg_DESTINATION}")
	else()
		install(FILES "${output}" DESTINATION "${arg_DESTINATION}")
	endif()
endfunction()
