// Listeners of instance and global event sources, as scripts register them
// and as the engine fires them.
#include "VEXOLuaTestClasses.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using VEXOEventSourceTest = VEXOLuaClassFixture;

//----------------------------------------------------------------//
TEST_F ( VEXOEventSourceTest, InstanceListenerGetsTheObjectFirst ) {

	// The listener leaves its arguments in globals, where a later chunk can check them after the
	// engine has fired.
	ASSERT_TRUE ( this->RunLua (
		"emitter = TestEmitter.new ()\n"
		"function onEvent ( self, value ) seenSelf = self seenValue = value end\n"
		"assert ( emitter:getListener ( 1 ) == nil )\n"
		"emitter:setListener ( 1, onEvent )\n"
		"assert ( emitter:getListener ( 1 ) == onEvent )\n"
	));
	TestEmitter* emitter = this->GetObject < TestEmitter >( "emitter" );
	ASSERT_NE ( emitter, nullptr );

	// Fire returns 0 when a listener ran without error and -1 when there was none to call.
	EXPECT_EQ ( emitter->Fire ( 1, 2.5 ), 0 );
	ASSERT_TRUE ( this->RunLua ( "assert ( seenSelf == emitter and seenValue == 2.5 )" ));

	// Another id, a removed listener and a non-function all fire nothing.
	EXPECT_EQ ( emitter->Fire ( 2, 0 ), -1 );
	// Setting nil removes a listener, and a value that is not a function leaves the id without
	// one.
	ASSERT_TRUE ( this->RunLua (
		"emitter:setListener ( 1, nil )\n"
		"assert ( emitter:getListener ( 1 ) == nil )\n"
		"emitter:setListener ( 3, 'not a function' )\n"
		"assert ( emitter:getListener ( 3 ) == nil )\n"
		// stored under 1.5, looked up under 1
		"emitter:setListener ( 1.5, onEvent )\n"
		"assert ( emitter:getListener ( 1.5 ) == nil )\n"
	));
	// Also shows that the listener stored under 1.5 was not rounded down to 1.
	EXPECT_EQ ( emitter->Fire ( 1, 0 ), -1 );
	EXPECT_EQ ( emitter->Fire ( 3, 0 ), -1 );

	// Each object has its own table.
	ASSERT_TRUE ( this->RunLua (
		"emitter:setListener ( 4, onEvent )\n"
		"assert ( TestEmitter.new ():getListener ( 4 ) == nil )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOEventSourceTest, ListenerErrorIsReportedAndTheEngineCarriesOn ) {

	// The error is raised only when the event fires, so this chunk itself succeeds.
	ASSERT_TRUE ( this->RunLua ( "emitter = TestEmitter.new () emitter:setListener ( 1, function () error ( 'listener broke' ) end )" ));
	TestEmitter* emitter = this->GetObject < TestEmitter >( "emitter" );
	// Empties the log, so the message found below must come from Fire.
	this->TakeLog ();
	// A result other than 0 could also mean that no listener was found; the log shows that it ran
	// and failed.
	EXPECT_NE ( emitter->Fire ( 1, 0 ), 0 );
	EXPECT_THAT ( this->TakeLog (), HasSubstr ( "listener broke" ));
	// The failed call must not leave its error message on the Lua stack.
	EXPECT_EQ ( lua_gettop ( L ), 0 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOEventSourceTest, InstanceMethodsCheckTheirArguments ) {

	// Called with a dot, so the 1 stands where the object belongs. The mismatch is logged and not
	// raised, which is why the chunk still succeeds.
	ASSERT_TRUE ( this->RunLua ( "emitter = TestEmitter.new () emitter.setListener ( 1, print )" ));
	EXPECT_THAT ( this->TakeLog (), HasSubstr ( "Param type mismatch at position 1: expected a 'userdata' but got a 'number'" ));
	// With a colon the object is argument 1 and 'x' is argument 2. The refused call returns no
	// value at all, not even nil.
	ASSERT_TRUE ( this->RunLua ( "assert ( select ( '#', emitter:getListener ( 'x' )) == 0 )" ));
	EXPECT_THAT ( this->TakeLog (), HasSubstr ( "Param type mismatch at position 2: expected a 'number' but got a 'string'" ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOEventSourceTest, GlobalListenerWithDotOrColon ) {

	// Listeners set with a dot are read with a colon and the other way round, so both forms must
	// reach the same table. A text id finds nothing and raises no error.
	ASSERT_TRUE ( this->RunLua (
		"function onTick ( ... ) tickArgs = { ... } end\n"
		"function onOther () end\n"
		"TestGlobal.setListener ( TestGlobal.EVENT_TICK, onTick )\n"
		"TestGlobal:setListener ( 2, onOther )\n"
		"assert ( TestGlobal:getListener ( 1 ) == onTick )\n"
		"assert ( TestGlobal.getListener ( 2 ) == onOther )\n"
		"assert ( TestGlobal.getListener ( 'x' ) == nil )\n"
		"TestGlobal.setListener ( 'x', onTick )\n"
	));

	TestGlobal* global = GetGlobal < TestGlobal >();
	// Unlike an instance's listener, a global's gets no object first: the 7 is its only argument.
	EXPECT_EQ ( global->Fire ( 1, 7 ), 0 );
	ASSERT_TRUE ( this->RunLua ( "assert ( #tickArgs == 1 and tickArgs [ 1 ] == 7 )" ));

	// Removes with a colon the listener that was set with a dot.
	ASSERT_TRUE ( this->RunLua ( "TestGlobal:setListener ( 1, nil ) assert ( TestGlobal.getListener ( 1 ) == nil )" ));
	EXPECT_EQ ( global->Fire ( 1, 7 ), -1 );
}
