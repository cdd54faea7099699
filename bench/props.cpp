// The prop draw's CPU cost: 10,000 props a frame, each loading its drawing
// state, setting its world transform and drawing one quad through its deck,
// against the bare form (the same quads written straight into the device
// under their own transforms) in the same run. GL calls go to a recorder,
// so only the engine's own work is timed; prints ns per prop, ns per bare
// quad, their ratio and the draw calls per frame.
#include "BenchPropScene.h"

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

} // namespace

BENCHMARK ( DrawProps )->Unit ( benchmark::kMillisecond );
