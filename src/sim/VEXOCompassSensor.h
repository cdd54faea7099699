// VEXOCompassSensor: the last heading the host reported.
#pragma once

#include "sim/VEXOValueSensor.h"

class VEXOCompassSensor : public VEXOValueSensor < VEXOCompassSensor, float > {
public:
	// compass:getHeading ()
	static constexpr const char* QUERY = "getHeading";

					VEXOCompassSensor	() { this->SetType < VEXOCompassSensor, VEXOSensor >( this ); }
	const char*		TypeName			() const override { return "VEXOCompassSensor"; }
};
