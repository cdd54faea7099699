// VEXOGridPathGraph: neighbours and step costs per grid shape, and the
// distance estimates.
#include "scene/VEXOGridPathGraph.h"

#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXOGrid.h"
#include "scene/VEXOPathFinder.h"

#include <cmath>
#include <cstdlib>

namespace {

//----------------------------------------------------------------//
// The step costs of one shape.
struct StepCosts {
	// Costs are lengths in the grid's own cell units: mX is for a move along a row, mY for one
	// along a column, mDiagonal for one that changes both.
	float	mX;
	float	mY;
	float	mDiagonal;
	// Used only by the oblique shape's moves of two columns and one row.
	float	mLongDiagonal;
};

//----------------------------------------------------------------//
StepCosts GetStepCosts ( const VEXOGridSpace& space ) {
	float cw = space.GetCellWidth ();
	float ch = space.GetCellHeight ();
	StepCosts costs;
	if ( space.IsStaggered ()) {
		// Rows are half a cell apart: a row step is two rows.
		costs.mX = cw;
		costs.mY = 2.0f * ch;
		// The length of a move half a cell sideways and one row down: cw 6 and ch 4 give 0.5 *
		// sqrt ( 36 + 64 ) = 5, the same as sides of 3 and 4.
		costs.mDiagonal = 0.5f * std::sqrt (( cw * cw ) + ( 4.0f * ch * ch ));
		costs.mLongDiagonal = 0.0f;
	}
	else {
		costs.mX = cw;
		costs.mY = ch;
		costs.mDiagonal = std::sqrt (( cw * cw ) + ( ch * ch ));
		costs.mLongDiagonal = std::sqrt (( 0.4f * cw * cw ) + ( ch * ch ));
	}
	return costs;
}

//----------------------------------------------------------------//
float Estimate ( const VEXOGrid& grid, const StepCosts& costs, uint32_t heuristic, const VEXOGridCoord& from, const VEXOGridCoord& to ) {

	// Widened to 64 bits before subtracting, so that two far apart coordinates cannot overflow.
	float dx = ( float )std::abs (( int64_t )from.mX - to.mX );
	float dy = ( float )std::abs (( int64_t )from.mY - to.mY );

	switch ( heuristic ) {
		case VEXOPathFinder::MANHATTAN_DISTANCE:
			return ( dx * costs.mX ) + ( dy * costs.mY );
		case VEXOPathFinder::DIAGONAL_DISTANCE:
			// The shorter axis is covered by diagonal moves and the remainder by straight ones. On
			// a rect grid with cells 3 by 4, dx 5 and dy 2 give 2 * 5 + 3 * 3 = 19.
			return ( dx < dy ) ? (( dx * costs.mDiagonal ) + (( dy - dx ) * costs.mY )) : (( dy * costs.mDiagonal ) + (( dx - dy ) * costs.mX ));
		case VEXOPathFinder::EUCLIDEAN_DISTANCE: {
			// Measured between the cell centres the grid reports, so the staggering of rows
			// counts, which the column and row differences above do not show.
			TQVec2D a = grid.GetCellPoint ( from, VEXOGridSpace::TILE_CENTER );
			TQVec2D b = grid.GetCellPoint ( to, VEXOGridSpace::TILE_CENTER );
			a.Sub ( b );
			return a.Length ();
		}
		default:
			// Any other heuristic gives no pull toward the target, leaving the path cost alone to
			// rank the cells.
			return 0.0f;
	}
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGridPathGraph, VEXOPathGraph ) {

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXOLuaConst { "DIAGONAL_DISTANCE", ( uint32_t )VEXOPathFinder::DIAGONAL_DISTANCE },
		VEXOLuaConst { "EUCLIDEAN_DISTANCE", ( uint32_t )VEXOPathFinder::EUCLIDEAN_DISTANCE },
		VEXOLuaConst { "MANHATTAN_DISTANCE", ( uint32_t )VEXOPathFinder::MANHATTAN_DISTANCE },
		VEXOLuaConst { "NO_DIAGONALS", ( uint32_t )VEXOPathFinder::NO_DIAGONALS },
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOGridPathGraph::SetGrid >( "setGrid", nullptr ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOGridPathGraph
//================================================================//

//----------------------------------------------------------------//
void VEXOGridPathGraph::PushNeighbors ( VEXOPathFinder& finder, int32_t node ) {

	// Without a grid nothing is pushed, so the finder gets no way onward from this node.
	if ( !this->mGrid ) return;
	const VEXOGrid& grid = *this->mGrid;

	// The finder knows nodes only as cell addresses; neighbours and estimates need columns and
	// rows.
	VEXOGridCoord coord = grid.CellAddrToCoord ( node );
	VEXOGridCoord target = grid.CellAddrToCoord ( finder.GetTargetNode ());
	int32_t fromTile = ( int32_t )grid.GetTile ( coord.mX, coord.mY );
	StepCosts costs = GetStepCosts ( grid );
	bool diagonals = !( finder.GetFlags () & VEXOPathFinder::NO_DIAGONALS );

	// Offers one neighbour to the finder. The bounds test has to come first, because the tile and
	// the address are looked up from the coordinates; cells whose tile fails the mask or that were
	// already visited are then dropped.
	auto tryCell = [ & ]( int64_t dx, int64_t dy, float stepCost ) {
		int64_t x = coord.mX + dx;
		int64_t y = coord.mY + dy;
		// No wrapping, also on a repeating grid.
		if (( x < 0 ) || ( y < 0 ) || ( x >= grid.GetWidth ()) || ( y >= grid.GetHeight ())) return;
		VEXOGridCoord cell (( int32_t )x, ( int32_t )y );
		int32_t tile = ( int32_t )grid.GetTile ( cell.mX, cell.mY );
		if ( !finder.CheckMask ( tile )) return;
		int32_t addr = grid.GetCellAddr ( cell );
		if ( finder.IsVisited ( addr )) return;
		// The terrain cost is added to the step's length before weighting: a step of 10 with
		// terrain 5 and a weight of 2 costs 30. The estimate below starts from the neighbour, not
		// from the node being left.
		float cost = finder.GetGWeight () * ( stepCost + finder.ComputeTerrainCost ( stepCost, fromTile, tile ));
		float estimate = finder.GetHWeight () * Estimate ( grid, costs, finder.GetHeuristic (), cell, target );
		finder.PushState ( addr, cost, estimate );
	};

	switch ( grid.GetShape ()) {

		case VEXOGridSpace::RECT_SHAPE:
			tryCell ( -1, 0, costs.mX );
			tryCell ( 1, 0, costs.mX );
			tryCell ( 0, 1, costs.mY );
			tryCell ( 0, -1, costs.mY );
			// NO_DIAGONALS cuts the eight neighbours to the four that share a side.
			if ( diagonals ) {
				tryCell ( -1, -1, costs.mDiagonal );
				tryCell ( -1, 1, costs.mDiagonal );
				tryCell ( 1, -1, costs.mDiagonal );
				tryCell ( 1, 1, costs.mDiagonal );
			}
			break;

		case VEXOGridSpace::OBLIQUE_SHAPE:
			tryCell ( -1, 0, costs.mX );
			tryCell ( 1, 0, costs.mX );
			// On this shape the moves that change column and row together belong to the basic
			// four, and NO_DIAGONALS removes the straight column moves and the long ones instead.
			tryCell ( -1, -1, costs.mDiagonal );
			tryCell ( 1, 1, costs.mDiagonal );
			if ( diagonals ) {
				tryCell ( 0, -1, costs.mY );
				tryCell ( 0, 1, costs.mY );
				tryCell ( -2, -1, costs.mLongDiagonal );
				tryCell ( 2, 1, costs.mLongDiagonal );
			}
			break;

		case VEXOGridSpace::DIAMOND_SHAPE:
		case VEXOGridSpace::HEX_SHAPE: {
			// Odd rows sit half a cell right: their diagonal neighbours are
			// one column further right than an even row's.
			int64_t high = coord.mY & 1;
			// The two columns touched in the rows above and below: from column 4 they are 3 and 4
			// on an even row, 4 and 5 on an odd one.
			int64_t low = high - 1;
			bool hex = grid.GetShape () == VEXOGridSpace::HEX_SHAPE;
			if ( hex ) {
				// The cell straight above or below is two rows away, as the rows between are
				// shifted; mY already covers both rows. A hex cell gets all six neighbours
				// whatever NO_DIAGONALS says.
				tryCell ( 0, -2, costs.mY );
				tryCell ( 0, 2, costs.mY );
			}
			tryCell ( low, -1, costs.mDiagonal );
			tryCell ( high, -1, costs.mDiagonal );
			tryCell ( low, 1, costs.mDiagonal );
			tryCell ( high, 1, costs.mDiagonal );
			// A diamond's sides face the four cells in the adjacent rows, so these four, met at
			// its corners, count as the diagonals.
			if ( !hex && diagonals ) {
				tryCell ( -1, 0, costs.mX );
				tryCell ( 1, 0, costs.mX );
				tryCell ( 0, -2, costs.mY );
				tryCell ( 0, 2, costs.mY );
			}
			break;
		}

		default:
			break;
	}
}

//----------------------------------------------------------------//
void VEXOGridPathGraph::SetGrid ( VEXOGrid* grid ) {
	this->LuaReplace ( this->mGrid, grid );
}

//----------------------------------------------------------------//
VEXOGridPathGraph::VEXOGridPathGraph () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOGridPathGraph::~VEXOGridPathGraph () {

	// Gives up the hold on the grid that SetGrid took through LuaReplace.
	this->LuaRelease ( this->mGrid );
}
