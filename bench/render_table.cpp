// The render pass over a Lua render table: one frame of the render manager
// whose screen holds a table of 10,000 props, against the same props
// rendered from a C++ array into the same buffer, in the same run. GL calls
// go to a recorder, so only the engine's own work is timed; prints ns per
// prop for the table and for the array, their ratio (the walk's cost) and
// the draw calls per frame.
#include "core/VEXOGlobals.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"
#include "gfx/VEXODeck.h"
#include "gfx/VEXOFrameBuffer.h"
#include "gfx/VEXOGfxDevice.h"
#include "gfx/VEXOVertexFormatMgr.h"
#include "scene/VEXOProp.h"
#include "scene/VXHSim.h"
#include "../tests/support/TQGLRecorder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

const int PROPS = 10000;

const GLubyte* GL_APIENTRY Version ( GLenum ) { return ( const GLubyte* )"OpenGL ES 2.0"; }
void GL_APIENTRY Integer ( GLenum, GLint* data ) { *data = 8; }
// Shaders compile and link, so that the props' shader stays bound.
GLuint GL_APIENTRY CreateName () { return 1; }
GLuint GL_APIENTRY CreateShader ( GLenum ) { return 1; }
void GL_APIENTRY Status ( GLuint, GLenum, GLint* value ) { *value = 1; }

// One unit quad per item, from model to clip space, as a quad deck writes it.
class BenchDeck : public VEXODeck {
public:
	BenchDeck () { this->SetType < BenchDeck, VEXODeck >( this ); }
	TQBox ComputeMaxBounds () override { return this->GetItemBounds ( 1 ); }
	void DrawIndex ( uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override {
		static const TQMetaVec2D < float > vtx [ 4 ] = {{ -1.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, -1.0f }, { -1.0f, -1.0f }};
		static const TQMetaVec2D < float > uv [ 4 ] = {{ 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }};
		VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
		device->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
		device->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		device->SetPrimType ( TQGL_TRIANGLES );
		device->WriteQuad ( vtx, uv, xOff, yOff, zOff, xScale, yScale );
	}
	TQBox GetItemBounds ( uint32_t item ) override {
		TQBox box;
		box.Init ( -1.0f, 1.0f, 1.0f, -1.0f, 0.0f, 0.0f );
		return box;
	}
	VEXOLuaClass* GetLuaClass () override { return AffirmGlobal < VEXOLuaFactoryClass < BenchDeck > >(); }
	const char* TypeName () const override { return "BenchDeck"; }
};

//----------------------------------------------------------------//
void RenderPropTable ( benchmark::State& benchState ) {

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
	VEXOFrameBuffer& screen = *device.GetDefaultFrameBuffer ();
	screen.SetClearFlags ( 0 );

	VEXOScopedLuaState state = GetGlobal < VEXOLuaRuntime >()->State ();
	RegisterFactory < BenchDeck >( state );
	const char* script =
		"local deck = BenchDeck.new ()\n"
		"props = {}\n"
		"for i = 1, ... do\n"
		"	local prop = VEXOProp.new ()\n"
		"	prop:setDeck ( deck )\n"
		"	prop:setLoc (( i % 100 ) / 50 - 1, math.floor ( i / 100 ) / 50 - 1 )\n"
		"	prop:setScl ( 0.01, 0.01 )\n"
		"	prop:forceUpdate ()\n"
		"	props [ i ] = prop\n"
		"end\n";
	luaL_loadstring ( state, script );
	state.Push ( PROPS );
	state.DebugCall ( 1, 0 );

	// The same props in an array, for the bare pass.
	std::vector < VEXOProp* > props;
	lua_getglobal ( state, "props" );
	for ( int i = 1; i <= PROPS; ++i ) {
		lua_rawgeti ( state, -1, i );
		props.push_back ( state.GetLuaObject < VEXOProp >( -1, false ));
		lua_pop ( state, 1 );
	}
	lua_pop ( state, 1 );

	double tableSeconds = 0.0;
	double arraySeconds = 0.0;
	uint32_t drawCalls = 0;
	for ( auto _ : benchState ) {

		luaL_dostring ( state, "VEXOGfxDevice.getFrameBuffer ():setRenderTable ( props )" );
		auto start = std::chrono::steady_clock::now ();
		VXHSimRender ();
		auto tableDone = std::chrono::steady_clock::now ();
		drawCalls = device.GetDrawCount ();
		recorder.mCalls.clear ();

		luaL_dostring ( state, "VEXOGfxDevice.getFrameBuffer ():setRenderTable ( nil )" );
		auto arrayStart = std::chrono::steady_clock::now ();
		VXHSimRender ();
		for ( VEXOProp* prop : props ) {
			prop->Render ();
		}
		device.Flush ();
		auto arrayDone = std::chrono::steady_clock::now ();
		recorder.mCalls.clear ();

		tableSeconds += std::chrono::duration < double >( tableDone - start ).count ();
		arraySeconds += std::chrono::duration < double >( arrayDone - arrayStart ).count ();
	}

	double frames = ( double )benchState.iterations ();
	benchState.counters [ "ns_per_prop_table" ] = ( tableSeconds * 1e9 ) / ( frames * PROPS );
	benchState.counters [ "ns_per_prop_array" ] = ( arraySeconds * 1e9 ) / ( frames * PROPS );
	benchState.counters [ "table_to_array" ] = arraySeconds > 0.0 ? tableSeconds / arraySeconds : 0.0;
	benchState.counters [ "drawCalls" ] = drawCalls;

	VXHContextDelete ( context );
}

} // namespace

BENCHMARK ( RenderPropTable )->Unit ( benchmark::kMillisecond );
