// VEXOGridSpace: cell geometry by shape and the grid space's Lua methods.
#include "gfx/deck/VEXOGridSpace.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

//----------------------------------------------------------------//
// Saturating, so a location far outside the grid or a zero cell size
// gives a coordinate at the limits rather than undefined behaviour.
int FloorToInt ( float value ) {
	// Floors before converting, because a plain cast rounds toward zero: -0.25 has to land in cell
	// -1, not in cell 0 together with 0.25.
	return VEXOConvert::ToSigned < int >( std::floor ( value ));
}

//----------------------------------------------------------------//
// Non-negative remainder; an axis without cells has only 0.
int Wrap ( int64_t value, int32_t size ) {
	// The test also keeps the remainder below from dividing by zero.
	if ( size <= 0 ) return 0;
	// C++ gives the remainder the sign of the dividend, so -1 % 10 is -1 and needs the size added
	// to become 9.
	int64_t result = value % size;
	return ( int )( result < 0 ? result + size : result );
}

//----------------------------------------------------------------//
// An empty range (lo past hi) on an axis without cells.
void ClampRange ( int& lo, int& hi, int32_t size ) {
	if ( size <= 0 ) {
		// With lo at 0 and hi at -1, a loop from lo to hi inclusive runs no times.
		lo = 0;
		hi = -1;
		return;
	}
	// The ends are clamped one by one, so a range wholly past the axis shrinks to its nearest edge
	// cell: on 10 cells, 12 to 15 becomes 9 to 9.
	lo = std::min ( std::max ( lo, 0 ), size - 1 );
	hi = std::min ( std::max ( hi, 0 ), size - 1 );
}

