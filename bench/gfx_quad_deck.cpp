// Quads through a quad deck and through the quad brush against the
// device's own quad write: 10,000 quads a frame, each an item of a deck of
// 100 brushes drawn at its own offset and scale (as a grid draws its
// cells); then the same quads written by a brush; then straight into the
// batch. All three run in every iteration, so the ratios hold for one
// machine state; GL calls go to a recorder, so only the engine's work is
// timed. Counters: ns per quad of each path, the deck's and the brush's
// ratio to the device's write, and the draw calls of a deck frame.
#include "core/VXHCore.h"
#include "core/VEXOGlobals.h"
#include "gfx/VXHGfx.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/deck/VEXOGfxQuadDeck2D.h"
#include "gfx/deck/VEXOQuadBrush.h"
#include "scene/VXHScene.h"
#include "../tests/support/TQGLFakeCompiler.h"
#include "../tests/support/TQGLRecorder.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const int QUADS = 10000;
const int BRUSHES = 100;

const GLubyte* GL_APIENTRY Version ( GLenum ) { return ( const GLubyte* )"OpenGL ES 2.0"; }
void GL_APIENTRY Integer ( GLenum, GLint* data ) { *data = 8; }

//----------------------------------------------------------------//
void PrepareFrame ( VEXOGfxDevice& device, const TQMetaMatrix4x4 < float >& proj ) {

	TQMetaMatrix4x4 < float > identity;
	identity.Ident ();
	device.ResetDrawCount ();
	device.ResetState ();
	device.SetShaderPreset ( 0 );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, identity );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM, identity );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
}

//----------------------------------------------------------------//
void BM_QuadDeck_AgainstDeviceWrite ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	TQGLRecorder recorder;
	recorder.mFunctions.GetString = &Version;
	recorder.mFunctions.GetIntegerv = &Integer;
	// Without a shader bound nothing would be drawn.
	TQGLFakeCompiler::Install ( recorder.mFunctions );
	recorder.Install ();

	VXHSceneContextInit ();
	VXHGfxSetViewSize ( 1024, 768 );
	VXHGfxDetectContext ();
	VEXOGfxDevice& device = *GetGlobal < VEXOGfxDevice >();

	VEXOGfxQuadDeck2D* deck = new VEXOGfxQuadDeck2D ();
	deck->Retain ();
	deck->Reserve ( BRUSHES );
	VEXOQuadBrush brush;
	brush.SetVerts ( -0.5f, -0.5f, 0.5f, 0.5f );
	brush.SetUVs ( 0.0f, 1.0f, 1.0f, 0.0f );

	TQMetaMatrix4x4 < float > proj;
	proj.Ident ();
	proj.m [ 0 ] = 2.0f / 1024.0f;
	proj.m [ 5 ] = 2.0f / 768.0f;

	double deckSeconds = 0.0;
	double brushSeconds = 0.0;
	double deviceSeconds = 0.0;
	uint32_t drawCalls = 0;
	typedef std::chrono::steady_clock Clock;

	for ( auto _ : benchState ) {
		PrepareFrame ( device, proj );
		Clock::time_point start = Clock::now ();
		for ( int i = 0; i < QUADS; ++i ) {
			deck->Draw ( device, ( uint32_t )i + 1, nullptr, ( float )( i % 100 ) * 10.0f, ( float )( i / 100 ) * 7.0f, 0.0f, 16.0f, 16.0f, 1.0f );
		}
		device.Flush ();
		deckSeconds += std::chrono::duration < double >( Clock::now () - start ).count ();
		drawCalls = device.GetDrawCount ();
		recorder.mCalls.clear ();

		PrepareFrame ( device, proj );
		start = Clock::now ();
		VEXOQuadBrush::PrepareDeckDraw ( device );
		for ( int i = 0; i < QUADS; ++i ) {
			brush.Draw ( device, ( float )( i % 100 ) * 10.0f, ( float )( i / 100 ) * 7.0f, 0.0f, 16.0f, 16.0f );
		}
		device.Flush ();
		brushSeconds += std::chrono::duration < double >( Clock::now () - start ).count ();
		recorder.mCalls.clear ();

		PrepareFrame ( device, proj );
		start = Clock::now ();
		VEXOQuadBrush::PrepareDeckDraw ( device );
		for ( int i = 0; i < QUADS; ++i ) {
			device.WriteQuad ( brush.mModelQuad.mV, brush.mUVQuad.mV, ( float )( i % 100 ) * 10.0f, ( float )( i / 100 ) * 7.0f, 0.0f, 16.0f, 16.0f );
		}
		device.Flush ();
		deviceSeconds += std::chrono::duration < double >( Clock::now () - start ).count ();
		recorder.mCalls.clear ();
	}

	double frames = ( double )benchState.iterations ();
	double deckNs = deckSeconds * 1e9 / ( frames * QUADS );
	double brushNs = brushSeconds * 1e9 / ( frames * QUADS );
	double deviceNs = deviceSeconds * 1e9 / ( frames * QUADS );
	benchState.counters [ "deck_ns_per_quad" ] = deckNs;
	benchState.counters [ "brush_ns_per_quad" ] = brushNs;
	benchState.counters [ "device_ns_per_quad" ] = deviceNs;
	benchState.counters [ "deck_to_device" ] = deviceNs > 0.0 ? deckNs / deviceNs : 0.0;
	benchState.counters [ "brush_to_device" ] = deviceNs > 0.0 ? brushNs / deviceNs : 0.0;
	benchState.counters [ "drawCalls" ] = drawCalls;

	deck->Release ();
	VXHContextDelete ( context );
}

} // namespace

BENCHMARK ( BM_QuadDeck_AgainstDeviceWrite )->Unit ( benchmark::kMillisecond );
