// The vertex batch's CPU cost: 10,000 quads a frame, each under its own
// world transform as props draw, with one texture, then with two textures
// alternating quad by quad (every change flushes), in a viewport over the
// whole frame as a layer's usually is (so each draw goes through the wider
// viewport). GL calls go to a
// recorder, so only the engine's own work is timed; the draw calls per
// frame are reported as a counter.
#include "core/VXHCore.h"
#include "core/VEXOGlobals.h"
#include "gfx/VXHGfx.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOGfxResource.h"
#include "scene/VXHScene.h"
#include "../tests/support/TQGLFakeCompiler.h"
#include "../tests/support/TQGLFakeTexture.h"
#include "../tests/support/TQGLRecorder.h"

#include <benchmark/benchmark.h>

namespace {

const int QUADS = 10000;

const GLubyte* GL_APIENTRY Version ( GLenum ) { return ( const GLubyte* )"OpenGL ES 2.0"; }
void GL_APIENTRY Integer ( GLenum name, GLint* data ) {
	*data = 8;
	if ( name == GL_MAX_VIEWPORT_DIMS ) {
		data [ 0 ] = data [ 1 ] = 4096;
	}
}
// Quads draw through an index buffer, which needs a name.
void GL_APIENTRY Buffers ( GLsizei count, GLuint* names ) { for ( GLsizei i = 0; i < count; ++i ) names [ i ] = 1; }

//----------------------------------------------------------------//
void DrawQuads ( benchmark::State& benchState, int textureCount ) {

	int context = VXHContextCreate ();
	TQGLRecorder recorder;
	recorder.mFunctions.GetString = &Version;
	recorder.mFunctions.GetIntegerv = &Integer;
	recorder.mFunctions.GenBuffers = &Buffers;
	// Without a shader bound nothing would be drawn.
	TQGLFakeCompiler::Install ( recorder.mFunctions );
	recorder.Install ();

	VXHSceneContextInit ();
	VXHGfxSetViewSize ( 1024, 768 );
	VXHGfxDetectContext ();
	VEXOGfxDevice& device = *GetGlobal < VEXOGfxDevice >();

	TQGLFakeTexture* textures [ 2 ] = { new TQGLFakeTexture (), new TQGLFakeTexture ()};
	for ( TQGLFakeTexture* texture : textures ) {
		texture->Prepare ();
	}

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	vtx [ 0 ].Init ( -1.0f, 1.0f ); vtx [ 1 ].Init ( 1.0f, 1.0f ); vtx [ 2 ].Init ( 1.0f, -1.0f ); vtx [ 3 ].Init ( -1.0f, -1.0f );
	uv [ 0 ].Init ( 0.0f, 0.0f ); uv [ 1 ].Init ( 1.0f, 0.0f ); uv [ 2 ].Init ( 1.0f, 1.0f ); uv [ 3 ].Init ( 0.0f, 1.0f );

	TQMetaMatrix4x4 < float > view, proj, world;
	view.Ident ();
	proj.Ident ();
	proj.m [ 0 ] = 2.0f / 1024.0f;
	proj.m [ 5 ] = 2.0f / 768.0f;
	world.Ident ();
	TQMetaRect < float > frame;
	frame.Init ( 0.0f, 0.0f, 1024.0f, 768.0f );

	uint32_t drawCalls = 0;
	for ( auto _ : benchState ) {
		device.ResetDrawCount ();
		device.ResetState ();
		device.SetViewport ( frame );
		device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
		device.SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM, view );
		device.SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
		device.SetShaderPreset ( 0 );
		device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		device.SetPrimType ( TQGL_TRIANGLES );

		for ( int i = 0; i < QUADS; ++i ) {
			device.SetTexture ( textures [ i % textureCount ]);
			world.m [ 12 ] = ( float )( i % 1000 );
			world.m [ 13 ] = ( float )( i / 1000 );
			device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
			device.WriteQuad ( vtx, uv );
		}
		device.Flush ();
		drawCalls = device.GetDrawCount ();
		recorder.mCalls.clear ();
	}
	benchState.counters [ "drawCalls" ] = drawCalls;
	benchState.counters [ "quads/s" ] = benchmark::Counter (( double )QUADS, benchmark::Counter::kIsIterationInvariantRate );

	for ( TQGLFakeTexture* texture : textures ) {
		delete texture;
	}
	VXHContextDelete ( context );
}

//----------------------------------------------------------------//
void BM_GfxBatch_OneTexture ( benchmark::State& state ) {
	DrawQuads ( state, 1 );
}

//----------------------------------------------------------------//
void BM_GfxBatch_TwoTexturesAlternating ( benchmark::State& state ) {
	DrawQuads ( state, 2 );
}

} // namespace

BENCHMARK ( BM_GfxBatch_OneTexture )->Unit ( benchmark::kMillisecond );
BENCHMARK ( BM_GfxBatch_TwoTexturesAlternating )->Unit ( benchmark::kMillisecond );
