// VEXOBridgeEvents: what the platform bridges share in reaching Lua: their
// listeners, kept as strong references in an array indexed by event id and
// called under protection, and the check an answer makes when it comes
// back through the run loop: the bridge that asked must still be there,
// and be the current context's, since a script may have ended either.
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRef.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaState.h"
#include "core/VEXOWeakPtr.h"

#include <cstdint>

//================================================================//
// VEXOBridgeListeners
//================================================================//
template < uint32_t COUNT >
class VEXOBridgeListeners {
public:

	//----------------------------------------------------------------//
	// Calls the event's listener with what push leaves on the stack (push
	// returns how many values); nothing without a listener or an open runtime.
	template < typename PUSH >
	void Call ( uint32_t eventID, PUSH push ) {
		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( !runtime || eventID >= COUNT || this->mListeners [ eventID ].IsNil ()) return;
		VEXOScopedLuaState state = runtime->State ();
		this->mListeners [ eventID ].PushRef ( state );
		int count = push ( state );
		state.DebugCall ( count, 0 );
	}

	//----------------------------------------------------------------//
	void Call ( uint32_t eventID ) {
		this->Call ( eventID, []( VEXOLuaState& ) { return 0; });
	}

	//----------------------------------------------------------------//
	void Clear () {
		for ( VEXOLuaRef& listener : this->mListeners ) {
			listener.Clear ();
		}
	}

	//----------------------------------------------------------------//
	// The event's listener is the value at index + 1 (nil clears it); an
	// event that is no number, or out of range, is ignored.
	void Set ( VEXOLuaState& state, int index ) {
		if ( !state.IsType ( index, LUA_TNUMBER )) return;
		uint32_t eventID = state.GetValue < uint32_t >( index, COUNT );
		if ( eventID < COUNT ) {
			this->mListeners [ eventID ].SetStrongRef ( state, index + 1 );
		}
	}

private:
	VEXOLuaRef		mListeners [ COUNT ];
};

//----------------------------------------------------------------//
// Bridge.setListener ( event, listener ), for a bridge whose listeners are
// LISTENERS.
template < typename BRIDGE, auto LISTENERS >
int VEXOBridgeSetListener ( lua_State* L ) {
	VEXOLuaState state ( L );
	BRIDGE* bridge = GetGlobal < BRIDGE >();
	if ( bridge ) {
		( bridge->*LISTENERS ).Set ( state, 1 );
	}
	return 0;
}

//----------------------------------------------------------------//
template < typename BRIDGE >
BRIDGE* VEXOLiveBridge ( VEXOWeakPtr < BRIDGE >& bridge ) {
	BRIDGE* live = bridge.Get ();
	return ( live && GetGlobal < BRIDGE >() == live ) ? live : nullptr;
}
