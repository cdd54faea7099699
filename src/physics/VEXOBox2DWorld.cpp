// VEXOBox2DWorld: the step, the destroy queues, the library's destruction
// reports and the world's settings in script units.
#include "physics/VEXOBox2DWorld.h"

#include "core/VEXOLog.h"
#include "physics/VEXOBox2DArbiter.h"
#include "physics/VEXOBox2DBody.h"
#include "physics/VEXOBox2DFixture.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

//----------------------------------------------------------------//
int32 ToIterations ( uint32_t count ) {
	return ( int32 )std::min < uint32_t >( count, INT32_MAX );
}

} // namespace

//================================================================//
// VEXOBox2DWorld
//================================================================//

//----------------------------------------------------------------//
VEXOBox2DBody* VEXOBox2DWorld::AddBody ( uint32_t type, float x, float y, lua_State* L ) {

	if ( this->IsLocked ( L )) return nullptr;
	if ( type > VEXOBox2DBody::DYNAMIC ) {
		// No body of that type can exist.
		VEXOLog ( L, VEXOBox2DBody_MissingInstance );
		return nullptr;
	}

	b2BodyDef definition;
	definition.type = ( b2BodyType )type;
	definition.position.Set ( x * this->mUnitsToMeters, y * this->mUnitsToMeters );

	VEXOBox2DBody* body = new VEXOBox2DBody ();
	body->SetBody ( this->mWorld->CreateBody ( &definition ));
	this->Adopt ( *body );
	// The library never reports a static body awake, so its first place
	// would otherwise never reach its node.
	body->ScheduleUpdate ();
	return body;
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::Adopt ( VEXOBox2DWorldItem& item ) {

	item.mWorld = this;
	this->LuaRetain ( &item );
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::Drain ( VEXOBox2DWorldItem*& queue ) {

	while ( VEXOBox2DWorldItem* item = queue ) {
		queue = item->mNextDestroy;
		item->mNextDestroy = nullptr;
		// An item the library already destroyed with its body was released then.
		if ( item->mWorld ) {
			item->Destroy ();
			item->mWorld = nullptr;
			this->LuaRelease ( item );
		}
		item->Release ();
	}
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::DrawDebug () {
	// The world has no debug shapes to draw yet; a layer showing it draws none.
}

//----------------------------------------------------------------//
// Fixtures go before bodies, so a fixture queued along with its body is
// destroyed by its own Destroy and the body finds nothing left of it. Items
// queued by handlers during the drain of their own queue go in the same
// pass; those queued into a queue already drained wait for the next flush.
void VEXOBox2DWorld::FlushDestroyQueues () {

	if ( this->mLock ) return;

	// A handler called while the library destroys may drop every other hold on this world.
	this->Retain ();
	this->mLock = true;
	this->Drain ( this->mFixtureQueue );
	this->Drain ( this->mBodyQueue );
	this->mLock = false;
	this->Release ();
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DWorld::GetGravity () const {

	b2Vec2 gravity = this->mWorld->GetGravity ();
	TQVec2D result;
	result.Init ( gravity.x / this->mUnitsToMeters, gravity.y / this->mUnitsToMeters );
	return result;
}

//----------------------------------------------------------------//
bool VEXOBox2DWorld::IsLocked ( lua_State* L ) {

	if ( this->mLock || this->mWorld->IsLocked ()) {
		VEXOLog ( L, VEXOBox2DWorld_IsLocked );
		return true;
	}
	return false;
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::OnUpdate ( float step ) {

	this->mLock = true;
	this->mWorld->Step ( step, ToIterations ( this->mVelocityIterations ), ToIterations ( this->mPositionIterations ));
	this->mLock = false;

	this->FlushDestroyQueues ();

	for ( b2Body* body = this->mWorld->GetBodyList (); body; body = body->GetNext ()) {
		if ( body->IsAwake () && body->IsEnabled ()) {
			VEXOBox2DBody::FromPhysics ( body )->ScheduleUpdate ();
		}
	}
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::SayGoodbye ( b2Fixture* physicsFixture ) {

	VEXOBox2DFixture* fixture = VEXOBox2DFixture::FromPhysics ( physicsFixture );
	if ( fixture && fixture->HasFixture ()) {
		fixture->SetFixture ( nullptr );
		fixture->mWorld = nullptr;
		this->LuaRelease ( fixture );
	}
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::SayGoodbye ( b2Joint* ) {
	// This world makes no joints, so the library never reports one.
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::Schedule ( VEXOBox2DWorldItem*& queue, VEXOBox2DWorldItem& item ) {

	if ( !item.mDestroyScheduled ) {
		item.mDestroyScheduled = true;
		item.Retain ();
		item.mNextDestroy = queue;
		queue = &item;
	}
	this->FlushDestroyQueues ();
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::ScheduleDestruction ( VEXOBox2DBody& body ) {
	this->Schedule ( this->mBodyQueue, body );
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::ScheduleDestruction ( VEXOBox2DFixture& fixture ) {
	this->Schedule ( this->mFixtureQueue, fixture );
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::SetGravity ( float x, float y ) {
	this->mWorld->SetGravity ( b2Vec2 ( x * this->mUnitsToMeters, y * this->mUnitsToMeters ));
}

//----------------------------------------------------------------//
void VEXOBox2DWorld::SetIterations ( uint32_t velocityIterations, uint32_t positionIterations ) {

	this->mVelocityIterations = velocityIterations;
	this->mPositionIterations = positionIterations;
}

//----------------------------------------------------------------//
bool VEXOBox2DWorld::SetUnitsToMeters ( float factor, lua_State* L ) {

	// Every conversion back to units divides by the factor.
	if ( !( factor > 0.0f ) || !std::isfinite ( factor )) {
		VEXOLog ( L, VEXOBox2DWorld_InvalidUnitsToMeters_F, ( double )factor );
		return false;
	}
	this->mUnitsToMeters = factor;
	return true;
}

//----------------------------------------------------------------//
VEXOBox2DWorld::VEXOBox2DWorld () {

	this->SetType < VEXOBox2DWorld, VEXOAction >( this );

	this->mArbiter = new VEXOBox2DArbiter ();
	this->mArbiter->SetWorld ( this );
	this->LuaRetain ( this->mArbiter );

	this->mWorld = std::make_unique < b2World >( b2Vec2 ( 0.0f, 0.0f ));
	this->mWorld->SetContactListener ( this->mArbiter );
	this->mWorld->SetDestructionListener ( this );
	this->mWorld->SetAllowSleeping ( true );
}

//----------------------------------------------------------------//
VEXOBox2DWorld::~VEXOBox2DWorld () {

	// No handler runs while the world comes apart.
	this->mWorld->SetContactListener ( nullptr );

	while ( b2Body* physicsBody = this->mWorld->GetBodyList ()) {
		VEXOBox2DBody* body = VEXOBox2DBody::FromPhysics ( physicsBody );
		this->mWorld->DestroyBody ( physicsBody );
		body->SetBody ( nullptr );
		body->mWorld = nullptr;
		this->LuaRelease ( body );
	}

	// Whatever is still queued was destroyed above; only the queues' holds remain.
	this->Drain ( this->mFixtureQueue );
	this->Drain ( this->mBodyQueue );

	this->mArbiter->SetWorld ( nullptr );
	this->LuaRelease ( this->mArbiter );
	this->mWorld.reset ();
}
