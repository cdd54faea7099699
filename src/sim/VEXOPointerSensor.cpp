// VEXOPointerSensor: its binding block; the values are the value sensor's.
#include "sim/VEXOPointerSensor.h"

//----------------------------------------------------------------//
VEXO_LUA_FACTORY ( VEXOPointerSensor, VEXOSensor ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOPointerSensor::GetValues >( QUERY ),
	};
};

//----------------------------------------------------------------//
VEXOPointerSensor::VEXOPointerSensor () {
	LuaBinding::SetType ( this );
}
