// Fuzzes grammar table files through the scripts' parser class: the tables
// are loaded from a file, the text parsed from a string and the tree walked
// with Lua callbacks, which check that every nonterminal's start is matched
// by its end, innermost first.
//
// Input: the layout of fuzz_grammar (a 16-bit little-endian table length,
// the table file, then the text); the class parses without error recovery,
// so the length's top bit is ignored.
#include "FuzzCheck.h"

#include "core/VXHCore.h"
#include "util/VXHUtil.h"

#include <lua.h>
#include <lauxlib.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string sTablePath;
int sWalk = LUA_NOREF;

// Returns true when the walk was balanced.
const char* const WALK =
	"local path, text = ...\n"
	"local parser = VEXOParser.new ()\n"
	"parser:loadRules ( path )\n"
	"parser:loadString ( text )\n"
	"local open, ok = {}, true\n"
	"parser:setCallbacks (\n"
	"	function ( id, line, name ) ok = ok and type ( name ) == 'string' and type ( line ) == 'number'; open [ #open + 1 ] = id end,\n"
	"	function ( id ) ok = ok and open [ #open ] == id; open [ #open ] = nil end,\n"
	"	function ( id, line, text ) ok = ok and type ( text ) == 'string' end\n"
	")\n"
	"parser:traverse ()\n"
	"return ok and #open == 0\n";

//----------------------------------------------------------------//
bool WriteTables ( const uint8_t* data, size_t size ) {

	FILE* file = fopen ( sTablePath.c_str (), "wb" );
	if ( !file ) return false;
	bool written = fwrite ( data, 1, size, file ) == size;
	return ( fclose ( file ) == 0 ) && written;
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerInitialize ( int*, char*** ) {

	char path [] = "/tmp/fuzz_parser.XXXXXX";
	int fd = mkstemp ( path );
	if ( fd < 0 ) abort ();
	close ( fd );
	sTablePath = path;
	atexit ([] { remove ( sTablePath.c_str ()); });

	VXHContextCreate ();
	VXHUtilContextInit ();
	lua_State* L = VXHContextGetLuaState ();
	if ( luaL_loadbuffer ( L, WALK, strlen ( WALK ), "=walk" ) != 0 ) abort ();
	sWalk = luaL_ref ( L, LUA_REGISTRYINDEX );
	return 0;
}

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	if ( size < 2 ) return 0;
	size_t tableLength = ( data [ 0 ] | ( data [ 1 ] << 8 )) & 0x7FFF;
	data += 2;
	size -= 2;
	if ( tableLength > size ) tableLength = size;
	FUZZ_CHECK ( WriteTables ( data, tableLength ));

	lua_State* L = VXHContextGetLuaState ();
	int top = lua_gettop ( L );
	lua_rawgeti ( L, LUA_REGISTRYINDEX, sWalk );
	lua_pushstring ( L, sTablePath.c_str ());
	lua_pushlstring ( L, reinterpret_cast < const char* >( data + tableLength ), size - tableLength );
	FUZZ_CHECK ( lua_pcall ( L, 2, 1, 0 ) == 0 );
	FUZZ_CHECK ( lua_toboolean ( L, -1 ));
	lua_settop ( L, top );
	lua_gc ( L, LUA_GCSTEP, 0 );
	return 0;
}
