// VEXOKeyboardSensor: the state of every key (character codes 0-255 and the
// three modifier keys), with per-step went-down and went-up flags kept only
// for the keys that changed.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOSensor.h"

class VEXOKeyboardSensor : public VEXOSensor {
	VEXO_LUA_CLASS
public:
	enum {
		SHIFT		= 256,
		CONTROL		= 257,
		ALT			= 258,
		TOTAL_KEYS	= 259,
	};

	//----------------------------------------------------------------//
					VEXOKeyboardSensor	();
					~VEXOKeyboardSensor	() override;

	void			HandleEvent			( VEXOLuaState& state, TQStream& eventStream ) override;
	void			Reset				() override;

private:
	uint32_t		mKeys [ TOTAL_KEYS ];
	uint32_t		mChangedCount = 0;
	uint32_t		mChanged [ TOTAL_KEYS ];
};
