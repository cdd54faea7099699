// VEXOJoystickSensor: the last stick vector (x, y) the host reported.
#pragma once

#include "sim/VEXOValueSensor.h"

class VEXOJoystickSensor : public VEXOValueSensor < VEXOJoystickSensor, float, float > {
	VEXO_LUA_CLASS
public:
	// joystick:getVector ()
	static constexpr const char* QUERY = "getVector";

					VEXOJoystickSensor	();
};
