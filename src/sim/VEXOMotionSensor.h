// VEXOMotionSensor: the last three-axis level (acceleration) the host reported.
#pragma once

#include "sim/VEXOValueSensor.h"

class VEXOMotionSensor : public VEXOValueSensor < VEXOMotionSensor, float, float, float > {
	VEXO_LUA_CLASS
public:
	// motion:getLevel ()
	static constexpr const char* QUERY = "getLevel";

					VEXOMotionSensor	();
};
