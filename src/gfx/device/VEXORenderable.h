// VEXORenderable: anything a frame buffer's render table can hold; it draws
// itself completely when rendered.
#pragma once

#include "core/VEXOLuaObject.h"

class VEXODrawContext;

class VEXORenderable : public virtual VEXOLuaObject {
public:

	//----------------------------------------------------------------//
					VEXORenderable		() { this->SetType < VEXORenderable, VEXOLuaObject >( this ); }
					~VEXORenderable		() override {}

	virtual void	Render				( VEXODrawContext& context ) = 0;
};
