// VEXOGfxState: anything that can load itself into the graphics device as
// drawing state (shaders, textures, multi-textures).
#pragma once

#include "core/VEXOLuaObject.h"

class VEXOGfxDevice;

class VEXOGfxState : public virtual VEXOLuaObject {
public:
					VEXOGfxState		();
					~VEXOGfxState		() override;

	// Into the device that draws with it: a prop's state is loaded for
	// every prop drawn, by a caller that holds the device.
	virtual bool	LoadGfxState		( VEXOGfxDevice& device );
};
