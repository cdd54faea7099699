// The engine's build of the physics library, without the engine: worlds
// carry their own sleep parameters, chains hold what lands on them whichever
// way they were drawn, and a dynamic body without mass still falls.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <vector>

namespace {

// Drives b2World directly in fixed steps of a sixtieth of a second and checks when bodies fall
// asleep, where they come to rest and what they weigh. Each test builds its worlds on the stack,
// so no state passes from one test or case to the next. Tests that need motion fill a world
// through AddBox, set its sleep or gravity options before the first step, then step it in a plain
// loop or through TimeToFallAsleep.
const float STEP = 1.0f / 60.0f;

//----------------------------------------------------------------//
b2Body* AddBox ( b2World& world, b2BodyType type, float x, float y, float halfSize, float density ) {

	b2BodyDef definition;
	definition.type = type;
	definition.position.Set ( x, y );
	b2Body* body = world.CreateBody ( &definition );
	// CreateFixture clones the shape, so a local one is enough. A halfSize of 0.5 gives a box of 1
	// by 1, which weighs 1 at density 1.
	b2PolygonShape box;
	box.SetAsBox ( halfSize, halfSize );
	body->CreateFixture ( &box, density );
	return body;
}

//----------------------------------------------------------------//
// Steps until the body sleeps; the time it took, or -1 within the limit.
float TimeToFallAsleep ( b2World& world, b2Body& body, float limit ) {

	// Time starts at one step because the check follows the step: a body asleep after the first
	// gives 1/60. A result above 0 therefore means that it slept.
	for ( float time = STEP; time <= limit; time += STEP ) {
		world.Step ( STEP, 8, 3 );
		if ( !body.IsAwake ()) return time;
	}
	return -1.0f;
}

} // namespace

//----------------------------------------------------------------//
TEST ( Box2DPatchTest, NewWorldsSleepLikeThePublishedLibrary ) {

	b2World world ( b2Vec2 ( 0.0f, 0.0f ));
	EXPECT_FLOAT_EQ ( world.GetTimeToSleep (), b2_timeToSleep );
	EXPECT_FLOAT_EQ ( world.GetLinearSleepTolerance (), b2_linearSleepTolerance );
	EXPECT_FLOAT_EQ ( world.GetAngularSleepTolerance (), b2_angularSleepTolerance );
	// 2 degrees in radians, written out so that a change to the library's constant itself shows up
	// too.
	EXPECT_NEAR ( world.GetAngularSleepTolerance (), 0.0349066f, 1e-7f );
}

//----------------------------------------------------------------//
// A body alone without gravity rests from the start: it sleeps once it has
// rested for the world's time to sleep, and a drift within the tolerance
// counts as resting.
TEST ( Box2DPatchTest, ABodyRestingAloneSleepsAfterTheWorldsTimeToSleep ) {

	// Expected is in seconds; a negative value stands for a body still awake at the limit.
	struct Case { const char* what; float timeToSleep, linearTolerance, speed, expected; };
	const Case cases [] = {
		{ "the default half second", 0.5f, 0.01f, 0.0f, 0.5f },
		{ "two seconds", 2.0f, 0.01f, 0.0f, 2.0f },
		{ "no time at all: the first step", 0.0f, 0.01f, 0.0f, STEP },
		{ "a drift under the tolerance", 1.0f, 0.01f, 0.005f, 1.0f },
		{ "a drift over the tolerance never sleeps", 1.0f, 0.001f, 0.005f, -1.0f },
		{ "tolerance 0 lets only a body at rest sleep", 0.5f, 0.0f, 0.0f, 0.5f },
	};
	for ( const Case& c : cases ) {
		b2World world ( b2Vec2 ( 0.0f, 0.0f ));
		world.SetTimeToSleep ( c.timeToSleep );
		world.SetLinearSleepTolerance ( c.linearTolerance );
		b2Body* body = AddBox ( world, b2_dynamicBody, 0.0f, 0.0f, 0.5f, 1.0f );
		// Without damping the drift keeps its 0.005 m/s, so it cannot decay below the tolerance of
		// 0.001 and let the body sleep after all.
		body->SetLinearDamping ( 0.0f );
		body->SetLinearVelocity ( b2Vec2 ( c.speed, 0.0f ));

		float slept = TimeToFallAsleep ( world, *body, 3.0f );
		if ( c.expected < 0.0f ) {
			EXPECT_LT ( slept, 0.0f ) << c.what;
		}
		else {
			EXPECT_NEAR ( slept, c.expected, STEP * 1.5f ) << c.what;
		}
	}
}

