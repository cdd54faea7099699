// Fuzzes JSON decoding through the parser class, then the way back: what a
// decoded document encodes to must decode again, and after one more round
// (where empty arrays have become objects and arrays have stopped at their
// nulls) encoding must give the same text each time.
//
// Input: a flags byte for a first encoding with other writer options, then
// the text to decode.
#include "FuzzCheck.h"

#include "core/VXHCore.h"
#include "util/VXHUtil.h"

#include <jansson.h>
#include <lua.h>
#include <lauxlib.h>

#include <cstdint>
#include <string>

namespace {

const int STABLE_FLAGS = JSON_SORT_KEYS | JSON_COMPACT;

//----------------------------------------------------------------//
// Calls VEXOJsonParser [ name ] with the value on top of the stack, which it
// replaces with the one result (nil when there is none).
void CallParser ( lua_State* L, const char* name, int flags ) {

	lua_getglobal ( L, "VEXOJsonParser" );
	lua_getfield ( L, -1, name );
	lua_remove ( L, -2 );
	lua_insert ( L, -2 );
	lua_pushinteger ( L, flags );
	FUZZ_CHECK ( lua_pcall ( L, 2, 1, 0 ) == 0 );
}

//----------------------------------------------------------------//
// Replaces the table on top with its text, or nil.
void Encode ( lua_State* L, int flags ) {
	CallParser ( L, "encode", flags );
	FUZZ_CHECK ( lua_isnil ( L, -1 ) || lua_type ( L, -1 ) == LUA_TSTRING );
}

//----------------------------------------------------------------//
// Replaces the text on top with its table, or nil.
void Decode ( lua_State* L ) {
	CallParser ( L, "decode", 0 );
	FUZZ_CHECK ( lua_isnil ( L, -1 ) || lua_type ( L, -1 ) == LUA_TTABLE );
}

//----------------------------------------------------------------//
std::string TopText ( lua_State* L ) {
	size_t length;
	const char* text = lua_tolstring ( L, -1, &length );
	return std::string ( text, length );
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerInitialize ( int*, char*** ) {

	VXHContextCreate ();
	VXHUtilContextInit ();
	return 0;
}

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	if ( size < 1 ) return 0;
	// The byte holds the indentation and the compact, ASCII and sorted-keys flags.
	int anyFlags = data [ 0 ];

	lua_State* L = VXHContextGetLuaState ();
	int top = lua_gettop ( L );

	lua_pushlstring ( L, reinterpret_cast < const char* >( data + 1 ), size - 1 );
	Decode ( L );
	if ( lua_istable ( L, -1 )) {
		lua_pushvalue ( L, -1 );
		Encode ( L, anyFlags );
		bool anyEncoded = !lua_isnil ( L, -1 );
		lua_pop ( L, 1 );

		Encode ( L, STABLE_FLAGS );
		FUZZ_CHECK ( anyEncoded == !lua_isnil ( L, -1 ));
		if ( anyEncoded ) {
			Decode ( L );
			FUZZ_CHECK ( lua_istable ( L, -1 ));
			Encode ( L, STABLE_FLAGS );
			FUZZ_CHECK ( lua_type ( L, -1 ) == LUA_TSTRING );
			std::string settled = TopText ( L );
			Decode ( L );
			FUZZ_CHECK ( lua_istable ( L, -1 ));
			Encode ( L, STABLE_FLAGS );
			FUZZ_CHECK ( lua_type ( L, -1 ) == LUA_TSTRING && TopText ( L ) == settled );
		}
	}
	lua_settop ( L, top );
	lua_gc ( L, LUA_GCSTEP, 0 );
	return 0;
}
