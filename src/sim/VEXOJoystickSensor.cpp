// VEXOJoystickSensor: its binding block; the values are the value sensor's.
#include "sim/VEXOJoystickSensor.h"

//----------------------------------------------------------------//
VEXO_LUA_FACTORY ( VEXOJoystickSensor, VEXOSensor ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOJoystickSensor::GetValues >( QUERY ),
	};
};

//----------------------------------------------------------------//
VEXOJoystickSensor::VEXOJoystickSensor () {
	LuaBinding::SetType ( this );
}
