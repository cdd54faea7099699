// VEXOPointerSensor: the last pointer position the host reported, in whole pixels.
#pragma once

#include "sim/VEXOValueSensor.h"

#include <cstdint>

class VEXOPointerSensor : public VEXOValueSensor < VEXOPointerSensor, int32_t, int32_t > {
	VEXO_LUA_CLASS
public:
	// pointer:getLoc ()
	static constexpr const char* QUERY = "getLoc";

					VEXOPointerSensor	();
};
