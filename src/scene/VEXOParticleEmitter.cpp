// VEXOParticleEmitter: shapes, random draws and the emission queue.
#include "scene/VEXOParticleEmitter.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQFloat.h"
#include "scene/VEXOParticleRandom.h"
#include "scene/VEXOParticleSystem.h"

#include <algorithm>

namespace {

//----------------------------------------------------------------//
// The angle is drawn before the length.
void PolarDraw ( const TQVec2D& angleRange, const TQVec2D& lengthRange, TQVec3D& vec ) {

	float angle = VEXOParticleRandom::Range ( angleRange.mX, angleRange.mY ) * TQFloat::DEG_TO_RAD;
	float length = VEXOParticleRandom::Range ( lengthRange.mX, lengthRange.mY );
	vec.Init ( length * TQFloat::Cos ( angle ), length * TQFloat::Sin ( angle ), 0.0f );
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_BASE ( VEXOParticleEmitter, VEXOTransform, VEXOAction ) {

	//----------------------------------------------------------------//
	// emitter:setAngle ( min, max )
	static int _setAngle ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleEmitter, "UNN" )
		self->mAngleRange.Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 360.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// emitter:setEmission ( min [, max ] )
	static int _setEmission ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleEmitter, "UN" )
		uint32_t min = state.GetValue < uint32_t >( 2, 1 );
		uint32_t max = state.GetValue < uint32_t >( 3, min );
		// Kept as asked, for a system reserved anew: each batch is capped.
		VEXOLogMgr::CapCount ( std::max ( min, max ), self->GetParticleReserve (), VEXOParticleSystem_CountCapped_DD, L );
		self->mEmissionRange [ 0 ] = min;
		self->mEmissionRange [ 1 ] = max;
		return 0;
	}

	//----------------------------------------------------------------//
	// emitter:setRadius ( radius ) or emitter:setRadius ( min, max )
	static int _setRadius ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleEmitter, "UN" )
		self->mShape = CIRCLE;
		if ( state.IsType ( 3, LUA_TNUMBER )) {
			self->mRadiusRange.Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ));
		}
		else {
			self->mRadiusRange.Init ( 0.0f, state.GetValue < float >( 2, 0.0f ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// emitter:surge ( [ total ] )
	// The batch size is drawn even when total is given, which keeps the random
	// sequence the same either way.
	static int _surge ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleEmitter, "U" )
		uint32_t drawn = self->GetRandomEmission ();
		self->Surge ( VEXOLogMgr::CapCount ( state.GetValue < uint32_t >( 2, drawn ), self->GetParticleReserve (), VEXOParticleSystem_CountCapped_DD, L ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setAngle", _setAngle ),
		Handler ( "setEmission", _setEmission ),
		SetRange < &VEXOParticleEmitter::mMagnitudeRange >( "setMagnitude" ),
		Handler ( "setRadius", _setRadius ),
		Method < &VEXOParticleEmitter::SetRect >( "setRect" ),
		Method < &VEXOParticleEmitter::SetSystem >( "setSystem" ),
		Handler ( "surge", _surge ),
	};
};

//================================================================//
// VEXOParticleEmitter
//================================================================//

//----------------------------------------------------------------//
uint32_t VEXOParticleEmitter::GetParticleReserve () const {
	return this->mSystem ? this->mSystem->GetParticleReserve () : 0xffffffffu;
}

//----------------------------------------------------------------//
// Truncated, so max itself is reached only through floating-point error.
// The system may have been given a smaller reserve since the range was set.
uint32_t VEXOParticleEmitter::GetRandomEmission () {

	float count = VEXOParticleRandom::Range (( float )this->mEmissionRange [ 0 ], ( float )this->mEmissionRange [ 1 ]);
	return std::min ( VEXOConvert::ToUnsigned < uint32_t >( count ), this->GetParticleReserve ());
}

//----------------------------------------------------------------//
void VEXOParticleEmitter::GetRandomParticle ( TQVec3D& loc, TQVec3D& velocity ) {

	switch ( this->mShape ) {
		case CIRCLE: {
			TQVec2D fullCircle;
			fullCircle.Init ( 0.0f, 360.0f );
			PolarDraw ( fullCircle, this->mRadiusRange, loc );
			break;
		}
		case RECT: {
			float x = VEXOParticleRandom::Range ( this->mRect [ 0 ], this->mRect [ 1 ]);
			float y = VEXOParticleRandom::Range ( this->mRect [ 2 ], this->mRect [ 3 ]);
			loc.Init ( x, y, 0.0f );
			break;
		}
		default:
			loc.Init ( 0.0f, 0.0f, 0.0f );
			break;
	}
	PolarDraw ( this->mAngleRange, this->mMagnitudeRange, velocity );
}

//----------------------------------------------------------------//
// Without a system the queue is dropped.
void VEXOParticleEmitter::OnNodeUpdate () {

	VEXOTransform::OnNodeUpdate ();

	if ( this->mSystem ) {
		const TQAffine3D& mtx = this->GetLocalToWorldMtx ();
		uint32_t count = std::min ( this->mEmission, this->GetParticleReserve ());
		for ( uint32_t i = 0; i < count; ++i ) {
			TQVec3D loc;
			TQVec3D velocity;
			this->GetRandomParticle ( loc, velocity );
			mtx.Transform ( loc );
			mtx.TransformVec ( velocity );
			this->mSystem->PushParticle ( loc.mX, loc.mY, velocity.mX, velocity.mY );
		}
	}
	this->mEmission = 0;
}

//----------------------------------------------------------------//
// The corners in either order.
void VEXOParticleEmitter::SetRect ( float x0, float y0, float x1, float y1 ) {

	this->mShape = RECT;
	this->mRect [ 0 ] = std::min ( x0, x1 );
	this->mRect [ 1 ] = std::max ( x0, x1 );
	this->mRect [ 2 ] = std::min ( y0, y1 );
	this->mRect [ 3 ] = std::max ( y0, y1 );
}

//----------------------------------------------------------------//
void VEXOParticleEmitter::SetSystem ( VEXOParticleSystem* system ) {
	this->LuaReplace ( this->mSystem, system );
}

//----------------------------------------------------------------//
void VEXOParticleEmitter::Surge ( uint32_t count ) {

	// Saturates: a queue that wrapped would lose the batches before it. Past
	// the reserve every push would recycle a particle of the same queue.
	uint32_t queued = ( count > 0xffffffffu - this->mEmission ) ? 0xffffffffu : this->mEmission + count;
	this->mEmission = std::min ( queued, this->GetParticleReserve ());
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
VEXOParticleEmitter::VEXOParticleEmitter () {

	LuaBinding::SetType ( this );
	this->mRadiusRange.Init ( 0.0f, 0.0f );
	this->mAngleRange.Init ( 0.0f, 360.0f );
	this->mMagnitudeRange.Init ( 0.0f, 1.0f );
}

//----------------------------------------------------------------//
VEXOParticleEmitter::~VEXOParticleEmitter () {

	this->LuaRelease ( this->mSystem );
}
