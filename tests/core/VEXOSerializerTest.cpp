/*
 * Saves Lua tables and engine objects as Lua source text, loads that text back and compares the
 * two graphs. SavedNode, which can link to another node, and the singleton SavedSettings supply
 * engine state through their save and load hooks. The fixture registers both classes, then defines
 * the Lua helpers deepEqual and reload that the round trips rely on. Scripts leave their results
 * in Lua globals, where Eval picks them up from C++, so anything checked later must not be
 * declared local.
 */
#include "core/VEXODeserializer.h"
#include "core/VEXOSerializer.h"

#include "VEXOLuaFixture.h"
#include "foundation/FailingTargets.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRegistration.h"

#include <cinttypes>

namespace {

//================================================================//
// SavedNode
//================================================================//
// A creatable class whose saved state is a number and a link to another node.
class SavedNode : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	double		mWeight = 0;
	// Null until SetLink runs. A linked node is held through LuaRetain, so assign it through
	// SetLink or the releases no longer match.
	SavedNode*	mLink = nullptr;

	SavedNode ();

	~SavedNode () override {
		this->LuaRelease ( this->mLink );
	}

	// Expects the saved state table on top of the Lua stack. A missing weight loads as 0.
	void SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) override {
		this->mWeight = state.GetField < double >( -1, "weight", 0.0 );
		// A node saved without a link has no such field and reads as id 0. Ids start at 1, so 0
		// names no object, and the null check then leaves mLink as it was.
		SavedNode* link = serializer.MemberIDToObject < SavedNode >( state.GetField < unsigned long long >( -1, "link", 0 ));
		if ( link ) this->SetLink ( link );
	}

	void SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) override {
		state.SetField ( -1, "weight", this->mWeight );
		if ( this->mLink ) {
			// Asking for the id also brings the linked node into the export. A node reachable only
			// through mLink would otherwise be missing from the file.
			state.SetField < unsigned long long >( -1, "link", serializer.AffirmMemberID ( this->mLink ));
		}
		// Nested state of the hook's own is written inline.
		lua_newtable ( state );
		// The new table is now on top, which moves the state table down to -2. lua_setfield pops
		// the new table again, so the hook leaves the stack as it found it.
		state.SetField ( -1, "deep", "yes" );
		lua_setfield ( state, -2, "extra" );
	}

	void SetLink ( SavedNode* link ) {
		// Retain comes before release: linking the same node again would otherwise drop what may
		// be its last hold before taking the new one.
		this->LuaRetain ( link );
		this->LuaRelease ( this->mLink );
		this->mLink = link;
	}
};

VEXO_LUA_FACTORY ( SavedNode, VEXOLuaObject ) {

	// node:setLink ( node )
	static int _setLink ( lua_State* L ) {
		VEXO_LUA_SETUP ( SavedNode, "UU" )
		SavedNode* link = state.GetLuaObject < SavedNode >( 2, true );
		// A null result is ignored, so a script can replace the link through this method but not
		// clear it.
		if ( link ) self->SetLink ( link );
		return 0;
	}

	// The weight is read and written straight through its member pointer. setLink needs a handler
	// because a bare assignment would skip the retain and release in SetLink.
	static constexpr VEXOLuaRow METHODS [] = {
		GetObject < &SavedNode::mLink >( "getLink" ),
		Get < &SavedNode::mWeight >( "getWeight" ),
		Handler ( "setLink", _setLink ),
		Set < &SavedNode::mWeight >( "setWeight" ),
	};
};

SavedNode::SavedNode () {
	LuaBinding::SetType ( this );
}

//================================================================//
// SavedSettings
//================================================================//
class SavedSettings : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	// No script here changes the volume, so the singleton test expects exactly this 0.5 in the
	// saved text.
	double		mVolume = 0.5;

	SavedSettings ();

	void SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) override {
		// The fallback is 0, not the constructor's 0.5: loading a state without a volume changes
		// the setting.
		this->mVolume = state.GetField < double >( -1, "volume", 0.0 );
	}

	void SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) override {
		state.SetField ( -1, "volume", this->mVolume );
	}
};

// The empty body adds no methods. Scripts reach the one instance through the global SavedSettings.
VEXO_LUA_SINGLETON ( SavedSettings, VEXOLuaObject ) {};

SavedSettings::SavedSettings () {
	LuaBinding::SetType ( this );
}

const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( SavedNode ),
	VEXO_LUA_CLASS_ROW ( SavedSettings ),
};

