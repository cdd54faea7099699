// VEXOParticleDistanceEmitter: batches spaced along the path travelled.
#include "scene/VEXOParticleDistanceEmitter.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQDist.h"
#include "scene/VEXOParticleRandom.h"
#include "scene/VEXOParticleSystem.h"

#include <cmath>

VEXO_LUA_FACTORY ( VEXOParticleDistanceEmitter, VEXOParticleEmitter ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOParticleDistanceEmitter::Reset >( "reset" ),
		SetRange < &VEXOParticleDistanceEmitter::mDistanceRange >( "setDistance" ),
	};
};

//----------------------------------------------------------------//
// Queued surges are never emitted here: the batches come from travel alone.
// Each batch is centred on the point where it fell (mPrevLoc), not on the
// emitter's current place, and mPrevLoc is left where the next will fall.
void VEXOParticleDistanceEmitter::OnNodeUpdate () {

	VEXOTransform::OnNodeUpdate ();

	if ( !this->mSystem ) {
		this->mReset = true;
		return;
	}

	const TQAffine3D& worldMtx = this->GetLocalToWorldMtx ();
	TQVec3D loc;
	loc.Init ( worldMtx.m [ 9 ], worldMtx.m [ 10 ], worldMtx.m [ 11 ]);
	float dist = TQDist::VecToVec ( loc, this->mPrevLoc );

	if ( this->mReset ) {
		this->mEmitDistance = VEXOParticleRandom::Range ( this->mDistanceRange.mX, this->mDistanceRange.mY );
		this->mPrevLoc = loc;
		this->mReset = false;
		return;
	}

	if (( this->mEmitDistance <= 0.0f ) || ( dist < this->mEmitDistance )) return;

	TQVec3D n;
	n.Init ( loc.mX - this->mPrevLoc.mX, loc.mY - this->mPrevLoc.mY, loc.mZ - this->mPrevLoc.mZ );
	float length = sqrtf (( n.mX * n.mX ) + ( n.mY * n.mY ) + ( n.mZ * n.mZ ));
	if ( length != 0.0f ) {
		n.Init ( n.mX / length, n.mY / length, n.mZ / length );
	}

	// The emitter's local y axis along the direction of travel, then the
	// emitter's own transform.
	TQAffine3D travelMtx;
	travelMtx.Ident ();
	travelMtx.m [ 0 ] = n.mY;
	travelMtx.m [ 1 ] = -n.mX;
	travelMtx.m [ 3 ] = n.mX;
	travelMtx.m [ 4 ] = n.mY;
	TQAffine3D mtx;
	mtx.Multiply ( travelMtx, worldMtx );

	do {
		uint32_t count = this->GetRandomEmission ();
		for ( uint32_t i = 0; i < count; ++i ) {
			TQVec3D particleLoc;
			TQVec3D velocity;
			this->GetRandomParticle ( particleLoc, velocity );
			mtx.Transform ( particleLoc );
			mtx.TransformVec ( velocity );
			this->mSystem->PushParticle (
				particleLoc.mX + this->mPrevLoc.mX - loc.mX,
				particleLoc.mY + this->mPrevLoc.mY - loc.mY,
				velocity.mX,
				velocity.mY
			);
		}
		this->mPrevLoc.Init (
			this->mPrevLoc.mX + ( n.mX * this->mEmitDistance ),
			this->mPrevLoc.mY + ( n.mY * this->mEmitDistance ),
			this->mPrevLoc.mZ + ( n.mZ * this->mEmitDistance )
		);
		// Far from the anchor a short distance no longer changes the float:
		// stop rather than loop for ever.
		float remaining = dist - this->mEmitDistance;
		if ( !( remaining < dist )) break;
		dist = remaining;
		this->mEmitDistance = VEXOParticleRandom::Range ( this->mDistanceRange.mX, this->mDistanceRange.mY );
	} while (( this->mEmitDistance > 0.0f ) && ( dist >= this->mEmitDistance ));
}

//----------------------------------------------------------------//
void VEXOParticleDistanceEmitter::OnUpdate ( float step ) {

	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
VEXOParticleDistanceEmitter::VEXOParticleDistanceEmitter () {

	LuaBinding::SetType ( this );
	this->mPrevLoc.Init ( 0.0f, 0.0f, 0.0f );
	this->mDistanceRange.Init ( 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOParticleDistanceEmitter::~VEXOParticleDistanceEmitter () {
}
