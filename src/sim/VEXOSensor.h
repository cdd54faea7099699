// VEXOSensor: base of the input sensors. A sensor keeps the state of one kind
// of input, reads the payload of each of its records from the input queue and
// calls its Lua callback once per event.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/STLString.h"

#include <cstdint>

class TQStream;

class VEXOSensor : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:
	// Sensor type codes, as written in the third byte of every input record.
	enum {
		BUTTON,
		COMPASS,
		JOYSTICK,
		KEYBOARD,
		MOTION,
		LOCATION,
		POINTER,
		TOUCH,
		WHEEL,
		TOTAL_TYPES,
	};

	// Per-step state flags of buttons, keys and touches.
	enum {
		IS_DOWN		= 1 << 0,
		DOWN		= 1 << 1,
		UP			= 1 << 2,
	};

	//----------------------------------------------------------------//
					VEXOSensor			();
					~VEXOSensor			() override;

	const STLString& GetName			() const { return this->mName; }
	uint32_t		GetType				() const { return this->mType; }
	// Reads exactly one payload and acts on it; the callback runs on state.
	virtual void	HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) = 0;
	// Runs once per step before the queue is replayed.
	virtual void	Reset				();

protected:
	// Pushes the callback and returns true; pushes nothing when none is set.
	// The caller pushes the arguments and makes the protected call.
	bool			PushCallback		( VEXOLuaState& state );
	// Calls the callback, when one is set, with the arguments in a protected call.
	template < typename... ARGS >
	void			RaiseCallback		( VEXOLuaState& state, const ARGS&... args );

private:
	friend class VEXOInputDevice;

	uint32_t		mType = TOTAL_TYPES;
	STLString		mName;
	VEXOLuaLocal	mCallback;
};

//----------------------------------------------------------------//
template < typename... ARGS >
void VEXOSensor::RaiseCallback ( VEXOLuaState& state, const ARGS&... args ) {

	int function = state.GetTop () + 1;
	if ( !this->PushCallback ( state )) return;
	( state.Push ( args ), ... );
	state.DebugCall ( state.GetTop () - function, 0 );
}
