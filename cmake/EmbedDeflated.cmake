# Compiles a file into a target as raw deflate data, for the engine to
# inflate at run time (the host's start-up script).
#
# vexo_embed_deflated(<target> <symbol> <file>)
#   Adds to <target> a generated source defining the bytes <symbol> and their
#   count <symbol>Size, and sets the target's property <symbol>_SOURCE to the
#   generated file's path, so a test can compare it with <file>.
#
# The compressor is a small program of ours built first, with zlib.

function(vexo_embed_deflated target symbol file)
	if(NOT TARGET embed_deflated)
		add_executable(embed_deflated ${CMAKE_SOURCE_DIR}/tools/embed_deflated.cpp)
		target_compile_options(embed_deflated PRIVATE ${VEXO_WARNINGS})
		target_link_libraries(embed_deflated PRIVATE ZLIB::ZLIB)
	endif()
	set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.c)
	add_custom_command(OUTPUT ${output}
		COMMAND embed_deflated ${file} ${output} ${symbol}
		DEPENDS embed_deflated ${file}
		COMMENT "Compressing ${file} into ${symbol}.c"
		VERBATIM)
	target_sources(${target} PRIVATE ${output})
	set_property(TARGET ${target} PROPERTY ${symbol}_SOURCE ${output})
endfunction()
