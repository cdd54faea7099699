// Two scenes of 1,000 dynamic boxes, each stepped 600 times by 1/60 s
// through the engine (the world's action with the library's step, then the
// node pass over the awake bodies and their props) and, in the same
// iteration, by the bare library:
// - the pour: boxes 0.8 m wide dropped in rows of 50 onto a static box,
//   each with a prop parented to it, sleeping as the engine's world does;
// - the stack: touching 1 m boxes in 25 rows of 40 on a ground edge, no
//   props, sleeping off so every body stays awake with its contacts
//   (bench/love-physics is the same stack for the peer engine).
// Times are the process's CPU time, as other work on a shared machine only
// stretches the wall clock; the node pass inside each step is timed on the
// monotonic clock, which costs nanoseconds where the CPU clock is a system
// call of a microsecond or more, a cost the bare library would not share.
// Counters: ms per step of each, their ratio, the
// share of the engine's step spent in the node pass, and whether both ended
// with the boxes in the same places.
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

#include <ctime>
#include <vector>

namespace {

const int BOXES = 1000;
const int STEPS = 600;
const float STEP = 1.0f / 60.0f;
// The engine world's default iterations.
const int ITERATIONS = 10;

//================================================================//
// Scene
//================================================================//
struct Scene {
	// The ground: a static box of these corners, or an edge between them.
	b2Vec2		mGroundMin;
	b2Vec2		mGroundMax;
	bool		mGroundIsEdge;
	float		mHalfSize;
	int			mColumns;
	float		mRowSpacing;
	float		mFirstRowY;
	bool		mProps;
	bool		mSleep;

