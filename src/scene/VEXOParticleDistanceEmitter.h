// VEXOParticleDistanceEmitter: an emitter that lays batches along its path,
// one each time it has travelled a drawn distance, with its local y axis
// turned along the direction of travel.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "scene/VEXOParticleEmitter.h"

class VEXOParticleDistanceEmitter : public VEXOParticleEmitter {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOParticleDistanceEmitter		();
					~VEXOParticleDistanceEmitter	() override;

	// The next update starts the path where the emitter is then, with a new
	// distance drawn.
	void			Reset				() { this->mReset = true; }

protected:
	void			OnNodeUpdate		() override;
	void			OnUpdate			( float step ) override;

private:
	bool			mReset = true;
	TQVec3D			mPrevLoc;
	TQVec2D			mDistanceRange;
	float			mEmitDistance = 0.0f;
};