//----------------------------------------------------------------//
// The handler of a getter that returns two fields, declared in the handler
// table like the kit's one-field getters.
template < auto FIRST, auto SECOND >
int GetFieldPair ( lua_State* L ) {
	// The member pointers are template arguments, so each pair yields a plain function of the
	// signature the handler table takes, with no per-getter code.
	VEXO_LUA_SETUP ( VEXOGridSpace, "U" )
	return state.Push ( self->*FIRST, self->*SECOND );
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGridSpace, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// grid:cellAddrToCoord ( addr )
	static int _cellAddrToCoord ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridSpace, "UN" )
		return PushLuaCoord ( state, self->CellAddrToCoord ( ReadLuaIndex ( state, 2 )));
	}

	//----------------------------------------------------------------//
	// grid:getCellAddr ( x, y )
	static int _getCellAddr ( lua_State* L ) {
		// The 1 that makes the address 1-based is added in double, where INT_MAX + 1 is still
		// exact. A grid without cells answers 1, the same as its first cell.
		VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
		state.Push (( double )self->GetCellAddr ( ReadLuaCoord ( state, 2 )) + 1.0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// grid:getTileLoc ( x, y [, position ] )
	static int _getTileLoc ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
		uint32_t position = state.GetValue < uint32_t >( 4, TILE_CENTER );
		// A position that GetTilePoint has no case for is answered with the tile's centre.
		return state.Push ( self->GetTileLoc ( ReadLuaCoord ( state, 2 ), position ));
	}

	//----------------------------------------------------------------//
	// The cell of the location a script gives at idx, idx + 1; false, with
	// a log line, for one no coordinate can name, which has no answer.
	static bool ReadLuaLocCell ( VEXOLuaState& state, int idx, const VEXOGridSpace& self, VEXOGridCoord& coord ) {
		float x = state.GetValue < float >( idx, 0.0f );
		float y = state.GetValue < float >( idx + 1, 0.0f );
		// Asked before GetCellCoord, since that saturates and would pass off a coordinate at the
		// int limits as a real cell.
		if ( !self.CanLocate ( x, y )) {
			VEXOLog ( state, VEXOGridSpace_NoCellForLoc_FFFF, ( double )x, ( double )y, ( double )self.mCellWidth, ( double )self.mCellHeight );
			return false;
		}
		coord = self.GetCellCoord ( x, y );
		return true;
	}

	//----------------------------------------------------------------//
	// grid:locToCellAddr ( x, y )
	static int _locToCellAddr ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
		VEXOGridCoord coord;
		// Returning 0 hands the script no value at all, so it can tell a refused location from
		// address 1.
		if ( !ReadLuaLocCell ( state, 2, *self, coord )) return 0;
		// GetCellAddr wraps whatever the repeat flags say, so a location left of the grid gives
		// the address of a cell at the right end of its row.
		state.Push (( double )self->GetCellAddr ( coord ) + 1.0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// grid:locToCoord ( x, y )
	static int _locToCoord ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
		VEXOGridCoord coord;
		if ( !ReadLuaLocCell ( state, 2, *self, coord )) return 0;
		// Not wrapped, unlike the address above: a location one cell left of the grid comes back
		// as x 0, which a script can test for.
		return PushLuaCoord ( state, coord );
	}

	//----------------------------------------------------------------//
	// grid:setRepeat ( [ repeatX [, repeatY ] ] )
	static int _setRepeat ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridSpace, "U" )
		bool repeatX = state.GetValue < bool >( 2, true );
		// The y flag falls back to the x flag: no arguments repeat both axes, a single false
		// repeats neither, and true, false repeats x alone.
		self->SetRepeat ( repeatX, state.GetValue < bool >( 3, repeatX ));
		return 0;
	}

	//----------------------------------------------------------------//
	// grid:setSize ( width, height [, cellWidth, cellHeight, xOff, yOff, tileWidth, tileHeight ] )
	static int _setSize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )

		uint32_t width = 0;
		uint32_t height = 0;
		// Both counts are read before anything is changed, so a bad height cannot leave the grid
		// with just a new width.
		if ( !VEXOLuaReadCount ( state, 2, INT32_MAX, width ) || !VEXOLuaReadCount ( state, 3, INT32_MAX, height )) return 0;
		// Read ahead of the call because the cell size is also the default for the tile size:
		// cells of 2 by 3 with no tile size given get tiles of 2 by 3.
		float cellWidth = state.GetValue < float >( 4, 1.0f );
		float cellHeight = state.GetValue < float >( 5, 1.0f );
		// The result is not passed to the script; a refused size shows up as the log line SetSize
		// writes, for which L is handed on.
		self->SetSize ( width, height, cellWidth, cellHeight,
			state.GetValue < float >( 6, 0.0f ), state.GetValue < float >( 7, 0.0f ),
			state.GetValue < float >( 8, cellWidth ), state.GetValue < float >( 9, cellHeight ), L );
		return 0;
	}

	//----------------------------------------------------------------//
	// grid:wrapCoord ( x, y )
	static int _wrapCoord ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
		VEXOGridCoord coord = ReadLuaCoord ( state, 2 );
		// Wrapping works on 0-based cells, between the two shifts: on a width of 10, x 11 is read
		// as 10, wraps to 0 and returns as 1, while x 0 is read as -1 and returns as 10.
		return PushLuaCoord ( state, self->WrapCoord ( coord.mX, coord.mY ));
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DIAMOND_SHAPE ),
		VEXO_CONST ( HEX_SHAPE ),
		VEXO_CONST ( OBLIQUE_SHAPE ),
		VEXO_CONST ( RECT_SHAPE ),
		VEXO_CONST ( TILE_BOTTOM_CENTER ),
		VEXO_CONST ( TILE_CENTER ),
		VEXO_CONST ( TILE_HIDE ),
		VEXO_CONST ( TILE_LEFT_BOTTOM ),
		VEXO_CONST ( TILE_LEFT_CENTER ),
		VEXO_CONST ( TILE_LEFT_TOP ),
		VEXO_CONST ( TILE_RIGHT_BOTTOM ),
		VEXO_CONST ( TILE_RIGHT_CENTER ),
		VEXO_CONST ( TILE_RIGHT_TOP ),
		VEXO_CONST ( TILE_TOP_CENTER ),
		VEXO_CONST ( TILE_XY_FLIP ),
		VEXO_CONST ( TILE_X_FLIP ),
		VEXO_CONST ( TILE_Y_FLIP ),
	};

	// The values after a method's name stand in for arguments a script leaves out and line up with
	// the last parameters of the C++ method, so a change to an Init signature has to be matched
	// here.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "cellAddrToCoord", _cellAddrToCoord ),
		Handler ( "getCellAddr", _getCellAddr ),
		Handler ( "getCellSize", GetFieldPair < &VEXOGridSpace::mCellWidth, &VEXOGridSpace::mCellHeight > ),
		Handler ( "getOffset", GetFieldPair < &VEXOGridSpace::mXOff, &VEXOGridSpace::mYOff > ),
		Handler ( "getSize", GetFieldPair < &VEXOGridSpace::mWidth, &VEXOGridSpace::mHeight > ),
		Handler ( "getTileLoc", _getTileLoc ),
		Handler ( "getTileSize", GetFieldPair < &VEXOGridSpace::mTileWidth, &VEXOGridSpace::mTileHeight > ),
		// ( width, height [, tileWidth, tileHeight, xGutter, yGutter ] ), the hex
		// grid's ( width, height [, radius, xGutter, yGutter ] )
		Method < &VEXOGridSpace::InitDiamondGrid >( "initDiamondGrid", 1.0f, 1.0f, 0.0f, 0.0f ).Signature ( "UNN" ),
		Method < &VEXOGridSpace::InitHexGrid >( "initHexGrid", 1.0f, 0.0f, 0.0f ).Signature ( "UNN" ),
		Method < &VEXOGridSpace::InitObliqueGrid >( "initObliqueGrid", 1.0f, 1.0f, 0.0f, 0.0f ).Signature ( "UNN" ),
		Method < &VEXOGridSpace::InitRectGrid >( "initRectGrid", 1.0f, 1.0f, 0.0f, 0.0f ).Signature ( "UNN" ),
		Handler ( "locToCellAddr", _locToCellAddr ),
		Handler ( "locToCoord", _locToCoord ),
		Handler ( "setRepeat", _setRepeat ),
		Method < &VEXOGridSpace::SetShape >( "setShape", RECT_SHAPE ).CheckSelfOnly (),
		Handler ( "setSize", _setSize ),
		Handler ( "wrapCoord", _wrapCoord ),
	};
};

