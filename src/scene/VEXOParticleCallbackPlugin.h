// VEXOParticleCallbackPlugin: a particle plug-in whose two hooks are plain
// functions of the application host; the host ships built-in particle
// behaviours this way (VXHParticlesPushPlugin, VXHParticlesSetPreset).
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "scene/VEXOParticlePlugin.h"
#include "scene/VXHScene.h"

class VEXOParticleCallbackPlugin : public VEXOParticlePlugin {
public:

	//----------------------------------------------------------------//
					VEXOParticleCallbackPlugin	();
					~VEXOParticleCallbackPlugin	() override;

	// Either function may be null; that hook then does nothing.
	void			Init				( VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, uint32_t size );
	void			OnInit				( float* particle, float* registers ) override;
	// Without a render function nothing is filled, so nothing is pushed.
	bool			OnRender			( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term ) override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOParticleCallbackPlugin > >(); }
	const char*		TypeName			() const override { return "VEXOParticleCallbackPlugin"; }

private:
	VXHParticleInitFunc		mInitFunc = nullptr;
	VXHParticleRenderFunc	mRenderFunc = nullptr;
};