	//----------------------------------------------------------------//
	// Where box i starts: rows of boxes 1 m apart centred on x = 0, stacked upward.
	b2Vec2 StartOf ( int i ) const {
		float column = ( float )( i % this->mColumns ) - 0.5f * ( float )( this->mColumns - 1 );
		return b2Vec2 ( column, this->mFirstRowY + this->mRowSpacing * ( float )( i / this->mColumns ));
	}
};

const Scene POUR = { b2Vec2 ( -40.0f, -1.0f ), b2Vec2 ( 40.0f, 0.0f ), false, 0.4f, 50, 1.5f, 1.0f, true, true };
const Scene STACK = { b2Vec2 ( -40.0f, 0.0f ), b2Vec2 ( 40.0f, 0.0f ), true, 0.5f, 40, 1.0f, 0.5f, false, false };

//----------------------------------------------------------------//
double Seconds ( clockid_t clock ) {
	timespec now;
	clock_gettime ( clock, &now );
	return ( double )now.tv_sec + ( double )now.tv_nsec * 1e-9;
}

//----------------------------------------------------------------//
// The bare scene; the boxes' final places go to finals.
double RunBare ( const Scene& scene, std::vector < b2Vec2 >& finals ) {

	b2World world ( b2Vec2 ( 0.0f, -10.0f ));
	world.SetAllowSleeping ( scene.mSleep );
	b2BodyDef groundDefinition;
	b2Body* ground = world.CreateBody ( &groundDefinition );
	if ( scene.mGroundIsEdge ) {
		b2EdgeShape edge;
		edge.SetTwoSided ( scene.mGroundMin, scene.mGroundMax );
		ground->CreateFixture ( &edge, 0.0f );
	}
	else {
		b2PolygonShape groundBox;
		b2Vec2 half = 0.5f * ( scene.mGroundMax - scene.mGroundMin );
		groundBox.SetAsBox ( half.x, half.y, scene.mGroundMin + half, 0.0f );
		ground->CreateFixture ( &groundBox, 0.0f );
	}

	std::vector < b2Body* > boxes;
	b2PolygonShape box;
	box.SetAsBox ( scene.mHalfSize, scene.mHalfSize );
	for ( int i = 0; i < BOXES; ++i ) {
		b2BodyDef definition;
		definition.type = b2_dynamicBody;
		definition.position = scene.StartOf ( i );
		b2Body* body = world.CreateBody ( &definition );
		body->CreateFixture ( &box, 1.0f );
		boxes.push_back ( body );
	}

	double start = Seconds ( CLOCK_PROCESS_CPUTIME_ID );
	for ( int step = 0; step < STEPS; ++step ) {
		world.Step ( STEP, ITERATIONS, ITERATIONS );
	}
	double seconds = Seconds ( CLOCK_PROCESS_CPUTIME_ID ) - start;

	finals.clear ();
	for ( b2Body* body : boxes ) {
		finals.push_back ( body->GetPosition ());
	}
	return seconds;
}

//----------------------------------------------------------------//
// The node pass apart, so that a profiler can collect it alone.
[[ gnu::noinline ]] void StepNodes ( VEXONodeMgr& nodeMgr ) {
	nodeMgr.Update ();
}

//----------------------------------------------------------------//
// The engine scene, in a context of its own; the boxes' final places go to
// finals, the seconds of the node passes to nodeSeconds.
double RunEngine ( const Scene& scene, std::vector < b2Vec2 >& finals, double& nodeSeconds ) {

	int context = VXHContextCreate ();
	GetGlobal < VEXOLogMgr >()->SetLogLevel ( VEXOLogMgr::LOG_ERROR );
	VEXOActionMgr* actionMgr = AffirmGlobal < VEXOActionMgr >();
	VEXONodeMgr* nodeMgr = AffirmGlobal < VEXONodeMgr >();

	VEXOBox2DWorld* world = new VEXOBox2DWorld ();
	world->Retain ();
	world->SetGravity ( 0.0f, -10.0f, nullptr );
	world->GetPhysicsWorld ().SetAllowSleeping ( scene.mSleep );
	VEXOBox2DBody* ground = world->AddBody ( VEXOBox2DBody::STATIC, 0.0f, 0.0f, nullptr );
	if ( scene.mGroundIsEdge ) {
		TQVec2D from { scene.mGroundMin.x, scene.mGroundMin.y };
		TQVec2D to { scene.mGroundMax.x, scene.mGroundMax.y };
		ground->AddEdge ( from, to, nullptr );
	}
	else {
		ground->AddRect ( scene.mGroundMin.x, scene.mGroundMin.y, scene.mGroundMax.x, scene.mGroundMax.y, 0.0f, nullptr );
	}

	float half = scene.mHalfSize;
	std::vector < VEXOBox2DBody* > boxes;
	std::vector < VEXOProp* > props;
	for ( int i = 0; i < BOXES; ++i ) {
		b2Vec2 at = scene.StartOf ( i );
		VEXOBox2DBody* body = world->AddBody ( VEXOBox2DBody::DYNAMIC, at.x, at.y, nullptr );
		body->AddRect ( -half, -half, half, half, 0.0f, nullptr )->SetDensity ( 1.0f, nullptr );
		body->ResetMassData ();
		boxes.push_back ( body );
		if ( scene.mProps ) {
			VEXOProp* prop = new VEXOProp ();
			prop->Retain ();
			prop->SetParent ( body );
			props.push_back ( prop );
		}
	}
	world->Start ();
	// The action's first visit takes no time; it and the first node pass are set-up.
	actionMgr->Update ( STEP );
	nodeMgr->Update ();

	double start = Seconds ( CLOCK_PROCESS_CPUTIME_ID );
	for ( int step = 0; step < STEPS; ++step ) {
		actionMgr->Update ( STEP );
		double nodeStart = Seconds ( CLOCK_MONOTONIC );
		StepNodes ( *nodeMgr );
		nodeSeconds += Seconds ( CLOCK_MONOTONIC ) - nodeStart;
	}
	double seconds = Seconds ( CLOCK_PROCESS_CPUTIME_ID ) - start;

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
void RunScene ( benchmark::State& benchState, const Scene& scene ) {

	double engineSeconds = 0.0;
	double nodeSeconds = 0.0;
	double bareSeconds = 0.0;
	bool same = true;
	std::vector < b2Vec2 > engineFinals;
	std::vector < b2Vec2 > bareFinals;

	// Each goes first in every other iteration, so neither always starts in
	// the heap and caches the other left behind.
	bool engineFirst = true;
	for ( auto _ : benchState ) {
		if ( engineFirst ) {
			engineSeconds += RunEngine ( scene, engineFinals, nodeSeconds );
		}
		bareSeconds += RunBare ( scene, bareFinals );
		if ( !engineFirst ) {
			engineSeconds += RunEngine ( scene, engineFinals, nodeSeconds );
		}
		engineFirst = !engineFirst;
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

//----------------------------------------------------------------//
void BM_PourOfBoxes ( benchmark::State& benchState ) {
	RunScene ( benchState, POUR );
}
BENCHMARK ( BM_PourOfBoxes )->Iterations ( 4 )->Unit ( benchmark::kMillisecond );

//----------------------------------------------------------------//
void BM_StackOfBoxes ( benchmark::State& benchState ) {
	RunScene ( benchState, STACK );
}
BENCHMARK ( BM_StackOfBoxes )->Iterations ( 4 )->Unit ( benchmark::kMillisecond );

} // namespace
