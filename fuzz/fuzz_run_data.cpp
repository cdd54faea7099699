// Fuzzes the host's script data entry point on compressed and plain input
// without ever running a script: a call hook stops every Lua function before
// its first instruction, so chunks are inflated and compiled but not run.
// Data that does not inflate, or of an unknown type, must be refused before
// it gets that far.
//
// Input: a mode byte (data type in the low two bits, compression in the next
// two), then the data.
#include "FuzzCheck.h"

#include "core/VXHCore.h"

#include <lua.h>
#include <lauxlib.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

const int DATA_TYPES [] = { VXH_LUA_DATA_CHUNK, VXH_LUA_DATA_STRING, 7, -1 };
const int COMPRESSIONS [] = { VXH_LUA_DATA_DEFLATED, VXH_LUA_DATA_RAW, VXH_LUA_DATA_DEFLATED, 1 };

bool sScriptStarted = false;

//----------------------------------------------------------------//
// C functions (the loader, the traceback handler) go on; Lua code never starts.
void StopScripts ( lua_State* L, lua_Debug* ar ) {

	if ( ar->event != LUA_HOOKCALL || !lua_getinfo ( L, "S", ar ) || ar->what [ 0 ] == 'C' ) return;
	sScriptStarted = true;
	luaL_error ( L, "scripts do not run under the fuzzer" );
}

//----------------------------------------------------------------//
// Whether zlib itself finds a complete raw deflate stream in the data; the
// first byte it inflates to goes to firstByte (-1 when there is none).
bool Inflates ( const uint8_t* data, size_t size, int& firstByte ) {

	firstByte = -1;
	z_stream stream {};
	if ( inflateInit2 ( &stream, -15 ) != Z_OK ) return false;
	std::vector < uint8_t > output ( 1 << 16 );
	stream.next_in = const_cast < Bytef* >( data );
	stream.avail_in = ( uInt )size;
	int result;
	do {
		stream.next_out = output.data ();
		stream.avail_out = ( uInt )output.size ();
		result = inflate ( &stream, Z_NO_FLUSH );
		if ( firstByte < 0 && stream.total_out > 0 ) firstByte = output [ 0 ];
	} while ( result == Z_OK );
	inflateEnd ( &stream );
	return result == Z_STREAM_END;
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerInitialize ( int* argc, char*** argv ) {

	VXHContextCreate ();
	lua_sethook ( VXHContextGetLuaState (), StopScripts, LUA_MASKCALL, 0 );
	return 0;
}

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	if ( size < 1 ) return 0;
	int dataType = DATA_TYPES [ data [ 0 ] & 3 ];
	int compression = COMPRESSIONS [( data [ 0 ] >> 2 ) & 3 ];
	data += 1;
	size -= 1;

	// Precompiled chunks are the game's own trusted code and go to Lua's
	// loader as they are, which sizes its arrays from the chunk before reading
	// them; that loader is not what is fuzzed here.
	int firstByte = size ? data [ 0 ] : -1;
	bool inflates = compression == VXH_LUA_DATA_DEFLATED && Inflates ( data, size, firstByte );
	if ( firstByte == LUA_SIGNATURE [ 0 ] && ( compression != VXH_LUA_DATA_DEFLATED || inflates )) return 0;

	lua_State* L = VXHContextGetLuaState ();
	int top = lua_gettop ( L );
	sScriptStarted = false;
	VXHLuaRunData ( data, ( unsigned int )size, dataType, compression );

	bool knownType = dataType == VXH_LUA_DATA_CHUNK || dataType == VXH_LUA_DATA_STRING;
	if ( !knownType || size == 0 || ( compression == VXH_LUA_DATA_DEFLATED && !inflates )) {
		FUZZ_CHECK ( !sScriptStarted );
	}
	FUZZ_CHECK ( lua_gettop ( L ) == top );
	lua_gc ( L, LUA_GCSTEP, 0 );
	return 0;
}
