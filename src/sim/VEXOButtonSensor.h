// VEXOButtonSensor: one button's state, with per-step went-down and went-up
// flags, and a callback per press and release.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOSensor.h"

class VEXOButtonSensor : public VEXOSensor {
	VEXO_LUA_CLASS
public:
					VEXOButtonSensor	();
					~VEXOButtonSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;
	void			Reset				() override;

private:
	uint32_t		mState = 0;
};
