// VEXOGlobalEventSource: an event source for a singleton class, whose one
// listener table lives as long as the singleton. Each such singleton
// registers _getListener<T> and _setListener<T> as its class functions.
#pragma once

#include "core/VEXOEventSource.h"
#include "core/VEXOGlobals.h"

class VEXOGlobalEventSource : public virtual VEXOEventSource {
public:
					VEXOGlobalEventSource		();
					~VEXOGlobalEventSource		() override;

	// Class.getListener ( eventID ), also called with a colon.
	template < typename TYPE >
	static int		_getListener				( lua_State* L );
	// Class.setListener ( eventID, function or nil ), also called with a colon.
	template < typename TYPE >
	static int		_setListener				( lua_State* L );

protected:
	void			AffirmListenerTable			( VEXOLuaState& state ) override;
	bool			PushListenerTable			( VEXOLuaState& state ) override;

private:
	// The position of the event id: 1, or 2 after a leading class argument; 0 when absent.
	static int		GetEventIDIndex				( lua_State* L );

	VEXOLuaRef		mListenerTable;
};

//----------------------------------------------------------------//
template < typename TYPE >
int VEXOGlobalEventSource::_getListener ( lua_State* L ) {

	VEXOLuaState state ( L );
	int idx = GetEventIDIndex ( L );
	TYPE* global = idx ? GetGlobal < TYPE >() : nullptr;
	if ( !global || !global->PushListener ( state.GetValue < uint32_t >( idx, 0 ), state )) {
		lua_pushnil ( L );
	}
	return 1;
}

//----------------------------------------------------------------//
template < typename TYPE >
int VEXOGlobalEventSource::_setListener ( lua_State* L ) {

	int idx = GetEventIDIndex ( L );
	TYPE* global = idx ? GetGlobal < TYPE >() : nullptr;
	if ( global ) {
		global->SetListener ( L, idx );
	}
	return 0;
}
