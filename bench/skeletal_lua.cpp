// The skeleton class at work, as a game runs it: the crowd of
// BenchSkeleton.h (100 skeletons of 30 bones, two tracks each, track 0
// crossfading between walk and run) made by a script, started as actions
// and drawn as props. Update: one simulation step's action pass (the
// players advance and pose the instances) and node pass (world transforms,
// quads, bounds). Draw: every skeleton's quads written into the device,
// whose GL calls go to a recorder, so only the engine's work is timed.
// Counter: per_bone, the time per bone of one update or one draw.
#include "core/VEXOLuaState.h"
#include "core/VXHCore.h"
#include "skeletal/VEXOSpineSkeleton.h"
#include "skeletal/VXHSpine.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXONodeMgr.h"

#include "BenchPropScene.h"
#include "BenchSkeleton.h"

#include <lauxlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace BenchSkeleton;

// Each skeleton at its own phase; every SWITCH_STEPS steps a skeleton's
// track 0 changes over, as the runtime's benchmark does.
const char* SETUP = R"(
local skeletonPath, atlasPath, count, switchSteps = ...
VEXOSpine.setCreateTexture ( function ()
	local image = VEXOImage.new ()
	image:init ( 16, 16 )
	local texture = VEXOTexture.new ()
	texture:load ( image )
	return texture
end )
local data = VEXOSpineSkeletonData.new ()
data:load ( skeletonPath, atlasPath )
crowd = {}
for i = 1, count do
	local skeleton = VEXOSpineSkeleton.new ()
	skeleton:init ( data )
	skeleton:initAnimationState ()
	skeleton:setMix ( "walk", "run", 0.3 )
	skeleton:setMix ( "run", "walk", 0.3 )
	skeleton:setAnimation ( 0, "walk", true )
	skeleton:setAnimation ( 1, "wave", true )
	skeleton:setLoc (( i % 10 ) * 60 - 270, math.floor ( i / 10 ) * 60 - 270 )
	skeleton:start ()
	crowd [ i ] = { skeleton = skeleton, walking = true, phase = i }
end
function switch ( step )
	for _, member in ipairs ( crowd ) do
		if ( step + member.phase ) % switchSteps == 0 then
			member.walking = not member.walking
			member.skeleton:setAnimation ( 0, member.walking and "walk" or "run", true )
		end
	end
end
)";

//----------------------------------------------------------------//
struct Crowd {

	BenchPropScene::Context				mScene;
	std::vector < VEXOSpineSkeleton* >	mSkeletons;
	int									mStep = 0;

	Crowd () {
		VXHSpineContextInit ();

		char folder [] = "/tmp/vexo_bench_skeleton_XXXXXX";
		if ( !mkdtemp ( folder )) return;
		std::string skeletonPath = std::string ( folder ) + "/crowd.json";
		std::string atlasPath = std::string ( folder ) + "/crowd.atlas";
		std::ofstream ( skeletonPath ) << Skeleton ();
		std::ofstream ( atlasPath ) << ATLAS;

		lua_State* L = VXHContextGetLuaState ();
		bool ran = ( luaL_loadstring ( L, SETUP ) == 0 );
		if ( ran ) {
			lua_pushstring ( L, skeletonPath.c_str ());
			lua_pushstring ( L, atlasPath.c_str ());
			lua_pushnumber ( L, SKELETONS );
			lua_pushnumber ( L, SWITCH_STEPS );
			ran = ( lua_pcall ( L, 4, 0, 0 ) == 0 );
		}
		if ( !ran ) {
			fprintf ( stderr, "%s\n", lua_tostring ( L, -1 ));
			lua_pop ( L, 1 );
		}
		unlink ( skeletonPath.c_str ());
		unlink ( atlasPath.c_str ());
		rmdir ( folder );
		if ( !ran ) return;

		VEXOLuaState state ( L );
		lua_getglobal ( L, "crowd" );
		for ( int i = 1; i <= SKELETONS; ++i ) {
			lua_rawgeti ( L, -1, i );
			lua_getfield ( L, -1, "skeleton" );
			VEXOSpineSkeleton* skeleton = state.GetLuaObject < VEXOSpineSkeleton >( -1, false );
			if ( skeleton && skeleton->GetSkeleton ()) {
				this->mSkeletons.push_back ( skeleton );
			}
			lua_pop ( L, 2 );
		}
		lua_pop ( L, 1 );

		// The first visit of an action runs with a step of 0.
		this->Update ( 0.0f );
		for ( int i = 0; i < 30; ++i ) this->Update ( STEP );
	}

	void Update ( float step ) {
		lua_State* L = VXHContextGetLuaState ();
		lua_getglobal ( L, "switch" );
		lua_pushnumber ( L, this->mStep++ );
		lua_pcall ( L, 1, 0, 0 );
		GetGlobal < VEXOActionMgr >()->Update ( step );
		GetGlobal < VEXONodeMgr >()->Update ();
	}
};

//----------------------------------------------------------------//
Crowd* Setup () {
	static Crowd* crowd = new Crowd ();
	return ( crowd->mSkeletons.size () == ( size_t )SKELETONS ) ? crowd : nullptr;
}

//----------------------------------------------------------------//
void SetPerBone ( benchmark::State& state ) {
	state.counters [ "per_bone" ] = benchmark::Counter (
		( double )( SKELETONS * BONES ),
		benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert );
}

//----------------------------------------------------------------//
void Update ( benchmark::State& state ) {

	Crowd* crowd = Setup ();
	if ( !crowd ) {
		state.SkipWithError ( "the benchmark's skeletons did not load" );
		return;
	}
	for ( auto _ : state ) {
		crowd->Update ( STEP );
	}
	SetPerBone ( state );
}

//----------------------------------------------------------------//
void Draw ( benchmark::State& state ) {

	Crowd* crowd = Setup ();
	if ( !crowd ) {
		state.SkipWithError ( "the benchmark's skeletons did not load" );
		return;
	}
	VEXOGfxDevice& device = *crowd->mScene.mDevice;
	TQMatrix4x4 proj = BenchPropScene::PixelProjection ();
	for ( auto _ : state ) {
		BenchPropScene::PrepareFrame ( device, proj );
		VEXODrawContext context ( device );
		for ( VEXOSpineSkeleton* skeleton : crowd->mSkeletons ) {
			skeleton->Draw ( context, -1 );
		}
		device.Flush ();
	}
	SetPerBone ( state );
	state.counters [ "drawCalls" ] = device.GetDrawCount ();
}

} // namespace

BENCHMARK ( Update )->Unit ( benchmark::kMillisecond );
BENCHMARK ( Draw )->Unit ( benchmark::kMillisecond );