//================================================================//
// VEXOGridSpace
//================================================================//

//----------------------------------------------------------------//
int VEXOGridSpace::PushLuaCoord ( VEXOLuaState& state, const VEXOGridCoord& coord ) {
	// Shifts to 1-based in double, so a coordinate of INT_MAX does not overflow; the counterpart
	// of ReadLuaCoord.
	return state.Push (( double )coord.mX + 1.0, ( double )coord.mY + 1.0 );
}

//----------------------------------------------------------------//
// Read wide, so that the shift to 0-based cannot overflow.
int VEXOGridSpace::ReadLuaIndex ( VEXOLuaState& state, int idx ) {
	// A missing argument reads as 0 and so becomes -1, a cell before the first one.
	int64_t value = ( int64_t )state.GetValue < int >( idx, 0 ) - 1;
	// INT_MIN has no int below it and stays INT_MIN.
	return value < INT_MIN ? INT_MIN : ( int )value;
}

//----------------------------------------------------------------//
VEXOGridCoord VEXOGridSpace::ReadLuaCoord ( VEXOLuaState& state, int idx ) {
	return VEXOGridCoord ( ReadLuaIndex ( state, idx ), ReadLuaIndex ( state, idx + 1 ));
}

//----------------------------------------------------------------//
VEXOGridCoord VEXOGridSpace::CellAddrToCoord ( int addr ) const {

	// Leaves early because the row below is found by dividing by the width.
	if ( !this->HasCells ()) return VEXOGridCoord ( 0, 0 );
	// Taking the column off first makes the division exact. On 10 by 5 cells, address -1 gives x 9
	// and row ( -1 - 9 ) / 10 = -1, which wraps to 4: the last cell. Address 50 gives x 0 and row
	// 5, which wraps to 0: the first cell.
	int x = Wrap ( addr, this->mWidth );
	// Floor division, so that addresses below 0 wrap like coordinates do.
	int64_t row = (( int64_t )addr - x ) / this->mWidth;
	return VEXOGridCoord ( x, Wrap ( row, this->mHeight ));
}

//----------------------------------------------------------------//
int VEXOGridSpace::GetCellAddr ( const VEXOGridCoord& coord ) const {

	if ( !this->HasCells ()) return 0;
	// Wraps on both axes whatever mRepeat holds, then counts row by row: on 10 by 5 cells, ( -1, 1
	// ) becomes ( 9, 1 ) and address 19.
	VEXOGridCoord wrapped = this->WrapCoord ( coord.mX, coord.mY );
	return ( int )( wrapped.mX + (( int64_t )wrapped.mY * this->mWidth ));
}

