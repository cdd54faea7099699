// Fuzzes the string codecs of the Lua state: base64, hex and inflate on
// arbitrary strings, and each encoder's output decoded back to the input.
//
// Input: a selector byte, a parameter byte, then the string.
#include "FuzzCheck.h"

#include "core/VEXOLuaState.h"

#include <cstdint>
#include <cstring>

namespace {

const int WINDOW_BITS [] = { -15, -9, -8, 15, 9, 31, 47 };
const size_t WINDOW_BITS_COUNT = sizeof ( WINDOW_BITS ) / sizeof ( WINDOW_BITS [ 0 ]);

//----------------------------------------------------------------//
// The encoded string of the input, decoded again, must be the input.
void CheckRoundTrip ( VEXOLuaState& state, bool ( VEXOLuaState::*encode )( int ), bool ( VEXOLuaState::*decode )( int )) {

	size_t size;
	const char* input = lua_tolstring ( state, 1, &size );
	FUZZ_CHECK (( state.*encode )( 1 ));
	FUZZ_CHECK (( state.*decode )( -1 ));
	size_t decodedSize;
	const char* decoded = lua_tolstring ( state, -1, &decodedSize );
	FUZZ_CHECK ( decodedSize == size && memcmp ( decoded, input, size ) == 0 );
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	static lua_State* L = luaL_newstate ();
	if ( size < 2 ) return 0;
	uint8_t selector = data [ 0 ];
	uint8_t parameter = data [ 1 ];
	int windowBits = WINDOW_BITS [ parameter % WINDOW_BITS_COUNT ];

	VEXOLuaState state ( L );
	lua_settop ( L, 0 );
	lua_pushlstring ( L, reinterpret_cast < const char* >( data + 2 ), size - 2 );
	bool empty = size == 2;

	switch ( selector % 5 ) {
		case 0:
			FUZZ_CHECK ( state.Base64Decode ( 1 ) != empty );
			break;
		case 1:
			FUZZ_CHECK ( state.HexDecode ( 1 ) != empty );
			break;
		case 2: {
			// A result is pushed exactly when inflating succeeds.
			bool inflated = state.Inflate ( 1, windowBits );
			FUZZ_CHECK ( inflated == ( lua_gettop ( L ) == 2 ));
			break;
		}
		case 3:
			if ( empty ) break;
			CheckRoundTrip ( state, &VEXOLuaState::Base64Encode, &VEXOLuaState::Base64Decode );
			lua_settop ( L, 1 );
			CheckRoundTrip ( state, &VEXOLuaState::HexEncode, &VEXOLuaState::HexDecode );
			break;
		case 4: {
			if ( empty ) break;
			int level = ( parameter / WINDOW_BITS_COUNT ) % 11 - 1;	// -1 is zlib's default level
			if ( !state.Deflate ( 1, level, windowBits )) break;	// window bits that zlib will not compress with
			FUZZ_CHECK ( state.Inflate ( -1, windowBits ));
			size_t decodedSize;
			const char* decoded = lua_tolstring ( L, -1, &decodedSize );
			FUZZ_CHECK ( decodedSize == size - 2 && memcmp ( decoded, data + 2, decodedSize ) == 0 );
			break;
		}
	}
	// Every push stays on this state's stack, under the string.
	FUZZ_CHECK ( lua_gettop ( L ) >= 1 && lua_type ( L, 1 ) == LUA_TSTRING );
	lua_settop ( L, 0 );
	lua_gc ( L, LUA_GCSTEP, 0 );
	return 0;
}
