// VEXOParticlePlugin: native code that sets a particle up when it enters a
// state and turns it into a sprite on every step, beside or instead of the
// state's scripts. It owns mSize registers of each particle, right after the
// four core registers x, y, dx, dy.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "scene/VXHParticleSprite.h"

class VEXOParticlePlugin : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:

	//----------------------------------------------------------------//
					VEXOParticlePlugin	();
					~VEXOParticlePlugin	() override;

	uint32_t		GetSize				() const { return this->mSize; }
	// particle: the particle's x, y, dx, dy; registers: the plug-in's own.
	virtual void	OnInit				( float* particle, float* registers ) = 0;
	// Fills the whole sprite and answers true, and the caller then pushes it;
	// false leaves the sprite unset and unpushed. t0 and t1 are the
	// particle's age before and after the step over its term.
	virtual bool	OnRender			( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term ) = 0;

protected:
	uint32_t		mSize = 0;
};
