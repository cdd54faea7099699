// VEXOMotionSensor: the last three-axis level (acceleration) the host reported.
#pragma once

#include "sim/VEXOValueSensor.h"

class VEXOMotionSensor : public VEXOValueSensor < VEXOMotionSensor, float, float, float > {
public:
	// motion:getLevel ()
	static constexpr const char* QUERY = "getLevel";

					VEXOMotionSensor	() { this->SetType < VEXOMotionSensor, VEXOSensor >( this ); }
	const char*		TypeName			() const override { return "VEXOMotionSensor"; }
};
