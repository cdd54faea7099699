// VEXOLuaHold: keeps an engine object alive while the engine works inside it
// and Lua may run: a script called from there may delete the object
// (vexo.deleteLuaData, or its "__gc" called by hand) or let go of the last
// reference to it. Its Lua side goes at once, as for any deleted object; the
// object itself is freed when the outermost hold on it ends, once the engine
// is done with it. A hold only links itself into the open holds of the main
// thread, the one Lua runs on; it takes a strong reference only when its
// object would otherwise die under it, and lets it go at its end.
#pragma once

#include "core/VEXOLuaObject.h"

class VEXOLuaHold {
public:

	explicit VEXOLuaHold ( VEXOLuaObject* object ) :
		mObject ( object ),
		mOuter ( sInnermost ) {
		sInnermost = this;
	}

	// Unlinked first: the release may free the object, which must then find
	// no hold on it.
	~VEXOLuaHold () {
		sInnermost = this->mOuter;
		if ( this->mKeeps ) {
			this->mObject->Release ();
		}
	}

	VEXOLuaHold ( const VEXOLuaHold& ) = delete;
	VEXOLuaHold& operator= ( const VEXOLuaHold& ) = delete;

	// Asked before an object that nothing holds any more is freed: true when
	// a hold is open on it, the outermost of which keeps it from now on.
	static bool		Keep				( VEXOLuaObject& object );

private:

	VEXOLuaObject*	mObject;
	VEXOLuaHold*	mOuter;
	bool			mKeeps = false;

	static VEXOLuaHold*	sInnermost;
};
