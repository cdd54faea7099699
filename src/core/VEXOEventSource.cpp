// VEXOEventSource: listener lookup and registration shared by both kinds.
#include "core/VEXOEventSource.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"

//----------------------------------------------------------------//
VEXO_LUA_BASE ( VEXOEventSource, VEXOLuaObject ) {};

//----------------------------------------------------------------//
lua_State* VEXOEventSource::GetRaiseState () {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	return ( runtime && runtime->IsOpen ()) ? runtime->GetMainState () : nullptr;
}

//----------------------------------------------------------------//
// Events look listeners up under their integer id, so a listener stored
// under 1.5 is never found. The id goes in as a number: every id a script
// can pass is one exactly, where an int would wrap past 2^31.
bool VEXOEventSource::PushListener ( uint32_t eventID, VEXOLuaState& state ) {

	lua_State* L = state;
	if ( !this->PushListenerTable ( state )) return false;

	lua_pushnumber ( L, ( lua_Number )eventID );
	lua_rawget ( L, -2 );
	if ( lua_isfunction ( L, -1 )) {
		lua_replace ( L, -2 );
		return true;
	}
	lua_pop ( L, 2 );
	return false;
}

//----------------------------------------------------------------//
bool VEXOEventSource::PushListenerAndSelf ( uint32_t eventID, VEXOLuaState& state ) {

	if ( !this->PushListener ( eventID, state )) return false;
	this->PushLuaUserdata ( state );
	return true;
}

//----------------------------------------------------------------//
bool VEXOEventSource::PushListenerForRaise ( uint32_t eventID, VEXOLuaState& state ) {

	return this->PushListener ( eventID, state );
}

//----------------------------------------------------------------//
void VEXOEventSource::SetListener ( lua_State* L, int idx ) {

	VEXOLuaState state ( L );
	idx = state.AbsIndex ( idx );

	this->AffirmListenerTable ( state );
	if ( this->PushListenerTable ( state )) {
		this->mHasListenerTable = true;
		lua_pushvalue ( L, idx );
		lua_pushvalue ( L, idx + 1 );
		lua_settable ( L, -3 );
		lua_pop ( L, 1 );
	}
}

//----------------------------------------------------------------//
VEXOEventSource::VEXOEventSource () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOEventSource::~VEXOEventSource () {
}
