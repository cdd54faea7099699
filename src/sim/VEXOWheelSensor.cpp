// VEXOWheelSensor: delta records, the running total and the per-step delta.
#include "sim/VEXOWheelSensor.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQStream.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOWheelSensor, VEXOSensor ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Get < &VEXOWheelSensor::mDelta >( "getDelta" ),
		Get < &VEXOWheelSensor::mValue >( "getValue" ),
	};
};

//----------------------------------------------------------------//
void VEXOWheelSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	this->mDelta = eventStream.Read < float >( 0.0f );
	// A second event in the same step replaces the delta but adds to the total: from zero, deltas
	// of 1 and then 2 leave getDelta at 2 and getValue at 3.
	this->mValue += this->mDelta;

	// Raised after both fields are stored, so a callback that calls getValue sees a total that
	// includes this delta.
	this->RaiseCallback ( state, this->mDelta );
}

//----------------------------------------------------------------//
// The delta describes the step its event arrived in only.
void VEXOWheelSensor::Reset () {

	// mValue is left alone, as the total runs on across steps.
	this->mDelta = 0.0f;
}

//----------------------------------------------------------------//
VEXOWheelSensor::VEXOWheelSensor () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOWheelSensor::~VEXOWheelSensor () {
}

