// VEXOLocationSensor: its binding block; the values are the value sensor's.
#include "sim/VEXOLocationSensor.h"

//----------------------------------------------------------------//
VEXO_LUA_FACTORY ( VEXOLocationSensor, VEXOSensor ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOLocationSensor::GetValues >( QUERY ),
	};
};

//----------------------------------------------------------------//
VEXOLocationSensor::VEXOLocationSensor () {
	LuaBinding::SetType ( this );
}
