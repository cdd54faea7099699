// Lua objects: member tables, interfaces, casts, text, and the lifetime rule
// shared by reference counts and userdata.
#include "VEXOLuaTestClasses.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using VEXOLuaObjectTest = VEXOLuaClassFixture;

namespace {

//================================================================//
// TestClassless: a Lua object without a class object, which may hold
// another one until it dies, as the engine's containers do.
//================================================================//
class TestClassless : public virtual VEXOLuaObject {
public:
	static inline int sDeaths = 0;
	VEXOLuaObject*	mHeld = nullptr;

	TestClassless () { this->SetType < TestClassless, VEXOLuaObject >( this ); }
	~TestClassless () override { this->LuaRelease ( this->mHeld ); sDeaths++; }
	const char* TypeName () const override { return "TestClassless"; }
};

} // namespace

//----------------------------------------------------------------//
// Objects share their class's metatable until a field or a local of their own.
TEST_F ( VEXOLuaObjectTest, ObjectsShareTheirClassMetatableUntilGivenFields ) {

	ASSERT_TRUE ( this->DefineExpectEq ());
	ASSERT_TRUE ( this->RunLua (
		"a, b, c = TestThing.new (), TestThing.new (), TestThing.new ()\n"
		"local shared = getmetatable ( a )\n"
		"expectEq ( getmetatable ( b ), shared )\n"
		"expectEq ( shared.__index, TestThing.getInterfaceTable ())\n"
		"a.missing = nil\n"
		"expectEq ( getmetatable ( a ), shared, 'storing nil stores nothing' )\n"
		"a.x = 1\n"
		"expectEq ( getmetatable ( a ) ~= shared, true, 'a field of its own' )\n"
		"expectEq ( getmetatable ( b ), shared )\n"
		"expectEq ( a.x, 1 ) expectEq ( b.x, nil )\n"
		"a:setValue ( 2 ) expectEq ( a:getValue (), 2 )\n"
		"a.x = nil expectEq ( a.x, nil )\n"

		"TestThing.extend ( 'Mine', function ( interface ) function interface:mine () return 'mine' end end )\n"
		"local m1, m2 = Mine.new (), Mine.new ()\n"
		"expectEq ( getmetatable ( m1 ), getmetatable ( m2 ), 'an extended class shares one too' )\n"
		"expectEq ( getmetatable ( m1 ) ~= shared, true )\n"
		"expectEq ( m1:mine (), 'mine' ) expectEq ( m1:getClassName (), 'Mine' )\n"
		"m1.y = 2 expectEq ( m1:mine (), 'mine', 'its own tables keep the extended interface' )\n"
	));

	// A local gives the object its tables; its methods stay where they were.
	TestThing* thing = this->GetObject < TestThing >( "b" );
	VEXOLuaLocal local;
	{
		VEXOScopedLuaState state ( L );
		lua_pushstring ( L, "kept" );
		thing->SetLocal ( state, -1, local );
	}
	ASSERT_TRUE ( this->RunLua (
		"expectEq ( getmetatable ( b ) ~= getmetatable ( c ), true )\n"
		"b:setValue ( 3 ) expectEq ( b:getValue (), 3 )\n"
		"c:setInterface ({ f = function () return 'f' end }) expectEq ( c:f (), 'f' )\n"
		"expectEq ( TestThing.new ().f, nil )\n"
	));
	{
		VEXOScopedLuaState state ( L );
		ASSERT_TRUE ( thing->PushLocal ( state, local ));
		EXPECT_STREQ ( lua_tostring ( L, -1 ), "kept" );
	}
}

