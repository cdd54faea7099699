// VEXOGlobalEventSource: the singleton's listener table.
#include "core/VEXOGlobalEventSource.h"

#include "core/VEXOLuaBinding.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOGlobalEventSource, VEXOEventSource ) {

};

//----------------------------------------------------------------//
void VEXOGlobalEventSource::AffirmListenerTable ( VEXOLuaState& state ) {

	if ( !this->mListenerTable.IsNil ()) return;
	lua_newtable ( state );
	this->mListenerTable.SetStrongRef ( state, -1 );
	lua_pop ( state, 1 );
}

//----------------------------------------------------------------//
bool VEXOGlobalEventSource::PushListenerTable ( VEXOLuaState& state ) {

	if ( this->mListenerTable.IsNil ()) return false;
	if ( this->mListenerTable.PushRef ( state )) return true;
	lua_pop ( state, 1 );
	return false;
}

//----------------------------------------------------------------//
VEXOGlobalEventSource::VEXOGlobalEventSource () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOGlobalEventSource::~VEXOGlobalEventSource () {
}
