// VEXOLuaHold: the open holds and what keeps an object past its deletion.
#include "core/VEXOLuaHold.h"

VEXOLuaHold* VEXOLuaHold::sInnermost = nullptr;

//----------------------------------------------------------------//
// The outermost hold keeps it: an inner one ends first, and the engine code
// around it may still use the object.
bool VEXOLuaHold::Keep ( VEXOLuaObject& object ) {

	VEXOLuaHold* outermost = nullptr;
	for ( VEXOLuaHold* hold = sInnermost; hold; hold = hold->mOuter ) {
		if ( hold->mObject == &object ) {
			outermost = hold;
		}
	}
	if ( !outermost ) return false;
	if ( !outermost->mKeeps ) {
		outermost->mKeeps = true;
		object.Retain ();
	}
	return true;
}
