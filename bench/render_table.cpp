// The render pass over a Lua render table: one frame of the render manager
// whose screen holds a table of 10,000 props, against the same props
// rendered from a C++ array into the same buffer, in the same run. GL calls
// go to a recorder, so only the engine's own work is timed; prints ns per
// prop for the table and for the array, their ratio (the walk's cost) and
// the draw calls per frame.
#include "BenchPropScene.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/device/VEXOFrameBuffer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace BenchPropScene;

//----------------------------------------------------------------//
void RenderPropTable ( benchmark::State& benchState ) {

	Context scene;
	VEXOGfxDevice& device = *scene.mDevice;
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
		scene.mRecorder.mCalls.clear ();

		luaL_dostring ( state, "VEXOGfxDevice.getFrameBuffer ():setRenderTable ( nil )" );
		auto arrayStart = std::chrono::steady_clock::now ();
		VXHSimRender ();
		VEXODrawContext context ( device );
		for ( VEXOProp* prop : props ) {
			prop->Render ( context );
		}
		device.Flush ();
		auto arrayDone = std::chrono::steady_clock::now ();
		scene.mRecorder.mCalls.clear ();

		tableSeconds += std::chrono::duration < double >( tableDone - start ).count ();
		arraySeconds += std::chrono::duration < double >( arrayDone - arrayStart ).count ();
	}

	double frames = ( double )benchState.iterations ();
	benchState.counters [ "ns_per_prop_table" ] = ( tableSeconds * 1e9 ) / ( frames * PROPS );
	benchState.counters [ "ns_per_prop_array" ] = ( arraySeconds * 1e9 ) / ( frames * PROPS );
	benchState.counters [ "table_to_array" ] = arraySeconds > 0.0 ? tableSeconds / arraySeconds : 0.0;
	benchState.counters [ "drawCalls" ] = drawCalls;

}

} // namespace

BENCHMARK ( RenderPropTable )->Unit ( benchmark::kMillisecond );
