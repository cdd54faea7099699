// VEXOBox2DArbiter: contact phases handed to the fixtures' handlers.
#include "physics/VEXOBox2DArbiter.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"
#include "physics/VEXOBox2DFixture.h"
#include "physics/VEXOBox2DWorld.h"

#include <box2d/b2_contact.h>

#include <algorithm>

namespace {

//----------------------------------------------------------------//
// The world normal of a touching contact's manifold, from A to B, as the
// library's world manifold computes it, without the contact points: the
// arbiter reports only the normal, for every contact of every step.
b2Vec2 WorldNormalOf ( b2Contact& contact ) {

	const b2Manifold& manifold = *contact.GetManifold ();
	const b2Transform& transformA = contact.GetFixtureA ()->GetBody ()->GetTransform ();
	const b2Transform& transformB = contact.GetFixtureB ()->GetBody ()->GetTransform ();

	switch ( manifold.type ) {
		case b2Manifold::e_circles: {
			b2Vec2 pointA = b2Mul ( transformA, manifold.localPoint );
			b2Vec2 pointB = b2Mul ( transformB, manifold.points [ 0 ].localPoint );
			b2Vec2 normal ( 1.0f, 0.0f );
			if ( b2DistanceSquared ( pointA, pointB ) > b2_epsilon * b2_epsilon ) {
				normal = pointB - pointA;
				normal.Normalize ();
			}
			return normal;
		}
		case b2Manifold::e_faceA:
			return b2Mul ( transformA.q, manifold.localNormal );
		default:
			return -b2Mul ( transformB.q, manifold.localNormal );
	}
}

} // namespace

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
		Method < &VEXOBox2DArbiter::GetContactNormal >( "getContactNormal" ),
		Method < &VEXOBox2DArbiter::GetNormalImpulse >( "getNormalImpulse" ),
		Method < &VEXOBox2DArbiter::GetTangentImpulse >( "getTangentImpulse" ),
		Handler ( "new", VEXOAlertNewIsUnsupported ),
		Method < &VEXOBox2DArbiter::SetContactEnabled >( "setContactEnabled", false ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DArbiter
//================================================================//

//----------------------------------------------------------------//
void VEXOBox2DArbiter::BeginContact ( b2Contact* contact ) {

	this->mNormalImpulse = 0.0f;
	this->mTangentImpulse = 0.0f;
	this->Report ( BEGIN, *contact );
}

//----------------------------------------------------------------//
void VEXOBox2DArbiter::EndContact ( b2Contact* contact ) {
	this->Report ( END, *contact );
}

//----------------------------------------------------------------//
float VEXOBox2DArbiter::GetNormalImpulse () const {
	return this->mNormalImpulse / ( this->mWorld ? this->mWorld->GetUnitsToMeters () : 1.0f );
}

//----------------------------------------------------------------//
float VEXOBox2DArbiter::GetTangentImpulse () const {
	return this->mTangentImpulse / ( this->mWorld ? this->mWorld->GetUnitsToMeters () : 1.0f );
}

//----------------------------------------------------------------//
void VEXOBox2DArbiter::PostSolve ( b2Contact* contact, const b2ContactImpulse* impulse ) {

	// The library reports only touching contacts, which have points.
	int32 manifoldPoints = contact->GetManifold ()->pointCount;
	if ( manifoldPoints > 0 ) {
		b2Vec2 normal = WorldNormalOf ( *contact );
		this->mContactNormal.Init ( normal.x, normal.y );
	}

	int32 points = std::min ( manifoldPoints, impulse->count );
	this->mNormalImpulse = 0.0f;
	this->mTangentImpulse = 0.0f;
	for ( int32 i = 0; i < points; ++i ) {
		this->mNormalImpulse += impulse->normalImpulses [ i ];
		this->mTangentImpulse += impulse->tangentImpulses [ i ];
	}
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

	// Most worlds handle few phases, or none: their contacts end here.
	if ( !( phase & this->mHandledPhases )) return;

	VEXOBox2DFixture* fixtureA = VEXOBox2DFixture::FromPhysics ( contact.GetFixtureA ());
	VEXOBox2DFixture* fixtureB = VEXOBox2DFixture::FromPhysics ( contact.GetFixtureB ());
	if ( !( fixtureA && fixtureB )) return;

	// A handler's call into the library may report another contact first.
	b2Contact* outer = this->mContact;
	this->mContact = &contact;
	fixtureA->HandleCollision ( phase, *fixtureB, *this );
	fixtureB->HandleCollision ( phase, *fixtureA, *this );
	this->mContact = outer;
}

//----------------------------------------------------------------//
void VEXOBox2DArbiter::SetContactEnabled ( bool enabled ) {

	if ( this->mContact ) {
		this->mContact->SetEnabled ( enabled );
	}
}

//----------------------------------------------------------------//
VEXOBox2DArbiter::VEXOBox2DArbiter () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBox2DArbiter::~VEXOBox2DArbiter () {
}
