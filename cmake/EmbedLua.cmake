# Turns Lua module files into one generated C source holding their text, so
# the engine can hand them to `require` without reading the disk at run time.
#
# vexo_embed_lua(<target> <symbol> <base dir> <module>...)
#   Adds to <target> a source that defines <symbol>, a table of
#   { module name, chunk name, text, size } ended by a null entry. Module
#   "socket.http" is read from "<base dir>/socket/http.lua" and keeps that
#   relative path as its chunk name, so error messages name the file.
#
# The same file, run with `cmake -P`, is the generation step.

if(CMAKE_SCRIPT_MODE_FILE)
	set(body "/* Generated at build time from ${VEXO_EMBED_DIR}: do not edit. */\n#include <stddef.h>\n\n")
	string(APPEND body "struct VXHEmbeddedLua { const char* name; const char* chunkName; const char* text; size_t size; };\n\n")
	string(REPEAT "0x[0-9a-f][0-9a-f]," 16 row)
	set(entries "")
	set(index 0)
	# Module names arrive joined by commas: a list would be split on the command line.
	string(REPLACE "," ";" modules "${VEXO_EMBED_MODULES}")
	foreach(module ${modules})
		string(REPLACE "." "/" chunk ${module})
		set(chunk "${chunk}.lua")
		file(READ ${VEXO_EMBED_DIR}/${chunk} hex HEX)
		string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
		string(REGEX REPLACE "(${row})" "\\1\n\t" hex "${hex}")
		string(APPEND body "static const char text${index}[] = {\n\t${hex}\n};\n\n")
		string(APPEND entries "\t{ \"${module}\", \"${chunk}\", text${index}, sizeof ( text${index} ) },\n")
		math(EXPR index "${index} + 1")
	endforeach()
	string(APPEND body "const struct VXHEmbeddedLua ${VEXO_EMBED_SYMBOL}[] = {\n${entries}\t{ NULL, NULL, NULL, 0 }\n};\n")
	file(WRITE ${VEXO_EMBED_OUTPUT}.tmp "${body}")
	file(RENAME ${VEXO_EMBED_OUTPUT}.tmp ${VEXO_EMBED_OUTPUT})
	return()
endif()

set(VEXO_EMBED_LUA_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(vexo_embed_lua target symbol dir)
	set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.c)
	set(files "")
	foreach(module ${ARGN})
		string(REPLACE "." "/" chunk ${module})
		list(APPEND files ${dir}/${chunk}.lua)
	endforeach()
	string(REPLACE ";" "," modules "${ARGN}")
	add_custom_command(OUTPUT ${output}
		COMMAND ${CMAKE_COMMAND} -DVEXO_EMBED_OUTPUT=${output} -DVEXO_EMBED_SYMBOL=${symbol}
			-DVEXO_EMBED_DIR=${dir} "-DVEXO_EMBED_MODULES=${modules}" -P ${VEXO_EMBED_LUA_SCRIPT}
		DEPENDS ${files} ${VEXO_EMBED_LUA_SCRIPT}
		COMMENT "Embedding Lua modules into ${symbol}.c"
		VERBATIM)
	target_sources(${target} PRIVATE ${output})
endfunction()
