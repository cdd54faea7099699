// VEXOWheelSensor: a scroll wheel's running total and the delta of the
// current step.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOSensor.h"

class VEXOWheelSensor : public VEXOSensor {
	VEXO_LUA_CLASS
public:
					VEXOWheelSensor		();
					~VEXOWheelSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;
	void			Reset				() override;

private:
	float			mValue = 0.0f;
	float			mDelta = 0.0f;
};
