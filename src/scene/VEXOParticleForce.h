// VEXOParticleForce: a placeable force field that particle states list: an
// attractor, a basin, a constant (linear) force or a radial force, applied as
// a force over mass, as an acceleration or as a direct offset. It is a
// transform, so its place and direction follow the scene graph.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaVec3D.h"
#include "sim/VEXOTransform.h"

class VEXOParticleForce : public VEXOTransform {
	VEXO_LUA_CLASS
public:

	enum {
		ATTRACTOR,
		BASIN,
		LINEAR,
		RADIAL,
	};

	enum {
		FORCE,
		GRAVITY,
		OFFSET,
	};

	//----------------------------------------------------------------//
					VEXOParticleForce	();
					~VEXOParticleForce	() override;

	// Adds this force's contribution at the location to the acceleration or
	// to the offset sum.
	void			Eval				( const TQVec3D& loc, float mass, TQVec3D& acceleration, TQVec3D& offset ) const;

protected:
	void			OnNodeUpdate		() override;

private:
	uint32_t		mShape = LINEAR;
	uint32_t		mType = GRAVITY;
	TQVec3D			mVec;
	TQVec3D			mWorldLoc;
	TQVec3D			mWorldVec;
	float			mRadius = 0.0f;
	float			mPull = 0.0f;
};
