// A full path search corner to corner over a 256 x 256 rect grid with 30 %
// walls, with and without diagonals: the time of one search, and how many
// states it expanded (counted once with a budget of one expansion per call).
#include "core/VEXOGlobals.h"
#include "core/VXHCore.h"
#include "gfx/deck/VEXOGrid.h"
#include "scene/VEXOPathFinder.h"
#include "gfx/VXHGfx.h"
#include "scene/VXHScene.h"

#include "BenchLua.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

//----------------------------------------------------------------//
// Arg 0: 1 searches without diagonals.
void BM_SearchCornerToCorner ( benchmark::State& benchState ) {

	int context = VXHContextCreate ();
	VXHSceneContextInit ();
	RunLua (
		"math.randomseed ( 3 )\n"
		"grid = VEXOGrid.new ()\n"
		"grid:setSize ( 256, 256 )\n"
		"for y = 1, 256 do\n"
		"	for x = 1, 256 do\n"
		"		grid:setTile ( x, y, ( math.random () < 0.3 ) and 0 or 1 )\n"
		"	end\n"
		"end\n"
		"grid:setTile ( 1, 1, 1 )\n"
		"grid:setTile ( 256, 256, 1 )\n"
		"finder = VEXOPathFinder.new ()\n"
		"finder:setGraph ( grid )\n"
	);
	VEXOLuaState state ( VXHContextGetLuaState ());
	lua_getglobal ( state, "finder" );
	VEXOPathFinder* finder = state.GetLuaObject < VEXOPathFinder >( -1, false );
	lua_pop ( state, 1 );
	if ( benchState.range ( 0 )) {
		RunLua ( "finder:setFlags ( VEXOGridPathGraph.NO_DIAGONALS )" );
	}

	finder->Init ( 0, 256 * 256 - 1 );
	uint32_t expanded = 1;
	while ( finder->FindPath ( 1 )) {
		++expanded;
	}

	for ( auto _ : benchState ) {
		finder->Init ( 0, 256 * 256 - 1 );
		benchmark::DoNotOptimize ( finder->FindPath ( -1 ));
	}
	benchState.counters [ "expanded" ] = ( double )expanded;
	benchState.counters [ "path" ] = ( double )finder->GetPath ().Size ();
	VXHContextDelete ( context );
}
BENCHMARK ( BM_SearchCornerToCorner )->ArgName ( "no_diagonals" )->DenseRange ( 0, 1 )->Unit ( benchmark::kMillisecond );

} // namespace