//----------------------------------------------------------------//
VEXOGridCoord VEXOGridSpace::GetCellCoord ( float x, float y ) const {

	// The result is neither wrapped nor clamped, so it may lie outside the grid. mXOff and mYOff
	// play no part, as they move the tiles drawn in the cells and not the cells themselves.
	switch ( this->mShape ) {

		case RECT_SHAPE:
			return VEXOGridCoord ( FloorToInt ( x / this->mCellWidth ), FloorToInt ( y / this->mCellHeight ));

		case OBLIQUE_SHAPE: {
			// Cells lean right: the part of a cell above its diagonal belongs
			// to the cell on the left.
			float fx = x / this->mCellWidth;
			float fy = y / this->mCellHeight;
			float cx = std::floor ( fx );
			float cy = std::floor ( fy );
			// Compares the position inside the cell on both axes: at 0.2 across and 0.7 down the
			// row the point goes to the left neighbour, while a point exactly on the diagonal
			// stays.
			if (( fy - cy ) > ( fx - cx )) {
				cx -= 1.0f;
			}
			return VEXOGridCoord ( FloorToInt ( cx ), FloorToInt ( cy ));
		}

		case DIAMOND_SHAPE:
		case HEX_SHAPE: {
			// The cell's box is split along x into a left end, a middle and a
			// right end ( c + 1, e - c - 2 and c + 1 parts of c + e ); in the
			// ends the slanted edges hand corners to the rows above and below.
			float c = ( this->mShape == DIAMOND_SHAPE ) ? 0.0f : 2.0f;
			// The diamond's ends are thus 1 part of 4 each with 2 between them, the hexagon's 3 of
			// 12 with 6 between. The hexagon itself covers parts 2 to 10, which matches the 4a
			// tile centred in a 6a cell that InitHexGrid sets up.
			float e = ( this->mShape == DIAMOND_SHAPE ) ? 4.0f : 10.0f;

			float fy = y / this->mCellHeight;
			float row = std::floor ( fy );
			// Tested against 0 rather than 1, because fmod keeps the sign: row -1 gives -1 and
			// still has to count as odd, as it does in GetStagger.
			bool oddRow = std::fmod ( row, 2.0f ) != 0.0f;

			float fx = x / this->mCellWidth;
			if ( oddRow ) {
				// Takes out the half cell GetStagger moves odd rows right, so that the column is a
				// plain floor again.
				fx -= 0.5f;
			}
			float col = std::floor ( fx );

			// localX runs from 0 to c + e across the cell; localY runs from -1 to 1 and is 0 at
			// the cell's middle, where the slanted edges reach furthest out.
			float localX = ( c + e ) * ( fx - col );
			float localY = ( 2.0f * ( fy - row )) - 1.0f;

			// The column numbers of the two cells that touch this one in the row above or below.
			// Odd rows sit half a cell right, so from an even row they are col - 1 and col, and
			// from an odd row col and col + 1.
			float left = oddRow ? col : col - 1.0f;
			float right = oddRow ? col + 1.0f : col;

			if ( localX < ( c + 1.0f )) {
				// For a diamond at fx 0.1, fy 0.1, localX is 0.4 and localY -0.8. As -0.8 is below
				// 0 - 0.4, the point lies outside the slanted edge and belongs to column -1 of row
				// -1.
				if (( localY < 0.0f ) && ( localY < ( c - localX ))) {
					col = left;
					row -= 1.0f;
				}
				else if (( localY >= 0.0f ) && ( localY > ( localX - c ))) {
					col = left;
					row += 1.0f;
				}
			}
			else if ( localX > ( e - 1.0f )) {
				// The mirror image of the left end: a diamond at fx 0.95, fy 0.9 has localX 3.8
				// and localY 0.8, above 4 - 3.8, so it goes to column 0 of row 1.
				if (( localY < 0.0f ) && ( localY < ( localX - e ))) {
					col = right;
					row -= 1.0f;
				}
				else if (( localY >= 0.0f ) && ( localY > ( e - localX ))) {
					col = right;
					row += 1.0f;
				}
			}
			// Points in the middle part arrive here with col and row as first divided.
			return VEXOGridCoord ( FloorToInt ( col ), FloorToInt ( row ));
		}

		default:
			return VEXOGridCoord ( 0, 0 );
	}
}

//----------------------------------------------------------------//
// Staggered rows step a cell either way of the one divided to, which the
// margin leaves room for.
bool VEXOGridSpace::CanLocate ( float x, float y ) const {

	// Held in double, since a float cannot represent numbers this close to INT32_MAX and would
	// round the limit up past it.
	const double limit = ( double )INT32_MAX - 2.0;
	double fx = ( double )x / ( double )this->mCellWidth;
	double fy = ( double )y / ( double )this->mCellHeight;
	// Both tests are written as "less than" so that a zero cell size fails them: x / 0 is infinite
	// and 0 / 0 is NaN, which compares false.
	return ( std::fabs ( fx ) < limit ) && ( std::fabs ( fy ) < limit );
}

