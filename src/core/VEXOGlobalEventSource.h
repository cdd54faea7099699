// VEXOGlobalEventSource: an event source for a singleton class, whose one
// listener table lives as long as the singleton. Each such singleton
// registers _getListener<T> and _setListener<T> as its class functions.
#pragma once

#include "core/VEXOEventSource.h"
#include "core/VEXOGlobals.h"
#include "core/VEXOLuaBinding.h"

class VEXOGlobalEventSource : public virtual VEXOEventSource {
	VEXO_LUA_BASE_CLASS
public:
					VEXOGlobalEventSource		();
					~VEXOGlobalEventSource		() override;

	// Class.getListener ( eventID )
	template < typename TYPE >
	static int		_getListener				( lua_State* L );
	// Class.setListener ( eventID, function or nil )
	template < typename TYPE >
	static int		_setListener				( lua_State* L );

protected:
	void			AffirmListenerTable			( VEXOLuaState& state ) override;
	bool			PushListenerTable			( VEXOLuaState& state ) override;

private:
	VEXOLuaRef		mListenerTable;
};

//----------------------------------------------------------------//
template < typename TYPE >
int VEXOGlobalEventSource::_getListener ( lua_State* L ) {

	VEXOLuaState state ( L );
	TYPE* global = lua_type ( L, 1 ) == LUA_TNUMBER ? GetGlobal < TYPE >() : nullptr;
	if ( !global || !global->PushListener ( state.GetValue < uint32_t >( 1, 0 ), state )) {
		lua_pushnil ( L );
	}
	return 1;
}

//----------------------------------------------------------------//
template < typename TYPE >
int VEXOGlobalEventSource::_setListener ( lua_State* L ) {

	TYPE* global = lua_type ( L, 1 ) == LUA_TNUMBER ? GetGlobal < TYPE >() : nullptr;
	if ( global ) {
		global->SetListener ( L, 1 );
	}
	return 0;
}
