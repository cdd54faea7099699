// VEXOJoystickSensor: the last stick vector (x, y) the host reported.
#pragma once

#include "sim/VEXOValueSensor.h"

class VEXOJoystickSensor : public VEXOValueSensor < VEXOJoystickSensor, float, float > {
public:
	// joystick:getVector ()
	static constexpr const char* QUERY = "getVector";

					VEXOJoystickSensor	() { this->SetType < VEXOJoystickSensor, VEXOSensor >( this ); }
	const char*		TypeName			() const override { return "VEXOJoystickSensor"; }
};
