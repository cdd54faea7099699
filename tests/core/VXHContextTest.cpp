// Engine contexts by id and the entry points that run scripts in them.
#include "VEXOLuaFixture.h"

#include "core/VXHContext.h"

#include <zlib.h>

#include <string>
#include <vector>

namespace {

// Lives outside the contexts because markers write to it while their context is being torn down. A
// test that reads it must clear it first.
std::vector < std::string > sDeaths;

// A global that records, as it dies, which context it belonged to and
// whether the Lua runtime of that context is still there.
class ContextMarker : public virtual VEXOObject {
public:
	ContextMarker () { this->SetType < ContextMarker, VEXOObject >( this ); }
	~ContextMarker () override {
		// Asked during destruction, so the answer shows whether this global went before or after
		// the runtime of its context.
		sDeaths.push_back ( this->mName + ( IsValid < VEXOLuaRuntime >() ? " with runtime" : " without runtime" ));
	}
	std::string mName;
};

void Mark ( const char* name ) {
	// Works on the current context, so call it right after creating or selecting the one to mark.
	AffirmGlobal < ContextMarker >()->mName = name;
}

// The global x of the current context as text.
std::string GlobalX () {
	lua_State* L = VXHContextGetLuaState ();
	lua_getglobal ( L, "x" );
	// The text is copied before the pop, since Lua may free the string once it leaves the stack. x
	// must be nil, a string or a number: for other types lua_tostring returns null, which
	// std::string cannot take.
	std::string text = lua_isnil ( L, -1 ) ? "nil" : lua_tostring ( L, -1 );
	lua_pop ( L, 1 );
	return text;
}

std::string Deflate ( const std::string& text ) {
	z_stream stream = {};
	// Negative window bits give a raw deflate stream without the zlib header and checksum.
	deflateInit2 ( &stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY );
	// deflateBound allows for the worst case, so a single call with Z_FINISH completes the stream.
	// Even empty text yields a few bytes.
	std::string out ( deflateBound ( &stream, text.size ()), '\0' );
	stream.next_in = ( Bytef* )text.data ();
	stream.avail_in = ( uInt )text.size ();
	stream.next_out = ( Bytef* )&out [ 0 ];
	stream.avail_out = ( uInt )out.size ();
	deflate ( &stream, Z_FINISH );
	out.resize ( stream.total_out );
	deflateEnd ( &stream );
	return out;
}

} // namespace

TEST ( VXHContext, IdsCountUpAcrossShutdowns ) {

	int first = VXHContextCreate ();
	int second = VXHContextCreate ();
	EXPECT_EQ ( second, first + 1 );
	VXHCoreFinalize ();
	EXPECT_EQ ( VXHContextGetLuaState (), nullptr );
	// The count goes on after a shutdown, so an old id never comes to mean a new context.
	EXPECT_EQ ( VXHContextCreate (), second + 1 );
	VXHCoreFinalize ();
	VXHCoreFinalize ();
}

TEST ( VXHContext, SelectionFollowsIdsAndDeletionSelectsNone ) {

	int a = VXHContextCreate ();
	// Creating a context also selects it, which is how each state can be read here without a call
	// to select it.
	lua_State* stateA = VXHContextGetLuaState ();
	int b = VXHContextCreate ();
	lua_State* stateB = VXHContextGetLuaState ();
	ASSERT_NE ( stateA, nullptr );
	EXPECT_NE ( stateA, stateB );

	VXHContextSetCurrent ( a );
	EXPECT_EQ ( VXHContextGetLuaState (), stateA );
	VXHContextSetCurrent ( a );
	EXPECT_EQ ( VXHContextGetLuaState (), stateA );
	VXHContextSetCurrent ( 0 );
	EXPECT_EQ ( VXHContextGetLuaState (), nullptr );
	EXPECT_EQ ( VEXOGlobals::GetCurrent (), nullptr );
	// An id that was never handed out clears the selection, just as 0 does.
	VXHContextSetCurrent ( b + 100 );
	EXPECT_EQ ( VXHContextGetLuaState (), nullptr );

	// Without a current context the entry points do nothing.
	VXHContextSetUserData ( &a );
	VXHLuaRunScript ( "anything.lua" );
	VXHLuaRunData ( "x = 1", 5, VXH_LUA_DATA_CHUNK, VXH_LUA_DATA_RAW );

	// Deleting a context that is not current still leaves none current.
	VXHContextSetCurrent ( b );
	VXHContextDelete ( a );
	EXPECT_EQ ( VXHContextGetLuaState (), nullptr );
	// The id is already gone. The call has to cope with that and leave b alive for the next
	// selection.
	VXHContextDelete ( a );
	VXHContextSetCurrent ( b );
	EXPECT_EQ ( VXHContextGetLuaState (), stateB );
	// Also shows that the x = 1 run without a current context did not end up in b.
	EXPECT_EQ ( GlobalX (), "nil" );
	VXHContextDelete ( b );
	EXPECT_EQ ( VXHContextGetLuaState (), nullptr );
	VXHCoreFinalize ();
}

TEST ( VXHContext, FinalizeReleasesEveryContextInIdOrderRuntimeLast ) {

	sDeaths.clear ();
	int a = VXHContextCreate ();
	Mark ( "first" );
	VXHContextCreate ();
	Mark ( "second" );
	// Selecting the older context makes sure the order of destruction comes from the ids and not
	// from which context is current.
	VXHContextSetCurrent ( a );
	VXHCoreFinalize ();

	std::vector < std::string > expected = { "first with runtime", "second with runtime" };
	EXPECT_EQ ( sDeaths, expected );
	EXPECT_EQ ( VEXOGlobals::GetCurrent (), nullptr );
}

