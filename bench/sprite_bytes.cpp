// What a sprite of samples/bench-sprites costs in memory, object by object:
// the scene's own script makes N sprites one step at a time (each step over
// every sprite before the next), and each step's growth is split into what
// Lua allocated (counted through the state's allocator, with the C library's
// overhead a block), the engine's pooled objects (the blocks TQBlockPool
// handed out: props, actions, their weak-pointer canaries) and the rest of
// the C library's heap (the partition's and the draw's buffers and any other
// C++ allocation; the pool's chunks are not counted twice). After the steps, the first frames (the action and
// node passes and the layer's draw, GL calls going to a recorder) add what
// the partition, the node manager and the draw keep. Prints a table a step
// per row, bytes a sprite, for 5,000 and 40,000 sprites, beside the classes'
// sizes; what each row's Lua bytes are made of (the prop's and the action's
// userdata, their own tables) is listed in docs/benchmarks.md.
#include "BenchPropScene.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaState.h"
#include "foundation/TQBlockPool.h"
#include "scene/VEXOLayer.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOEaseDriver.h"
#include "sim/VEXONodeMgr.h"

#include <lauxlib.h>
#include <malloc.h>

#include <cstdio>

namespace {

// The scene of samples/bench-sprites up to its sprites, which the steps make.
const char* SCENE = R"(
local width, height, size, scale = 320, 480, 32, 0.1
local viewport = VEXOViewport.new ()
viewport:setSize ( width, height )
viewport:setScale ( width, -height )
local camera = VEXOCamera.new ()
camera:setOrtho ( true )
camera:setNearPlane ( -1 )
camera:setFarPlane ( 1 )
layer = VEXOLayer.new ()
layer:setViewport ( viewport )
layer:setCamera ( camera )
layer:setPartition ( VEXOPartition.new ())
local image = VEXOImage.new ()
image:init ( size, size )
local texture = VEXOTexture.new ()
texture:load ( image )
local half = size * scale / 2
deck = VEXOGfxQuad2D.new ()
deck:setTexture ( texture )
deck:setRect ( -half, -half, half, half )
math.randomseed ( 1 )
props, actions = {}, {}
)";

// One row each, run over every sprite in turn; the last runs no script.
struct Step {
	const char*	mName;
	const char*	mScript;
};

const Step STEPS [] = {
	{ "props table, actions table", "for i = 1, N do props [ i ] = false; actions [ i ] = false end" },
	{ "VEXOProp.new", "for i = 1, N do props [ i ] = VEXOProp.new () end" },
	{ "prop:setDeck", "for i = 1, N do props [ i ]:setDeck ( deck ) end" },
	{ "prop:setBlendMode", "for i = 1, N do props [ i ]:setBlendMode ( VEXOProp.GL_SRC_ALPHA, VEXOProp.GL_ONE_MINUS_SRC_ALPHA ) end" },
	{ "prop:setLoc, prop:setRot", "for i = 1, N do local p = props [ i ]; p:setLoc ( math.random ( 0, 319 ) - 160, math.random ( 0, 479 ) - 240 ); p:setRot ( 0, 0, math.random ( 0, 359 )) end" },
	{ "prop:moveRot", "for i = 1, N do actions [ i ] = props [ i ]:moveRot ( 0, 0, math.deg (( math.random ( 0, 99 ) - 50 ) / 1000 ) * 60000, 1000, VEXOEaseType.LINEAR ) end" },
	{ "layer:insertProp", "for i = 1, N do layer:insertProp ( props [ i ]) end" },
	{ "first frames", nullptr },
};

lua_Alloc	sInnerAlloc = nullptr;
void*		sInnerData = nullptr;
size_t		sLuaHeap = 0;

// A block's whole size in the heap: what it can hold and the size word.
size_t HeapSize ( void* block ) {
	return block ? malloc_usable_size ( block ) + sizeof ( size_t ) : 0;
}

// Lua's blocks as the heap sees them, counted on the way through.
void* CountingAlloc ( void* userData, void* ptr, size_t oldSize, size_t newSize ) {
	size_t before = HeapSize ( ptr );
	void* block = sInnerAlloc ( sInnerData, ptr, oldSize, newSize );
	if ( newSize == 0 ) {
		sLuaHeap -= before;
	}
	else if ( block ) {
		sLuaHeap += HeapSize ( block ) - before;
	}
	return block;
}

size_t HeapInUse () {
	struct mallinfo2 info = mallinfo2 ();
	return info.uordblks + info.hblkhd;
}

