// The Lua state wrapper: signature checks, strict getters, stack traces,
// protected calls, tables and the string codecs.
#include "VEXOLuaFixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

using ::testing::HasSubstr;

namespace {

// Checks the wrapper through which C++ code works on a Lua stack. Most tests push values, call the
// wrapper, then compare the returned value, the stack height and the text that was logged or
// printed. Tables of cases drive the longer tests, with SCOPED_TRACE naming the case that failed.
// Many cases address their input by absolute index, so the stack has to be emptied between them.
// Traces are taken inside a running Lua call and handed to the test through a file-level string.
const char* const SEPARATOR = "----------------------------------------------------------------\n";

struct SignatureCase {
	const char*		mSetup;		// pushes the arguments
	const char*		mSignature;
	const char*		mMessage;	// null when the check passes
};

//----------------------------------------------------------------//
int CountFrames ( const std::string& trace ) {
	// Each line of a trace after its heading starts with a newline and a tab, so counting those
	// pairs counts the lines, including the "..." line where frames were left out.
	int frames = 0;
	for ( size_t at = trace.find ( "\n\t" ); at != std::string::npos; at = trace.find ( "\n\t", at + 2 )) {
		frames++;
	}
	return frames;
}

// Filled by _captureTrace while the Lua frames still exist and read by the test after the script
// has returned.
std::string sCapturedTrace;

//----------------------------------------------------------------//
int _captureTrace ( lua_State* L ) {
	// Level 0 is the running C function itself, which is why the expected traces begin with
	// captureTrace.
	sCapturedTrace = VEXOLuaState ( L ).GetStackTrace ( 0 );
	return 0;
}

} // namespace

