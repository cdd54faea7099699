// VEXOMotionSensor: the last three-axis level (acceleration) the host reported.
#pragma once

#include "sim/VEXOSensor.h"

class VEXOMotionSensor : public VEXOSensor {
public:
					VEXOMotionSensor	();
					~VEXOMotionSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOMotionSensor"; }

private:
	float			mX = 0.0f;
	float			mY = 0.0f;
	float			mZ = 0.0f;

	static int		_getLevel			( lua_State* L );
};
