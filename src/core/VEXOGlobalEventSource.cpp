// VEXOGlobalEventSource: the singleton's listener table.
#include "core/VEXOGlobalEventSource.h"

//----------------------------------------------------------------//
void VEXOGlobalEventSource::AffirmListenerTable ( VEXOLuaState& state ) {

	if ( !this->mListenerTable.IsNil ()) return;
	lua_newtable ( state );
	this->mListenerTable.SetStrongRef ( state, -1 );
	lua_pop ( state, 1 );
}

//----------------------------------------------------------------//
int VEXOGlobalEventSource::GetEventIDIndex ( lua_State* L ) {

	if ( lua_type ( L, 1 ) == LUA_TNUMBER ) return 1;
	if ( lua_type ( L, 2 ) == LUA_TNUMBER ) return 2;
	return 0;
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
	this->SetType < VEXOGlobalEventSource, VEXOEventSource >( this );
}

//----------------------------------------------------------------//
VEXOGlobalEventSource::~VEXOGlobalEventSource () {
}
