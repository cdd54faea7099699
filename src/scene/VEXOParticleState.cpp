// VEXOParticleState: entering, stepping and handing over particles, and the
// state's Lua set-up.
#include "scene/VEXOParticleState.h"

#include "core/VEXOLuaBinding.h"
#include "scene/VEXOParticleForce.h"
#include "scene/VEXOParticlePlugin.h"
#include "scene/VEXOParticleRandom.h"
#include "scene/VEXOParticleScript.h"
#include "scene/VEXOParticleSystem.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOParticleState, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// state:clearForces ()
	static int _clearForces ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleState, "U" )
		for ( VEXOParticleForce* force : self->mForces ) {
			// Each push retained its force once, so a force pushed twice is in the list twice and
			// is released twice.
			self->LuaRelease ( force );
		}
		self->mForces.clear ();
		return 0;
	}

	//----------------------------------------------------------------//
	// state:pushForce ( force )
	static int _pushForce ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleState, "UU" )
		VEXOParticleForce* force = state.GetLuaObject < VEXOParticleForce >( 2, true );
		if ( force ) {
			// The list holds plain pointers; this retain is what keeps the force alive until
			// clearForces or the destructor releases it.
			self->LuaRetain ( force );
			self->mForces.push_back ( force );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// state:setNext ( [ state ] )
	static int _setNext ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleState, "U" )
		VEXOParticleState* next = nullptr;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, next )) return 0;
		// Set without LuaRetain, unlike the scripts, forces and plug-in, so states that lead to
		// each other in a loop do not hold each other through it. ProcessParticle tests the
		// pointer for null before use.
		self->mNextState = next;
		return 0;
	}

	//----------------------------------------------------------------//
	// state:setPlugin ( [ plugin ] )
	static int _setPlugin ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleState, "U" )
		VEXOParticlePlugin* plugin = nullptr;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, plugin )) return 0;
		self->ReplaceMember ( self->mPlugin, plugin );
		return 0;
	}

	//----------------------------------------------------------------//
	// state:setInitScript ( [ script ] ), state:setRenderScript ( [ script ] )
	// Compiled at assignment: from then on the script's program is fixed.
	template < VEXOParticleScript* VEXOParticleState::*SCRIPT >
	static int _setScript ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleState, "U" )
		VEXOParticleScript* script = nullptr;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, script )) return 0;
		if ( script ) {
			// Run does nothing without byte code, so the script has to be compiled before a
			// particle can reach it. A script shared by several states is compiled at its first
			// assignment.
			script->Compile ();
		}
		self->ReplaceMember ( self->*SCRIPT, script );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "clearForces", _clearForces ),
		Handler ( "pushForce", _pushForce ),
		Set < &VEXOParticleState::mDamping >( "setDamping" ),
		Handler ( "setInitScript", _setScript < &VEXOParticleState::mInit > ),
		SetRange < &VEXOParticleState::mMassRange >( "setMass" ),
		Handler ( "setNext", _setNext ),
		Handler ( "setPlugin", _setPlugin ),
		Handler ( "setRenderScript", _setScript < &VEXOParticleState::mRender > ),
		SetRange < &VEXOParticleState::mTermRange >( "setTerm" ),
	};
};

//================================================================//
// VEXOParticleState
//================================================================//

//----------------------------------------------------------------//
void VEXOParticleState::GatherForces ( TQVec3D& loc, TQVec3D& velocity, float mass, float step ) {

	TQVec3D acceleration;
	acceleration.Init ( 0.0f, 0.0f, 0.0f );
	TQVec3D offset;
	offset.Init ( 0.0f, 0.0f, 0.0f );

	// The same two sums are handed to each force in turn: acceleration changes the velocity for
	// good, offset moves the particle during this step only.
	for ( const VEXOParticleForce* force : this->mForces ) {
		force->Eval ( loc, mass, acceleration, offset );
	}

	velocity.mX += acceleration.mX * step;
	velocity.mY += acceleration.mY * step;

	// A damping of 2 over a step of 0.1 keeps 0.8 of the velocity. The clamp stops a large damping
	// or a long step from reversing the motion, and a negative damping from speeding it up.
	float damping = 1.0f - ( this->mDamping * step );
	damping = damping < 0.0f ? 0.0f : ( damping > 1.0f ? 1.0f : damping );
	velocity.mX *= damping;
	velocity.mY *= damping;

	// Uses the velocity already updated and damped above; moving the particle first would give
	// different paths. The offset is neither damped nor stored.
	loc.mX += ( velocity.mX + offset.mX ) * step;
	loc.mY += ( velocity.mY + offset.mY ) * step;
}

