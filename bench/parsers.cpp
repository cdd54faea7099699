// The parser classes on large inputs, through their Lua class functions as
// scripts call them. BM_JsonEncode and BM_JsonDecode convert a table of
// 100,000 entries (objects of a string, a real, an integer and a boolean)
// to JSON text and back; BM_XmlParse reads documents of 1 and 5 MB into
// tables, in times that should keep the ratio of their sizes, in the
// sanitizer build too; BM_XmlAttributes reads 18 MB documents of elements
// of 10 to 2,000 attributes each ("ns_per_byte" against BM_XmlParse's shows
// what many attributes cost, "table" whether a table came back or the
// document was refused). BM_JsonDecodeKeys decodes two objects of 40,000
// keys of 64 bytes each: in one the keys differ in bytes a hash that samples
// long strings would read, in the other only in bytes it would skip; it
// prints both times and their ratio, which stays near 1 while the engine's
// Lua hashes every byte. Times are in ms per conversion.
#include "core/VXHCore.h"
#include "util/VXHUtil.h"

#include <benchmark/benchmark.h>

#include <lauxlib.h>

#include <chrono>
#include <string>

namespace {

const int ENTRIES = 100000;

//----------------------------------------------------------------//
// A context of its own, deleted when the benchmark ends.
struct Context {
	Context () : mId ( VXHContextCreate ()) { VXHUtilContextInit (); }
	~Context () { VXHContextDelete ( this->mId ); }
	int mId;
};

//----------------------------------------------------------------//
// Pushes the table of ENTRIES entries.
void PushEntries ( lua_State* L ) {

	lua_createtable ( L, ENTRIES, 0 );
	for ( int i = 1; i <= ENTRIES; ++i ) {
		lua_createtable ( L, 0, 4 );
		lua_pushstring ( L, ( "entry " + std::to_string ( i )).c_str ());
		lua_setfield ( L, -2, "name" );
		lua_pushnumber ( L, i * 0.25 + 0.125 );
		lua_setfield ( L, -2, "weight" );
		lua_pushnumber ( L, i );
		lua_setfield ( L, -2, "id" );
		lua_pushboolean ( L, i & 1 );
		lua_setfield ( L, -2, "odd" );
		lua_rawseti ( L, -2, i );
	}
}

//----------------------------------------------------------------//
// Calls Class.name with the value on top, leaving its one result there.
void Call ( lua_State* L, const char* className, const char* name ) {

	lua_getglobal ( L, className );
	lua_getfield ( L, -1, name );
	lua_remove ( L, -2 );
	lua_insert ( L, -2 );
	lua_call ( L, 1, 1 );
}

//----------------------------------------------------------------//
std::string XmlDocument ( size_t bytes ) {

	std::string text = "<?xml version=\"1.0\"?>\n<catalog>\n";
	for ( int i = 0; text.size () < bytes; ++i ) {
		std::string n = std::to_string ( i );
		text += "<item id=\"" + n + "\" kind=\"k" + std::to_string ( i % 7 ) + "\"><name>Item " + n +
			"</name><price>" + std::to_string ( i % 1000 ) + ".99</price><tag>a</tag><tag>b</tag></item>\n";
	}
	return text + "</catalog>\n";
}

//----------------------------------------------------------------//
void BM_JsonEncode ( benchmark::State& state ) {

	Context context;
	lua_State* L = VXHContextGetLuaState ();
	PushEntries ( L );
	for ( auto _ : state ) {
		lua_pushvalue ( L, -1 );
		Call ( L, "VEXOJsonParser", "encode" );
		if ( !lua_isstring ( L, -1 )) state.SkipWithError ( "encode failed" );
		lua_pop ( L, 1 );
	}
}
BENCHMARK ( BM_JsonEncode )->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
void BM_JsonDecode ( benchmark::State& state ) {

	Context context;
	lua_State* L = VXHContextGetLuaState ();
	PushEntries ( L );
	Call ( L, "VEXOJsonParser", "encode" );
	for ( auto _ : state ) {
		lua_pushvalue ( L, -1 );
		Call ( L, "VEXOJsonParser", "decode" );
		if ( !lua_istable ( L, -1 )) state.SkipWithError ( "decode failed" );
		lua_pop ( L, 1 );
		lua_gc ( L, LUA_GCCOLLECT, 0 );
	}
}
BENCHMARK ( BM_JsonDecode )->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
void BM_XmlParse ( benchmark::State& state ) {

	Context context;
	lua_State* L = VXHContextGetLuaState ();
	std::string text = XmlDocument (( size_t )state.range ( 0 ) * 1024 * 1024 );
	lua_pushlstring ( L, text.data (), text.size ());
	for ( auto _ : state ) {
		lua_pushvalue ( L, -1 );
		Call ( L, "VEXOXmlParser", "parseString" );
		if ( !lua_istable ( L, -1 )) state.SkipWithError ( "parse failed" );
		lua_pop ( L, 1 );
		lua_gc ( L, LUA_GCCOLLECT, 0 );
	}
}
BENCHMARK ( BM_XmlParse )->Arg ( 1 )->Arg ( 5 )->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
void BM_XmlAttributes ( benchmark::State& state ) {

	Context context;
	lua_State* L = VXHContextGetLuaState ();
	int64_t attributes = state.range ( 0 );
	std::string element = "<e";
	for ( int64_t i = 0; i < attributes; ++i ) {
		element += " a" + std::to_string ( i ) + "='" + std::to_string ( i % 10 ) + "'";
	}
	element += "/>\n";
	std::string text = "<r>\n";
	while ( text.size () < 18u * 1000 * 1000 ) text += element;
	text += "</r>\n";
	lua_pushlstring ( L, text.data (), text.size ());
	bool table = false;
	double seconds = 0.0;
	for ( auto _ : state ) {
		std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now ();
		lua_pushvalue ( L, -1 );
		Call ( L, "VEXOXmlParser", "parseString" );
		table = lua_istable ( L, -1 );
		lua_pop ( L, 1 );
		seconds += std::chrono::duration < double >( std::chrono::steady_clock::now () - start ).count ();
		lua_gc ( L, LUA_GCCOLLECT, 0 );
	}
	state.counters [ "table" ] = table ? 1 : 0;
	state.counters [ "ns_per_byte" ] = seconds * 1e9 / ( double )state.iterations () / ( double )text.size ();
}
BENCHMARK ( BM_XmlAttributes )->Arg ( 10 )->Arg ( 100 )->Arg ( 300 )->Arg ( 500 )->Arg ( 2000 )->Iterations ( 1 )->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
// An object of KEYS keys of 64 bytes, each key's number written in base 26
// at every third byte from its second (the bytes a hash reading every third
// byte from the end skips) or from its fourth (bytes it reads).
const int KEYS = 40000;

std::string KeysDocument ( bool skippedBytes ) {

	std::string text = "{";
	for ( int i = 0; i < KEYS; ++i ) {
		std::string key ( 64, 'k' );
		for ( int digit = 0, n = i; digit < 4; ++digit, n /= 26 ) {
			key [ ( skippedBytes ? 1 : 3 ) + digit * 3 ] = ( char )( 'a' + n % 26 );
		}
		text += ( i ? ",\"" : "\"" ) + key + "\":1";
	}
	return text + "}";
}

//----------------------------------------------------------------//
// Seconds to decode the text at idx, its keys collected afterwards.
double DecodeSeconds ( benchmark::State& state, lua_State* L, int idx ) {

	auto start = std::chrono::steady_clock::now ();
	lua_pushvalue ( L, idx );
	Call ( L, "VEXOJsonParser", "decode" );
	double seconds = std::chrono::duration < double >( std::chrono::steady_clock::now () - start ).count ();
	if ( !lua_istable ( L, -1 )) state.SkipWithError ( "decode failed" );
	lua_pop ( L, 1 );
	lua_gc ( L, LUA_GCCOLLECT, 0 );
	return seconds;
}

//----------------------------------------------------------------//
void BM_JsonDecodeKeys ( benchmark::State& state ) {

	Context context;
	lua_State* L = VXHContextGetLuaState ();
	std::string spread = KeysDocument ( false );
	std::string skipped = KeysDocument ( true );
	lua_pushlstring ( L, spread.data (), spread.size ());
	lua_pushlstring ( L, skipped.data (), skipped.size ());
	double spreadSeconds = 0.0;
	double skippedSeconds = 0.0;
	for ( auto _ : state ) {
		spreadSeconds += DecodeSeconds ( state, L, -2 );
		skippedSeconds += DecodeSeconds ( state, L, -1 );
	}
	double runs = ( double )state.iterations ();
	state.counters [ "spread_ms" ] = spreadSeconds * 1000.0 / runs;
	state.counters [ "skipped_ms" ] = skippedSeconds * 1000.0 / runs;
	state.counters [ "ratio" ] = skippedSeconds / spreadSeconds;
}
BENCHMARK ( BM_JsonDecodeKeys )->Unit ( benchmark::kMillisecond );

} // namespace
