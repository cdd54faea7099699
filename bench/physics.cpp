// A pour of 1,000 dynamic boxes onto a static ground, 600 steps of 1/60 s,
// each box with a prop parented to it. Timed per step through the engine
// (the world's action with the library's step, then the node pass over the
// awake bodies and their props) and, in the same iteration, the same scene
// stepped by the bare library. Counters: ms per step of each, their ratio,
// the share of the engine's step spent in the node pass, and whether both
// ended with the boxes in the same places.
#include "core/VEXOLogMgr.h"
#include "core/VXHCore.h"
#include "physics/VEXOBox2DBody.h"
#include "physics/VEXOBox2DFixture.h"
#include "physics/VEXOBox2DWorld.h"
#include "scene/VEXOProp.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXONodeMgr.h"

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <chrono>
#include <vector>

namespace {

typedef std::chrono::steady_clock Clock;

const int BOXES = 1000;
const int COLUMNS = 50;
const int STEPS = 600;
const float STEP = 1.0f / 60.0f;
const float HALF_SIZE = 0.4f;
// The engine world's default iterations.
const int ITERATIONS = 10;

//----------------------------------------------------------------//
// Where box i starts: rows of 50 boxes a little apart, stacked upward.
b2Vec2 StartOf ( int i ) {
	return b2Vec2 ( -24.5f + ( float )( i % COLUMNS ), 1.0f + 1.5f * ( float )( i / COLUMNS ));
}

//----------------------------------------------------------------//
double SecondsSince ( Clock::time_point start ) {
	return std::chrono::duration < double >( Clock::now () - start ).count ();
}

//----------------------------------------------------------------//
// The bare scene; the boxes' final places go to finals.
double RunBare ( std::vector < b2Vec2 >& finals ) {

	b2World world ( b2Vec2 ( 0.0f, -10.0f ));
	b2BodyDef groundDefinition;
	b2Body* ground = world.CreateBody ( &groundDefinition );
	b2PolygonShape groundBox;
	groundBox.SetAsBox ( 40.0f, 0.5f, b2Vec2 ( 0.0f, -0.5f ), 0.0f );
	ground->CreateFixture ( &groundBox, 0.0f );

	std::vector < b2Body* > boxes;
	b2PolygonShape box;
	box.SetAsBox ( HALF_SIZE, HALF_SIZE );
	for ( int i = 0; i < BOXES; ++i ) {
		b2BodyDef definition;
		definition.type = b2_dynamicBody;
		definition.position = StartOf ( i );
		b2Body* body = world.CreateBody ( &definition );
		body->CreateFixture ( &box, 1.0f );
		boxes.push_back ( body );
	}

	Clock::time_point start = Clock::now ();
	for ( int step = 0; step < STEPS; ++step ) {
		world.Step ( STEP, ITERATIONS, ITERATIONS );
	}
	double seconds = SecondsSince ( start );

	finals.clear ();
	for ( b2Body* body : boxes ) {
		finals.push_back ( body->GetPosition ());
	}
	return seconds;
}

//----------------------------------------------------------------//
// The engine scene, in a context of its own; the boxes' final places go to
// finals, the seconds of the node passes to nodeSeconds.
double RunEngine ( std::vector < b2Vec2 >& finals, double& nodeSeconds ) {

	int context = VXHContextCreate ();
	GetGlobal < VEXOLogMgr >()->SetLogLevel ( VEXOLogMgr::LOG_ERROR );
	VEXOActionMgr* actionMgr = AffirmGlobal < VEXOActionMgr >();
	VEXONodeMgr* nodeMgr = AffirmGlobal < VEXONodeMgr >();

	VEXOBox2DWorld* world = new VEXOBox2DWorld ();
	world->Retain ();
	world->SetGravity ( 0.0f, -10.0f );
	world->AddBody ( VEXOBox2DBody::STATIC, 0.0f, 0.0f, nullptr )->AddRect ( -40.0f, -1.0f, 40.0f, 0.0f, 0.0f, nullptr );

	std::vector < VEXOBox2DBody* > boxes;
	std::vector < VEXOProp* > props;
	for ( int i = 0; i < BOXES; ++i ) {
		b2Vec2 at = StartOf ( i );
		VEXOBox2DBody* body = world->AddBody ( VEXOBox2DBody::DYNAMIC, at.x, at.y, nullptr );
		body->AddRect ( -HALF_SIZE, -HALF_SIZE, HALF_SIZE, HALF_SIZE, 0.0f, nullptr )->SetDensity ( 1.0f, nullptr );
		body->ResetMassData ();
		VEXOProp* prop = new VEXOProp ();
		prop->Retain ();
		prop->SetParent ( body );
		boxes.push_back ( body );
		props.push_back ( prop );
	}
	world->Start ();
	// The action's first visit takes no time; it and the first node pass are set-up.
	actionMgr->Update ( STEP );
	nodeMgr->Update ();

	Clock::time_point start = Clock::now ();
	for ( int step = 0; step < STEPS; ++step ) {
		actionMgr->Update ( STEP );
		Clock::time_point nodeStart = Clock::now ();
		nodeMgr->Update ();
		nodeSeconds += SecondsSince ( nodeStart );
	}
	double seconds = SecondsSince ( start );

	finals.clear ();
	for ( VEXOBox2DBody* body : boxes ) {
		finals.push_back ( body->GetBody ()->GetPosition ());
	}
	world->Stop ();
	for ( VEXOProp* prop : props ) {
		prop->Release ();
	}
	world->Release ();
	VXHContextDelete ( context );
	return seconds;
}

//----------------------------------------------------------------//
void BM_PourOfBoxes ( benchmark::State& benchState ) {

	double engineSeconds = 0.0;
	double nodeSeconds = 0.0;
	double bareSeconds = 0.0;
	bool same = true;
	std::vector < b2Vec2 > engineFinals;
	std::vector < b2Vec2 > bareFinals;

	for ( auto _ : benchState ) {
		engineSeconds += RunEngine ( engineFinals, nodeSeconds );
		bareSeconds += RunBare ( bareFinals );
		for ( int i = 0; i < BOXES; ++i ) {
			same = same && engineFinals [ i ].x == bareFinals [ i ].x && engineFinals [ i ].y == bareFinals [ i ].y;
		}
	}

	double steps = ( double )benchState.iterations () * STEPS;
	double engineMs = engineSeconds * 1000.0 / steps;
	double bareMs = bareSeconds * 1000.0 / steps;
	benchState.counters [ "engine_ms_per_step" ] = engineMs;
	benchState.counters [ "bare_ms_per_step" ] = bareMs;
	benchState.counters [ "engine_to_bare" ] = bareMs > 0.0 ? engineMs / bareMs : 0.0;
	benchState.counters [ "node_pass_share" ] = engineSeconds > 0.0 ? nodeSeconds / engineSeconds : 0.0;
	benchState.counters [ "same_result" ] = same ? 1.0 : 0.0;
}
BENCHMARK ( BM_PourOfBoxes )->Iterations ( 3 )->Unit ( benchmark::kMillisecond );

} // namespace