//----------------------------------------------------------------//
// A rect twice a cell tall centred on the cell's lower edge: for the
// staggered shapes that is the box of the whole tile.
TQVec2D VEXOGridSpace::GetCellPoint ( const VEXOGridCoord& coord, uint32_t position ) const {

	// In a cell of height 1 in row 0 the rect runs from -0.5 to 1.5, so TILE_CENTER falls on 0.5,
	// the cell's own centre, while the top and bottom positions lie half a cell outside it.
	float x = ( this->mCellWidth * coord.mX ) + this->GetStagger ( coord.mY );
	float y = ( this->mCellHeight * coord.mY ) - ( this->mCellHeight * 0.5f );
	return GetTilePoint ( x, y, this->mCellWidth, this->mCellHeight * 2.0f, position );
}

//----------------------------------------------------------------//
void VEXOGridSpace::GetCellRange ( const TQRect& rect, const TQRect& pad, VEXOGridCoord& c0, VEXOGridCoord& c1 ) const {

	// The span may reach past the grid. It is cut back on an axis that does not repeat; on a
	// repeating one the caller has to put the coordinates through WrapCoord to find the real
	// cells.
	this->GetCellSpan ( rect, pad, c0, c1 );
	if ( !( this->mRepeat & REPEAT_X )) {
		ClampRange ( c0.mX, c1.mX, this->mWidth );
	}
	if ( !( this->mRepeat & REPEAT_Y )) {
		ClampRange ( c0.mY, c1.mY, this->mHeight );
	}
}

//----------------------------------------------------------------//
void VEXOGridSpace::GetCellSpan ( const TQRect& rect, const TQRect& pad, VEXOGridCoord& c0, VEXOGridCoord& c1 ) const {

	// A pad or rect may come with its ends swapped; the formulas below need the true lower and
	// upper end.
	float padXMin = std::min ( pad.mXMin, pad.mXMax );
	float padXMax = std::max ( pad.mXMin, pad.mXMax );
	float padYMin = std::min ( pad.mYMin, pad.mYMax );
	float padYMax = std::max ( pad.mYMin, pad.mYMax );

	// The pad is the extent of the deck's items, where -0.5 to 0.5 fills a cell. With such items
	// and cells of 1, a rect from 2.5 to 4.5 gives columns 2 to 4. Items of -1 to 1 stick out half
	// a cell on each side, and the same rect gives 1 to 5.
	float x0 = std::floor (( std::min ( rect.mXMin, rect.mXMax ) / this->mCellWidth ) - (( 2.0f * padXMax ) - 1.0f ));
	float y0 = std::floor (( std::min ( rect.mYMin, rect.mYMax ) / this->mCellHeight ) - (( 2.0f * padYMax ) - 1.0f ));
	float x1 = std::floor (( std::max ( rect.mXMin, rect.mXMax ) / this->mCellWidth ) - ( 2.0f * padXMin ) - 1.0f );
	float y1 = std::floor (( std::max ( rect.mYMin, rect.mYMax ) / this->mCellHeight ) - ( 2.0f * padYMin ) - 1.0f );

	// Staggered and leaning tiles reach into the neighbouring columns and rows.
	if ( this->IsStaggered ()) {
		// Odd rows are moved right, so a column further left can reach into the rect but none
		// further right. Tiles are two rows tall and therefore need a row more at both ends.
		x0 -= 1.0f;
		y0 -= 1.0f;
		y1 += 1.0f;
	}
	else if ( this->mShape == OBLIQUE_SHAPE ) {
		// The lean is to the right, so just the column on the left can reach in.
		x0 -= 1.0f;
	}

	// Left unclamped on purpose of its callers: GetCellRange applies the grid's limits, while the
	// grid deck intersects the span with a brush whose cells may lie outside the grid.
	c0 = VEXOGridCoord ( FloorToInt ( x0 ), FloorToInt ( y0 ));
	c1 = VEXOGridCoord ( FloorToInt ( x1 ), FloorToInt ( y1 ));
}

//----------------------------------------------------------------//
TQRect VEXOGridSpace::GetCellRect ( const VEXOGridCoord& coord ) const {

	TQRect rect;
	// The plain cell, without the offset and tile size GetTileRect uses. In a staggered grid with
	// cells 2 wide, cell ( 1, 1 ) starts at 2 + 1 = 3.
	rect.mXMin = ( this->mCellWidth * coord.mX ) + this->GetStagger ( coord.mY );
	rect.mXMax = rect.mXMin + this->mCellWidth;
	rect.mYMin = this->mCellHeight * coord.mY;
	rect.mYMax = rect.mYMin + this->mCellHeight;
	return rect;
}

