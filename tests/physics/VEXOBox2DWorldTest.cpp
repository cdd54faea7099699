// Physics worlds: stepping as an action, the unit conversion, destruction
// held back while the world is locked, the locked-world refusals and the
// per-world sleep parameters in script units.
#include "PhysicsFixture.h"

#include "physics/VEXOBox2DArbiter.h"

#include <cmath>
#include <limits>

namespace {

// Counted in the log after refused calls, so the text must stay the message the engine writes for
// them.
const char* const LOCKED = "BOX2D ERROR: Attempt to perform illegal operation during collision update";

} // namespace

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, AWorldStepsOnlyWhileStarted ) {

	this->mWorld->SetGravity ( 0.0f, -10.0f, nullptr );
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC, 0.0f, 5.0f );
	// Gravity is already set, so a step that reached the library here would move the body.
	for ( int i = 0; i < 10; ++i ) {
		this->Step ( STEP );
	}
	EXPECT_FLOAT_EQ ( body->GetPosition ().mY, 5.0f );
	// Elements 9 and 10 of the matrix hold the x and y of the position.
	EXPECT_FLOAT_EQ ( body->GetLocalToWorldMtx ().m [ 10 ], 5.0f ) << "placed by the node pass all the same";

	this->mWorld->Start ();
	this->Step ( STEP );
	// The action's first visit takes no time.
	EXPECT_FLOAT_EQ ( body->GetPosition ().mY, 5.0f );
	this->Step ( STEP );
	// One step from rest: the velocity becomes -10 h first and that new velocity moves the body,
	// so it falls 10 h^2 at once. Moving before accelerating would leave it at 5.
	EXPECT_FLOAT_EQ ( body->GetPosition ().mY, 5.0f - 10.0f * STEP * STEP );
	EXPECT_FLOAT_EQ ( body->GetLocalToWorldMtx ().m [ 10 ], body->GetPosition ().mY );

	this->mWorld->Stop ();
	this->Step ( STEP );
	EXPECT_FLOAT_EQ ( body->GetPosition ().mY, 5.0f - 10.0f * STEP * STEP );
}

