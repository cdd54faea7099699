// The layer pass's CPU cost: a layer of 10,000 props rendered a frame (the
// view set up, the partition gathered, the results sorted by priority and
// each prop drawn), against the bare form (the same quads written straight
// into the device under their own transforms) in the same run. GL calls go
// to a recorder, so only the engine's own work is timed; prints ns per
// prop, ns per bare quad, their ratio and the draw calls per frame.
#include "BenchPropScene.h"
#include "scene/VEXOLayer.h"
#include "scene/VEXOViewport.h"

#include <chrono>

namespace {

using namespace BenchPropScene;

//----------------------------------------------------------------//
void DrawLayer ( benchmark::State& benchState ) {

	Context scene;
	VEXOGfxDevice& device = *scene.mDevice;
	BenchDeck* deck = new BenchDeck ();
	deck->Retain ();
	// One world unit a pixel, the origin in the lower-left quarter, so every
	// prop is in view.
	VEXOViewport* viewport = new VEXOViewport ();
	viewport->Init ( 0.0f, 0.0f, VIEW_WIDTH, VIEW_HEIGHT );
	viewport->SetScale ( VIEW_WIDTH, VIEW_HEIGHT );
	viewport->SetOffset ( -0.5f, -0.5f );
	VEXOPartition* partition = new VEXOPartition ();
	VEXOLayer* layer = new VEXOLayer ();
	layer->Retain ();
	layer->SetViewport ( viewport );
	layer->SetLayerPartition ( partition );
	std::vector < VEXOProp* > props = MakeProps ( *deck, partition );
	TQMatrix4x4 proj = PixelProjection ();

	double propSeconds = 0.0;
	double bareSeconds = 0.0;
	uint32_t drawCalls = 0;
	for ( auto _ : benchState ) {

		auto start = std::chrono::steady_clock::now ();
		device.ResetDrawCount ();
		VEXODrawContext context ( device );
		layer->Render ( context );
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
	layer->Release ();
	deck->Release ();
}

} // namespace

BENCHMARK ( DrawLayer )->Unit ( benchmark::kMillisecond );
