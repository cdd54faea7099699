// VEXOBox2DArbiter: contact phases handed to the fixtures' handlers.
#include "physics/VEXOBox2DArbiter.h"

#include "physics/VEXOBox2DFixture.h"

#include <box2d/b2_contact.h>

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

	this->SetType < VEXOBox2DArbiter, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOBox2DArbiter::~VEXOBox2DArbiter () {
}
