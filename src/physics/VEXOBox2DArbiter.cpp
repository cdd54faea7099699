// VEXOBox2DArbiter: contact phases handed to the fixtures' handlers.
#include "physics/VEXOBox2DArbiter.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "physics/VEXOBox2DFixture.h"

#include <box2d/b2_contact.h>

//================================================================//
// Lua
//================================================================//

// Only worlds make arbiters.
VEXO_LUA_FACTORY ( VEXOBox2DArbiter, VEXOLuaObject ) {

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( ALL ),
		VEXO_CONST ( BEGIN ),
		VEXO_CONST ( END ),
		VEXO_CONST ( POST_SOLVE ),
		VEXO_CONST ( PRE_SOLVE ),
	};

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "new", VEXOAlertNewIsUnsupported ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "new", VEXOAlertNewIsUnsupported ),
	};
};

//================================================================//
// VEXOBox2DArbiter
//================================================================//

//----------------------------------------------------------------//
void VEXOBox2DArbiter::BeginContact ( b2Contact* contact ) {
	this->Report ( BEGIN, *contact );
}

//----------------------------------------------------------------//
void VEXOBox2DArbiter::EndContact ( b2Contact* contact ) {
	this->Report ( END, *contact );
}

//----------------------------------------------------------------//
void VEXOBox2DArbiter::PostSolve ( b2Contact* contact, const b2ContactImpulse* ) {
	this->Report ( POST_SOLVE, *contact );
}

//----------------------------------------------------------------//
void VEXOBox2DArbiter::PreSolve ( b2Contact* contact, const b2Manifold* ) {
	this->Report ( PRE_SOLVE, *contact );
}

//----------------------------------------------------------------//
// Both engine fixtures stay alive through the two handlers: the world
// retains them, and destruction asked for by a handler waits for the flush.
void VEXOBox2DArbiter::Report ( uint32_t phase, b2Contact& contact ) {

	VEXOBox2DFixture* fixtureA = VEXOBox2DFixture::FromPhysics ( contact.GetFixtureA ());
	VEXOBox2DFixture* fixtureB = VEXOBox2DFixture::FromPhysics ( contact.GetFixtureB ());
	if ( !( fixtureA && fixtureB )) return;

	fixtureA->HandleCollision ( phase, *fixtureB, *this );
	fixtureB->HandleCollision ( phase, *fixtureA, *this );
}

//----------------------------------------------------------------//
VEXOBox2DArbiter::VEXOBox2DArbiter () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBox2DArbiter::~VEXOBox2DArbiter () {
}
