// The class protocol: "extend" on creatable and singleton classes, chains of
// extended classes, and the interface tables behind them.
#include "VEXOLuaTestClasses.h"

#include "core/VEXOLuaRegistration.h"

namespace {

//================================================================//
// A diamond over a virtual base. Each class's method "who" answers its own
// name, so a test can see which class set a name last.
//================================================================//
const char* Base () { return "base"; }
// These take no parameters and know no object: leaf:left () passes the leaf, which is ignored.
const char* Left () { return "left"; }
const char* Right () { return "right"; }
const char* Leaf () { return "leaf"; }

class TestBase : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:
	// Counts the runs of AddToInterface. It is static and outlives a test, hence the reset at the
	// start of the one that reads it.
	static inline int sInterfaceParts = 0;
	TestBase ();
};

// Both sides of the diamond inherit TestBase virtually, so a TestLeaf holds one TestBase and its
// tables have one shared base to fill.
class TestLeft : public virtual TestBase {
	VEXO_LUA_CLASS
public:
	TestLeft ();
};

class TestRight : public virtual TestBase {
	VEXO_LUA_BASE_CLASS
public:
	TestRight ();
};

class TestLeaf : public TestLeft, public TestRight {
	VEXO_LUA_CLASS
public:
	TestLeaf ();
};

VEXO_LUA_BASE ( TestBase, VEXOLuaObject ) {

	// Runs each time the interface of a class with TestBase among its bases is filled, so the
	// counter shows whether a shared base is visited twice.
	static void AddToInterface ( VEXOLuaState& state ) {
		sInterfaceParts++;
	}

	// No derived block touches BASE, while TestLeaf sets KIND again; one shows inheriting and the
	// other replacing.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		{ "BASE", "base" },
		{ "KIND", "base" },
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &Base >( "base" ),
		Method < &Base >( "who" ),
	};
};

TestBase::TestBase () {
	LuaBinding::SetType ( this );
}

VEXO_LUA_FACTORY ( TestLeft, TestBase ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &Left >( "left" ),
		Method < &Left >( "who" ),
	};
};

TestLeft::TestLeft () {
	LuaBinding::SetType ( this );
}

VEXO_LUA_BASE ( TestRight, TestBase ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &Right >( "right" ),
		Method < &Right >( "who" ),
	};
};

TestRight::TestRight () {
	LuaBinding::SetType ( this );
}

// The order of the bases decides which row wins: with TestRight named last, its who replaces
// TestLeft's. The leaf has no who of its own that would hide this.
VEXO_LUA_FACTORY ( TestLeaf, TestLeft, TestRight ) {

	static constexpr VEXOLuaConst CONSTANTS [] = {
		{ "KIND", "leaf" },
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &Leaf >( "leaf" ),
	};
};

TestLeaf::TestLeaf () {
	LuaBinding::SetType ( this );
}

// TestLeaf stands before a class it derives from, so rows need not follow the base order. TestBase
// and TestRight have no row; their parts are reached through the base links.
const VEXOLuaClassRow DIAMOND [] = {
	VEXO_LUA_CLASS_ROW ( TestLeaf ),
	VEXO_LUA_CLASS_ROW ( TestLeft ),
};

} // namespace

using VEXOLuaClassTest = VEXOLuaClassFixture;

