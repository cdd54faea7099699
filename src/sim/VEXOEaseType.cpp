// VEXOEaseType: the ease-mode constants.
#include "sim/VEXOEaseType.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQInterpolate.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOEaseType, VEXOLuaObject ) {

	// The values are taken from TQInterpolate rather than written out, so a script passes the same
	// number that Ease hands to the curve function. They serve as the mode argument of calls such
	// as driver:setLink, which uses SMOOTH when none is given. A mode added to TQInterpolate needs
	// a row here before scripts can use it by name.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXOLuaConst { "EASE_IN", TQInterpolate::EASE_IN },
		VEXOLuaConst { "EASE_OUT", TQInterpolate::EASE_OUT },
		VEXOLuaConst { "FLAT", TQInterpolate::FLAT },
		VEXOLuaConst { "LINEAR", TQInterpolate::LINEAR },
		VEXOLuaConst { "SHARP_EASE_IN", TQInterpolate::SHARP_EASE_IN },
		VEXOLuaConst { "SHARP_EASE_OUT", TQInterpolate::SHARP_EASE_OUT },
		VEXOLuaConst { "SHARP_SMOOTH", TQInterpolate::SHARP_SMOOTH },
		VEXOLuaConst { "SMOOTH", TQInterpolate::SMOOTH },
		VEXOLuaConst { "SOFT_EASE_IN", TQInterpolate::SOFT_EASE_IN },
		VEXOLuaConst { "SOFT_EASE_OUT", TQInterpolate::SOFT_EASE_OUT },
		VEXOLuaConst { "SOFT_SMOOTH", TQInterpolate::SOFT_SMOOTH },
	};
};

//----------------------------------------------------------------//
VEXOEaseType::VEXOEaseType () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOEaseType::~VEXOEaseType () {
}

