// VEXOInputDevice: the sensor table, sensor creation by type and publication.
#include "sim/VEXOInputDevice.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "sim/VEXOButtonSensor.h"
#include "sim/VEXOCompassSensor.h"
#include "sim/VEXOJoystickSensor.h"
#include "sim/VEXOKeyboardSensor.h"
#include "sim/VEXOLocationSensor.h"
#include "sim/VEXOMotionSensor.h"
#include "sim/VEXOPointerSensor.h"
#include "sim/VEXOTouchSensor.h"
#include "sim/VEXOWheelSensor.h"

namespace {

//----------------------------------------------------------------//
VEXOSensor* CreateSensor ( uint32_t type ) {

	// An unknown type gives null, which SetSensor takes as a reason to leave the slot as it is.
	switch ( type ) {
		case VEXOSensor::BUTTON:	return new VEXOButtonSensor ();
		case VEXOSensor::COMPASS:	return new VEXOCompassSensor ();
		case VEXOSensor::JOYSTICK:	return new VEXOJoystickSensor ();
		case VEXOSensor::KEYBOARD:	return new VEXOKeyboardSensor ();
		case VEXOSensor::MOTION:	return new VEXOMotionSensor ();
		case VEXOSensor::LOCATION:	return new VEXOLocationSensor ();
		case VEXOSensor::POINTER:	return new VEXOPointerSensor ();
		case VEXOSensor::TOUCH:		return new VEXOTouchSensor ();
		case VEXOSensor::WHEEL:		return new VEXOWheelSensor ();
		default:					return nullptr;
	}
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOInputDevice, VEXOLuaObject ) {

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "new", VEXOAlertNewIsUnsupported ),
	};
};

//================================================================//
// VEXOInputDevice
//================================================================//

//----------------------------------------------------------------//
VEXOSensor* VEXOInputDevice::GetSensor ( uint8_t sensorID ) const {

	// Null means either an ID past the reserved slots or a slot with no sensor, so callers must
	// check the result.
	return sensorID < this->mSensors.Size () ? this->mSensors [ sensorID ] : nullptr;
}

//----------------------------------------------------------------//
void VEXOInputDevice::ReleaseSensors () {

	for ( uint32_t i = 0; i < this->mSensors.Size (); ++i ) {
		// Replacing with null gives up the device's hold on the sensor and empties the slot; the
		// number of slots stays the same.
		this->LuaReplace < VEXOSensor, VEXOSensor >( this->mSensors [ i ], nullptr );
	}
}

//----------------------------------------------------------------//
void VEXOInputDevice::ReserveSensors ( uint8_t count ) {

	// The sensors are released before the array is set up anew, since their pointers, and with
	// them the means to release them, would otherwise be lost. Every earlier sensor is dropped, so
	// this comes before the SetSensor calls.
	this->ReleaseSensors ();
	this->mSensors.Init ( count );
}

//----------------------------------------------------------------//
void VEXOInputDevice::ResetSensors () {

	for ( uint32_t i = 0; i < this->mSensors.Size (); ++i ) {
		// A slot that was reserved but not yet given a sensor is null.
		if ( this->mSensors [ i ]) {
			this->mSensors [ i ]->Reset ();
		}
	}
}

//----------------------------------------------------------------//
void VEXOInputDevice::SetSensor ( uint8_t sensorID, const char* name, uint32_t type ) {

	// Checked before a sensor is created, so a bad ID leaves nothing to clean up. Slots have to be
	// reserved first: with 3 reserved, IDs 0 to 2 are accepted.
	if ( sensorID >= this->mSensors.Size ()) return;
	VEXOSensor* sensor = CreateSensor ( type );
	if ( !sensor ) return;

	sensor->mType = type;
	sensor->mName = name;

	// Without an open runtime the device still takes its hold on the sensor, but no Lua field is
	// set for it.
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( runtime && runtime->IsOpen ()) {
		// Bound first, so that the retain below also holds the sensor's
		// userdata from Lua and the field survives collection.
		VEXOScopedLuaState state = runtime->State ();
		// The device's userdata goes on the stack first and the sensor's on top of it, so the
		// device is at -2 when the field is set. Scripts then reach the sensor under its name, as
		// a field of the device.
		this->PushLuaUserdata ( state );
		this->LuaRetain ( sensor );
		sensor->PushLuaUserdata ( state );
		lua_setfield ( state, -2, name );
	}
	else {
		this->LuaRetain ( sensor );
	}

	// The old sensor is released last, when the slot already holds the new one and the new one is
	// retained, so the slot never points to a released sensor.
	VEXOSensor* previous = this->mSensors [ sensorID ];
	this->mSensors [ sensorID ] = sensor;
	this->LuaRelease ( previous );
}

//----------------------------------------------------------------//
VEXOInputDevice::VEXOInputDevice () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOInputDevice::~VEXOInputDevice () {

	// Gives up the holds taken in SetSensor; the array stores plain pointers and would not do so
	// itself.
	this->ReleaseSensors ();
}