bool Run ( lua_State* L, const char* script, int count ) {
	bool ran = luaL_loadstring ( L, script ) == 0;
	if ( ran ) {
		lua_pushnumber ( L, count );
		lua_setglobal ( L, "N" );
		ran = lua_pcall ( L, 0, 0, 0 ) == 0;
	}
	if ( !ran ) {
		fprintf ( stderr, "sprite_bytes: %s\n", lua_tostring ( L, -1 ));
		lua_pop ( L, 1 );
	}
	return ran;
}

void Frame ( BenchPropScene::Context& scene, VEXOLayer& layer, float step ) {
	GetGlobal < VEXOActionMgr >()->Update ( step );
	GetGlobal < VEXONodeMgr >()->Update ();
	scene.mDevice->ResetDrawCount ();
	VEXODrawContext context ( *scene.mDevice );
	layer.Render ( context );
	scene.mRecorder.mCalls.clear ();
	scene.mRecorder.mCalls.shrink_to_fit ();
}

//----------------------------------------------------------------//
void SpriteBytes ( benchmark::State& benchState ) {

	const int count = ( int )benchState.range ( 0 );
	BenchPropScene::Context scene;
	lua_State* L = VXHContextGetLuaState ();
	sInnerAlloc = lua_getallocf ( L, &sInnerData );
	sLuaHeap = 0;
	lua_setallocf ( L, &CountingAlloc, nullptr );

	double luaTotal = 0.0;
	double pooledTotal = 0.0;
	double otherTotal = 0.0;
	bool ran = Run ( L, SCENE, count );
	lua_getglobal ( L, "layer" );
	VEXOLayer* layer = VEXOLuaState ( L ).GetLuaObject < VEXOLayer >( -1, false );
	lua_pop ( L, 1 );
	ran = ran && layer;

	printf ( "\n%d sprites: bytes a sprite, by step\n", count );
	printf ( "%-28s %10s %10s %10s %10s\n", "step", "Lua", "pooled", "other C++", "all" );
	for ( const Step& step : STEPS ) {
		if ( !ran ) break;
		lua_gc ( L, LUA_GCCOLLECT, 0 );
		size_t heapBefore = HeapInUse ();
		size_t luaBefore = sLuaHeap;
		size_t blocksBefore = TQBlockPool::GetBlockBytes ();
		size_t chunksBefore = TQBlockPool::GetChunkBytes ();
		if ( step.mScript ) {
			ran = Run ( L, step.mScript, count );
		}
		else {
			// The first visit of an action steps by 0; a few frames more let
			// the partition's and the draw's buffers reach their size.
			Frame ( scene, *layer, 0.0f );
			for ( int i = 0; i < 3; ++i ) Frame ( scene, *layer, 1.0f / 60.0f );
		}
		lua_gc ( L, LUA_GCCOLLECT, 0 );
		double lua = (( double )sLuaHeap - ( double )luaBefore ) / count;
		double pooled = (( double )TQBlockPool::GetBlockBytes () - ( double )blocksBefore ) / count;
		double chunks = (( double )TQBlockPool::GetChunkBytes () - ( double )chunksBefore ) / count;
		double other = (( double )HeapInUse () - ( double )heapBefore ) / count - lua - chunks;
		printf ( "%-28s %10.1f %10.1f %10.1f %10.1f\n", step.mName, lua, pooled, other, lua + pooled + other );
		if ( step.mScript == STEPS [ 0 ].mScript ) continue;	// the script's own tables
		luaTotal += lua;
		pooledTotal += pooled;
		otherTotal += other;
	}
	printf ( "%-28s %10.1f %10.1f %10.1f %10.1f\n", "a sprite (without the first)", luaTotal, pooledTotal, otherTotal,
		luaTotal + pooledTotal + otherTotal );
	printf ( "sizeof: VEXOProp %zu, VEXOEaseDriver %zu, VEXOEaseDriverLink %zu, VEXONodeLink %zu\n",
		sizeof ( VEXOProp ), sizeof ( VEXOEaseDriver ), sizeof ( VEXOEaseDriverLink ), sizeof ( VEXONodeLink ));

	for ( auto _ : benchState ) {
	}
	benchState.counters [ "lua_bytes" ] = luaTotal;
	benchState.counters [ "pooled_bytes" ] = pooledTotal;
	benchState.counters [ "other_bytes" ] = otherTotal;
	benchState.counters [ "bytes" ] = luaTotal + pooledTotal + otherTotal;

	Run ( L, "for _, action in ipairs ( actions ) do action:stop () end; props, actions = nil, nil", count );
	lua_setallocf ( L, sInnerAlloc, sInnerData );
}

} // namespace

BENCHMARK ( SpriteBytes )->Arg ( 5000 )->Arg ( 40000 )->Iterations ( 1 );
