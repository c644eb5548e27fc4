# add_executable_resources(TARGET DEFINITION): builds the resources that
# DEFINITION describes into TARGET. The resource tool writes them as a
# C++ source in the binary folder, which is then compiled into TARGET.
function(add_executable_resources TARGET DEFINITION)
	get_filename_component(definition "${DEFINITION}" ABSOLUTE
		BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
	set(output "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}_resources.cpp")
	add_custom_command(OUTPUT "${output}"
		COMMAND rsrc build "${definition}" "${output}"
		DEPENDS rsrc "${definition}"
		COMMENT "Building the resources of ${TARGET}"
		VERBATIM)
	target_sources(${TARGET} PRIVATE "${output}")
endfunction()