//----------------------------------------------------------------//
TEST ( Box2DPatchTest, SpinningFasterThanTheAngularToleranceKeepsABodyAwake ) {

	for ( float degrees : { 2.0f, 10.0f }) {
		b2World world ( b2Vec2 ( 0.0f, 0.0f ));
		world.SetAngularSleepTolerance ( degrees * b2_pi / 180.0f );
		b2Body* body = AddBox ( world, b2_dynamicBody, 0.0f, 0.0f, 0.5f, 1.0f );
		// 5 degrees per second lies between the two tolerances: over 2, so the body stays awake,
		// and under 10, so it sleeps.
		body->SetAngularVelocity ( 5.0f * b2_pi / 180.0f );
		float slept = TimeToFallAsleep ( world, *body, 2.0f );
		EXPECT_EQ ( slept > 0.0f, degrees > 5.0f ) << degrees;
	}
}

//----------------------------------------------------------------//
TEST ( Box2DPatchTest, ABodyWithoutAutoSleepKeepsItsIslandAwake ) {

	b2World world ( b2Vec2 ( 0.0f, -10.0f ));
	// The ground's top is at y = 5, so the boxes start out touching it and each other and form one
	// island.
	AddBox ( world, b2_staticBody, 0.0f, 0.0f, 5.0f, 0.0f );
	b2Body* lower = AddBox ( world, b2_dynamicBody, 0.0f, 5.5f, 0.5f, 1.0f );
	b2Body* upper = AddBox ( world, b2_dynamicBody, 0.0f, 6.5f, 0.5f, 1.0f );
	upper->SetSleepingAllowed ( false );

	// The library puts an island to sleep as a whole. 300 steps are 5 seconds, ten times the
	// default time to sleep, so the lower box would be asleep by now if it were alone.
	for ( int i = 0; i < 300; ++i ) {
		world.Step ( STEP, 8, 3 );
	}
	EXPECT_TRUE ( lower->IsAwake ());
	EXPECT_TRUE ( upper->IsAwake ());
}

//----------------------------------------------------------------//
TEST ( Box2DPatchTest, ABoxLandsOnAChainDrawnInEitherDirection ) {

	for ( bool reversed : { false, true }) {
		b2World world ( b2Vec2 ( 0.0f, -10.0f ));
		std::vector < b2Vec2 > points = { b2Vec2 ( -10.0f, 0.0f ), b2Vec2 ( 0.0f, 0.0f ), b2Vec2 ( 10.0f, 0.0f )};
		if ( reversed ) {
			// The order of the points decides which way a one-sided edge faces, so the two runs
			// cover both sides.
			points.assign ( points.rbegin (), points.rend ());
		}
		b2BodyDef groundDefinition;
		b2Body* ground = world.CreateBody ( &groundDefinition );
		b2ChainShape chain;
		chain.CreateChain ( points.data (), ( int32 )points.size (), points.front (), points.back ());
		ground->CreateFixture ( &chain, 0.0f );

		// x = 3 is on the second segment, clear of the joint at 0. A box that fell through would
		// be near y = -43 after 3 seconds instead of resting at its half size, 0.5.
		b2Body* box = AddBox ( world, b2_dynamicBody, 3.0f, 2.0f, 0.5f, 1.0f );
		for ( int i = 0; i < 180; ++i ) {
			world.Step ( STEP, 8, 3 );
		}
		EXPECT_NEAR ( box->GetPosition ().y, 0.5f, 0.05f ) << ( reversed ? "right to left" : "left to right" );
	}
}

//----------------------------------------------------------------//
// Density 0 is a fixture's default: the body still weighs 1 and falls, and
// pushes what it lands on.
TEST ( Box2DPatchTest, ADynamicBodyWithoutMassWeighsOneAndFalls ) {

	b2World world ( b2Vec2 ( 0.0f, -10.0f ));
	b2Body* body = AddBox ( world, b2_dynamicBody, 0.0f, 10.0f, 0.5f, 0.0f );
	EXPECT_FLOAT_EQ ( body->GetMass (), 1.0f );
	// The reset adds up the fixtures again, and their sum is 0 here, so the mass of 1 has to be
	// put back.
	body->ResetMassData ();
	EXPECT_FLOAT_EQ ( body->GetMass (), 1.0f );

	b2BodyDef bare;
	bare.type = b2_dynamicBody;
	EXPECT_FLOAT_EQ ( world.CreateBody ( &bare )->GetMass (), 1.0f );

	b2Body* below = AddBox ( world, b2_dynamicBody, 0.0f, 8.0f, 0.5f, 0.0f );
	// Without gravity this box moves only if the falling one pushes it. The gap between them is 1
	// m, crossed in under half of the 60 steps.
	below->SetGravityScale ( 0.0f );
	for ( int i = 0; i < 60; ++i ) {
		world.Step ( STEP, 8, 3 );
	}
	EXPECT_LT ( below->GetPosition ().y, 8.0f );
	// On a lower box that had not moved, the upper one would rest at 8 + 0.5 + 0.5 = 9.
	EXPECT_LT ( body->GetPosition ().y, 9.0f );

	b2BodyDef fixed;
	EXPECT_FLOAT_EQ ( world.CreateBody ( &fixed )->GetMass (), 0.0f );
}
