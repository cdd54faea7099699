// VEXOParticleForce: force shapes and their Lua set-up.
#include "scene/VEXOParticleForce.h"

#include "core/VEXOLuaBinding.h"

#include <cmath>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOParticleForce, VEXOTransform ) {

	//----------------------------------------------------------------//
	// force:initAttractor ( radius, magnitude ), force:initBasin ( radius, magnitude )
	template < uint32_t SHAPE >
	static int _initPull ( lua_State* L ) {
		// One template serves both pulls: the shape is fixed at compile time, and Eval reads the
		// same radius and magnitude fields for either.
		VEXO_LUA_SETUP ( VEXOParticleForce, "UNN" )
		self->mShape = SHAPE;
		self->mRadius = state.GetValue < float >( 2, 0.0f );
		self->mPull = state.GetValue < float >( 3, 0.0f );
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// force:initLinear ( x, y )
	static int _initLinear ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleForce, "UNN" )
		self->mShape = LINEAR;
		// The vector is in the force's own space. Eval works from mWorldVec, so the new value has
		// no effect until the scheduled update has run OnNodeUpdate.
		self->mVec.mX = state.GetValue < float >( 2, 0.0f );
		self->mVec.mY = state.GetValue < float >( 3, 0.0f );
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// force:initRadial ( magnitude )
	static int _initRadial ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleForce, "UN" )
		self->mShape = RADIAL;
		// A radial force leaves mRadius alone: its strength is the same at every distance.
		self->mPull = state.GetValue < float >( 2, 0.0f );
		self->ScheduleUpdate ();
		return 0;
	}

	// The shapes are not listed because scripts choose one through the init method they call.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( FORCE ),
		VEXO_CONST ( GRAVITY ),
		VEXO_CONST ( OFFSET ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "initAttractor", _initPull < ATTRACTOR > ),
		Handler ( "initBasin", _initPull < BASIN > ),
		Handler ( "initLinear", _initLinear ),
		Handler ( "initRadial", _initRadial ),
		Set < &VEXOParticleForce::mType >( "setType", GRAVITY ).Signature ( "UN" ),
	};
};

//================================================================//
// VEXOParticleForce
//================================================================//

//----------------------------------------------------------------//
// A zero radius turns an attractor off (k is infinite or not a number) and
// makes a basin infinite; a FORCE on a massless particle is infinite too.
void VEXOParticleForce::Eval ( const TQVec3D& loc, float mass, TQVec3D& acceleration, TQVec3D& offset ) const {

	TQVec3D d;
	// The vector runs from the particle to the force, so a positive magnitude pulls the particle
	// in and a negative one pushes it away.
	d.Init ( this->mWorldLoc.mX - loc.mX, this->mWorldLoc.mY - loc.mY, this->mWorldLoc.mZ - loc.mZ );
	float length = sqrtf (( d.mX * d.mX ) + ( d.mY * d.mY ) + ( d.mZ * d.mZ ));
	TQVec3D n = d;
	// A particle exactly on the force has no direction. Its vector stays zero, which avoids a
	// division by zero.
	if ( length != 0.0f ) {
		n.Init ( d.mX / length, d.mY / length, d.mZ / length );
	}

	TQVec3D force;
	force.Init ( 0.0f, 0.0f, 0.0f );

	switch ( this->mShape ) {
		case ATTRACTOR: {
			float k = length / this->mRadius;
			// The pull fades with the square of the remaining distance. With radius 100 and
			// magnitude 8, a particle 50 away has k = 0.5 and gets 8 * 0.5 * 0.5 = 2; at the rim
			// it gets 0.
			if ( k <= 1.0f ) {
				float pull = this->mPull * ( 1.0f - k ) * ( 1.0f - k );
				force.Init ( n.mX * pull, n.mY * pull, 0.0f );
			}
			break;
		}
		case BASIN: {
			float k = length / this->mRadius;
			// The reverse of the attractor: the pull grows with distance and has no outer limit.
			// It equals the magnitude at the radius and is four times that at twice the radius.
			float pull = this->mPull * k * k;
			force.Init ( n.mX * pull, n.mY * pull, 0.0f );
			break;
		}
		case LINEAR:
			force = this->mWorldVec;
			break;
		case RADIAL:
			force.Init ( n.mX * this->mPull, n.mY * this->mPull, n.mZ * this->mPull );
			break;
		default:
			break;
	}

	// Each case adds to what the caller passed in, so several forces can be evaluated into the
	// same sums. The mass matters to FORCE alone.
	switch ( this->mType ) {
		case FORCE:
			acceleration.Init ( acceleration.mX + ( force.mX / mass ), acceleration.mY + ( force.mY / mass ), acceleration.mZ + ( force.mZ / mass ));
			break;
		case GRAVITY:
			acceleration.Init ( acceleration.mX + force.mX, acceleration.mY + force.mY, acceleration.mZ + force.mZ );
			break;
		case OFFSET:
			offset.Init ( offset.mX + force.mX, offset.mY + force.mY, offset.mZ + force.mZ );
			break;
		default:
			break;
	}
}

//----------------------------------------------------------------//
void VEXOParticleForce::OnNodeUpdate () {

	VEXOTransform::OnNodeUpdate ();

	const TQAffine3D& mtx = this->GetLocalToWorldMtx ();
	// Elements 9 to 11 of the matrix hold its translation, which is the force's place in the
	// world.
	this->mWorldLoc.Init ( mtx.m [ 9 ], mtx.m [ 10 ], mtx.m [ 11 ]);
	// Transform a copy: turning mVec itself would apply the matrix again at every update.
	this->mWorldVec = this->mVec;
	mtx.TransformVec ( this->mWorldVec );
}

//----------------------------------------------------------------//
VEXOParticleForce::VEXOParticleForce () {

	LuaBinding::SetType ( this );
	// With the default linear shape, a zero vector makes a force that has not been set up add
	// nothing.
	this->mVec.Init ( 0.0f, 0.0f, 0.0f );
	this->mWorldLoc.Init ( 0.0f, 0.0f, 0.0f );
	this->mWorldVec.Init ( 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOParticleForce::~VEXOParticleForce () {
}