//----------------------------------------------------------------//
// The library integrates v += h g, then x += h v: after n steps a body has
// fallen h^2 g n (n + 1) / 2, the same in units whatever the factor.
TEST_F ( PhysicsFixture, FreeFallIsTheSameInUnitsAtEveryFactor ) {

	// The factors are powers of two, so scaling by them adds no rounding of its own to the
	// comparisons.
	for ( float unitsToMeters : { 1.0f, 2.0f, 0.5f }) {
		VEXOBox2DWorld* world = this->Make < VEXOBox2DWorld >();
		ASSERT_TRUE ( world->SetUnitsToMeters ( unitsToMeters, nullptr ));
		world->SetGravity ( 0.0f, -10.0f, nullptr );
		// The library works in metres: at factor 2 a gravity of -10 units is stored as -20, and
		// the getter divides it back to -10.
		EXPECT_FLOAT_EQ ( world->GetPhysicsWorld ().GetGravity ().y, -10.0f * unitsToMeters );
		EXPECT_FLOAT_EQ ( world->GetGravity ().mY, -10.0f );

		VEXOBox2DBody* body = world->AddBody ( VEXOBox2DBody::DYNAMIC, 10.0f, 4.0f, nullptr );
		EXPECT_FLOAT_EQ ( body->GetBody ()->GetPosition ().x, 10.0f * unitsToMeters );
		EXPECT_FLOAT_EQ ( body->GetBody ()->GetPosition ().y, 4.0f * unitsToMeters );

		world->Start ();
		// Uses up the action's first visit, which takes no time, so that all 30 steps of the loop
		// count.
		this->Step ( STEP );
		const int steps = 30;
		for ( int i = 0; i < steps; ++i ) {
			this->Step ( STEP );
		}
		world->Stop ();

		// Step k moves the body by k h^2 g, and 1 + 2 + ... + 30 is 30 * 31 / 2 = 465. The fall is
		// thus 4650 h^2 units, with no factor in it.
		float fallen = 10.0f * STEP * STEP * steps * ( steps + 1 ) * 0.5f;
		EXPECT_NEAR ( body->GetPosition ().mX, 10.0f, 1e-4f ) << unitsToMeters;
		EXPECT_NEAR ( body->GetPosition ().mY, 4.0f - fallen, 1e-4f ) << unitsToMeters;
		EXPECT_NEAR ( body->GetLinearVelocity ().mY, -10.0f * STEP * steps, 1e-4f ) << unitsToMeters;
		EXPECT_FLOAT_EQ ( body->GetLocalToWorldMtx ().m [ 9 ], body->GetPosition ().mX );
		EXPECT_FLOAT_EQ ( body->GetLocalToWorldMtx ().m [ 10 ], body->GetPosition ().mY );
	}
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, ANewFactorChangesWhatLaterCallsReadButConvertsNothingStored ) {

	this->mWorld->SetGravity ( 0.0f, -10.0f, nullptr );
	// Stored as 2 m at the factor of 1. Read back at a factor of 2, the same 2 m are 1 unit, and
	// the gravity of -10 reads as -5.
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC, 2.0f, 0.0f );
	ASSERT_TRUE ( this->mWorld->SetUnitsToMeters ( 2.0f, nullptr ));
	EXPECT_FLOAT_EQ ( body->GetPosition ().mX, 1.0f );
	EXPECT_FLOAT_EQ ( this->mWorld->GetGravity ().mY, -5.0f );
	// The body follows its world's factor, even one set after the body was made.
	EXPECT_FLOAT_EQ ( body->GetUnitsToMeters (), 2.0f );

	// NaN and infinity need a check of their own: NaN compares false with everything, so a test
	// for zero or less lets it through, and infinity is above zero.
	const float refused [] = { 0.0f, -1.0f, std::nanf ( "" ), std::numeric_limits < float >::infinity ()};
	for ( float factor : refused ) {
		EXPECT_FALSE ( this->mWorld->SetUnitsToMeters ( factor, nullptr )) << factor;
		EXPECT_FLOAT_EQ ( this->mWorld->GetUnitsToMeters (), 2.0f ) << factor;
	}
	// One message for each refused factor.
	EXPECT_EQ ( this->CountInLog ( "Units-to-meters factor" ), 4 );
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, ANewWorldHasTheDefaultSettings ) {

	EXPECT_FLOAT_EQ ( this->mWorld->GetGravity ().mX, 0.0f );
	EXPECT_FLOAT_EQ ( this->mWorld->GetGravity ().mY, 0.0f );
	EXPECT_FLOAT_EQ ( this->mWorld->GetUnitsToMeters (), 1.0f );
	EXPECT_EQ ( this->mWorld->GetDebugDrawFlags (), 19u );
	EXPECT_TRUE ( this->mWorld->GetPhysicsWorld ().GetAllowSleeping ());
	// With this on, the library drops the applied forces after each step, so a lasting force has
	// to be applied again every step.
	EXPECT_TRUE ( this->mWorld->GetPhysicsWorld ().GetAutoClearForces ());
	EXPECT_FALSE ( this->mWorld->IsDone ());
	EXPECT_EQ ( this->mWorld->GetArbiter ().GetWorld (), this->mWorld );
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, DestroyOutsideALockIsAtOnceAndTakesTheFixturesAlong ) {

	// The test's own holds keep both objects alive after the world lets go, so they can still be
	// asked about their state.
	VEXOBox2DBody* body = this->Hold ( this->AddBody ( VEXOBox2DBody::DYNAMIC ));
	VEXOBox2DFixture* fixture = this->Hold ( body->AddCircle ( 0.0f, 0.0f, 1.0f, nullptr ));
	ASSERT_TRUE ( fixture );
	EXPECT_EQ ( fixture->GetBody (), body );
	// The node pass lets go of the body it was queued with.
	this->mNodeMgr->Update ();
	// The test's hold and the world's. Without the node pass above, the body's count would include
	// the node queue's hold too.
	EXPECT_EQ ( body->GetRefCount (), 2u );
	EXPECT_EQ ( fixture->GetRefCount (), 2u );

	// The world is not locked, so the destruction is done before this call returns.
	this->mWorld->ScheduleDestruction ( *body );
	EXPECT_FALSE ( body->HasBody ());
	EXPECT_FALSE ( body->GetWorld ());
	EXPECT_FALSE ( fixture->HasFixture ());
	EXPECT_FALSE ( fixture->GetWorld ());
	EXPECT_FALSE ( fixture->GetBody ());
	EXPECT_EQ ( this->mWorld->GetPhysicsWorld ().GetBodyCount (), 0 );
	// The world's holds are gone, each once.
	EXPECT_EQ ( body->GetRefCount (), 1u );
	EXPECT_EQ ( fixture->GetRefCount (), 1u );
	// Without a world the factor falls back to 1.
	EXPECT_FLOAT_EQ ( body->GetUnitsToMeters (), 1.0f );

	// Again, and on the orphaned fixture: nothing left to do.
	fixture->Destroy ();
	body->Destroy ();
	// A second release on behalf of the world would have eaten into the test's own hold.
	EXPECT_EQ ( body->GetRefCount (), 1u );
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, DestroyWhileLockedWaitsAndQueuesOnce ) {

	VEXOBox2DBody* body = this->Hold ( this->AddBody ( VEXOBox2DBody::DYNAMIC ));
	VEXOBox2DFixture* fixture = this->Hold ( body->AddRect ( -1.0f, -1.0f, 1.0f, 1.0f, 0.0f, nullptr ));
	// Never queued itself: it can only go along with its body.
	VEXOBox2DFixture* other = this->Hold ( body->AddCircle ( 0.0f, 0.0f, 1.0f, nullptr ));
	this->mNodeMgr->Update ();

	this->mWorld->RunLocked ([ & ]() {
		this->mWorld->ScheduleDestruction ( *fixture );
		// Queuing the fixture again must add no hold: the count below would be 4 if it did, and
		// the flush would have one entry too many.
		this->mWorld->ScheduleDestruction ( *fixture );
		// The fixture now has two ways to go, by its own entry and with its body, yet the world's
		// hold on it may be released only once.
		this->mWorld->ScheduleDestruction ( *body );
		EXPECT_TRUE ( fixture->HasFixture ());
		EXPECT_TRUE ( body->HasBody ());
		EXPECT_TRUE ( fixture->IsDestroyScheduled ());
		// The test's, the world's and the queue's.
		EXPECT_EQ ( fixture->GetRefCount (), 3u );
	});
	// The queue is flushed by the time RunLocked returns; no step is needed.
	EXPECT_FALSE ( body->HasBody ());
	EXPECT_FALSE ( fixture->HasFixture ());
	EXPECT_FALSE ( other->HasFixture ());
	EXPECT_EQ ( body->GetRefCount (), 1u );
	EXPECT_EQ ( fixture->GetRefCount (), 1u );
	EXPECT_EQ ( other->GetRefCount (), 1u );
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, ADeletedWorldLeavesItsObjectsWithoutWorldOrInstance ) {

	VEXOBox2DWorld* world = new VEXOBox2DWorld ();
	// The test holds the world by hand, so that the Release below is the one that deletes it.
	world->Retain ();
	VEXOBox2DBody* body = this->Hold ( world->AddBody ( VEXOBox2DBody::STATIC, 0.0f, 0.0f, nullptr ));
	VEXOBox2DFixture* fixture = this->Hold ( body->AddCircle ( 0.0f, 0.0f, 1.0f, nullptr ));
	// Clears the node queue's hold on the body, which would otherwise show in the final count.
	this->mNodeMgr->Update ();
	world->Release ();

	EXPECT_FALSE ( body->HasBody ());
	EXPECT_FALSE ( body->GetWorld ());
	EXPECT_FALSE ( fixture->HasFixture ());
	EXPECT_FALSE ( fixture->GetWorld ());
	EXPECT_EQ ( body->GetRefCount (), 1u );
	EXPECT_EQ ( fixture->GetRefCount (), 1u );
}

