// The class protocol: "extend" on creatable and singleton classes, chains of
// extended classes, and the interface tables behind them.
#include "VEXOLuaTestClasses.h"

using VEXOLuaClassTest = VEXOLuaClassFixture;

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

	testing::internal::CaptureStdout ();
	ASSERT_TRUE ( this->RunLua ( "TestThing.extend ( 'Broken', function () error ( 'init failed' ) end )" ));
	EXPECT_NE ( testing::internal::GetCapturedStdout ().find ( "init failed" ), std::string::npos );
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
