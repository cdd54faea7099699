// VEXOCompassSensor: its binding block; the values are the value sensor's.
#include "sim/VEXOCompassSensor.h"

//----------------------------------------------------------------//
VEXO_LUA_FACTORY ( VEXOCompassSensor, VEXOSensor ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOCompassSensor::GetValues >( QUERY ),
	};
};

//----------------------------------------------------------------//
VEXOCompassSensor::VEXOCompassSensor () {
	LuaBinding::SetType ( this );
}
