// What the benchmarks' Lua set-ups share: a chunk run as the engine runs a
// script's call, and a global number read back.
#pragma once

#include "core/VEXOLuaState.h"
#include "core/VXHCore.h"

#include <lauxlib.h>

#include <string>

// False when the chunk does not load or raises an error (which is printed).
inline bool RunLua ( lua_State* L, const std::string& code ) {

	if ( luaL_loadbuffer ( L, code.c_str (), code.size (), "=bench" ) != 0 ) {
		lua_pop ( L, 1 );
		return false;
	}
	VEXOLuaState state ( L );
	return state.DebugCall ( 0, 0 ) == 0;
}

// On the current context's state.
inline bool RunLua ( const std::string& code ) {
	return RunLua ( VXHContextGetLuaState (), code );
}

inline double NumberOf ( lua_State* L, const char* global ) {

	lua_getglobal ( L, global );
	double value = lua_tonumber ( L, -1 );
	lua_pop ( L, 1 );
	return value;
}
