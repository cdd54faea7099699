// VEXOBridgeEvents: setting and clearing a bridge's listeners.
#include "vexo-iphone/VEXOBridgeEvents.h"

//================================================================//
// VEXOBridgeListenerSlots
//================================================================//

//----------------------------------------------------------------//
void VEXOBridgeListenerSlots::Clear () {

	// Only the references go; the slots stay, and Set can fill them again.
	for ( uint32_t i = 0; i < this->mCount; ++i ) {
		this->mListeners [ i ].Clear ();
	}
}

//----------------------------------------------------------------//
void VEXOBridgeListenerSlots::Set ( VEXOLuaState& state, int index ) {

	if ( !state.IsType ( index, LUA_TNUMBER )) return;
	// The fallback is the count itself, the first id out of range, so a value that cannot be read
	// is ignored below. With 3 events, ids 0 to 2 are accepted.
	uint32_t eventID = state.GetValue < uint32_t >( index, this->mCount );
	if ( eventID < this->mCount ) {
		this->mListeners [ eventID ].SetStrongRef ( state, index + 1 );
	}
}

//----------------------------------------------------------------//
int VEXOBridgeListenerSlots::SetListenerOf ( lua_State* L, VEXOBridgeListenerSlots* listeners ) {

	// Null means the context has no such bridge; the script's call then does nothing.
	if ( listeners ) {
		VEXOLuaState state ( L );
		listeners->Set ( state, 1 );
	}
	return 0;
}
