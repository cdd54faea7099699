// VEXOCompassSensor: the last heading the host reported.
#pragma once

#include "sim/VEXOValueSensor.h"

class VEXOCompassSensor : public VEXOValueSensor < VEXOCompassSensor, float > {
	VEXO_LUA_CLASS
public:
	// compass:getHeading ()
	static constexpr const char* QUERY = "getHeading";

					VEXOCompassSensor	();
};
