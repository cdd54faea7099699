// VEXOButtonSensor: one button's state, with per-step went-down and went-up
// flags, and a callback per press and release.
#pragma once

#include "sim/VEXOSensor.h"

class VEXOButtonSensor : public VEXOSensor {
public:
					VEXOButtonSensor	();
					~VEXOButtonSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;
	void			Reset				() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOButtonSensor"; }

private:
	uint32_t		mState = 0;

	static int		_down				( lua_State* L );
	static int		_isDown				( lua_State* L );
	static int		_isUp				( lua_State* L );
	static int		_up					( lua_State* L );
};