//----------------------------------------------------------------//
// Each class adds its own part after its bases', a shared virtual base once.
TEST_F ( VEXOLuaClassTest, TablesAreFilledAlongTheBaseLinks ) {

	TestBase::sInterfaceParts = 0;
	{
		VEXOLuaStartup startup;
		startup.Add ( DIAMOND );
	}
	// One run for TestLeaf and one for TestLeft. Were the leaf to fill TestBase once through each
	// side, the count would be 3.
	EXPECT_EQ ( TestBase::sInterfaceParts, 2 ) << "once for each class";
	ASSERT_TRUE ( this->DefineExpectEq ());

	ASSERT_TRUE ( this->RunLua (
		"local leaf = TestLeaf.new ()\n"
		"expectEq ( leaf:who (), 'right', 'the later base wins' )\n"
		"expectEq ( leaf:base () .. leaf:left () .. leaf:right () .. leaf:leaf (), 'baseleftrightleaf' )\n"
		"expectEq ( type ( leaf.getClassName ), 'function', 'the root class adds its methods' )\n"
		"expectEq ( TestLeaf.KIND, 'leaf', 'the class itself comes last' )\n"
		"expectEq ( TestLeaf.BASE, 'base' )\n"
		"expectEq ( TestLeaf.getClassName (), 'TestLeaf' )\n"
		"expectEq ( TestLeft.new ():who (), 'left' )\n"
		"expectEq ( TestLeft.getInterfaceTable ().right, nil, 'a sibling adds nothing' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaClassTest, ExtendedClassesChain ) {

	// The override calls superInterface.getValue with a dot and passes self by hand; a call to
	// self:getValue there would find the override again and never end. After setValue ( 2 ),
	// getValue gives 2 + 1 = 3 and double 6. Mine2 adds no getValue and goes through Mine's:
	// setValue ( 1 ) gives 2, doubled 4, tripled 6. What a class adds stays off the one it
	// extends, as KIND, double and triple show.
	ASSERT_TRUE ( this->RunLua (
		"TestThing.extend ( 'Mine', function ( interface, class, superInterface, superClass )\n"
		"	assert ( superClass == TestThing )\n"
		"	assert ( superInterface == TestThing.getInterfaceTable ())\n"
		"	function interface:double () return self:getValue () * 2 end\n"
		"	function interface:getValue () return superInterface.getValue ( self ) + 1 end\n"
		"	class.KIND = 'mine'\n"
		"end )\n"
		"local m = Mine.new ( 'ignored' )\n"
		"m:setValue ( 2 )\n"
		"assert ( m:getValue () == 3 )\n"
		"assert ( m:double () == 6 )\n"
		"assert ( m:getClassName () == 'Mine' )\n"
		"assert ( m:getClass () == Mine )\n"
		"assert ( Mine.getClassName () == 'Mine' )\n"
		"assert ( Mine.KIND == 'mine' and TestThing.KIND == nil )\n"
		"assert ( Mine.ANSWER == 42 )\n"
		"assert ( Mine.getInterfaceTable ().double ~= nil )\n"
		"assert ( TestThing.new ().double == nil )\n"
		"assert ( TestThing.new ():getClassName () == 'TestThing' )\n"

		"Mine.extend ( 'Mine2', function ( interface, class, superInterface )\n"
		"	function interface:triple () return self:getValue () * 3 end\n"
		"end )\n"
		"local m2 = Mine2.new ()\n"
		"m2:setValue ( 1 )\n"
		"assert ( m2:getValue () == 2 )\n"
		"assert ( m2:double () == 4 and m2:triple () == 6 )\n"
		"assert ( m2:getClassName () == 'Mine2' and m2:getClass () == Mine2 )\n"
		"assert ( Mine.new ().triple == nil )\n"

		// a non-function init is skipped; a non-string name defines the global ''
		"TestThing.extend ( 'Plain', 5 )\n"
		"assert ( Plain.new ():getClassName () == 'Plain' )\n"
		"TestThing.extend ( 7 )\n"
		"assert ( rawget ( _G, '' ) == nil )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaClassTest, ErrorInInitIsReportedAndTheClassStillDefined ) {

	// Empties the log first, so that the text found below can only come from this extend.
	this->TakeLog ();
	// The error stays inside extend: it is logged, RunLua still succeeds, and Broken is defined
	// with what it inherits.
	ASSERT_TRUE ( this->RunLua ( "TestThing.extend ( 'Broken', function () error ( 'init failed' ) end )" ));
	EXPECT_NE ( this->TakeLog ().find ( "init failed" ), std::string::npos );
	ASSERT_TRUE ( this->RunLua ( "assert ( Broken.new ():getClassName () == 'Broken' )" ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaClassTest, SingletonClassFunctionsAndExtend ) {

	// A singleton offers no interface table and no new, so its init function gets only the class
	// and its super class. MyGlobal2 extends MyGlobal and so has extra, which TestGlobal doesn't
	// get. Only the singleton itself is dropped from the front of the arguments: echo ( other )
	// still returns the other object. Counting with select ( '#' ) tells no result from a nil one.
	ASSERT_TRUE ( this->RunLua (
		"assert ( TestGlobal.getClassName () == 'TestGlobal' )\n"
		"assert ( TestGlobal.EVENT_TICK == 1 )\n"
		"assert ( TestGlobal.new == nil and TestGlobal.getInterfaceTable == nil )\n"
		"TestGlobal.extend ( 'MyGlobal', function ( class, superClass )\n"
		"	assert ( superClass.EVENT_TICK == 1 )\n"
		"	class.extra = function () return 'extra' end\n"
		"end )\n"
		"assert ( MyGlobal.getClassName () == 'MyGlobal' )\n"
		"assert ( MyGlobal.extra () == 'extra' and TestGlobal.extra == nil )\n"
		"assert ( MyGlobal.EVENT_TICK == 1 )\n"
		"MyGlobal.extend ( 'MyGlobal2' )\n"
		"assert ( MyGlobal2.extra () == 'extra' and MyGlobal2.getClassName () == 'MyGlobal2' )\n"

		// A colon call's leading singleton is dropped, from any of its globals.
		"assert ( select ( '#', TestGlobal.echo ()) == 0 and select ( '#', TestGlobal:echo ()) == 0 )\n"
		"assert ( TestGlobal:echo ( 1, 2 ) == 1 and select ( 2, MyGlobal2:echo ( 1, 2 )) == 2 )\n"
		"assert ( TestGlobal:getClassName () == 'TestGlobal' )\n"
		"local other = TestThing.new ()\n"
		"assert ( TestGlobal.echo ( other ) == other, 'another object is an argument' )\n"
		"MyGlobal:extend ( 'MyGlobal3' )\n"
		"assert ( MyGlobal3:getClassName () == 'MyGlobal3' and MyGlobal3:echo ( 3 ) == 3 )\n"
	));

	// Every extension is the same engine object.
	TestGlobal* global = GetGlobal < TestGlobal >();
	ASSERT_NE ( global, nullptr );
	EXPECT_EQ ( this->GetObject < TestGlobal >( "TestGlobal" ), global );
	EXPECT_EQ ( this->GetObject < TestGlobal >( "MyGlobal2" ), global );
	EXPECT_TRUE ( global->IsSingleton ());
	EXPECT_FALSE ( TestThing ().IsSingleton ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaClassTest, EngineOnlyClassRefusesNew ) {

	// setfield takes the function off the stack and stores it in the class one slot below; the pop
	// then removes the class, leaving the stack as it was.
	lua_getglobal ( L, "TestThing" );
	lua_pushcfunction ( L, VEXOAlertNewIsUnsupported );
	lua_setfield ( L, -2, "new" );
	lua_pop ( L, 1 );

	// The refusal is a nil result and a log message, not a Lua error, so the script carries on.
	ASSERT_TRUE ( this->RunLua ( "assert ( TestThing.new () == nil )" ));
	EXPECT_NE ( this->TakeLog ().find ( "Method 'new' is unsupported." ), std::string::npos );
}