//----------------------------------------------------------------//
TQRect VEXOGridSpace::GetBounds ( const VEXOGridCoord& c0, const VEXOGridCoord& c1 ) const {

	TQRect rect = this->GetCellRect ( c0 );
	rect.Grow ( this->GetCellRect ( c1 ));

	// Rows between the corners may be moved right by half a cell, and the tiles of the first and
	// last row stick out by half a row. With rows 0.5 tall, rows 0 to 1 grow from 0 to 1 into
	// -0.25 to 1.25.
	if ( this->IsStaggered ()) {
		rect.mXMax += this->mCellWidth * 0.5f;
		rect.mYMin -= this->mCellHeight * 0.5f;
		rect.mYMax += this->mCellHeight * 0.5f;
	}
	return rect;
}

//----------------------------------------------------------------//
TQRect VEXOGridSpace::GetFrame () const {

	TQRect frame;
	// Starts at 0, 0 and leaves out the tile offset, like the cell rects. A diamond grid of 4 by 4
	// cells of 1 by 0.5 ends up as 0 to 4.5 by -0.25 to 2.25 after the step below.
	frame.Init ( 0.0f, 0.0f, this->mWidth * this->mCellWidth, this->mHeight * this->mCellHeight );

	if ( this->IsStaggered ()) {
		frame.mXMax += this->mCellWidth * 0.5f;
		frame.mYMin = this->mCellHeight * -0.5f;
		frame.mYMax += this->mCellHeight * 0.5f;
	}
	return frame;
}

//----------------------------------------------------------------//
float VEXOGridSpace::GetStagger ( int y ) const {

	// The lowest bit is also set for negative odd rows, so rows before the grid continue the same
	// pattern and agree with GetCellCoord.
	if ( !this->IsStaggered () || !( y & 1 )) return 0.0f;
	return this->mCellWidth * 0.5f;
}

//----------------------------------------------------------------//
TQVec2D VEXOGridSpace::GetTileLoc ( const VEXOGridCoord& coord, uint32_t position ) const {

	// The offset and the stagger are already in the rect's minimum corner, so a centre taken here
	// is where the grid deck draws the tile.
	TQRect rect = this->GetTileRect ( coord );
	return GetTilePoint ( rect.mXMin, rect.mYMin, this->mTileWidth, this->mTileHeight, position );
}

//----------------------------------------------------------------//
TQVec2D VEXOGridSpace::GetTilePoint ( float x, float y, float width, float height, uint32_t position ) {

	// "Top" means the smaller y and "bottom" y + height, whichever way the y axis points on
	// screen. TILE_CENTER has no case of its own and is answered by the default.
	switch ( position ) {
		case TILE_LEFT_TOP:			return TQVec2D { x, y };
		case TILE_RIGHT_TOP:		return TQVec2D { x + width, y };
		case TILE_LEFT_BOTTOM:		return TQVec2D { x, y + height };
		case TILE_RIGHT_BOTTOM:		return TQVec2D { x + width, y + height };
		case TILE_LEFT_CENTER:		return TQVec2D { x, y + ( height * 0.5f )};
		case TILE_RIGHT_CENTER:		return TQVec2D { x + width, y + ( height * 0.5f )};
		case TILE_TOP_CENTER:		return TQVec2D { x + ( width * 0.5f ), y };
		case TILE_BOTTOM_CENTER:	return TQVec2D { x + ( width * 0.5f ), y + height };
		default:					return TQVec2D { x + ( width * 0.5f ), y + ( height * 0.5f )};
	}
}

//----------------------------------------------------------------//
TQRect VEXOGridSpace::GetTileRect ( const VEXOGridCoord& coord ) const {

	TQRect rect;
	// The step from tile to tile is the cell size, while the tile's own extent comes from
	// mTileWidth and mTileHeight, so tiles may overlap or leave gaps.
	rect.mXMin = this->mXOff + ( this->mCellWidth * coord.mX ) + this->GetStagger ( coord.mY );
	rect.mXMax = rect.mXMin + this->mTileWidth;
	rect.mYMin = this->mYOff + ( this->mCellHeight * coord.mY );
	rect.mYMax = rect.mYMin + this->mTileHeight;
	return rect;
}

