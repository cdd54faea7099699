// The test classes' binding blocks and their start-up.
#include "VEXOLuaTestClasses.h"

#include "core/VEXOLuaRegistration.h"

//================================================================//
// TestThing
//================================================================//

VEXO_LUA_FACTORY ( TestThing, VEXOLuaObject ) {

	static constexpr VEXOLuaConst CONSTANTS [] = {
		{ "ANSWER", 42 },
	};

	// The field is named as a template argument, so both functions are generated from mValue at
	// compile time and need no handler written by hand.
	static constexpr VEXOLuaRow METHODS [] = {
		Get < &TestThing::mValue >( "getValue" ),
		Set < &TestThing::mValue >( "setValue" ),
	};
};

//----------------------------------------------------------------//
TestThing::TestThing () {
	// The base constructors have finished by now, so the type set here is the one that stays on a
	// plain TestThing.
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
TestThing::~TestThing () {
	// Lets a test see when an object really dies. The fixture zeroes the count after start-up,
	// since the prototype's death is counted here too.
	sDeaths++;
}

//================================================================//
// TestEmitter
//================================================================//

VEXO_LUA_FACTORY ( TestEmitter, VEXOInstanceEventSource ) {};

//----------------------------------------------------------------//
int TestEmitter::Fire ( uint32_t eventID, double value ) {
	// The scoped state restores the stack on every way out, so the early return needs no pop.
	VEXOScopedLuaState state = GetGlobal < VEXOLuaRuntime >()->State ();
	// -1 means that no listener was called. It cannot be mistaken for a Lua status, where 0 is
	// success and errors are positive.
	if ( !this->PushListenerAndSelf ( eventID, state )) return -1;
	state.Push ( value );
	// Two arguments: the object pushed along with the listener, and the value.
	return state.DebugCall ( 2, 0 );
}

//----------------------------------------------------------------//
TestEmitter::TestEmitter () {
	LuaBinding::SetType ( this );
}

//================================================================//
// TestGlobal
//================================================================//

VEXO_LUA_SINGLETON ( TestGlobal, VEXOGlobalEventSource ) {

	//----------------------------------------------------------------//
	// TestGlobal.echo ( ... ): the arguments it was given.
	static int _echo ( lua_State* L ) {
		// The arguments are already the top values in order, so returning their number hands them
		// all back: echo ( 1, 2 ) returns 1, 2 and echo () returns nothing.
		return lua_gettop ( L );
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		{ "EVENT_TICK", 1 },
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "echo", _echo ),
		VEXOGlobalEventSource::GetListenerRow < TestGlobal >(),
		VEXOGlobalEventSource::SetListenerRow < TestGlobal >(),
	};
};

//----------------------------------------------------------------//
int TestGlobal::Fire ( uint32_t eventID, double value ) {
	VEXOScopedLuaState state = GetGlobal < VEXOLuaRuntime >()->State ();
	if ( !this->PushListener ( eventID, state )) return -1;
	state.Push ( value );
	// One argument only, because a global source does not pass itself to its listener.
	return state.DebugCall ( 1, 0 );
}

//----------------------------------------------------------------//
TestGlobal::TestGlobal () {
	LuaBinding::SetType ( this );
}

//================================================================//
// start-up
//================================================================//

namespace {

const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( TestEmitter ),
	VEXO_LUA_CLASS_ROW ( TestGlobal ),
	VEXO_LUA_CLASS_ROW ( TestThing ),
};

} // namespace

//----------------------------------------------------------------//
void StartTestClasses () {
	// Has to run while the context that should get the classes is current, so the fixture calls it
	// after the base SetUp.
	VEXOLuaStartup startup;
	startup.Add ( CLASSES );
}
