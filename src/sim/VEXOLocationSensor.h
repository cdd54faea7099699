// VEXOLocationSensor: the host's last location fix, three double-precision
// and three single-precision values, kept and handed on as they came.
#pragma once

#include "sim/VEXOSensor.h"

class VEXOLocationSensor : public VEXOSensor {
public:
					VEXOLocationSensor	();
					~VEXOLocationSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOLocationSensor"; }

private:
	// Pushes the six values in the order scripts receive them.
	void			PushLocation		( VEXOLuaState& state );

	double			mDouble1 = 0.0;
	double			mDouble2 = 0.0;
	double			mDouble3 = 0.0;
	float			mFloat1 = 0.0f;
	float			mFloat2 = 0.0f;
	float			mFloat3 = 0.0f;

	static int		_getLocation		( lua_State* L );
};
