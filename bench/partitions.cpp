// The layer pass's partition work and picking: 10,000 props in a three-level
// partition gathered and sorted per frame with the view panning (all of them
// in view, and a screenful); picking by point, rect and ray on a 256 x 256
// level; and the cells of a grid in view, which must cost the same on a large
// grid as on a small one. Items are the props gathered or the cells visited.
#include "core/VEXOGlobals.h"
#include "core/VXHCore.h"
#include "gfx/deck/VEXOGrid.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOPartitionResultMgr.h"
#include "gfx/VXHGfx.h"
#include "scene/VXHScene.h"
#include "sim/VEXONodeMgr.h"

#include "BenchLua.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

const float WORLD_SIZE = 4096.0f;

//----------------------------------------------------------------//
// A context with one partition in the global "partition": the levels the
// script gives, then 10,000 props of sizes 1 to 64 (one in fifty up to 600)
// spread over the world, all placed.
VEXOPartition* MakeScene ( const char* levels ) {

	VXHSceneContextInit ();
	RunLua ( levels );
	RunLua (
		"math.randomseed ( 7 )\n"
		"props = {}\n"
		"for i = 1, 10000 do\n"
		"	local prop = VEXOProp.new ()\n"
		"	local size = ( i % 50 == 0 ) and math.random ( 64, 600 ) or math.random ( 1, 64 )\n"
		"	prop:setBounds ( 0, 0, 0, size, size, 0 )\n"
		"	prop:setLoc ( math.random () * 4096, math.random () * 4096, 0 )\n"
		"	prop:setPriority ( math.random ( 0, 1000 ))\n"
		"	partition:insertProp ( prop )\n"
		"	props [ i ] = prop\n"
		"end\n"
	);
	GetGlobal < VEXONodeMgr >()->Update ();

	VEXOLuaState state ( VXHContextGetLuaState ());
	lua_getglobal ( state, "partition" );
	VEXOPartition* partition = state.GetLuaObject < VEXOPartition >( -1, false );
	lua_pop ( state, 1 );
	return partition;
}

const char* THREE_LEVELS =
	"partition = VEXOPartition.new ()\n"
	"partition:reserveLevels ( 3 )\n"
	"partition:setLevel ( 1, 64, 64, 64 )\n"
	"partition:setLevel ( 2, 256, 16, 16 )\n"
	"partition:setLevel ( 3, 1024, 4, 4 )\n";

//----------------------------------------------------------------//
// Arg 0: the view's edge; the view pans a little every frame.
void BM_GatherAndSortPanning ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	VEXOPartition* partition = MakeScene ( THREE_LEVELS );
	VEXOPartitionResultBuffer& results = GetGlobal < VEXOPartitionResultMgr >()->GetBuffer ();
	float edge = ( float )benchState.range ( 0 );

	uint64_t gathered = 0;
	float pan = 0.0f;
	for ( auto _ : benchState ) {
		pan = ( pan > 400.0f ) ? 0.0f : pan + 3.0f;
		TQBox view;
		view.mMin.Init ( pan - 300.0f, pan - 300.0f, -1.0f );
		view.mMax.Init ( pan - 300.0f + edge, pan - 300.0f + ( edge * 0.75f ), 1.0f );
		partition->GatherProps ( results, nullptr, view, 3 );
		results.PrepareResults ( VEXOPartitionResultBuffer::SORT_PRIORITY_ASCENDING );
		gathered += results.Sort ( VEXOPartitionResultBuffer::SORT_PRIORITY_ASCENDING );
	}
	benchState.SetItemsProcessed (( int64_t )gathered );
	benchState.counters [ "props" ] = benchmark::Counter (( double )gathered, benchmark::Counter::kAvgIterations );
	benchState.counters [ "time_per_prop" ] = benchmark::Counter (( double )gathered, benchmark::Counter::kIsRate | benchmark::Counter::kInvert );
	VXHContextDelete ( context );
}
BENCHMARK ( BM_GatherAndSortPanning )->Arg ( 5000 )->Arg ( 1024 )->Unit ( benchmark::kMicrosecond );

