// VEXOBridgeEvents: what the platform bridges share in reaching Lua: their
// listeners, kept as strong references in an array indexed by event id and
// called under protection, and the check an answer makes when it comes
// back through the run loop: the bridge that asked must still be there,
// and be the current context's, since a script may have ended either.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRef.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaState.h"
#include "core/VEXOWeakPtr.h"

#include <cstdint>

//================================================================//
// VEXOBridgeListenerSlots
//================================================================//
// What a bridge's listeners are whatever their count: the row that sets
// one, and the calls, reach them through this.
class VEXOBridgeListenerSlots {
public:

	// Bridge.setListener ( event, listener ), for the context's BRIDGE,
	// whose listeners are LISTENERS.
	template < typename BRIDGE, auto LISTENERS >
	static constexpr VEXOLuaRow	SetListenerRow		();

	//----------------------------------------------------------------//
	// Calls the event's listener with what push leaves on the stack (push
	// returns how many values); nothing without a listener or an open runtime.
	template < typename PUSH >
	void Call ( uint32_t eventID, PUSH push ) {
		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( !runtime || eventID >= this->mCount || this->mListeners [ eventID ].IsNil ()) return;
		VEXOScopedLuaState state = runtime->State ();
		this->mListeners [ eventID ].PushRef ( state );
		int count = push ( state );
		state.DebugCall ( count, 0 );
	}

	//----------------------------------------------------------------//
	void Call ( uint32_t eventID ) {
		this->Call ( eventID, []( VEXOLuaState& ) { return 0; });
	}

	void			Clear				();
	// The event's listener is the value at index + 1 (nil clears it); an
	// event that is no number, or out of range, is ignored.
	void			Set					( VEXOLuaState& state, int index );

	VEXOBridgeListenerSlots ( const VEXOBridgeListenerSlots& ) = delete;
	VEXOBridgeListenerSlots& operator = ( const VEXOBridgeListenerSlots& ) = delete;

protected:
	VEXOBridgeListenerSlots ( VEXOLuaRef* listeners, uint32_t count ) :
		mListeners ( listeners ),
		mCount ( count ) {
	}

private:
	VEXOLuaRef*		mListeners;
	uint32_t		mCount;

	// The call the row makes, given the context's bridge's listeners (or null).
	static int		SetListenerOf		( lua_State* L, VEXOBridgeListenerSlots* listeners );
};

//----------------------------------------------------------------//
template < typename BRIDGE, auto LISTENERS >
constexpr VEXOLuaRow VEXOBridgeListenerSlots::SetListenerRow () {

	VEXOLuaRow row;
	row.mName = "setListener";
	row.mFunction = []( lua_State* L ) {
		BRIDGE* bridge = GetGlobal < BRIDGE >();
		return SetListenerOf ( L, bridge ? &( bridge->*LISTENERS ) : nullptr );
	};
	return row;
}

//================================================================//
// VEXOBridgeListeners
//================================================================//
template < uint32_t COUNT >
class VEXOBridgeListeners : public VEXOBridgeListenerSlots {
public:
	VEXOBridgeListeners () : VEXOBridgeListenerSlots ( mStorage, COUNT ) {}

private:
	VEXOLuaRef		mStorage [ COUNT ];
};

//----------------------------------------------------------------//
template < typename BRIDGE >
BRIDGE* VEXOLiveBridge ( VEXOWeakPtr < BRIDGE >& bridge ) {
	BRIDGE* live = bridge.Get ();
	return ( live && GetGlobal < BRIDGE >() == live ) ? live : nullptr;
}
