// VEXOCompassSensor: the last heading the host reported.
#pragma once

#include "sim/VEXOSensor.h"

class VEXOCompassSensor : public VEXOSensor {
public:
					VEXOCompassSensor	();
					~VEXOCompassSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOCompassSensor"; }

private:
	float			mHeading = 0.0f;

	static int		_getHeading			( lua_State* L );
};