//----------------------------------------------------------------//
// A plug-in that needs more registers than the system reserved would write
// into the next particle or past the pool: it is skipped.
VEXOParticlePlugin* VEXOParticleState::GetPlugin ( const VEXOParticleSystem& system ) const {

	if ( !this->mPlugin ) return nullptr;
	// Widened to 64 bits so that adding the four core registers cannot wrap around. A plug-in with
	// 6 registers needs a particle size of at least 10.
	return (( uint64_t )this->mPlugin->GetSize () + 4 <= system.GetParticleSize ()) ? this->mPlugin : nullptr;
}

//----------------------------------------------------------------//
// The term is drawn before the mass, which fixes the order of random draws.
void VEXOParticleState::InitParticle ( VEXOParticleSystem& system, VEXOParticle& particle ) {

	// The script runs before the plug-in, so the plug-in can build on what it wrote or overwrite
	// it. No register is cleared here, so position and velocity carry over from the state before.
	if ( this->mInit ) {
		this->mInit->Run ( system, particle, 0.0f, 0.0f );
	}
	VEXOParticlePlugin* plugin = this->GetPlugin ( system );
	if ( plugin ) {
		plugin->OnInit ( particle.mData, particle.mData + 4 );
	}
	particle.mAge = 0.0f;
	particle.mTerm = VEXOParticleRandom::Range ( this->mTermRange.mX, this->mTermRange.mY );
	particle.mMass = VEXOParticleRandom::Range ( this->mMassRange.mX, this->mMassRange.mY );
	particle.mState = this;
}

//----------------------------------------------------------------//
void VEXOParticleState::ProcessParticle ( VEXOParticleSystem& system, VEXOParticle& particle, float step ) {

	float* reg = particle.mData;

	float age = particle.mAge;
	// The age stops at the term, so t1 ends at exactly 1 and does not overshoot: age 0.95 with a
	// step of 0.1 and a term of 1 gives 1. Time left over is not passed on to the next state.
	particle.mAge = ( age + step < particle.mTerm ) ? age + step : particle.mTerm;

	TQVec3D loc;
	loc.Init ( reg [ 0 ], reg [ 1 ], 0.0f );
	TQVec3D velocity;
	velocity.Init ( reg [ 2 ], reg [ 3 ], 0.0f );
	this->GatherForces ( loc, velocity, particle.mMass, step );
	// Written back before rendering, so the render script and the plug-in see the moved particle.
	reg [ 0 ] = loc.mX;
	reg [ 1 ] = loc.mY;
	reg [ 2 ] = velocity.mX;
	reg [ 3 ] = velocity.mY;

	// A term of 0 counts as 1, so scripts and plug-ins never see 0 / 0.
	float term = ( particle.mTerm != 0.0f ) ? particle.mTerm : 1.0f;
	// With a term of 0 both times are 0, and the particle leaves the state at the end of this very
	// step.
	float t0 = age / term;
	float t1 = particle.mAge / term;

	if ( this->mRender ) {
		this->mRender->Run ( system, particle, t0, t1 );
	}
	VEXOParticlePlugin* plugin = this->GetPlugin ( system );
	if ( plugin ) {
		VXHParticleSprite sprite;
		if ( plugin->OnRender ( reg, reg + 4, &sprite, t0, t1, term )) {
			system.PushSprite ( sprite );
		}
	}

	// Checked after rendering, so the last step is still drawn. The negated test also ends a
	// particle whose term is NaN.
	if ( !( particle.mAge < particle.mTerm )) {
		VEXOParticleState* next = this->mNextState.Get ();
		if ( next ) {
			// The next state sets the particle up now but first moves and renders it on a later
			// step.
			next->InitParticle ( system, particle );
		}
		else {
			particle.mState = nullptr;
		}
	}
}

//----------------------------------------------------------------//
template < typename TYPE >
void VEXOParticleState::ReplaceMember ( TYPE*& member, TYPE* object ) {

	if ( member == object ) return;
	// The new object is retained and stored before the old one is released, so the member does not
	// point at a released object in between.
	this->LuaRetain ( object );
	TYPE* old = member;
	member = object;
	this->LuaRelease ( old );
}

//----------------------------------------------------------------//
VEXOParticleState::VEXOParticleState () {

	LuaBinding::SetType ( this );
	// Equal ends draw no random number, so a state left at its defaults does not disturb the
	// sequence.
	this->mMassRange.Init ( 1.0f, 1.0f );
	this->mTermRange.Init ( 1.0f, 1.0f );
}

//----------------------------------------------------------------//
VEXOParticleState::~VEXOParticleState () {

	// Balances the retains of pushForce and ReplaceMember; mNextState was not retained and so is
	// not released.
	for ( VEXOParticleForce* force : this->mForces ) {
		this->LuaRelease ( force );
	}
	this->LuaRelease ( this->mInit );
	this->LuaRelease ( this->mRender );
	this->LuaRelease ( this->mPlugin );
}
