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

	// Made only once: a second table here would drop the listeners already set.
	if ( !this->mListenerTable.IsNil ()) return;
	lua_newtable ( state );
	// The strong reference keeps the table alive after the pop below.
	this->mListenerTable.SetStrongRef ( state, -1 );
	lua_pop ( state, 1 );
}

//----------------------------------------------------------------//
// Class.getListener ( eventID )
int VEXOGlobalEventSource::GetListenerOf ( lua_State* L, VEXOGlobalEventSource* global ) {

	VEXOLuaState state ( L );
	// The type test refuses a numeric string such as "5", and the null test has to come before the
	// call through global. A failed PushListener leaves nothing pushed, so the nil is then the one
	// result.
	if ( lua_type ( L, 1 ) != LUA_TNUMBER || !global || !global->PushListener ( state.GetValue < uint32_t >( 1, 0 ), state )) {
		lua_pushnil ( L );
	}
	return 1;
}

//----------------------------------------------------------------//
bool VEXOGlobalEventSource::PushListenerTable ( VEXOLuaState& state ) {

	if ( this->mListenerTable.IsNil ()) return false;
	if ( this->mListenerTable.PushRef ( state )) return true;
	// The caller returns at once on false, so what the failed PushRef left must come off here.
	lua_pop ( state, 1 );
	return false;
}

//----------------------------------------------------------------//
// Class.setListener ( eventID, function or nil )
int VEXOGlobalEventSource::SetListenerOf ( lua_State* L, VEXOGlobalEventSource* global ) {

	if ( lua_type ( L, 1 ) == LUA_TNUMBER && global ) {
		// A class function gets no self: the id is at 1 and the listener at 2.
		global->SetListener ( L, 1 );
	}
	return 0;
}

//----------------------------------------------------------------//
VEXOGlobalEventSource::VEXOGlobalEventSource () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOGlobalEventSource::~VEXOGlobalEventSource () {
}
