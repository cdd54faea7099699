// The shared set-up of the prop-drawing benchmarks (props, layers, render
// tables): an engine context whose GL calls go to a recorder, so only the
// engine's own work is timed; a deck of one unit quad; and the bare pass the
// engine's draws are measured against (the same quads written straight into
// the device under their props' transforms).
#pragma once

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VXHCore.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOVertexFormatMgr.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOProp.h"
#include "gfx/VXHGfx.h"
#include "scene/VXHScene.h"
#include "support/TQGLFakeCompiler.h"
#include "support/TQGLRecorder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace BenchPropScene {

const int PROPS = 10000;
const float VIEW_WIDTH = 1024.0f;
const float VIEW_HEIGHT = 768.0f;

inline const TQMetaVec2D < float > VTX [ 4 ] = {{ -1.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, -1.0f }, { -1.0f, -1.0f }};
inline const TQMetaVec2D < float > UV [ 4 ] = {{ 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }};

inline const GLubyte* GL_APIENTRY Version ( GLenum ) { return ( const GLubyte* )"OpenGL ES 2.0"; }
inline void GL_APIENTRY Integer ( GLenum, GLint* data ) { *data = 8; }

// An engine context with the simulation layer over a recorded GL context
// of VIEW_WIDTH by VIEW_HEIGHT; deleted with the object.
class Context {
public:
	TQGLRecorder	mRecorder;
	VEXOGfxDevice*	mDevice;

	Context () {
		this->mContext = VXHContextCreate ();
		this->mRecorder.mFunctions.GetString = &Version;
		this->mRecorder.mFunctions.GetIntegerv = &Integer;
		// Shaders compile and link, so that the props' shader stays bound.
		TQGLFakeCompiler::Install ( this->mRecorder.mFunctions );
		this->mRecorder.Install ();
		VXHSceneContextInit ();
		VXHGfxSetViewSize (( int )VIEW_WIDTH, ( int )VIEW_HEIGHT );
		VXHGfxDetectContext ();
		this->mDevice = GetGlobal < VEXOGfxDevice >();
	}

	~Context () {
		VXHContextDelete ( this->mContext );
	}

private:
	int				mContext;
};

// One unit quad per item, from model to clip space, as a quad deck writes it.
class BenchDeck : public VEXODeck {
public:
	BenchDeck () { this->SetType < BenchDeck, VEXODeck >( this ); }
	TQBox ComputeMaxBounds () override { return this->GetItemBounds ( 1 ); }
	void DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override {
		device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
		device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		device.SetPrimType ( TQGL_TRIANGLES );
		device.WriteQuad ( VTX, UV, xOff, yOff, zOff, xScale, yScale );
	}
	TQBox GetItemBounds ( uint32_t item ) override {
		TQBox box;
		box.Init ( -1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 0.0f );
		return box;
	}
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < BenchDeck > >(); }
	const char* TypeName () const override { return "BenchDeck"; }
};

// One world unit a pixel over the view, the origin at its centre.
inline TQMatrix4x4 PixelProjection () {
	TQMatrix4x4 proj;
	proj.Ident ();
	proj.m [ 0 ] = 2.0f / VIEW_WIDTH;
	proj.m [ 5 ] = 2.0f / VIEW_HEIGHT;
	return proj;
}

// Fresh state and draw count, with the world drawn through proj.
inline void PrepareFrame ( VEXOGfxDevice& device, const TQMatrix4x4& proj ) {
	device.ResetDrawCount ();
	device.ResetState ();
	device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
}

// PROPS props of the deck on a grid of 1000 a row, one world unit apart,
// each retained; into the partition when one is given.
inline std::vector < VEXOProp* > MakeProps ( VEXODeck& deck, VEXOPartition* partition ) {
	std::vector < VEXOProp* > props;
	for ( int i = 0; i < PROPS; ++i ) {
		VEXOProp* prop = new VEXOProp ();
		prop->Retain ();
		prop->SetDeck ( &deck );
		prop->SetLoc (( float )( i % 1000 ), ( float )( i / 1000 ), 0.0f );
		if ( partition ) {
			partition->InsertProp ( *prop );
		}
		prop->ForceUpdate ();
		props.push_back ( prop );
	}
	return props;
}

inline void ReleaseProps ( std::vector < VEXOProp* >& props ) {
	for ( VEXOProp* prop : props ) {
		prop->Release ();
	}
	props.clear ();
}

// The bare pass: each prop's quad written under its world transform.
inline void DrawBare ( VEXOGfxDevice& device, const std::vector < VEXOProp* >& props, const TQMatrix4x4& proj ) {
	PrepareFrame ( device, proj );
	device.SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
	device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	device.SetPrimType ( TQGL_TRIANGLES );
	for ( VEXOProp* prop : props ) {
		device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, prop->GetLocalToWorldMtx ());
		device.WriteQuad ( VTX, UV, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f );
	}
	device.Flush ();
}

// The counters of a run of the engine's draw against the bare pass.
inline void ReportAgainstBare ( benchmark::State& benchState, double propSeconds, double bareSeconds, uint32_t drawCalls ) {
	double frames = ( double )benchState.iterations ();
	benchState.counters [ "ns_per_prop" ] = ( propSeconds * 1e9 ) / ( frames * PROPS );
	benchState.counters [ "ns_per_bare_quad" ] = ( bareSeconds * 1e9 ) / ( frames * PROPS );
	benchState.counters [ "prop_to_bare" ] = bareSeconds > 0.0 ? propSeconds / bareSeconds : 0.0;
	benchState.counters [ "drawCalls" ] = drawCalls;
}

} // namespace BenchPropScene