//----------------------------------------------------------------//
// Nothing collects an object that has no class metatable unless it has
// tables of its own, so it gets them as it is bound; the push leaves exactly
// its userdata on the stack.
TEST_F ( VEXOLuaObjectTest, ObjectWithoutAClassIsBoundWithItsOwnTables ) {

	TestClassless::sDeaths = 0;
	TestClassless* object = new TestClassless ();
	{
		VEXOScopedLuaState state ( L );
		lua_pushliteral ( L, "below" );
		int top = lua_gettop ( L );
		state.Push ( object );
		ASSERT_EQ ( lua_gettop ( L ), top + 1 );
		EXPECT_EQ ( state.GetLuaObjectBase ( -1 ), object );
		EXPECT_STREQ ( lua_tostring ( L, -2 ), "below" );
		lua_setglobal ( L, "classless" );
	}
	EXPECT_THAT ( this->Eval ( "classless" ), MatchesRegex ( "0x[0-9a-f]+ <TestClassless>" ));
	ASSERT_TRUE ( this->RunLua ( "classless.x = 4 assert ( classless.x == 4 ) classless = nil" ));
	this->Collect ();
	EXPECT_EQ ( TestClassless::sDeaths, 1 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaObjectTest, MemberFieldsComeBeforeClassMethods ) {

	ASSERT_TRUE ( this->RunLua (
		"local o = TestThing.new ( 1, 2, 3 )\n"
		"o.x = 5\n"
		"assert ( o.x == 5 )\n"
		"assert ( o:getClassName () == 'TestThing' )\n"
		"assert ( o:getClass () == TestThing )\n"
		"o:setValue ( 3 )\n"
		"assert ( o:getValue () == 3 )\n"
		"assert ( TestThing.getInterfaceTable ().getValue == o.getValue )\n"
		// class constants and instance methods stay apart
		"assert ( TestThing.ANSWER == 42 and o.ANSWER == nil )\n"
		"assert ( TestThing.getValue == nil )\n"
		"assert ( TestThing.getClassName () == 'TestThing' )\n"
		// a member field shadows a method of the same name
		"o.getValue = function () return 'mine' end\n"
		"assert ( o:getValue () == 'mine' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaObjectTest, SetInterfaceReplacesTheClassMethods ) {

	ASSERT_TRUE ( this->RunLua (
		"local o = TestThing.new ()\n"
		"o:setInterface ({ f = function ( self ) return 7 end })\n"
		"assert ( o:f () == 7 )\n"
		"assert ( o.getValue == nil )\n"
		"assert ( TestThing.new ().f == nil )\n"
	));
	ASSERT_TRUE ( this->RunLua ( "TestThing.new ().setInterface ( 5, {} )" ));
	EXPECT_THAT ( this->TakeLog (), HasSubstr ( "Param type mismatch at position 1: expected a 'userdata' but got a 'number'" ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaObjectTest, WrongClassAndForeignUserdataAreBadCasts ) {

	ASSERT_TRUE ( this->RunLua (
		"local getValue = TestThing.getInterfaceTable ().getValue\n"
		"assert ( select ( '#', getValue ( TestEmitter.new ())) == 0 )\n"
	));
	EXPECT_THAT ( this->TakeLog (), HasSubstr ( "Bad cast at position 1: unexpected 'TestEmitter', expected a 'TestThing'\n" ));

	ASSERT_TRUE ( this->RunLua (
		"local getValue = TestThing.getInterfaceTable ().getValue\n"
		"assert ( select ( '#', getValue ( io.stdout )) == 0 )\n"
		"assert ( select ( '#', getValue ( newproxy ())) == 0 )\n"
	));
	std::string log = this->TakeLog ();
	const std::string foreign = "Bad cast at position 1: unexpected 'userdata', expected a 'TestThing'\n";
	size_t first = log.find ( foreign );
	ASSERT_NE ( first, std::string::npos ) << log;
	EXPECT_NE ( log.find ( foreign, first + 1 ), std::string::npos ) << "both refused with a log";
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaObjectTest, TostringShowsAddressAndClass ) {

	EXPECT_THAT ( this->Eval ( "TestThing.new ()" ), MatchesRegex ( "0x[0-9a-f]+ <TestThing>" ));
	ASSERT_TRUE ( this->RunLua ( "TestThing.extend ( 'Mine' )" ));
	EXPECT_THAT ( this->Eval ( "Mine.new ()" ), MatchesRegex ( "0x[0-9a-f]+ <Mine>" ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaObjectTest, LuaOnlyObjectDiesWithItsUserdata ) {

	ASSERT_TRUE ( this->RunLua ( "TestThing.new () kept = TestThing.new ()" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 1 );
	ASSERT_TRUE ( this->RunLua ( "kept = nil" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 2 );
}

//----------------------------------------------------------------//
// An engine-held object survives the collection of its userdata with what
// it holds for Lua: a callback in its locals still runs, and pushing it
// again gives a new userdata with the script's fields as they were.
TEST_F ( VEXOLuaObjectTest, EngineHeldObjectOutlivesItsUserdata ) {

	TestThing* thing = new TestThing ();
	thing->Retain ();
	thing->mValue = 9;
	VEXOLuaLocal callback;
	{
		VEXOScopedLuaState state ( L );
		state.Push ( thing );
		lua_setglobal ( L, "held" );
		ASSERT_EQ ( luaL_loadstring ( L, "called = true" ), 0 );
		thing->SetLocal ( state, -1, callback );
	}
	ASSERT_TRUE ( this->RunLua ( "held.tag = 'old' held = nil" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 0 );
	{
		VEXOScopedLuaState state ( L );
		ASSERT_TRUE ( thing->PushLocal ( state, callback ));
		EXPECT_EQ ( state.DebugCall ( 0, 0 ), 0 );
	}
	EXPECT_EQ ( this->Eval ( "called" ), "true" );

	{
		VEXOScopedLuaState state ( L );
		state.Push ( thing );
		lua_setglobal ( L, "held" );
	}
	ASSERT_TRUE ( this->RunLua ( "assert ( held.tag == 'old' ) assert ( held:getValue () == 9 )" ));
	// From here the new userdata holds the tables: once the engine lets go,
	// collecting it takes the object and its tables.
	thing->ClearLocal ( callback );

	// The last strong release leaves it to the userdata.
	thing->Release ();
	EXPECT_EQ ( TestThing::sDeaths, 0 );
	ASSERT_TRUE ( this->RunLua ( "held = nil" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 1 );
}

//----------------------------------------------------------------//
// A chain outer -> middle -> inner held only by the engine, all collected in
// one cycle. Lua calls finalizers newest userdata first, so binding in each
// order runs "__gc" in each order; with the middle one finalized first and
// the inner one last, the outer one's death releases the middle one, whose
// death releases the inner one while its userdata still waits for "__gc".
TEST_F ( VEXOLuaObjectTest, HeldChainDiesWhateverOrderItsUserdataAreFinalized ) {

	const int orders [][ 3 ] = {
		{ 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 }, { 1, 2, 0 }, { 2, 0, 1 }, { 2, 1, 0 },
	};
	for ( const auto& order : orders ) {
		SCOPED_TRACE ( testing::Message () << "bound " << order [ 0 ] << order [ 1 ] << order [ 2 ]);
		TestClassless::sDeaths = 0;
		TestClassless* chain [ 3 ] = { new TestClassless (), new TestClassless (), new TestClassless () };
		{
			VEXOScopedLuaState state ( L );
			for ( int index : order ) {
				state.Push ( chain [ index ]);
				lua_pop ( L, 1 );
			}
		}
		chain [ 0 ]->LuaReplace ( chain [ 0 ]->mHeld, chain [ 1 ]);
		chain [ 1 ]->LuaReplace ( chain [ 1 ]->mHeld, chain [ 2 ]);
		this->Collect ();
		EXPECT_EQ ( TestClassless::sDeaths, 3 );
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaObjectTest, RetainedObjectKeepsItsUserdata ) {

	ASSERT_TRUE ( this->RunLua ( "holder, plain = TestThing.new (), TestThing.new () other = TestThing.new () other.tag = 'kept'" ));
	TestThing* holder = this->GetObject < TestThing >( "holder" );
	TestThing* other = this->GetObject < TestThing >( "other" );
	holder->LuaRetain ( other );
	holder->LuaRetain ( other );
	EXPECT_EQ ( other->GetRefCount (), 2u );
	// Holding gives the holder no tables of its own: it still shares its class's metatable.
	ASSERT_TRUE ( this->RunLua ( "assert ( getmetatable ( holder ) == getmetatable ( plain ))" ));

	ASSERT_TRUE ( this->RunLua ( "other = nil" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 0 );
	{
		VEXOScopedLuaState state ( L );
		state.Push ( other );
		EXPECT_EQ ( state.GetField < STLString >( -1, "tag", "" ), "kept" );
	}

	// One entry in the Lua-side table however often it was retained.
	holder->LuaRelease ( other );
	holder->LuaRelease ( other );
	EXPECT_EQ ( TestThing::sDeaths, 0 );
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 1 );
}

//----------------------------------------------------------------//
// What an object retains keeps its userdata as long as the holder's Lua side
// lives: past the holder's userdata while the engine holds the holder, and
// on with the holder's next userdata.
TEST_F ( VEXOLuaObjectTest, RetainsFollowTheHoldersLuaSide ) {

	ASSERT_TRUE ( this->RunLua ( "holder = TestThing.new () other = TestThing.new () other.tag = 'kept'" ));
	TestThing* holder = this->GetObject < TestThing >( "holder" );
	TestThing* other = this->GetObject < TestThing >( "other" );
	holder->Retain ();
	holder->LuaRetain ( other );
	ASSERT_TRUE ( this->RunLua ( "holder, other = nil, nil" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 0 );

	// A new userdata of the holder holds it again; letting go frees it.
	{
		VEXOScopedLuaState state ( L );
		state.Push ( holder );
		lua_setglobal ( L, "holder" );
		state.Push ( other );
		EXPECT_EQ ( state.GetField < STLString >( -1, "tag", "" ), "kept" );
		lua_pop ( L, 1 );
	}
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 0 );
	holder->LuaRelease ( other );
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 1 );
	holder->Release ();
	ASSERT_TRUE ( this->RunLua ( "holder = nil" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 2 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaObjectTest, DestroyedObjectLeavesAnAlertingShell ) {

	ASSERT_TRUE ( this->RunLua ( "gone = TestThing.new ()" ));
	delete this->GetObject < TestThing >( "gone" );
	EXPECT_EQ ( TestThing::sDeaths, 1 );

	this->TakeLog ();
	ASSERT_TRUE ( this->RunLua (
		"assert ( gone.getValue == nil )\n"
		"gone.x = 1\n"
		"local text = tostring ( gone )\n"
	));
	std::string printed = this->TakeLog ();
	EXPECT_THAT ( printed, HasSubstr (
		"----------------------------------------------------------------\n"
		"ERROR: Attempt to access missing object instance.\n"
		"stack traceback:" ));
	EXPECT_EQ ( this->GetObject < TestThing >( "gone" ), nullptr );

	// Its collection finds nothing left to destroy.
	ASSERT_TRUE ( this->RunLua ( "gone = nil" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 1 );
}

//----------------------------------------------------------------//
// Between the collector dropping a userdata from the weak table and running
// its "__gc" the object cannot be pushed as it is: the push runs the
// pending collection first, holding the object so that it survives.
TEST_F ( VEXOLuaObjectTest, PushDuringPendingCollectionRebinds ) {

	TestThing* thing = new TestThing ();
	ASSERT_TRUE ( this->RunLua ( "watch = setmetatable ({}, { __mode = 'v' })" ));
	{
		VEXOScopedLuaState state ( L );
		lua_getglobal ( L, "watch" );
		state.Push ( thing );
		lua_rawseti ( L, -2, 1 );
	}

	// Small steps, so the collector stops between clearing weak values and
	// calling finalizers.
	lua_gc ( L, LUA_GCSETSTEPMUL, 1 );
	bool pending = false;
	for ( int step = 0; step < 100000 && !pending; ++step ) {
		lua_gc ( L, LUA_GCSTEP, 0 );
		ASSERT_TRUE ( thing->IsBound ()) << "collected in a single step";
		pending = this->Eval ( "watch [ 1 ]" ) == "nil";
	}
	ASSERT_TRUE ( pending );
	lua_gc ( L, LUA_GCSETSTEPMUL, 200 );

	testing::internal::CaptureStdout ();
	{
		VEXOScopedLuaState state ( L );
		state.Push ( thing );
		lua_setglobal ( L, "again" );
	}
	EXPECT_THAT ( testing::internal::GetCapturedStdout (), HasSubstr ( "running a full cycle of GC prior to reallocation" ));
	EXPECT_EQ ( TestThing::sDeaths, 0 );
	EXPECT_EQ ( thing->GetRefCount (), 0u );
	ASSERT_TRUE ( this->RunLua ( "again:setValue ( 4 ) assert ( again:getValue () == 4 )" ));

	ASSERT_TRUE ( this->RunLua ( "again = nil" ));
	this->Collect ();
	EXPECT_EQ ( TestThing::sDeaths, 1 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaObjectTest, LocalsAreHiddenFromScripts ) {

	ASSERT_TRUE ( this->RunLua ( "o = TestThing.new ()" ));
	TestThing* thing = this->GetObject < TestThing >( "o" );
	VEXOLuaLocal local;
	VEXOScopedLuaState state ( L );

	lua_pushstring ( L, "secret" );
	thing->SetLocal ( state, -1, local );
	lua_pop ( L, 1 );
	EXPECT_FALSE ( local.IsEmpty ());
	ASSERT_TRUE ( thing->PushLocal ( state, local ));
	EXPECT_STREQ ( lua_tostring ( L, -1 ), "secret" );
	lua_pop ( L, 1 );
	ASSERT_TRUE ( this->RunLua ( "assert ( o [ 1 ] == nil ) for k, v in pairs ( getmetatable ( o )) do assert ( v ~= 'secret' ) end" ));

	thing->ClearLocal ( local );
	EXPECT_TRUE ( local.IsEmpty ());
	EXPECT_FALSE ( thing->PushLocal ( state, local ));
	EXPECT_TRUE ( lua_isnil ( L, -1 ));
}
