// VEXOEventSource: an engine object that keeps one Lua listener function per
// integer event id and calls it back when the event happens. The listener
// table lives per object (VEXOInstanceEventSource) or per singleton class
// (VEXOGlobalEventSource).
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

class VEXOEventSource : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:
					VEXOEventSource			();
					~VEXOEventSource		() override;

	// Pushes the listener and returns true; pushes nothing when there is none.
	bool			PushListener			( uint32_t eventID, VEXOLuaState& state );
	// The listener, then this object's userdata: the first argument of an
	// instance callback.
	bool			PushListenerAndSelf		( uint32_t eventID, VEXOLuaState& state );
	// Calls the listener of eventID in a protected call with the arguments,
	// after this object's userdata when the listener is an instance's; does
	// nothing without a listener or an open runtime.
	template < typename... ARGS >
	void			Raise					( uint32_t eventID, const ARGS&... args );
	// listeners [ value at idx ] = value at idx + 1; nil removes the listener.
	void			SetListener				( lua_State* L, int idx );

protected:
	// The listener and the arguments every call of it starts with; nothing
	// pushed when there is no listener.
	virtual bool	PushListenerForRaise	( uint32_t eventID, VEXOLuaState& state );
	virtual void	AffirmListenerTable		( VEXOLuaState& state ) = 0;
	// False, and nothing pushed, when there is no table yet.
	virtual bool	PushListenerTable		( VEXOLuaState& state ) = 0;

private:
	// The runtime's main state, or null when the runtime is closed.
	static lua_State* GetRaiseState			();

	// Set once a listener table has been made: most objects never get one,
	// and events are raised per node every step.
	bool			mHasListenerTable = false;
};

//----------------------------------------------------------------//
template < typename... ARGS >
void VEXOEventSource::Raise ( uint32_t eventID, const ARGS&... args ) {

	if ( !this->mHasListenerTable ) return;
	lua_State* L = GetRaiseState ();
	if ( !L ) return;

	VEXOScopedLuaState state ( L );
	int function = state.GetTop () + 1;
	if ( !this->PushListenerForRaise ( eventID, state )) return;
	( state.Push ( args ), ... );
	state.DebugCall ( state.GetTop () - function, 0 );
}