//----------------------------------------------------------------//
uint64_t VEXOGridSpace::GetTotalCells () const {

	// Multiplied in 64 bits, as two counts near INT32_MAX overflow 32.
	return this->HasCells () ? ( uint64_t )this->mWidth * ( uint64_t )this->mHeight : 0;
}

//----------------------------------------------------------------//
void VEXOGridSpace::Init ( uint32_t shape, uint32_t width, uint32_t height, float cellWidth, float cellHeight, float xOff, float yOff, float tileWidth, float tileHeight ) {

	uint32_t before = this->mShape;
	// Set before SetSize so that OnResize sees the new shape together with the new size; SetSize
	// does not restore the shape, so a refusal is undone here.
	this->mShape = shape;
	if ( !this->SetSize ( width, height, cellWidth, cellHeight, xOff, yOff, tileWidth, tileHeight )) {
		this->mShape = before;
	}
}

//----------------------------------------------------------------//
// Rows overlap by half: each row steps half a tile down.
void VEXOGridSpace::InitDiamondGrid ( Count width, Count height, float tileWidth, float tileHeight, float xGutter, float yGutter ) {

	// The negative offset puts the tile's centre on the cell's: a tile 1 tall has cells 0.5 tall
	// and runs from -0.25 to 0.75, centred on 0.25. A gutter shifts the tile by half its size and
	// shrinks it by all of it, which keeps the centre.
	this->Init ( DIAMOND_SHAPE, width, height, tileWidth, tileHeight * 0.5f,
		xGutter * 0.5f, ( tileHeight * -0.25f ) + ( yGutter * 0.5f ), tileWidth - xGutter, tileHeight - yGutter );
}

//----------------------------------------------------------------//
// a is a quarter of the hexagon's width, d its height (a times 2 root 3).
void VEXOGridSpace::InitHexGrid ( Count width, Count height, float radius, float xGutter, float yGutter ) {

	float a = radius * 0.5f;
	float d = a * 3.4641016f;
	// Radius 1 gives a = 0.5 and d of about 1.732: cells 3 wide and 0.866 tall, with tiles 2 wide
	// that start at 0.5. The space of 2a left between neighbours in a row is where the hexagons of
	// the staggered rows fit.
	this->Init ( HEX_SHAPE, width, height, a * 6.0f, d * 0.5f,
		a + ( xGutter * 0.5f ), ( d * -0.25f ) + ( yGutter * 0.5f ), ( a * 4.0f ) - xGutter, d - yGutter );
}

//----------------------------------------------------------------//
// Each tile leans over the next cell, so it is two cells wide.
void VEXOGridSpace::InitObliqueGrid ( Count width, Count height, float tileWidth, float tileHeight, float xGutter, float yGutter ) {

	this->Init ( OBLIQUE_SHAPE, width, height, tileWidth, tileHeight,
		xGutter * 0.5f, yGutter * 0.5f, ( tileWidth * 2.0f ) - xGutter, tileHeight - yGutter );
}

//----------------------------------------------------------------//
void VEXOGridSpace::InitRectGrid ( Count width, Count height, float tileWidth, float tileHeight, float xGutter, float yGutter ) {

	// The cell keeps the full size and the gutter comes out of the tile: size 1 with a gutter of
	// 0.2 draws from 0.1 to 0.9 in each cell.
	this->Init ( RECT_SHAPE, width, height, tileWidth, tileHeight,
		xGutter * 0.5f, yGutter * 0.5f, tileWidth - xGutter, tileHeight - yGutter );
}

//----------------------------------------------------------------//
bool VEXOGridSpace::IsValidCoord ( const VEXOGridCoord& coord ) const {

	// Looks at the coordinate as given, ignoring repeat. An axis of size 0 has no valid
	// coordinate.
	return ( coord.mX >= 0 ) && ( coord.mX < this->mWidth ) && ( coord.mY >= 0 ) && ( coord.mY < this->mHeight );
}

//----------------------------------------------------------------//
bool VEXOGridSpace::OnResize () {
	// Nothing is stored per cell here, so any size is accepted. An override that returns false
	// makes SetSize take the change back, and must have left its own data as it was.
	return true;
}

//----------------------------------------------------------------//
void VEXOGridSpace::ReportResizeRefused ( uint32_t width, uint32_t height, lua_State* L ) const {

	// The first pair is the size asked for, the second the size kept, so this has to run after the
	// old counts are back.
	VEXOLog ( L, VEXOGrid_TilesRefused_DDDD, ( int )width, ( int )height, ( int )this->mWidth, ( int )this->mHeight );
}

