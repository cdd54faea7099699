// VEXOWheelSensor: a scroll wheel's running total and the delta of the
// current step.
#pragma once

#include "sim/VEXOSensor.h"

class VEXOWheelSensor : public VEXOSensor {
public:
					VEXOWheelSensor		();
					~VEXOWheelSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;
	void			Reset				() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOWheelSensor"; }

private:
	float			mValue = 0.0f;
	float			mDelta = 0.0f;

};
