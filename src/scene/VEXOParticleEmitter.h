// VEXOParticleEmitter: a transform that feeds particles into one particle
// system. Each particle gets a random place inside the emitter's shape
// (point, ring or rectangle) and a random velocity from its angle and speed
// ranges, both carried into world space by the emitter's transform. The
// timed and distance emitters decide when batches leave; this base holds
// the shape, the ranges and the queue. Saved: the transform's fields only.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaVec2D.h"
#include "foundation/TQMetaVec3D.h"
#include "sim/VEXOAction.h"
#include "sim/VEXOTransform.h"

class VEXOParticleSystem;

class VEXOParticleEmitter : public VEXOTransform, public VEXOAction {
	VEXO_LUA_JOINING_BASE_CLASS
public:

	enum {
		POINT,
		CIRCLE,
		RECT,
	};

	//----------------------------------------------------------------//
					VEXOParticleEmitter	();
					~VEXOParticleEmitter	() override;

	// The most particles a batch or a surge can leave alive: the system's
	// reserve, or no bound without a system (nothing is emitted then).
	uint32_t		GetParticleReserve	() const;
	// A batch size drawn from the emission range, no more than the reserve.
	uint32_t		GetRandomEmission	();
	// A location and velocity in the emitter's own space; the location is
	// drawn first.
	void			GetRandomParticle	( TQVec3D& loc, TQVec3D& velocity );
	bool			IsDone				() override { return false; }
	void			SetRect				( float x0, float y0, float x1, float y1 );
	void			SetSystem			( VEXOParticleSystem* system );
	// Queues count particles for the next node update, the queue no longer
	// than the reserve.
	void			Surge				( uint32_t count );


protected:
	void			OnNodeUpdate		() override;

	uint32_t				mShape = POINT;
	float					mRect [ 4 ] = {};		// x min, x max, y min, y max
	TQVec2D					mRadiusRange;
	uint32_t				mEmissionRange [ 2 ] = { 1, 1 };
	TQVec2D					mAngleRange;
	TQVec2D					mMagnitudeRange;
	uint32_t				mEmission = 0;
	VEXOParticleSystem*		mSystem = nullptr;
};
