// VEXOLocationSensor: the host's last location fix, three double-precision
// and three single-precision values, kept and handed on as they came.
#pragma once

#include "sim/VEXOValueSensor.h"

class VEXOLocationSensor : public VEXOValueSensor < VEXOLocationSensor, double, double, double, float, float, float > {
	VEXO_LUA_CLASS
public:
	// location:getLocation ()
	static constexpr const char* QUERY = "getLocation";

					VEXOLocationSensor	();

	// The third double comes after the first float: the order the host's fix
	// has always been handed to scripts in.
	std::tuple < double, double, float, double, float, float > GetValues () const {
		const auto& [ double1, double2, double3, float1, float2, float3 ] = this->mValues;
		return { double1, double2, float1, double3, float2, float3 };
	}
};
