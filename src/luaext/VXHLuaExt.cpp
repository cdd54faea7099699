// The extension openers: each reaches the current context's Lua state and
// makes one library available to scripts, under the names they require.
#include "luaext/VXHLuaExt.h"
#include "core/VEXOLogMgr.h"
#include "core/VXHCore.h"

#include <lua.h>
#include <lauxlib.h>

#include <cstddef>

// Matches the table written by cmake/EmbedLua.cmake.
struct VXHEmbeddedLua {
	const char* name;
	const char* chunkName;
	const char* text;
	size_t size;
};

extern "C" const VXHEmbeddedLua gVXHLuaSocketModules [];

namespace {

// Stores the value on top of the stack as package.loaded [ name ], so that
// require finds a library that was opened directly. Pops the value.
void SetLoaded ( lua_State* L, const char* name ) {
	lua_getglobal ( L, "package" );
	lua_getfield ( L, -1, "loaded" );
	lua_pushvalue ( L, -3 );
	lua_setfield ( L, -2, name );
	lua_pop ( L, 3 );
}

// Preload loader for one embedded module; upvalue 1 is its table entry.
// Like a file searcher, it runs the chunk with require's arguments.
int LoadEmbeddedModule ( lua_State* L ) {
	const VXHEmbeddedLua* module = static_cast < const VXHEmbeddedLua* >( lua_touserdata ( L, lua_upvalueindex ( 1 )));
	int args = lua_gettop ( L );
	if ( luaL_loadbuffer ( L, module->text, module->size, module->chunkName ) != 0 ) {
		return lua_error ( L );
	}
	lua_insert ( L, 1 );
	lua_call ( L, args, 1 );
	return 1;
}

void Preload ( lua_State* L, const char* name, lua_CFunction loader ) {
	lua_pushcfunction ( L, loader );
	lua_setfield ( L, -2, name );
}

// The driver returns its table instead of setting a global; scripts
// reach it as luasql.sqlite3 or through require "luasql.sqlite3".
int OpenSql ( lua_State* L ) {
	luaopen_luasql_sqlite3 ( L );
	lua_pushvalue ( L, -1 );
	lua_setglobal ( L, "luasql" );
	SetLoaded ( L, "luasql.sqlite3" );
	return 0;
}

// Nothing runs until a script requires one of these names.
int OpenSocket ( lua_State* L ) {
	lua_getglobal ( L, "package" );
	lua_getfield ( L, -1, "preload" );
	Preload ( L, "socket.core", luaopen_socket_core );
	Preload ( L, "mime.core", luaopen_mime_core );
	for ( const VXHEmbeddedLua* module = gVXHLuaSocketModules; module->name; ++module ) {
		lua_pushlightuserdata ( L, const_cast < VXHEmbeddedLua* >( module ));
		lua_pushcclosure ( L, LoadEmbeddedModule, 1 );
		lua_setfield ( L, -2, module->name );
	}
	return 0;
}

// Openers run protected: a failure (out of memory, say) is reported and
// leaves the state usable instead of ending the process.
void OpenProtected ( lua_CFunction opener, const char* library ) {
	lua_State* L = VXHContextGetLuaState ();
	if ( !L ) return;
	int top = lua_gettop ( L );
	if ( lua_cpcall ( L, opener, nullptr ) != 0 ) {
		VEXOLogMgr* log = GetGlobal < VEXOLogMgr >();
		if ( log ) {
			log->Print ( "-- cannot open %s: %s\n", library, lua_tostring ( L, -1 ));
		}
	}
	lua_settop ( L, top );
}

} // namespace

//----------------------------------------------------------------//
void VXHLuaExtOpenSql () {
	OpenProtected ( OpenSql, "luasql.sqlite3" );
}

//----------------------------------------------------------------//
void VXHLuaExtOpenCurl () {
	OpenProtected ( luaopen_luacurl, "luacurl" );
}

//----------------------------------------------------------------//
void VXHLuaExtOpenCrypto () {
	OpenProtected ( luaopen_crypto, "crypto" );
}

//----------------------------------------------------------------//
void VXHLuaExtOpenSocket () {
	OpenProtected ( OpenSocket, "socket" );
}