//----------------------------------------------------------------//
void VEXOGridSpace::SetRepeat ( bool repeatX, bool repeatY ) {

	this->mRepeat = ( repeatX ? ( uint32_t )REPEAT_X : 0u ) | ( repeatY ? ( uint32_t )REPEAT_Y : 0u );
}

//----------------------------------------------------------------//
bool VEXOGridSpace::SetSize ( uint32_t width, uint32_t height, float cellWidth, float cellHeight, float xOff, float yOff, float tileWidth, float tileHeight, lua_State* L ) {

	// OnResize takes no arguments and reads the members, so the new values go in first and these
	// copies are the way back.
	const int32_t before [ 2 ] = { this->mWidth, this->mHeight };
	const float layout [ 6 ] = { this->mCellWidth, this->mCellHeight, this->mXOff, this->mYOff, this->mTileWidth, this->mTileHeight };

	// Counts are signed inside, like the coordinates they bound.
	this->mWidth = ( int32_t )std::min < uint32_t >( width, INT32_MAX );
	this->mHeight = ( int32_t )std::min < uint32_t >( height, INT32_MAX );
	this->mCellWidth = cellWidth;
	this->mCellHeight = cellHeight;
	this->mXOff = xOff;
	this->mYOff = yOff;
	this->mTileWidth = tileWidth;
	this->mTileHeight = tileHeight;
	// A true result commits the new layout; from here on the call is an undo.
	if ( this->OnResize ()) return true;

	// OnResize is not called a second time, since its data still fits the old counts.
	this->mWidth = before [ 0 ];
	this->mHeight = before [ 1 ];
	this->mCellWidth = layout [ 0 ];
	this->mCellHeight = layout [ 1 ];
	this->mXOff = layout [ 2 ];
	this->mYOff = layout [ 3 ];
	this->mTileWidth = layout [ 4 ];
	this->mTileHeight = layout [ 5 ];
	this->ReportResizeRefused ( width, height, L );
	return false;
}

//----------------------------------------------------------------//
VEXOGridCoord VEXOGridSpace::WrapCoord ( int64_t x, int64_t y ) const {

	// Wraps both axes without looking at mRepeat; that is left to the caller. The arguments are 64
	// bits wide so that loops can count past INT32_MAX.
	return VEXOGridCoord ( Wrap ( x, this->mWidth ), Wrap ( y, this->mHeight ));
}

//----------------------------------------------------------------//
VEXOGridSpace::VEXOGridSpace () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOGridSpace::~VEXOGridSpace () {
}

//================================================================//
// Lua registration and serialization
//================================================================//

//----------------------------------------------------------------//
template < typename SELF, typename VISIT >
void VEXOGridSpace::VisitSavedFields ( SELF& self, VISIT&& visit ) {

	// Reading and writing share this one list, so they cannot drift apart. The strings are keys in
	// the saved table: renaming one cuts existing saves off from that field.
	visit ( "mXOff",		self.mXOff );
	visit ( "mYOff",		self.mYOff );
	visit ( "mCellWidth",	self.mCellWidth );
	visit ( "mCellHeight",	self.mCellHeight );
	visit ( "mTileWidth",	self.mTileWidth );
	visit ( "mTileHeight",	self.mTileHeight );
	visit ( "mWidth",		self.mWidth );
	visit ( "mHeight",		self.mHeight );
	visit ( "mShape",		self.mShape );
	visit ( "mRepeat",		self.mRepeat );
}

//----------------------------------------------------------------//
void VEXOGridSpace::ReadLayout ( VEXOLuaState& state ) {

	// Expects the saved table on top of the Lua stack. The fields are set directly, without
	// SetSize, so OnResize does not run and a class with data per cell has to size it after this
	// call.
	VisitSavedFields ( *this, state.FieldReader ( -1 ));
}

//----------------------------------------------------------------//
void VEXOGridSpace::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {

	this->ReadLayout ( state );
}

//----------------------------------------------------------------//
void VEXOGridSpace::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {

	this->WriteLayout ( state );
}

//----------------------------------------------------------------//
void VEXOGridSpace::WriteLayout ( VEXOLuaState& state ) {

	// Writes into the table on top of the stack, under the keys ReadLayout looks for.
	VisitSavedFields ( *this, state.FieldWriter ( -1 ));
}
