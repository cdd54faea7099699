// VEXOGfxState: anything that can load itself into the graphics device as
// drawing state (shaders, textures, multi-textures).
#pragma once

#include "core/VEXOLuaObject.h"

class VEXOGfxState : public virtual VEXOLuaObject {
public:
					VEXOGfxState		();
					~VEXOGfxState		() override;

	virtual bool	LoadGfxState		();
};