class VXHRunFixture : public VEXOLuaFixture {};

TEST_F ( VXHRunFixture, RunDataTakesChunksAndZeroTerminatedText ) {

	// mX is the text GlobalX should return afterwards, with "nil" meaning that nothing ran.
	struct Case {
		const char*	mName;
		std::string	mData;
		int			mType;
		int			mCompression;
		const char*	mX;
	};
	std::string binary;
	{
		// A precompiled chunk is full of zero bytes.
		ASSERT_TRUE ( this->RunLua ( "compiled = string.dump ( function () x = 'compiled' end )" ));
		lua_getglobal ( this->L, "compiled" );
		size_t size;
		// The size must come from Lua, as strlen would stop at the chunk's first zero byte. The
		// bytes are copied before the pop.
		const char* bytes = lua_tolstring ( this->L, -1, &size );
		binary.assign ( bytes, size );
		lua_pop ( this->L, 1 );
	}
	// Strings with an inner zero need an explicit length. The two assignments are 9 characters
	// each plus the zero between them, 19 in all; the inflated text is 14 plus its zero, 15.
	const Case cases [] = {
		{ "empty runs nothing",				"",									VXH_LUA_DATA_CHUNK,	VXH_LUA_DATA_RAW,		"nil" },
		{ "chunk",							"x = 'chunk'",						VXH_LUA_DATA_CHUNK,	VXH_LUA_DATA_RAW,		"chunk" },
		{ "chunk with zero bytes",			binary,								VXH_LUA_DATA_CHUNK,	VXH_LUA_DATA_RAW,		"compiled" },
		{ "text ends at its zero byte",		std::string ( "x = 'one'\0x = 'two'", 19 ), VXH_LUA_DATA_STRING, VXH_LUA_DATA_RAW, "one" },
		{ "text without a zero byte",		"x = 'unterminated'",				VXH_LUA_DATA_STRING,	VXH_LUA_DATA_RAW,		"unterminated" },
		{ "deflated to nothing",			Deflate ( "" ),						VXH_LUA_DATA_CHUNK,	VXH_LUA_DATA_DEFLATED,	"nil" },
		{ "deflated text",					Deflate ( std::string ( "x = 'inflated'\0", 15 )), VXH_LUA_DATA_STRING, VXH_LUA_DATA_DEFLATED, "inflated" },
		{ "unknown data type",				"x = 'typed'",						7,					VXH_LUA_DATA_RAW,		"nil" },
		{ "corrupt compressed data",		"x = 'not deflate data at all'",	VXH_LUA_DATA_STRING,	VXH_LUA_DATA_DEFLATED,	"nil" },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mName );
		// Without the reset, a case that ran nothing could pass or fail on the value the previous
		// one left.
		ASSERT_TRUE ( this->RunLua ( "x = nil" ));
		// Exactly the bytes of the data, so reading past them shows under ASan.
		std::vector < char > data ( test.mData.begin (), test.mData.end ());
		VXHLuaRunData ( data.data (), ( unsigned int )data.size (), test.mType, test.mCompression );
		EXPECT_EQ ( GlobalX (), test.mX );
	}
	EXPECT_NE ( this->TakeLog ().find ( "corrupt" ), std::string::npos );
}

TEST_F ( VXHRunFixture, RunScriptSkipsMissingFilesAndReportsCompileErrors ) {

	std::string folder = testing::TempDir ();
	std::string good = folder + "vexo_run_good.lua";
	std::string bad = folder + "vexo_run_bad.lua";
	FILE* file = fopen ( good.c_str (), "w" );
	fputs ( "x = 'from file'\n", file );
	fclose ( file );
	file = fopen ( bad.c_str (), "w" );
	fputs ( "x = = 1\n", file );
	fclose ( file );

	testing::internal::CaptureStdout ();
	VXHLuaRunScript (( folder + "vexo_no_such_script.lua" ).c_str ());
	// A folder exists but is no script, and it is skipped as quietly as a missing file.
	VXHLuaRunScript ( folder.c_str ());
	EXPECT_EQ ( testing::internal::GetCapturedStdout (), "" );

	testing::internal::CaptureStdout ();
	VXHLuaRunScript ( bad.c_str ());
	std::string output = testing::internal::GetCapturedStdout ();
	// Position 0 means the report starts with the dashes and nothing is printed before it.
	EXPECT_EQ ( output.find ( "-- " ), 0u ) << output;
	EXPECT_NE ( output.find ( "vexo_run_bad.lua:1:" ), std::string::npos ) << output;

	VXHLuaRunScript ( good.c_str ());
	EXPECT_EQ ( GlobalX (), "from file" );
	remove ( good.c_str ());
	remove ( bad.c_str ());
}

TEST_F ( VXHRunFixture, RuntimeErrorsAreReportedAndReturn ) {

	// Drops earlier log text so that the next TakeLog holds only this run.
	this->TakeLog ();
	const char* chunk = "x = 'before' error ( 'script failed' ) x = 'after'";
	VXHLuaRunData ( chunk, ( unsigned int )strlen ( chunk ), VXH_LUA_DATA_CHUNK, VXH_LUA_DATA_RAW );
	std::string output = this->TakeLog ();
	EXPECT_NE ( output.find ( "script failed\nstack traceback:\n" ), std::string::npos ) << output;
	EXPECT_EQ ( GlobalX (), "before" );
	// Neither the error message nor the traceback may stay behind on the stack.
	EXPECT_EQ ( lua_gettop ( this->L ), 0 );
}
