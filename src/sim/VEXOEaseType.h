// VEXOEaseType: publishes the easing curves' mode numbers to scripts as
// constants ("VEXOEaseType.SMOOTH"); the curves themselves are TQInterpolate's.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

class VEXOEaseType : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
					VEXOEaseType		();
					~VEXOEaseType		() override;
};
