# Lua 5.1.5 from Debian's source package, patched by scripts/setup.sh
# (bigger C stack limit, no native-module loading, a word-at-a-time string
# hash of every byte keyed per state or by a given seed, long strings built
# in one block and made once, an interrupt every thread of a state runs),
# linked statically.
set(VEXO_LUA_DIR ${CMAKE_SOURCE_DIR}/.deps/lua5.1/src)
if(NOT EXISTS ${VEXO_LUA_DIR}/lua.h)
	message(FATAL_ERROR "Lua sources missing: run scripts/setup.sh first")
endif()

set(VEXO_LUA_SOURCES lapi.c lcode.c ldebug.c ldo.c ldump.c lfunc.c lgc.c llex.c lmem.c
	lobject.c lopcodes.c lparser.c lstate.c lstring.c ltable.c ltm.c lundump.c lvm.c lzio.c
	lauxlib.c lbaselib.c ldblib.c liolib.c lmathlib.c loslib.c ltablib.c lstrlib.c loadlib.c linit.c)
list(TRANSFORM VEXO_LUA_SOURCES PREPEND ${VEXO_LUA_DIR}/)

# What users of Lua see is its public headers alone, as Lua's own install
# gives them, copied into the build tree; its private ones (lstate.h and the
# rest) stay in VEXO_LUA_DIR, which only Lua's sources and VEXOLuaVM.cpp are
# given (src/core/CMakeLists.txt).
set(VEXO_LUA_INCLUDE ${CMAKE_BINARY_DIR}/lua-include)
# Copied only when changed, as every file that includes Lua depends on them.
foreach(header lua.h luaconf.h lualib.h lauxlib.h)
	configure_file(${VEXO_LUA_DIR}/${header} ${VEXO_LUA_INCLUDE}/${header} COPYONLY)
endforeach()
# Debian's luaconf.h names the multiarch folder through a generated header,
# written only when its text changes for the same reason.
execute_process(COMMAND gcc -print-multiarch OUTPUT_VARIABLE VEXO_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
file(CONFIGURE OUTPUT ${VEXO_LUA_INCLUDE}/lua5.1-deb-multiarch.h
	CONTENT "#define DEB_HOST_MULTIARCH \"${VEXO_MULTIARCH}\"\n" @ONLY)

add_library(vexo_lua STATIC ${VEXO_LUA_SOURCES})
target_include_directories(vexo_lua SYSTEM BEFORE PUBLIC ${VEXO_LUA_INCLUDE})
target_include_directories(vexo_lua PRIVATE ${VEXO_LUA_DIR})
target_compile_definitions(vexo_lua PUBLIC LUA_USE_POSIX)
target_link_libraries(vexo_lua PUBLIC m)

# Lua turns numbers into table indexes and sizes by plain casts and integer
# arithmetic that may wrap, and compares the result back; that is how it
# tells integral keys, so those checks would stop ordinary scripts. Its
# memory accesses stay checked.
set(VEXO_LUA_UNCHECKED -fno-sanitize=signed-integer-overflow,float-cast-overflow)
if(VEXO_SANITIZE)
	target_compile_options(vexo_lua PRIVATE ${VEXO_LUA_UNCHECKED})
endif()
