// VEXOParticleTimedEmitter: an emitter that, while it runs, sends a random
// batch into its system at random intervals, counted from the step that
// emitted; the first batch leaves at its first step.
#pragma once

#include "core/VEXOLuaFactoryClass.h"
#include "scene/VEXOParticleEmitter.h"

class VEXOParticleTimedEmitter : public VEXOParticleEmitter {
public:

	//----------------------------------------------------------------//
					VEXOParticleTimedEmitter	();
					~VEXOParticleTimedEmitter	() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override { return AffirmGlobal < VEXOLuaFactoryClass < VEXOParticleTimedEmitter > >(); }
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOParticleTimedEmitter"; }

protected:
	void			OnUpdate			( float step ) override;

private:
	float			mTime = 0.0f;
	float			mEmitTime = 0.0f;
	TQVec2D			mFrequencyRange;

	static int		_setFrequency		( lua_State* L );
};
