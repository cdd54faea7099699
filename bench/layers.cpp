// The layer pass's CPU cost: a layer of 10,000 props rendered a frame (the
// view set up, the partition gathered, the results sorted by priority and
// each prop drawn), against the bare form (the same quads written straight
// into the device under their own transforms) in the same run. GL calls go
// to a recorder, so only the engine's own work is timed; prints ns per
// prop, ns per bare quad, their ratio and the draw calls per frame.
#include "core/VXHCore.h"
#include "core/VEXOGlobals.h"
#include "gfx/VEXODeck.h"
#include "gfx/VEXOGfxDevice.h"
#include "gfx/VEXOShaderMgr.h"
#include "gfx/VEXOVertexFormatMgr.h"
#include "scene/VEXOLayer.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOProp.h"
#include "scene/VEXOViewport.h"
#include "scene/VXHSim.h"
#include "../tests/support/TQGLRecorder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

const int PROPS = 10000;

const GLubyte* GL_APIENTRY Version ( GLenum ) { return ( const GLubyte* )"OpenGL ES 2.0"; }
void GL_APIENTRY Integer ( GLenum, GLint* data ) { *data = 8; }
// Shaders compile and link, so that each prop's shader stays bound.
GLuint GL_APIENTRY CreateName () { return 1; }
GLuint GL_APIENTRY CreateShader ( GLenum ) { return 1; }
void GL_APIENTRY Status ( GLuint, GLenum, GLint* value ) { *value = 1; }

TQMetaVec2D < float > sVtx [ 4 ];
TQMetaVec2D < float > sUV [ 4 ];

// One unit quad per item, as a quad deck writes it.
class BenchDeck : public VEXODeck {
public:
	TQBox ComputeMaxBounds () override { return this->GetItemBounds ( 1 ); }
	void DrawIndex ( uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override {
		VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
		device->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		device->SetPrimType ( TQGL_TRIANGLES );
		device->WriteQuad ( sVtx, sUV, xOff, yOff, zOff, xScale, yScale );
	}
	TQBox GetItemBounds ( uint32_t item ) override {
		TQBox box;
		box.Init ( -1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 0.0f );
		return box;
	}
	const char* TypeName () const override { return "BenchDeck"; }
};

//----------------------------------------------------------------//
void PrepareFrame ( VEXOGfxDevice& device, const TQMatrix4x4& proj ) {
	device.ResetDrawCount ();
	device.ResetState ();
	device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
}

//----------------------------------------------------------------//
void DrawLayer ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	TQGLRecorder recorder;
	recorder.mFunctions.GetString = &Version;
	recorder.mFunctions.GetIntegerv = &Integer;
	recorder.mFunctions.CreateProgram = &CreateName;
	recorder.mFunctions.CreateShader = &CreateShader;
	recorder.mFunctions.GetShaderiv = &Status;
	recorder.mFunctions.GetProgramiv = &Status;
	recorder.Install ();

	VXHSimContextInit ();
	VXHGfxSetViewSize ( 1024, 768 );
	VXHGfxDetectContext ();
	VEXOGfxDevice& device = *GetGlobal < VEXOGfxDevice >();

	sVtx [ 0 ].Init ( -1.0f, 1.0f ); sVtx [ 1 ].Init ( 1.0f, 1.0f ); sVtx [ 2 ].Init ( 1.0f, -1.0f ); sVtx [ 3 ].Init ( -1.0f, -1.0f );
	sUV [ 0 ].Init ( 0.0f, 0.0f ); sUV [ 1 ].Init ( 1.0f, 0.0f ); sUV [ 2 ].Init ( 1.0f, 1.0f ); sUV [ 3 ].Init ( 0.0f, 1.0f );

	BenchDeck* deck = new BenchDeck ();
	deck->Retain ();
	// One world unit a pixel, the origin in the lower-left quarter, so every
	// prop is in view.
	VEXOViewport* viewport = new VEXOViewport ();
	viewport->Init ( 0.0f, 0.0f, 1024.0f, 768.0f );
	viewport->SetScale ( 1024.0f, 768.0f );
	viewport->SetOffset ( -0.5f, -0.5f );
	VEXOPartition* partition = new VEXOPartition ();
	VEXOLayer* layer = new VEXOLayer ();
	layer->Retain ();
	layer->SetViewport ( viewport );
	layer->SetLayerPartition ( partition );
	std::vector < VEXOProp* > props;
	for ( int i = 0; i < PROPS; ++i ) {
		VEXOProp* prop = new VEXOProp ();
		prop->Retain ();
		prop->SetDeck ( deck );
		prop->SetLoc (( float )( i % 1000 ), ( float )( i / 1000 ), 0.0f );
		partition->InsertProp ( *prop );
		prop->ForceUpdate ();
		props.push_back ( prop );
	}

	TQMatrix4x4 proj;
	proj.Ident ();
	proj.m [ 0 ] = 2.0f / 1024.0f;
	proj.m [ 5 ] = 2.0f / 768.0f;

	double propSeconds = 0.0;
	double bareSeconds = 0.0;
	uint32_t drawCalls = 0;
	for ( auto _ : benchState ) {

		auto start = std::chrono::steady_clock::now ();
		device.ResetDrawCount ();
		layer->Render ();
		auto propsDone = std::chrono::steady_clock::now ();
		drawCalls = device.GetDrawCount ();
		recorder.mCalls.clear ();

		auto bareStart = std::chrono::steady_clock::now ();
		PrepareFrame ( device, proj );
		device.SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
		device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		device.SetPrimType ( TQGL_TRIANGLES );
		for ( VEXOProp* prop : props ) {
			device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, prop->GetLocalToWorldMtx ());
			device.WriteQuad ( sVtx, sUV, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f );
		}
		device.Flush ();
		auto bareDone = std::chrono::steady_clock::now ();
		recorder.mCalls.clear ();

		propSeconds += std::chrono::duration < double >( propsDone - start ).count ();
		bareSeconds += std::chrono::duration < double >( bareDone - bareStart ).count ();
	}

	double frames = ( double )benchState.iterations ();
	benchState.counters [ "ns_per_prop" ] = ( propSeconds * 1e9 ) / ( frames * PROPS );
	benchState.counters [ "ns_per_bare_quad" ] = ( bareSeconds * 1e9 ) / ( frames * PROPS );
	benchState.counters [ "prop_to_bare" ] = bareSeconds > 0.0 ? propSeconds / bareSeconds : 0.0;
	benchState.counters [ "drawCalls" ] = drawCalls;

	for ( VEXOProp* prop : props ) {
		prop->Release ();
	}
	layer->Release ();
	deck->Release ();
	VXHContextDelete ( context );
}

} // namespace

BENCHMARK ( DrawLayer )->Unit ( benchmark::kMillisecond );
