// VEXOJoystickSensor: the last stick vector the host reported.
#pragma once

#include "sim/VEXOSensor.h"

class VEXOJoystickSensor : public VEXOSensor {
public:
					VEXOJoystickSensor	();
					~VEXOJoystickSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOJoystickSensor"; }

private:
	float			mX = 0.0f;
	float			mY = 0.0f;

	static int		_getVector			( lua_State* L );
};