//----------------------------------------------------------------//
// What the library would assert on is refused, with a message each time.
TEST_F ( PhysicsFixture, ALockedWorldRefusesToMakeOrChangeBodies ) {

	// Placed away from the origin, so that a SetTransform to 0, 0 that got through would show in
	// the position.
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC, 1.0f, 2.0f );
	this->TakeLog ();

	this->mWorld->RunLocked ([ & ]() {
		// The calls that make something return null when refused and the setters return false;
		// EXPECT_FALSE takes both.
		EXPECT_FALSE ( this->AddBody ( VEXOBox2DBody::DYNAMIC ));
		EXPECT_FALSE ( body->AddCircle ( 0.0f, 0.0f, 1.0f, nullptr ));
		EXPECT_FALSE ( body->AddRect ( 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, nullptr ));
		EXPECT_FALSE ( body->SetActive ( false, nullptr ));
		EXPECT_FALSE ( body->SetMassData ( 5.0f, 1.0f, 0.0f, 0.0f, nullptr ));
		EXPECT_FALSE ( body->SetTransform ( 0.0f, 0.0f, 0.0f, nullptr ));
		EXPECT_FALSE ( body->SetBodyType ( VEXOBox2DBody::STATIC, nullptr ));
	});
	// Seven calls, one message each; the log was emptied before the lock.
	EXPECT_EQ ( this->CountInLog ( LOCKED ), 7 );
	EXPECT_EQ ( this->mWorld->GetPhysicsWorld ().GetBodyCount (), 1 );
	EXPECT_EQ ( body->GetBody ()->GetFixtureList (), nullptr );
	EXPECT_TRUE ( body->IsActive ());
	// The library gives a dynamic body without fixtures a mass of 1 kg; the refused call asked for
	// 5.
	EXPECT_FLOAT_EQ ( body->GetMass (), 1.0f );
	EXPECT_FLOAT_EQ ( body->GetPosition ().mY, 2.0f );
	EXPECT_EQ ( body->GetBody ()->GetType (), b2_dynamicBody );
}

