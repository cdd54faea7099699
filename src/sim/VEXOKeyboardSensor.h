// VEXOKeyboardSensor: the state of every key (character codes 0-255 and the
// three modifier keys), with per-step went-down and went-up flags kept only
// for the keys that changed.
#pragma once

#include "sim/VEXOSensor.h"

class VEXOKeyboardSensor : public VEXOSensor {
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

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOKeyboardSensor"; }

private:
	// One boolean per key of argument 2 (a string of codes or one code):
	// whether the key's state has any of the mask's flags set (or, with
	// wanted false, none of them).
	static int		PushKeyFlags		( lua_State* L, uint32_t mask, bool wanted );

	uint32_t		mKeys [ TOTAL_KEYS ];
	uint32_t		mChangedCount = 0;
	uint32_t		mChanged [ TOTAL_KEYS ];

	static int		_keyDown			( lua_State* L );
	static int		_keyIsDown			( lua_State* L );
	static int		_keyIsUp			( lua_State* L );
	static int		_keyUp				( lua_State* L );
};
