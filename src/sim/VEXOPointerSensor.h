// VEXOPointerSensor: the last pointer position the host reported, in whole pixels.
#pragma once

#include "sim/VEXOSensor.h"

class VEXOPointerSensor : public VEXOSensor {
public:
					VEXOPointerSensor	();
					~VEXOPointerSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOPointerSensor"; }

private:
	int32_t			mX = 0;
	int32_t			mY = 0;

	static int		_getLoc				( lua_State* L );
};
