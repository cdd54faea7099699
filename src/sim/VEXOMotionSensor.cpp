// VEXOMotionSensor: its binding block; the values are the value sensor's.
#include "sim/VEXOMotionSensor.h"

//----------------------------------------------------------------//
VEXO_LUA_FACTORY ( VEXOMotionSensor, VEXOSensor ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOMotionSensor::GetValues >( QUERY ),
	};
};

//----------------------------------------------------------------//
VEXOMotionSensor::VEXOMotionSensor () {
	LuaBinding::SetType ( this );
}
