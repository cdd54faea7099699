// The prop draw's CPU cost: 10,000 props a frame, each loading its drawing
// state, setting its world transform and drawing one quad through its deck,
// against the bare form (the same quads written straight into the device
// under their own transforms) in the same run. GL calls go to a recorder,
// so only the engine's own work is timed; prints ns per prop, ns per bare
// quad, their ratio and the draw calls per frame.
// And the sprite scene's simulation step: 10,000 and 50,000 props in a
// partition, each turned by its own linear rotation driver; prints ns per
// driver for the action pass and ns per prop for the node pass (driver and
// prop nodes).
#include "BenchPropScene.h"
#include "foundation/TQInterpolate.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOEaseDriver.h"
#include "sim/VEXONodeMgr.h"

#include <chrono>

namespace {

using namespace BenchPropScene;

//----------------------------------------------------------------//
void DrawProps ( benchmark::State& benchState ) {

	Context scene;
	VEXOGfxDevice& device = *scene.mDevice;
	BenchDeck* deck = new BenchDeck ();
	deck->Retain ();
	std::vector < VEXOProp* > props = MakeProps ( *deck, nullptr );
	TQMatrix4x4 proj = PixelProjection ();

	double propSeconds = 0.0;
	double bareSeconds = 0.0;
	uint32_t drawCalls = 0;
	for ( auto _ : benchState ) {

		auto start = std::chrono::steady_clock::now ();
		PrepareFrame ( device, proj );
		VEXODrawContext context ( device );
		for ( VEXOProp* prop : props ) {
			prop->Render ( context );
		}
		device.Flush ();
		auto propsDone = std::chrono::steady_clock::now ();
		drawCalls = device.GetDrawCount ();
		scene.mRecorder.mCalls.clear ();

		auto bareStart = std::chrono::steady_clock::now ();
		DrawBare ( device, props, proj );
		auto bareDone = std::chrono::steady_clock::now ();
		scene.mRecorder.mCalls.clear ();

		propSeconds += std::chrono::duration < double >( propsDone - start ).count ();
		bareSeconds += std::chrono::duration < double >( bareDone - bareStart ).count ();
	}

	ReportAgainstBare ( benchState, propSeconds, bareSeconds, drawCalls );

	ReleaseProps ( props );
	deck->Release ();
}

//----------------------------------------------------------------//
// The two passes of a step, apart so that a profiler can collect them alone.
[[ gnu::noinline ]] void StepActions ( VEXOActionMgr& actions, float step ) {
	actions.Update ( step );
}

[[ gnu::noinline ]] void StepNodes ( VEXONodeMgr& nodes ) {
	nodes.Update ();
}

//----------------------------------------------------------------//
// Each prop is made, bound and placed, then its driver, as the sprite
// sample does, so that their allocations interleave as they do there.
void TurnProps ( benchmark::State& benchState ) {

	const float STEP = 1.0f / 60.0f;
	const int count = ( int )benchState.range ( 0 );

	Context scene;
	VEXOLuaState state ( VXHContextGetLuaState ());
	VEXOActionMgr& actions = *AffirmGlobal < VEXOActionMgr >();
	VEXONodeMgr& nodes = *AffirmGlobal < VEXONodeMgr >();
	BenchDeck* deck = new BenchDeck ();
	deck->Retain ();
	VEXOPartition* partition = new VEXOPartition ();
	partition->Retain ();

	int top = lua_gettop ( state );
	uint32_t zRot = VEXOAttrOp::PackID ( TQTypeID < VEXOTransform >::GetID (), VEXOTransform::ATTR_Z_ROT );
	for ( int i = 0; i < count; ++i ) {
		VEXOProp* prop = new VEXOProp ();
		prop->BindToLua ( state );
		prop->SetDeck ( deck );
		prop->SetLoc (( float )( i % 1000 ), ( float )( i / 1000 ), 0.0f );
		partition->InsertProp ( *prop );

		VEXOEaseDriver* driver = new VEXOEaseDriver ();
		driver->ReserveLinks ( 1 );
		driver->SetLink ( 0, prop, zRot, 360000.0f, TQInterpolate::LINEAR );
		driver->SetSpan ( 1000.0f );
		driver->BindToLua ( state );
		driver->Start ();
		lua_settop ( state, top );
	}
	actions.Update ( 0.0f );
	nodes.Update ();

	double actionSeconds = 0.0;
	double nodeSeconds = 0.0;
	for ( auto _ : benchState ) {
		auto start = std::chrono::steady_clock::now ();
		StepActions ( actions, STEP );
		auto actionsDone = std::chrono::steady_clock::now ();
		StepNodes ( nodes );
		auto nodesDone = std::chrono::steady_clock::now ();
		actionSeconds += std::chrono::duration < double >( actionsDone - start ).count ();
		nodeSeconds += std::chrono::duration < double >( nodesDone - actionsDone ).count ();
	}

	double steps = ( double )benchState.iterations ();
	benchState.counters [ "ns_per_driver" ] = ( actionSeconds * 1e9 ) / ( steps * count );
	benchState.counters [ "ns_per_prop" ] = ( nodeSeconds * 1e9 ) / ( steps * count );

	actions.SetRoot ( nullptr );
	partition->Release ();
	deck->Release ();
}

} // namespace

BENCHMARK ( DrawProps )->Unit ( benchmark::kMillisecond );
BENCHMARK ( TurnProps )->Arg ( 10000 )->Arg ( 50000 )->ArgName ( "props" )->Unit ( benchmark::kMillisecond );