using VEXOLuaStateTest = VEXOLuaFixture;

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, CheckParamsNamesTheFirstMismatch ) {

	// An upper-case letter demands its type, while a lower-case one also accepts nil or a missing
	// argument but still refuses a wrong type. "*" accepts nil as well, and the dots in "N.." pass
	// with no argument there. The string '5' does not count as a number.
	const SignatureCase cases [] = {
		{ "return newproxy ()",				"UN",	"Param type mismatch at position 2: expected a 'number' but got a 'nil'" },
		{ "return 5",						"S",	"Param type mismatch at position 1: expected a 'string' but got a 'number'" },
		{ "return '5'",						"N",	"Param type mismatch at position 1: expected a 'number' but got a 'string'" },
		{ "return print",					"C",	"Param type mismatch at position 1: expected a 'coroutine' but got a 'function'" },
		{ "return coroutine.create ( function () end )", "T",	"Param type mismatch at position 1: expected a 'table' but got a 'coroutine'" },
		{ "return 1, true",					"NF",	"Param type mismatch at position 2: expected a 'function' but got a 'boolean'" },
		{ "return nil, 1, {}, print",		"*NTF",	nullptr },
		{ "return 1",						"N..",	nullptr },
		{ "return true",					"B",	nullptr },
		{ "return newproxy ()",				"Un",	nullptr },
		{ "return newproxy (), nil, 'a'",	"Unst",	nullptr },
		{ "return newproxy (), 'a'",		"Un",	"Param type mismatch at position 2: expected a 'number' but got a 'string'" },
	};

	VEXOLuaState state ( L );
	for ( const SignatureCase& test : cases ) {
		SCOPED_TRACE ( test.mSetup );
		// The chunk's return values land on the stack from index 1, where CheckParams starts.
		ASSERT_EQ ( luaL_dostring ( L, test.mSetup ), 0 );
		EXPECT_EQ ( state.CheckParams ( 1, test.mSignature, true ), test.mMessage == nullptr );
		std::string log = this->TakeLog ();
		if ( test.mMessage ) {
			// The separator must come directly before the message and the traceback directly after
			// it, so all three are matched as one piece of text.
			EXPECT_THAT ( log, HasSubstr ( std::string ( SEPARATOR ) + test.mMessage + "\nstack traceback:" ));
		}
		else {
			EXPECT_EQ ( log, "" );
		}
		lua_settop ( L, 0 );
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, CheckParamsTellsLightFromFullUserdata ) {

	VEXOLuaState state ( L );
	lua_pushlightuserdata ( L, this );
	EXPECT_FALSE ( state.CheckParams ( 1, "U", false ));
	EXPECT_TRUE ( state.CheckParams ( 1, "L", false ));
	// With the last argument false a mismatch is only returned, not logged.
	EXPECT_EQ ( this->TakeLog (), "" );

	EXPECT_FALSE ( state.CheckParams ( 1, "U", true ));
	EXPECT_THAT ( this->TakeLog (), HasSubstr ( "expected a 'userdata' but got a 'lightuserdata'" ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, GettersNeverConvertBetweenTypes ) {

	VEXOLuaState state ( L );
	// The stack is now the number 5, the string "5" and the number 1. Lua's own lua_tostring and
	// lua_tonumber would convert the first two into each other, while these getters have to fall
	// back to the default.
	lua_pushnumber ( L, 5 );
	lua_pushstring ( L, "5" );
	lua_pushnumber ( L, 1 );

	EXPECT_STREQ ( state.GetValue < const char* >( 1, "default" ), "default" );
	EXPECT_EQ ( state.GetValue < STLString >( 1, "default" ), "default" );
	EXPECT_EQ ( state.GetValue < double >( 2, -1.0 ), -1.0 );
	EXPECT_EQ ( state.GetValue < uint32_t >( 2, 7 ), 7u );
	EXPECT_TRUE ( state.GetValue < bool >( 3, true ));
	EXPECT_EQ ( state.GetValue < void* >( 1, this ), this );
	// A missing argument takes the default too.
	EXPECT_EQ ( state.GetValue < int >( 10, 42 ), 42 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, NumberGettersTruncateAndSaturate ) {

	const double nan = std::nan ( "" );
	struct Case { double mIn; uint32_t mUnsigned; int mSigned; uint64_t mUnsigned64; uint8_t mByte; };
	// Fractions are cut toward zero, so -3.9 gives -3. Values beyond a type's range stick to its
	// nearest bound: 300 becomes 255 as a byte, and 5e9 becomes 4294967295 in 32 bits but fits in
	// 64. Negative input gives 0 for unsigned types, and NaN gives 0 for all of them. A bare C++
	// cast would be undefined for such values.
	const Case cases [] = {
		{ -1.0,		0u,				-1,			0u,							0 },
		{ 3.9,		3u,				3,			3u,							3 },
		{ -3.9,		0u,				-3,			0u,							0 },
		{ 5e9,		4294967295u,	INT32_MAX,	5000000000u,				255 },
		{ -5e9,		0u,				INT32_MIN,	0u,							0 },
		{ 300.0,	300u,			300,		300u,						255 },
		{ 1e30,		4294967295u,	INT32_MAX,	UINT64_MAX,					255 },
		{ nan,		0u,				0,			0u,							0 },
	};

	VEXOLuaState state ( L );
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mIn );
		lua_pushnumber ( L, test.mIn );
		// The default 9 occurs nowhere in the table, so a getter that wrongly took its default
		// would show.
		EXPECT_EQ ( state.GetValue < uint32_t >( -1, 9 ), test.mUnsigned );
		EXPECT_EQ ( state.GetValue < int >( -1, 9 ), test.mSigned );
		EXPECT_EQ ( state.GetValue < uint64_t >( -1, 9 ), test.mUnsigned64 );
		// uint64_t and unsigned long long can be distinct types of the same size, so both are
		// asked for.
		EXPECT_EQ ( state.GetValue < unsigned long long >( -1, 9 ), test.mUnsigned64 );
		EXPECT_EQ ( state.GetValue < uint8_t >( -1, 9 ), test.mByte );
		lua_pop ( L, 1 );
	}

	// Narrow signed types keep the low bits of the 32-bit result.
	lua_pushnumber ( L, 65537 );
	// 65537 is 65536 + 1, so its low 16 bits are 1. Unlike uint8_t, a short wraps instead of
	// saturating.
	EXPECT_EQ ( state.GetValue < short >( -1, 0 ), 1 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, LightUserdataIsAPointerNotANumber ) {

	VEXOLuaState state ( L );
	state.Push (( void* )this );
	EXPECT_TRUE ( state.IsType ( -1, LUA_TLIGHTUSERDATA ));
	EXPECT_EQ ( state.GetValue < void* >( -1, nullptr ), this );
	// The address is not handed out as an integer, even where unsigned long is as wide as a
	// pointer: the default comes back.
	EXPECT_EQ ( state.GetValue < unsigned long >( -1, 3 ), 3ul );

	state.Push (( unsigned long )1234 );
	EXPECT_TRUE ( state.IsType ( -1, LUA_TNUMBER ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, StackTraceElidesTheMiddleOfDeepStacks ) {

	lua_register ( L, "captureTrace", _captureTrace );
	// "dive" stores the result in a local before returning it, because "return dive ( n - 1 )"
	// would be a tail call and the frames to be counted would be lost.
	ASSERT_TRUE ( this->RunLua (
		"function dive ( n )\n"
		"	if n == 0 then captureTrace () return 0 end\n"
		"	local r = dive ( n - 1 )\n"
		"	return r\n"
		"end\n"
		"depth = 0\n"
	));

	// Frames: captureTrace, dive ( n ) .. dive ( 0 ), the main chunk.
	struct Case { int mDives; int mLines; bool mElided; };
	// For 27, dive ( 27 ) to dive ( 0 ) are 28 frames, and captureTrace and the main chunk make
	// 30. That prints 12 lines, the "..." and 10 more, 23 in all. With 20 there are exactly 23
	// frames, so leaving one out for a "..." would save nothing and all are shown.
	const Case cases [] = {
		{ 27, 23, true },	// 30 frames: levels 0-11, "...", levels 20-29
		{ 20, 23, false },	// 23 frames: all of them
		{ 0, 3, false },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mDives );
		std::string code = "dive ( " + std::to_string ( test.mDives ) + " )";
		ASSERT_TRUE ( this->RunLua ( code.c_str ()));
		EXPECT_EQ ( sCapturedTrace.compare ( 0, 16, "stack traceback:" ), 0 );
		EXPECT_EQ ( CountFrames ( sCapturedTrace ), test.mLines );
		EXPECT_EQ ( sCapturedTrace.find ( "\n\t...\n" ) != std::string::npos, test.mElided );
		EXPECT_EQ ( sCapturedTrace.back (), '\n' );
	}

	ASSERT_TRUE ( this->RunLua ( "dive ( 1 )" ));
	EXPECT_EQ ( sCapturedTrace,
		"stack traceback:"
		"\n\t[C] in function 'captureTrace'"
		"\n\ttest:2 in function 'dive'"
		"\n\ttest:3 in function 'dive'"
		"\n\ttest:1 in main chunk\n" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, DebugCallCutsTheStackBelowTheFunction ) {

	VEXOLuaState state ( L );
	// A marker at index 1 that every call below, successful or failing, has to leave in place.
	lua_pushstring ( L, "keep" );

	ASSERT_EQ ( luaL_loadstring ( L, "local a, b = ... return a + b, 'done'" ), 0 );
	lua_pushnumber ( L, 2 );
	lua_pushnumber ( L, 3 );
	// Two arguments and two results: the function and its arguments are replaced by the results, 2
	// + 3 = 5 at index 2 and 'done' at index 3.
	EXPECT_EQ ( state.DebugCall ( 2, 2 ), 0 );
	ASSERT_EQ ( lua_gettop ( L ), 3 );
	EXPECT_EQ ( lua_tonumber ( L, 2 ), 5 );
	EXPECT_STREQ ( lua_tostring ( L, 3 ), "done" );
	lua_settop ( L, 1 );

	// The runtime's handler writes the error and its trace to the log.
	this->TakeLog ();
	ASSERT_EQ ( luaL_loadstring ( L, "error ( 'boom' )" ), 0 );
	lua_pushnumber ( L, 1 );
	EXPECT_NE ( state.DebugCall ( 1, 3 ), 0 );
	std::string printed = this->TakeLog ();
	EXPECT_THAT ( printed, HasSubstr ( "boom" ));
	EXPECT_THAT ( printed, HasSubstr ( "stack traceback:" ));
	// Three results were asked for, but a failed call leaves none: the function and its argument
	// are gone and no error value stays behind, as it would after a plain lua_pcall.
	EXPECT_EQ ( lua_gettop ( L ), 1 );

	// With protection switched off the call is still protected and the
	// error text still printed.
	lua_pushnil ( L );
	// A nil in place of a function takes the traceback handler away.
	GetGlobal < VEXOLuaRuntime >()->SetTraceback ( L, -1 );
	lua_pop ( L, 1 );
	this->TakeLog ();
	ASSERT_EQ ( luaL_loadstring ( L, "error ( 'unguarded' )" ), 0 );
	EXPECT_NE ( state.DebugCall ( 0, 0 ), 0 );
	EXPECT_THAT ( this->TakeLog (), HasSubstr ( "unguarded\n" ));
	EXPECT_EQ ( lua_gettop ( L ), 1 );
	EXPECT_STREQ ( lua_tostring ( L, 1 ), "keep" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, RunCompilesThenCallsWithItsArguments ) {

	VEXOLuaState state ( L );
	const char* chunk = "local a = ... return a * 2";
	// The argument is pushed before the chunk is compiled, so Run has to place the compiled
	// function beneath it before calling.
	lua_pushnumber ( L, 21 );
	EXPECT_EQ ( state.Run ( chunk, strlen ( chunk ), 1, 1 ), 0 );
	ASSERT_EQ ( lua_gettop ( L ), 1 );
	EXPECT_EQ ( lua_tonumber ( L, 1 ), 42 );
	lua_settop ( L, 0 );

	// A syntax error is reported on standard output, so it is captured there rather than taken
	// from the log.
	testing::internal::CaptureStdout ();
	const char* broken = "x = = 1";
	lua_pushnumber ( L, 1 );
	EXPECT_NE ( state.Run ( broken, strlen ( broken ), 1, 0 ), 0 );
	EXPECT_THAT ( testing::internal::GetCapturedStdout (), HasSubstr ( "-- [string \"x = = 1\"]:1:" ));
	// Run removes the argument even though the chunk never compiled and was never called.
	EXPECT_EQ ( lua_gettop ( L ), 0 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, ScopedStateRestoresTheStackOnce ) {

	{
		VEXOScopedLuaState outer ( L );
		lua_pushnumber ( L, 1 );
		// The duty to restore the stack passes to the new object. The move itself must not restore
		// anything, so both numbers are still there below, and the end of the block brings the
		// height back to 0.
		VEXOScopedLuaState moved = std::move ( outer );
		lua_pushnumber ( L, 2 );
		EXPECT_EQ ( lua_gettop ( L ), 2 );
	}
	EXPECT_EQ ( lua_gettop ( L ), 0 );

	VEXOScopedLuaState pushed = GetGlobal < VEXOLuaRuntime >()->State ();
	lua_pushnumber ( L, 3 );
	// The height to restore was recorded when State returned, before the 3 was pushed.
	EXPECT_EQ ( pushed.GetRestoreTop (), 0 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, TablesCloneAndIterate ) {

	VEXOLuaState state ( L );
	ASSERT_EQ ( luaL_dostring ( L, "local t = setmetatable ( { a = 1, b = 2, [ 3 ] = 'c' }, { tag = 'mt' } ) return t" ), 0 );

	// The copy is pushed at index 2 as a separate table, with the same fields and with a metatable
	// that carries the tag.
	state.CloneTable ( 1 );
	ASSERT_TRUE ( lua_istable ( L, 2 ));
	EXPECT_NE ( lua_topointer ( L, 1 ), lua_topointer ( L, 2 ));
	EXPECT_EQ ( state.GetField < int >( 2, "b", 0 ), 2 );
	ASSERT_TRUE ( lua_getmetatable ( L, 2 ));
	EXPECT_EQ ( state.GetField < STLString >( -1, "tag", "" ), "mt" );
	lua_settop ( L, 2 );

	// The key copy may be turned into text without upsetting lua_next.
	std::string keys;
	int count = 0;
	// In the loop body the value is at -1 and the key copy at -2. The last TableIterNext also
	// cleans up, so the height is back at 2 without a pop here.
	for ( int itr = state.TableIterBegin ( 2 ); state.TableIterNext ( itr ); ) {
		keys += lua_tostring ( L, -2 );
		count++;
	}
	EXPECT_EQ ( count, 3 );
	// The order of iteration is not defined, so only the total length is compared: "a", "b" and
	// "3" have one character each.
	EXPECT_EQ ( keys.size (), 3u );
	EXPECT_EQ ( lua_gettop ( L ), 2 );

	// A match leaves the field's value on the stack and a mismatch leaves nothing, which is why
	// the height goes from 2 to 3 over the two calls.
	EXPECT_TRUE ( state.GetFieldWithType ( 2, 3, LUA_TSTRING ));
	EXPECT_FALSE ( state.GetFieldWithType ( 2, "a", LUA_TSTRING ));
	EXPECT_EQ ( lua_gettop ( L ), 3 );

	lua_pushnumber ( L, 1 );
	state.SetField ( -1, "x", 5 );	// not a table: nothing happens
	state.SetField ( 2, "x", 5 );
	EXPECT_EQ ( state.GetField < int >( 2, "x", 0 ), 5 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, CodecsRoundTripAndSurviveCorruptInput ) {

	VEXOLuaState state ( L );
	// Base64 turns three bytes into four characters, so inputs of three, two and one bytes cover
	// no padding, one "=" and two.
	struct Case { const char* mText; const char* mBase64; const char* mHex; };
	const Case cases [] = {
		{ "abc",	"YWJj",		"616263" },
		{ "ab",		"YWI=",		"6162" },
		{ "a",		"YQ==",		"61" },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mText );
		lua_pushstring ( L, test.mText );
		ASSERT_TRUE ( state.Base64Encode ( 1 ));
		EXPECT_STREQ ( lua_tostring ( L, -1 ), test.mBase64 );
		ASSERT_TRUE ( state.Base64Decode ( -1 ));
		EXPECT_STREQ ( lua_tostring ( L, -1 ), test.mText );
		// The results were pushed above the input, so the original text is still at index 1.
		ASSERT_TRUE ( state.HexEncode ( 1 ));
		EXPECT_STREQ ( lua_tostring ( L, -1 ), test.mHex );
		ASSERT_TRUE ( state.HexDecode ( -1 ));
		EXPECT_STREQ ( lua_tostring ( L, -1 ), test.mText );
		lua_settop ( L, 0 );
	}

	// Binary data with zero bytes, raw and zlib-wrapped.
	std::string text;
	// A pattern that repeats every 13 bytes, so it compresses well, and holds a zero in each
	// round, so a length taken with strlen would cut it short.
	for ( int i = 0; i < 20000; ++i ) text.push_back (( char )(( i * 7 ) % 13 ));
	// zlib takes a negative value as raw deflate without header and checksum. Both directions have
	// to be given the same one.
	for ( int windowBits : { -15, 15 }) {
		lua_pushlstring ( L, text.data (), text.size ());
		ASSERT_TRUE ( state.Deflate ( 1, 9, windowBits ));
		size_t compressed;
		lua_tolstring ( L, -1, &compressed );
		EXPECT_LT ( compressed, text.size ());
		ASSERT_TRUE ( state.Inflate ( -1, windowBits ));
		size_t size;
		const char* inflated = lua_tolstring ( L, -1, &size );
		EXPECT_EQ ( std::string ( inflated, size ), text );
		lua_settop ( L, 0 );
	}

	// Nothing to encode: nothing pushed.
	lua_pushstring ( L, "" );
	lua_pushnumber ( L, 5 );
	EXPECT_FALSE ( state.Base64Encode ( 1 ));
	EXPECT_FALSE ( state.HexDecode ( 1 ));
	// The number 5 is refused, not compressed as the text "5".
	EXPECT_FALSE ( state.Deflate ( 2, 9, -15 ));
	EXPECT_EQ ( lua_gettop ( L ), 2 );
	lua_settop ( L, 0 );

	// A corrupt or truncated stream fails and pushes nothing, rather than
	// passing off what was read before the damage as the whole data.
	lua_pushlstring ( L, text.data (), text.size ());
	ASSERT_TRUE ( state.Deflate ( 1, 9, 15 ));
	size_t compressedSize;
	const char* compressed = lua_tolstring ( L, -1, &compressedSize );
	// Copied before the stack is cleared, because Lua's pointer is only good while the string is
	// still referenced.
	const std::string whole ( compressed, compressedSize );
	lua_settop ( L, 0 );
	testing::internal::CaptureStdout ();
	// The last input lacks only the final byte of the checksum that ends a zlib stream, so the
	// data itself is complete but cannot be verified.
	const std::string damaged [] = {
		"this is not deflate data",
		whole.substr ( 0, whole.size () / 2 ),
		whole.substr ( 0, whole.size () - 1 ),
	};
	for ( const std::string& input : damaged ) {
		lua_pushlstring ( L, input.data (), input.size ());
		EXPECT_FALSE ( state.Inflate ( 1, 15 )) << input.size ();
		EXPECT_EQ ( lua_gettop ( L ), 1 );
		lua_settop ( L, 0 );
	}
	testing::internal::GetCapturedStdout ();
	// Characters that are not hex digits do not make decoding fail, and the odd third one yields
	// no byte of its own: the result is a single byte.
	lua_pushstring ( L, "zz4" );
	ASSERT_TRUE ( state.HexDecode ( -1 ));
	EXPECT_EQ ( std::string ( lua_tostring ( L, -1 )), "\xef" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, ForeignUserdataIsNeverTakenForAnObject ) {

	VEXOLuaState state ( L );
	lua_getglobal ( L, "io" );
	// A full userdata that Lua's io library made with its own metatable, so having a block of
	// memory is not enough to pass for an object. GetPtrUserData still returns its pointer.
	lua_getfield ( L, -1, "stdout" );
	EXPECT_EQ ( state.GetLuaObjectBase ( -1 ), nullptr );
	EXPECT_EQ ( state.GetLuaObject < VEXOLuaObject >( -1, false ), nullptr );
	EXPECT_NE ( state.GetPtrUserData ( -1 ), nullptr );
	EXPECT_EQ ( this->TakeLog (), "" );
	// Asked for verbosely, it is a bad cast like an object of another class.
	EXPECT_EQ ( state.GetLuaObject < VEXOLuaObject >( -1, true ), nullptr );
	// The io table is at index 1 and stdout at 2, so the message names the absolute position
	// although -1 was passed.
	EXPECT_NE ( this->TakeLog ().find ( "Bad cast at position 2: unexpected 'userdata', expected a 'VEXOLuaObject'" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaStateTest, BoxesAndColorsReadConsecutiveNumbers ) {

	VEXOLuaState state ( L );
	ASSERT_EQ ( luaL_dostring ( L, "return 1, 2, 3, 4, 'x', 6" ), 0 );
	// Six numbers are read in order, minimum first. The string at position 5 makes only mMax.mY
	// fall back to 0, and position 6 is still read for mMax.mZ.
	TQBox box = state.GetBox ( 1 );
	EXPECT_EQ ( box.mMin.mX, 1.0f );
	EXPECT_EQ ( box.mMin.mY, 2.0f );
	EXPECT_EQ ( box.mMin.mZ, 3.0f );
	EXPECT_EQ ( box.mMax.mX, 4.0f );
	EXPECT_EQ ( box.mMax.mY, 0.0f );
	EXPECT_EQ ( box.mMax.mZ, 6.0f );
	lua_settop ( L, 0 );

	ASSERT_EQ ( luaL_dostring ( L, "return 0.5, 2, -1" ), 0 );
	// Only three values are there, so alpha takes its default. GetColor does not clamp, and -1
	// comes through as it is.
	TQColorVec color = state.GetColor ( 1, 0.1f, 0.2f, 0.3f, 0.25f );
	EXPECT_EQ ( color.mR, 0.5f );
	EXPECT_EQ ( color.mB, -1.0f );
	EXPECT_EQ ( color.mA, 0.25f );
	// Out-of-range channels are clamped before packing.
	EXPECT_EQ ( state.GetColor32 ( 1, 0, 0, 0, 1 ), 0xFF00FF7Fu );
}
