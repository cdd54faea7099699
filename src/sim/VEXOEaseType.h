// VEXOEaseType: publishes the easing curves' mode numbers to scripts as
// constants ("VEXOEaseType.SMOOTH"); the curves themselves are TQInterpolate's.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaSingletonClass.h"

class VEXOEaseType : public virtual VEXOLuaObject {
public:

					VEXOEaseType		();
					~VEXOEaseType		() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaSingletonClass < VEXOEaseType > >(); }
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOEaseType"; }
};