//----------------------------------------------------------------//
void BM_RadixSort10k ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	VEXOPartition* partition = MakeScene ( THREE_LEVELS );
	VEXOPartitionResultBuffer& results = GetGlobal < VEXOPartitionResultMgr >()->GetBuffer ();
	TQBox world;
	world.mMin.Init ( -1000.0f, -1000.0f, -1.0f );
	world.mMax.Init ( 6000.0f, 6000.0f, 1.0f );
	partition->GatherProps ( results, nullptr, world, 0 );

	for ( auto _ : benchState ) {
		results.PrepareResults ( VEXOPartitionResultBuffer::SORT_Y_ASCENDING );
		benchmark::DoNotOptimize ( results.Sort ( VEXOPartitionResultBuffer::SORT_Y_ASCENDING ));
	}
	benchState.SetItemsProcessed (( int64_t )benchState.iterations () * results.GetTotalResults ());
	VXHContextDelete ( context );
}
BENCHMARK ( BM_RadixSort10k )->Unit ( benchmark::kMicrosecond );

//----------------------------------------------------------------//
// Arg 0: 0 point, 1 rect, 2 ray.
void BM_PickOnOneLargeLevel ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	VEXOPartition* partition = MakeScene (
		"partition = VEXOPartition.new ()\n"
		"partition:reserveLevels ( 1 )\n"
		"partition:setLevel ( 1, 64, 256, 256 )\n"
	);
	VEXOPartitionResultBuffer& results = GetGlobal < VEXOPartitionResultMgr >()->GetBuffer ();

	uint64_t found = 0;
	float x = 0.0f;
	for ( auto _ : benchState ) {
		x = ( x > WORLD_SIZE ) ? 0.0f : x + 37.0f;
		TQVec3D point;
		point.Init ( x, WORLD_SIZE - x, 0.0f );
		switch ( benchState.range ( 0 )) {
			case 0:
				found += partition->GatherProps ( results, nullptr, point, 0xFFFFFFFF );
				break;
			case 1: {
				TQBox rect;
				rect.mMin.Init ( x, x, 0.0f );
				rect.mMax.Init ( x + 100.0f, x + 100.0f, 0.0f );
				found += partition->GatherProps ( results, nullptr, rect, 0xFFFFFFFF );
				break;
			}
			default: {
				TQVec3D direction;
				direction.Init ( 0.6f, 0.8f, 0.0f );
				point.mX = -10.0f;
				found += partition->GatherProps ( results, nullptr, point, direction, 0xFFFFFFFF );
				break;
			}
		}
	}
	benchState.counters [ "found" ] = benchmark::Counter (( double )found, benchmark::Counter::kAvgIterations );
	VXHContextDelete ( context );
}
BENCHMARK ( BM_PickOnOneLargeLevel )->ArgName ( "point_rect_ray" )->DenseRange ( 0, 2 )->Unit ( benchmark::kMicrosecond );

//----------------------------------------------------------------//
// The cells of about 40 x 30 tiles in view, read as a grid prop draws them.
// Arg 0: the grid's edge in cells.
void BM_GridCellsInView ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	VEXOGrid grid;
	uint32_t edge = ( uint32_t )benchState.range ( 0 );
	grid.SetSize ( edge, edge, 32.0f, 32.0f, 0.0f, 0.0f, 32.0f, 32.0f );
	grid.Fill ( 5 );

	TQRect pad;
	pad.Init ( -0.5f, -0.5f, 0.5f, 0.5f );
	uint64_t cells = 0;
	uint64_t sum = 0;
	float pan = 0.0f;
	for ( auto _ : benchState ) {
		pan = ( pan > 1000.0f ) ? 0.0f : pan + 7.0f;
		TQRect view;
		view.Init ( pan, pan, pan + 1280.0f, pan + 960.0f );
		VEXOGridCoord c0;
		VEXOGridCoord c1;
		grid.GetCellRange ( view, pad, c0, c1 );
		for ( int y = c0.mY; y <= c1.mY; ++y ) {
			for ( int x = c0.mX; x <= c1.mX; ++x ) {
				VEXOGridCoord wrapped = grid.WrapCoord ( x, y );
				sum += grid.GetTile ( wrapped.mX, wrapped.mY );
				TQVec2D loc = grid.GetTileLoc ( VEXOGridCoord ( x, y ), VEXOGridSpace::TILE_CENTER );
				benchmark::DoNotOptimize ( loc );
				++cells;
			}
		}
	}
	benchmark::DoNotOptimize ( sum );
	benchState.SetItemsProcessed (( int64_t )cells );
	benchState.counters [ "cells" ] = benchmark::Counter (( double )cells, benchmark::Counter::kAvgIterations );
	VXHContextDelete ( context );
}
BENCHMARK ( BM_GridCellsInView )->Arg ( 100 )->Arg ( 1000 )->Unit ( benchmark::kMicrosecond );

} // namespace
