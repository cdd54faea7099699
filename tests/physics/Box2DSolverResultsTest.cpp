// The physics library's solver, bit for bit: the engine's build of it is
// tuned for speed (cached rotations in the position solver, the time of
// impact pass looking only at contacts that can have one), and every scene
// must still end exactly where the library's own code took it. Each case
// hashes the bits of every body's end state; the figures are what the
// library gave before any of the tuning, and a change to them means the
// physics changed, not just its speed.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cstdint>
#include <cstring>

namespace {

const float STEP = 1.0f / 60.0f;

//================================================================//
// StateHash
//================================================================//
// FNV-1a over the bits of the values it is given.
class StateHash {
public:

	uint64_t	mValue = 14695981039346656037ull;

	//----------------------------------------------------------------//
	void Add ( uint32_t bits ) {
		for ( int i = 0; i < 4; ++i ) {
			this->mValue = ( this->mValue ^ (( bits >> ( 8 * i )) & 0xff )) * 1099511628211ull;
		}
	}

	//----------------------------------------------------------------//
	void Add ( float value ) {
		uint32_t bits;
		memcpy ( &bits, &value, sizeof ( bits ));
		this->Add ( bits );
	}

	//----------------------------------------------------------------//
	void Add ( const b2Body& body ) {
		this->Add ( body.GetPosition ().x );
		this->Add ( body.GetPosition ().y );
		this->Add ( body.GetAngle ());
		this->Add ( body.GetLinearVelocity ().x );
		this->Add ( body.GetLinearVelocity ().y );
		this->Add ( body.GetAngularVelocity ());
		this->Add (( uint32_t )(( body.IsAwake () ? 1 : 0 ) | ( body.IsBullet () ? 2 : 0 )));
	}
};

//================================================================//
// Meddler
//================================================================//
// A listener that switches bullets on and off and disables contacts in the
// middle of the step, the time of impact pass included, as a game's
// collision handlers may.
class Meddler : public b2ContactListener {
public:

	int		mCalls = 0;

	//----------------------------------------------------------------//
	void BeginContact ( b2Contact* contact ) override {
		if ( ++this->mCalls % 53 == 0 ) {
			contact->GetFixtureB ()->GetBody ()->SetBullet ( false );
		}
	}

