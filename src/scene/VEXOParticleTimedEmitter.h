// VEXOParticleTimedEmitter: an emitter that, while it runs, sends a random
// batch into its system at random intervals, counted from the step that
// emitted; the first batch leaves at its first step.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "scene/VEXOParticleEmitter.h"

class VEXOParticleTimedEmitter : public VEXOParticleEmitter {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOParticleTimedEmitter	();
					~VEXOParticleTimedEmitter	() override;

protected:
	void			OnUpdate			( float step ) override;

private:
	float			mTime = 0.0f;
	float			mEmitTime = 0.0f;
	TQVec2D			mFrequencyRange;
};