//================================================================//
// VEXOSerializerTest
//================================================================//
class VEXOSerializerTest : public VEXOLuaFixture {
protected:
	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		{
			// The serializers come with the core's own classes.
			VEXOLuaStartup startup;
			// The inner block destroys startup before the script below runs.
			startup.Add ( CLASSES );
		}
		// deepEqual records a table's partner in seen before descending, so cycles end and a
		// shared table must match the same partner each time. NaN counts as equal to NaN, and the
		// second loop catches keys that only b has. reload raises the compile message if the text
		// does not parse, and otherwise passes on every value the chunk returns.
		ASSERT_TRUE ( this->RunLua ( R"(
			function deepEqual ( a, b, seen )
				if type ( a ) ~= type ( b ) then return false end
				if type ( a ) == "number" and a ~= a then return b ~= b end
				if type ( a ) ~= "table" then return a == b end
				seen = seen or {}
				if seen [ a ] then return seen [ a ] == b end
				seen [ a ] = b
				for k, v in pairs ( a ) do
					if not deepEqual ( v, b [ k ], seen ) then return false end
				end
				for k in pairs ( b ) do
					if a [ k ] == nil then return false end
				end
				return true
			end
			function reload ( text )
				local chunk, message = loadstring ( text )
				assert ( chunk, message )
				return chunk ()
			end
		)" ));
	}

	// The id the file gives a global's table or userdata.
	// Ids number what the serializer meets, from 1, in the order it meets it,
	// whatever the addresses: a graph met in the same order is written the same.
	static std::string IDText ( uint64_t id ) {
		char text [ 32 ];
		// Eight digits is a minimum: 1 becomes 0x00000001, while a longer id keeps all its digits.
		// The longest result, 0x and sixteen digits, still fits the buffer.
		snprintf ( text, sizeof ( text ), "0x%08" PRIX64, id );
		return text;
	}
};

} // namespace

TEST_F ( VEXOSerializerTest, EmptyTableIsWrittenExactly ) {
	ASSERT_TRUE ( this->RunLua ( "empty = {} text = VEXOSerializer.serializeToString ( empty )" ));
	std::string id = IDText ( 1 );
	// Tables are declared empty and filled only inside init, once all of them exist. That is what
	// lets a table refer to itself or to one declared later. The leading "..." lets a caller pass
	// in its own deserializer; reload passes none, so the chunk creates one.
	std::string expected =
		"--VEXO\n"
		"serializer = ... or VEXODeserializer.new ()\n"
		"\n"
		"local function init ( objects )\n"
		"\n"
		"\t--Initializing Tables\n"
		"\tlocal table\n"
		"\n"
		"\ttable = objects [ " + id + " ]\n"
		"\n"
		"end\n"
		"\n"
		"--Declaring Objects\n"
		"local objects = {\n"
		"\n"
		"\t--Declaring Tables\n"
		"\t[ " + id + " ] = {},\n"
		"\n"
		"}\n"
		"\n"
		"init ( objects )\n"
		"\n"
		"--Returning Tables\n"
		"return objects [ " + id + " ]\n";
	EXPECT_EQ ( this->Eval ( "text" ), expected );
	EXPECT_EQ ( this->Eval ( "deepEqual ( reload ( text ), {} )" ), "true" );
	// Counting with select tells no result from a nil result, which would give 1.
	EXPECT_EQ ( this->Eval ( "select ( '#', VEXOSerializer.serializeToString ( 5 ))" ), "0" );
}