	//----------------------------------------------------------------//
	void PreSolve ( b2Contact* contact, const b2Manifold* ) override {
		++this->mCalls;
		b2Body* bodyA = contact->GetFixtureA ()->GetBody ();
		if ( this->mCalls % 97 == 0 ) {
			bodyA->SetBullet ( !bodyA->IsBullet ());
		}
		if ( this->mCalls % 131 == 0 ) {
			contact->SetEnabled ( false );
		}
		if ( this->mCalls % 211 == 0 ) {
			contact->GetFixtureB ()->GetBody ()->SetBullet ( true );
		}
	}
};

//----------------------------------------------------------------//
b2Body* AddBody ( b2World& world, b2BodyType type, float x, float y, const b2Shape& shape, float density ) {

	b2BodyDef definition;
	definition.type = type;
	definition.position.Set ( x, y );
	b2Body* body = world.CreateBody ( &definition );
	body->CreateFixture ( &shape, density );
	return body;
}

//----------------------------------------------------------------//
uint64_t Run ( b2World& world, int steps, int velocityIterations, int positionIterations ) {

	for ( int i = 0; i < steps; ++i ) {
		world.Step ( STEP, velocityIterations, positionIterations );
	}
	StateHash hash;
	for ( const b2Body* body = world.GetBodyList (); body; body = body->GetNext ()) {
		hash.Add ( *body );
	}
	hash.Add (( uint32_t )world.GetContactCount ());
	return hash.mValue;
}

//----------------------------------------------------------------//
// bench/physics.cpp's scenes: 1,000 boxes in rows, 1 m apart and centred on
// x = 0, on a ground edge or a static box.
struct BoxRows {
	bool	mGroundIsEdge;
	float	mHalfSize;
	int		mColumns;
	float	mFirstRowY;
	float	mRowSpacing;
	bool	mSleep;
	int		mSteps;
};

// Touching boxes on an edge, never sleeping; boxes dropped onto a static box,
// falling asleep.
const BoxRows STACK = { true, 0.5f, 40, 0.5f, 1.0f, false, 60 };
const BoxRows POUR = { false, 0.4f, 50, 1.0f, 1.5f, true, 200 };

//----------------------------------------------------------------//
uint64_t RunBoxRows ( const BoxRows& scene ) {

	b2World world ( b2Vec2 ( 0.0f, -10.0f ));
	world.SetAllowSleeping ( scene.mSleep );
	if ( scene.mGroundIsEdge ) {
		b2EdgeShape edge;
		edge.SetTwoSided ( b2Vec2 ( -40.0f, 0.0f ), b2Vec2 ( 40.0f, 0.0f ));
		AddBody ( world, b2_staticBody, 0.0f, 0.0f, edge, 0.0f );
	}
	else {
		b2PolygonShape ground;
		ground.SetAsBox ( 40.0f, 0.5f, b2Vec2 ( 0.0f, -0.5f ), 0.0f );
		AddBody ( world, b2_staticBody, 0.0f, 0.0f, ground, 0.0f );
	}
	b2PolygonShape box;
	box.SetAsBox ( scene.mHalfSize, scene.mHalfSize );
	for ( int i = 0; i < 1000; ++i ) {
		float column = ( float )( i % scene.mColumns ) - 0.5f * ( float )( scene.mColumns - 1 );
		AddBody ( world, b2_dynamicBody, column, scene.mFirstRowY + scene.mRowSpacing * ( float )( i / scene.mColumns ), box, 1.0f );
	}
	return Run ( world, scene.mSteps, 10, 10 );
}

//----------------------------------------------------------------//
// A bit of everything the solver and the time of impact pass treat apart:
// boxes and balls in a pile between chain walls, bullets and fast bodies
// fired into it, a sensor, a spinning kinematic paddle, a hanging chain of
// revolute joints, sleeping, and the meddling listener.
uint64_t RunMixed () {

	b2World world ( b2Vec2 ( 0.0f, -10.0f ));
	Meddler meddler;
	world.SetContactListener ( &meddler );

	b2BodyDef groundDefinition;
	b2Body* ground = world.CreateBody ( &groundDefinition );
	b2PolygonShape floor;
	floor.SetAsBox ( 30.0f, 0.5f, b2Vec2 ( 0.0f, -0.5f ), 0.0f );
	ground->CreateFixture ( &floor, 0.0f );
	const b2Vec2 walls [] = { b2Vec2 ( -30.0f, 0.0f ), b2Vec2 ( -30.0f, 20.0f ), b2Vec2 ( -25.0f, 5.0f ), b2Vec2 ( 25.0f, 5.0f ), b2Vec2 ( 30.0f, 20.0f )};
	b2ChainShape chain;
	chain.CreateChain ( walls, 5, walls [ 0 ], walls [ 4 ]);
	ground->CreateFixture ( &chain, 0.0f );
	b2CircleShape sensorShape;
	sensorShape.m_radius = 3.0f;
	sensorShape.m_p.Set ( 10.0f, 3.0f );
	b2FixtureDef sensor;
	sensor.shape = &sensorShape;
	sensor.isSensor = true;
	ground->CreateFixture ( &sensor );

	b2PolygonShape box;
	box.SetAsBox ( 0.5f, 0.5f );
	b2CircleShape ball;
	ball.m_radius = 0.4f;
	for ( int i = 0; i < 300; ++i ) {
		b2Body* body = AddBody ( world, b2_dynamicBody, -10.0f + ( float )( i % 20 ) * 1.01f, 0.5f + ( float )( i / 20 ) * 1.05f,
			i % 3 == 0 ? ( const b2Shape& )ball : box, i % 3 == 0 ? 2.0f : 1.0f );
		body->SetTransform ( body->GetPosition (), 0.01f * ( float )( i % 7 ));
	}

	b2CircleShape pellet;
	pellet.m_radius = 0.1f;
	for ( int i = 0; i < 8; ++i ) {
		b2Body* body = AddBody ( world, b2_dynamicBody, -28.0f + ( float )i * 0.3f, 3.0f + ( float )i, pellet, 5.0f );
		body->SetBullet ( i % 2 == 0 );
		body->SetLinearVelocity ( b2Vec2 ( 150.0f + 10.0f * ( float )i, -5.0f ));
	}

	b2PolygonShape paddleShape;
	paddleShape.SetAsBox ( 3.0f, 0.2f );
	AddBody ( world, b2_kinematicBody, 15.0f, 2.0f, paddleShape, 0.0f )->SetAngularVelocity ( 3.0f );

	b2PolygonShape link;
	link.SetAsBox ( 0.4f, 0.1f );
	b2Body* previous = ground;
	for ( int i = 0; i < 10; ++i ) {
		b2Body* body = AddBody ( world, b2_dynamicBody, 20.0f + ( float )i * 0.8f, 15.0f, link, 1.0f );
		b2RevoluteJointDef joint;
		joint.Initialize ( previous, body, b2Vec2 ( 19.6f + ( float )i * 0.8f, 15.0f ));
		world.CreateJoint ( &joint );
		previous = body;
	}

	// A small fast bullet every hundred steps.
	b2PolygonShape shot;
	shot.SetAsBox ( 0.05f, 0.05f );
	for ( int round = 0; round < 4; ++round ) {
		Run ( world, 100, 8, 3 );
		b2Body* body = AddBody ( world, b2_dynamicBody, -29.0f, 8.0f, shot, 10.0f );
		body->SetBullet ( true );
		body->SetLinearVelocity ( b2Vec2 ( 300.0f, -20.0f ));
	}
	return Run ( world, 100, 8, 3 );
}

} // namespace

//----------------------------------------------------------------//
TEST ( Box2DSolverResultsTest, ScenesEndInTheLibrarysOwnStatesBitForBit ) {

	struct Case { const char* scene; uint64_t ( *run )(); uint64_t expected; };
	const Case cases [] = {
		{ "the stack", [] { return RunBoxRows ( STACK ); }, 0xf58577f8465c8192ull },
		{ "the pour", [] { return RunBoxRows ( POUR ); }, 0xc6999aa05ed2e411ull },
		{ "the mixed scene", RunMixed, 0x5aa3e14636460e33ull },
	};
	for ( const Case& c : cases ) {
		uint64_t result = c.run ();
		EXPECT_EQ ( result, c.expected ) << c.scene << ": 0x" << std::hex << result;
	}
}