//----------------------------------------------------------------//
TEST_F ( PhysicsFixture, SleepParametersReadInUnitsAndDegrees ) {

	// The factor is still 1 here, so the linear tolerance reads the same in units as in metres per
	// second.
	EXPECT_FLOAT_EQ ( this->mWorld->GetTimeToSleep (), 0.5f );
	EXPECT_FLOAT_EQ ( this->mWorld->GetLinearSleepTolerance (), 0.01f );
	EXPECT_NEAR ( this->mWorld->GetAngularSleepTolerance (), 2.0f, 1e-4f );

	this->mWorld->SetAngularSleepTolerance ( 10.0f );
	EXPECT_NEAR ( this->mWorld->GetAngularSleepTolerance (), 10.0f, 1e-4f );
	// The library keeps radians: 10 degrees are about 0.1745.
	EXPECT_NEAR ( this->mWorld->GetPhysicsWorld ().GetAngularSleepTolerance (), 10.0f * 0.017453292f, 1e-7f );

	ASSERT_TRUE ( this->mWorld->SetUnitsToMeters ( 2.0f, nullptr ));
	// Set after the factor, so it is converted with it: 0.01 units become 0.02 m in the library.
	ASSERT_TRUE ( this->mWorld->SetLinearSleepTolerance ( 0.01f, nullptr ));
	EXPECT_FLOAT_EQ ( this->mWorld->GetPhysicsWorld ().GetLinearSleepTolerance (), 0.02f );
	EXPECT_FLOAT_EQ ( this->mWorld->GetLinearSleepTolerance (), 0.01f );

	// Zero is a valid time and reaches the library as it is.
	this->mWorld->SetTimeToSleep ( 0.0f );
	EXPECT_FLOAT_EQ ( this->mWorld->GetPhysicsWorld ().GetTimeToSleep (), 0.0f );
}

//----------------------------------------------------------------//
// Asleep, a body is not scheduled after the steps, and its matrix keeps the
// place it fell asleep in.
TEST_F ( PhysicsFixture, ARestingBodySleepsOnTheWorldsTimeAndIsNoLongerUpdated ) {

	// Half the default of 0.5 s, so the number of steps counted below tells whether the world's
	// own time is used.
	this->mWorld->SetTimeToSleep ( 0.25f );
	VEXOBox2DBody* body = this->AddBody ( VEXOBox2DBody::DYNAMIC, 3.0f, 0.0f );
	// A new world has no gravity, so the circle is at rest without any ground under it.
	body->AddCircle ( 0.0f, 0.0f, 1.0f, nullptr );
	this->mWorld->Start ();

	int steps = 0;
	// The limit makes a body that never falls asleep fail the count below instead of hanging the
	// test.
	while ( body->IsAwake () && steps < 60 ) {
		this->Step ( STEP );
		++steps;
	}
	// The first step takes no time; then about 15 steps of rest.
	EXPECT_NEAR ( steps, 16, 1 );

	// Goes straight to the library, which does not wake a body for a new transform. The body is
	// now at 7 there, while its matrix still says 3.
	body->GetBody ()->SetTransform ( b2Vec2 ( 7.0f, 0.0f ), 0.0f );
	// Had the body been scheduled after this step, the matrix would have picked up the 7.
	this->Step ( STEP );
	EXPECT_FLOAT_EQ ( body->GetLocalToWorldMtx ().m [ 9 ], 3.0f );
}
