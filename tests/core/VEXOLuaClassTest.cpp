// The class protocol: "extend" on creatable and singleton classes, chains of
// extended classes, and the interface tables behind them.
#include "VEXOLuaTestClasses.h"

namespace {

//================================================================//
// A diamond over a virtual base, a class that inherits its registration
// from a template that records no type, and one written with a hand call
// to its base. Each class's registration stores strings, so a test can see
// which class set a name last.
//================================================================//
class TestBase : public virtual VEXOLuaObject {
public:
	static inline int sFuncsCalls = 0;

	TestBase () { this->SetType < TestBase, VEXOLuaObject >( this ); }
	void RegisterLuaClass ( VEXOLuaState& state ) override {
		state.SetField ( -1, "KIND", "base" );
		state.SetField ( -1, "BASE", "base" );
	}
	void RegisterLuaFuncs ( VEXOLuaState& state ) override {
		sFuncsCalls++;
		state.SetField ( -1, "who", "base" );
		state.SetField ( -1, "base", "base" );
	}
};

class TestLeft : public virtual TestBase {
public:
	TestLeft () { this->SetType < TestLeft, TestBase >( this ); }
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < TestLeft > >(); }
	const char* TypeName () const override { return "TestLeft"; }
	void RegisterLuaFuncs ( VEXOLuaState& state ) override {
		state.SetField ( -1, "who", "left" );
		state.SetField ( -1, "left", "left" );
	}
};

class TestRight : public virtual TestBase {
public:
	TestRight () { this->SetType < TestRight, TestBase >( this ); }
	void RegisterLuaFuncs ( VEXOLuaState& state ) override {
		state.SetField ( -1, "who", "right" );
		state.SetField ( -1, "right", "right" );
	}
};

class TestLeaf : public TestLeft, public TestRight {
public:
	TestLeaf () { this->SetType < TestLeaf, TestLeft, TestRight >( this ); }
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < TestLeaf > >(); }
	const char* TypeName () const override { return "TestLeaf"; }
	void RegisterLuaClass ( VEXOLuaState& state ) override {
		state.SetField ( -1, "KIND", "leaf" );
	}
	void RegisterLuaFuncs ( VEXOLuaState& state ) override {
		state.SetField ( -1, "leaf", "leaf" );
	}
};

template < typename TYPE >
class TestTemplate : public virtual TestBase {
public:
	void RegisterLuaFuncs ( VEXOLuaState& state ) override {
		state.SetField ( -1, "who", "template" );
	}
};

class TestFromTemplate : public TestTemplate < TestFromTemplate > {
public:
	TestFromTemplate () { this->SetType < TestFromTemplate, TestBase >( this ); }
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < TestFromTemplate > >(); }
	const char* TypeName () const override { return "TestFromTemplate"; }
};

class TestHandCall : public virtual TestLeft {
public:
	TestHandCall () { this->SetType < TestHandCall, TestLeft >( this ); }
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < TestHandCall > >(); }
	const char* TypeName () const override { return "TestHandCall"; }
	void RegisterLuaFuncs ( VEXOLuaState& state ) override {
		TestLeft::RegisterLuaFuncs ( state );
		state.SetField ( -1, "own", "own" );
	}
};

} // namespace

using VEXOLuaClassTest = VEXOLuaClassFixture;

//----------------------------------------------------------------//
// Each class adds its own part after its bases', a shared virtual base once.
TEST_F ( VEXOLuaClassTest, TablesAreFilledAlongTheBaseLinks ) {

	VEXOScopedLuaState state ( L );
	TestBase::sFuncsCalls = 0;
	AffirmGlobal < VEXOLuaFactoryClass < TestLeaf > >()->RegisterLuaClass ( state );
	EXPECT_EQ ( TestBase::sFuncsCalls, 1 );
	AffirmGlobal < VEXOLuaFactoryClass < TestFromTemplate > >()->RegisterLuaClass ( state );
	AffirmGlobal < VEXOLuaFactoryClass < TestHandCall > >()->RegisterLuaClass ( state );
	AffirmGlobal < VEXOLuaFactoryClass < TestLeft > >()->RegisterLuaClass ( state );
	ASSERT_TRUE ( this->DefineExpectEq ());

	ASSERT_TRUE ( this->RunLua (
		"local leaf = TestLeaf.getInterfaceTable ()\n"
		"expectEq ( leaf.who, 'right', 'the later base wins' )\n"
		"expectEq ( leaf.base .. leaf.left .. leaf.right .. leaf.leaf, 'baseleftrightleaf' )\n"
		"expectEq ( type ( leaf.getClassName ), 'function', 'the root class adds its methods' )\n"
		"expectEq ( TestLeaf.KIND, 'leaf', 'the class itself comes last' )\n"
		"expectEq ( TestLeaf.BASE, 'base' )\n"
		"expectEq ( TestLeaf.getClassName (), 'TestLeaf' )\n"
		"expectEq ( TestLeaf.new ().leaf, 'leaf' )\n"

		"local fromTemplate = TestFromTemplate.getInterfaceTable ()\n"
		"expectEq ( fromTemplate.who, 'template', 'a template between the recorded bases' )\n"
		"expectEq ( fromTemplate.base, 'base' )\n"

		// A hand call to a base only writes what is there already.
		"local handCall, left = TestHandCall.getInterfaceTable (), TestLeft.getInterfaceTable ()\n"
		"expectEq ( handCall.own, 'own' )\n"
		"for k, v in pairs ( left ) do\n"
		"	if type ( v ) == 'string' then expectEq ( handCall [ k ], v, k ) end\n"
		"end\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaClassTest, ExtendedClassesChain ) {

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
		"assert ( _G [ '' ].getClassName () == '' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaClassTest, ErrorInInitIsReportedAndTheClassStillDefined ) {

	this->TakeLog ();
	ASSERT_TRUE ( this->RunLua ( "TestThing.extend ( 'Broken', function () error ( 'init failed' ) end )" ));
	EXPECT_NE ( this->TakeLog ().find ( "init failed" ), std::string::npos );
	ASSERT_TRUE ( this->RunLua ( "assert ( Broken.new ():getClassName () == 'Broken' )" ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOLuaClassTest, SingletonClassFunctionsAndExtend ) {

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

	lua_getglobal ( L, "TestThing" );
	lua_pushcfunction ( L, VEXOAlertNewIsUnsupported );
	lua_setfield ( L, -2, "new" );
	lua_pop ( L, 1 );

	ASSERT_TRUE ( this->RunLua ( "assert ( TestThing.new () == nil )" ));
	EXPECT_NE ( this->TakeLog ().find ( "Method 'new' is unsupported." ), std::string::npos );
}