TEST_F ( VEXOSerializerTest, AwkwardValuesRoundTrip ) {
	// The raw string hands the backslashes to Lua untouched, so the escapes are Lua's. It ends at
	// the first closing parenthesis followed by a double quote, so no script may contain that
	// pair.
	ASSERT_TRUE ( this->RunLua ( R"(
		local bytes = {}
		for i = 0, 255 do bytes [ #bytes + 1 ] = string.char ( i ) end
		data = {
			quote = 'say "hi"', slash = "C:\\dir\\", lines = "one\ntwo\r\nthree",
			zero = "a\0b", brackets = "]] [[ ]=]", allBytes = table.concat ( bytes ),
			[ '"] = 1; pwned = true; x = ["' ] = "key that tries to end its brackets",
			[ "multi\nline key" ] = 2,
			tenth = 0.1, third = 1 / 3, big = 2 ^ 53 + 2, tiny = 5e-324, huge = 1e308,
			inf = 1 / 0, ninf = -1 / 0, nan = 0 / 0, yes = true, no = false,
			[ 0.5 ] = "half", [ 1 / 0 ] = "infinite key", [ -3 ] = "negative",
			list = { 1, 2, { 3, { 4 }}},
		}
		data.self = data
		data.list [ 4 ] = data.list
		text = VEXOSerializer.serializeToString ( data )
		copy = reload ( text )
	)" ));
	// The odd key holds an assignment to pwned. The global stays nil only if loading treats the
	// whole key as text.
	EXPECT_EQ ( this->Eval ( "pwned" ), "nil" );
	EXPECT_EQ ( this->Eval ( "deepEqual ( data, copy )" ), "true" );
	EXPECT_EQ ( this->Eval ( "copy.self == copy and copy.list [ 4 ] == copy.list" ), "true" );
	// 2 ^ 53 + 2 is 9007199254740994. It and 1 / 3 both need sixteen digits to come back exactly,
	// more than the fourteen of Lua's default number format.
	EXPECT_EQ ( this->Eval ( "copy.big == 2 ^ 53 + 2 and copy.third == 1 / 3" ), "true" );
	// A table that holds itself is declared once.
	std::string text = this->Eval ( "text" );
	std::string declaration = "\t[ " + IDText ( 1 ) + " ] = {},\n";
	// First and last match agree when there is one declaration, but also when there is none, so
	// the next check rules that out.
	EXPECT_EQ ( text.find ( declaration ), text.rfind ( declaration ));
	EXPECT_NE ( text.find ( declaration ), std::string::npos );
}

TEST_F ( VEXOSerializerTest, ObjectsKeepStateMembersAndExtendedClasses ) {
	ASSERT_TRUE ( this->RunLua ( R"(
		SavedNode.extend ( "FancyNode" )
		SavedNode.extend ( "Bad ( os.exit () ) Name" )
		head = FancyNode.new ()
		head:setWeight ( 2.5 )
		head.title = "head"
		-- Reached only through the head's save hook.
		local tail = SavedNode.new ()
		tail:setWeight ( -1 )
		tail.label = "only the hook knows me"
		tail.info = { depth = 2 }
		head:setLink ( tail )
		odd = _G [ "Bad ( os.exit () ) Name" ].new ()
		text = VEXOSerializer.serializeToString ( { head = head, odd = odd } )
		copy = reload ( text )
	)" ));
	EXPECT_EQ ( this->Eval ( "copy.head:getClassName ()" ), "FancyNode" );
	EXPECT_EQ ( this->Eval ( "copy.head ~= head" ), "true" );
	EXPECT_EQ ( this->Eval ( "copy.head:getWeight ()" ), "2.5" );
	EXPECT_EQ ( this->Eval ( "copy.head.title" ), "head" );
	EXPECT_EQ ( this->Eval ( "copy.head:getLink ():getWeight ()" ), "-1" );
	EXPECT_EQ ( this->Eval ( "copy.head:getLink ().label" ), "only the hook knows me" );
	EXPECT_EQ ( this->Eval ( "copy.head:getLink ().info.depth" ), "2" );
	// A class name that is not a plain global name falls back to the engine's.
	EXPECT_EQ ( this->Eval ( "copy.odd:getClassName ()" ), "SavedNode" );
	EXPECT_EQ ( this->Eval ( "text:find ( 'os.exit', 1, true )" ), "nil" );
	// The doubled backslashes leave \n and \t for Lua to expand. The final true asks for a plain
	// search; without it the brackets would be read as a pattern.
	EXPECT_EQ ( this->Eval ( "text:find ( '[ \"extra\" ] = {\\n\\t\\t\\t\\t[ \"deep\" ] = \"yes\",\\n\\t\\t\\t},', 1, true ) ~= nil" ), "true" );
}

TEST_F ( VEXOSerializerTest, SingletonsAndRootsKeepTheirOrder ) {
	ASSERT_TRUE ( this->RunLua ( R"(
		first = { "first" }
		second = { "second" }
		local serializer = VEXOSerializer.new ()
		serializer:serialize ( first )
		serializer:serialize ( 42 )
		serializer:serialize ( second )
		serializer:serialize ( SavedSettings )
		serializer:serialize ( { settings = SavedSettings } )
		text = serializer:exportToString ()
		again = serializer:exportToString ()
		a, b, c, d = reload ( text )
	)" ));
	std::string text = this->Eval ( "text" );
	// 42 is no table: the singleton takes 3 and the last root 4.
	std::string roots = "return objects [ " + IDText ( 1 ) + " ], objects [ " + IDText ( 2 ) + " ], SavedSettings, objects [ " + IDText ( 4 ) + " ]\n";
	EXPECT_NE ( text.find ( roots ), std::string::npos ) << text;
	// The singleton is named by its global instead of being created anew. The nil stands where an
	// object's table of script fields would go, as SavedSettings has none.
	EXPECT_NE ( text.find ( "\t--SavedSettings\n\tserializer:initObject (\n\t\tSavedSettings,\n\t\tnil,\n\t\t{\n\t\t\t[ \"volume\" ] = 0.5,\n\t\t}\n\t)\n" ), std::string::npos ) << text;
	EXPECT_EQ ( this->Eval ( "a [ 1 ] .. b [ 1 ]" ), "firstsecond" );
	EXPECT_EQ ( this->Eval ( "c == SavedSettings and d.settings == SavedSettings" ), "true" );

	// A second export writes the graph again, without the objects' state.
	EXPECT_EQ ( this->Eval ( "again:find ( 'initObject', 1, true )" ), "nil" );
	// select drops the first root, and the index then applies to the second, so this also checks
	// the order of the roots.
	EXPECT_EQ ( this->Eval ( "select ( 2, reload ( again ))[ 1 ]" ), "second" );
}

// The file is written whole or not at all; what failed is the write.
TEST_F ( VEXOSerializerTest, AFailedExportLeavesTheOldFileAndSaysTheWriteFailed ) {
	ASSERT_TRUE ( this->RunLua ( "big = { string.rep ( 'x', 10 * 1024 * 1024 ) }" ));
	FailingTargets::Run ([ this ]( const std::string& path ) {
		std::string script = "written = VEXOSerializer.serializeToFile ( '" + path + "', big )";
		// A failed write must not raise a Lua error: the script still completes, and the failure
		// shows only in the log and the returned value.
		EXPECT_TRUE ( this->RunLua ( script.c_str ()));
		std::string log = this->TakeLog ();
		EXPECT_NE ( log.find ( "Couldn't write file '" + path + "': the write failed" ), std::string::npos ) << log;
		EXPECT_EQ ( log.find ( "Couldn't open file" ), std::string::npos ) << log;
		// Tells FailingTargets whether the export claimed success; anything but true counts as
		// failure.
		return this->Eval ( "written" ) == "true";
	});
}

TEST_F ( VEXOSerializerTest, ExportsFilesAndLoadsTheOlderFormat ) {
	// The process id keeps test runs going on at the same time from sharing a file.
	std::string path = testing::TempDir () + "vexo_serialized_" + std::to_string ( getpid ()) + ".lua";
	std::string script = "path = '" + path + "'";
	ASSERT_TRUE ( this->RunLua ( script.c_str ()));
	// The last export names a path below a regular file, which cannot be opened. The script has to
	// finish all the same.
	ASSERT_TRUE ( this->RunLua ( R"(
		VEXOSerializer.serializeToFile ( path, { answer = 42 } )
		loaded = dofile ( path )
		local serializer = VEXOSerializer.new ()
		serializer:serialize ( { "kept" } )
		serializer:exportToFile ( path .. "/cannot/be/here.lua" )
	)" ));
	EXPECT_EQ ( this->Eval ( "loaded.answer" ), "42" );
	remove ( path.c_str ());

	// Eight-digit ids and a plainly quoted string, as older files have them.
	const char* older = R"(--VEXO
serializer = ... or VEXODeserializer.new ()

local function init ( objects )

	--Initializing Tables
	local table

	table = objects [ 0x0804A000 ]
	table [ "node" ] = objects [ 0x0804B000 ]
	table [ "note" ] = "a \"quoted\" word"

	table = objects [ 0x0804C000 ]
	table [ "tag" ] = "member"

	--SavedNode
	serializer:initObject (
		objects [ 0x0804B000 ],
		objects [ 0x0804C000 ],
		{
			[ "weight" ]	= 7,
		}
	)

end

--Declaring Objects
local objects = {

	--Declaring Tables
	[ 0x0804A000 ] = {},
	[ 0x0804C000 ] = {},

	--Declaring Instances
	[ 0x0804B000 ] = serializer:registerObjectID ( SavedNode.new (), 0x0804B000 ),

}

init ( objects )

--Returning Tables
return objects [ 0x0804A000 ]
)";
	// Passing the text as a global avoids quoting it inside another script. Its ids do not count
	// from 1, so loading must take them as they are. The node's state has no link field, which
	// exercises the default of 0 in SerializeIn.
	lua_pushstring ( L, older );
	lua_setglobal ( L, "older" );
	ASSERT_TRUE ( this->RunLua ( "old = reload ( older )" ));
	EXPECT_EQ ( this->Eval ( "old.note" ), "a \"quoted\" word" );
	EXPECT_EQ ( this->Eval ( "old.node:getWeight ()" ), "7" );
	EXPECT_EQ ( this->Eval ( "old.node.tag" ), "member" );
}
