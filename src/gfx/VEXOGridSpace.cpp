// VEXOGridSpace: cell geometry by shape and the grid space's Lua methods.
#include "gfx/VEXOGridSpace.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

//----------------------------------------------------------------//
// Saturating, so a location far outside the grid or a zero cell size
// gives a coordinate at the limits rather than undefined behaviour.
int FloorToInt ( float value ) {
	// Floor rather than a plain cast, which rounds towards 0: -0.5 must land in cell -1, not share
	// cell 0 with 0.5.
	return VEXOConvert::ToSigned < int >( std::floor ( value ));
}

//----------------------------------------------------------------//
// Non-negative remainder; an axis without cells has only 0.
int Wrap ( int64_t value, int32_t size ) {
	// Also keeps the remainder below from dividing by 0.
	if ( size <= 0 ) return 0;
	// In C++ the remainder takes the sign of the dividend: with size 5, -1 gives -1, and adding
	// the size makes it 4.
	int64_t result = value % size;
	return ( int )( result < 0 ? result + size : result );
}

//----------------------------------------------------------------//
// An empty range (lo past hi) on an axis without cells.
void ClampRange ( int& lo, int& hi, int32_t size ) {
	if ( size <= 0 ) {
		// With 0 and -1, a loop from lo to hi inclusive runs no times.
		lo = 0;
		hi = -1;
		return;
	}
	// A range wholly outside does not become empty but collapses onto the nearest edge cell: with
	// size 10, 12..15 becomes 9..9.
	lo = std::min ( std::max ( lo, 0 ), size - 1 );
	hi = std::min ( std::max ( hi, 0 ), size - 1 );
}

//----------------------------------------------------------------//
// The handler of a getter that returns two fields, declared in the handler
// table like the kit's one-field getters.
template < auto FIRST, auto SECOND >
int GetFieldPair ( lua_State* L ) {
	// The fields are template arguments, so each pair yields its own function with the plain
	// signature Lua needs.
	VEXO_LUA_SETUP ( VEXOGridSpace, "U" )
	return state.Push ( self->*FIRST, self->*SECOND );
}

//----------------------------------------------------------------//
// What the rect, oblique and diamond initialisers take after self.
struct TileArgs {
	// Width and height count cells; the remaining values are lengths in the grid's own space. A
	// gutter is the gap left between neighbouring tiles.
	uint32_t	mWidth;
	uint32_t	mHeight;
	float		mTileWidth;
	float		mTileHeight;
	float		mXGutter;
	float		mYGutter;
};

//----------------------------------------------------------------//
TileArgs GetTileArgs ( VEXOLuaState& state ) {
	// Slot 1 holds the grid, so reading starts at 2. Left-out tile sizes become 1 and left-out
	// gutters 0.
	TileArgs args;
	args.mWidth			= state.GetValue < uint32_t >( 2, 0 );
	args.mHeight		= state.GetValue < uint32_t >( 3, 0 );
	args.mTileWidth		= state.GetValue < float >( 4, 1.0f );
	args.mTileHeight	= state.GetValue < float >( 5, 1.0f );
	args.mXGutter		= state.GetValue < float >( 6, 0.0f );
	args.mYGutter		= state.GetValue < float >( 7, 0.0f );
	return args;
}

} // namespace

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// grid:cellAddrToCoord ( addr )
int VEXOGridSpace::_cellAddrToCoord ( lua_State* L ) {
	// The address is shifted to 0-based on the way in and the coordinate back on the way out. In a
	// grid 10 wide, address 12 becomes 11, cell 1, 1, and returns 2, 2.
	VEXO_LUA_SETUP ( VEXOGridSpace, "UN" )
	return PushLuaCoord ( state, self->CellAddrToCoord ( ReadLuaIndex ( state, 2 )));
}

//----------------------------------------------------------------//
// grid:getCellAddr ( x, y )
int VEXOGridSpace::_getCellAddr ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
	state.Push (( double )self->GetCellAddr ( ReadLuaCoord ( state, 2 )) + 1.0 );
	// The 1 was added as a double, so it cannot overflow an int. Coordinates outside the grid have
	// been wrapped by GetCellAddr, whatever the repeat setting.
	return 1;
}

//----------------------------------------------------------------//
// grid:getTileLoc ( x, y [, position ] )
int VEXOGridSpace::_getTileLoc ( lua_State* L ) {
	// Slot 4 is optional and means the tile's centre when missing.
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
	uint32_t position = state.GetValue < uint32_t >( 4, TILE_CENTER );
	return state.Push ( self->GetTileLoc ( ReadLuaCoord ( state, 2 ), position ));
}

//----------------------------------------------------------------//
// grid:initDiamondGrid ( width, height [, tileWidth, tileHeight, xGutter, yGutter ] )
int VEXOGridSpace::_initDiamondGrid ( lua_State* L ) {
	// A 128 by 64 tile without gutters gives cells 128 by 32 and a y offset of -16. The tile in
	// row 0 then spans -16..48, centred on its cell at 0..32.
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
	TileArgs args = GetTileArgs ( state );
	// Rows overlap by half: each row steps half a tile down.
	self->Init ( DIAMOND_SHAPE, args.mWidth, args.mHeight,
		args.mTileWidth, args.mTileHeight * 0.5f,
		args.mXGutter * 0.5f, ( args.mTileHeight * -0.25f ) + ( args.mYGutter * 0.5f ),
		args.mTileWidth - args.mXGutter, args.mTileHeight - args.mYGutter );
	return 0;
}

//----------------------------------------------------------------//
// grid:initHexGrid ( width, height [, radius, xGutter, yGutter ] )
int VEXOGridSpace::_initHexGrid ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )

	uint32_t width		= state.GetValue < uint32_t >( 2, 0 );
	uint32_t height		= state.GetValue < uint32_t >( 3, 0 );
	// With the default radius of 1 and no gutters, the tile is 2 wide and about 1.732 high.
	float radius		= state.GetValue < float >( 4, 1.0f );
	float xGutter		= state.GetValue < float >( 5, 0.0f );
	float yGutter		= state.GetValue < float >( 6, 0.0f );

	// a is a quarter of the hexagon's width, d its height (a times 2 root 3).
	float a = radius * 0.5f;
	float d = a * 3.4641016f;
	// Radius 1 gives a = 0.5 and d = 1.732, so cells are 3 by 0.866. The tile spans x 0.5..2.5 and
	// y -0.433..1.299, sharing its centre with the cell. The unit left free in x is filled by the
	// staggered rows.
	self->Init ( HEX_SHAPE, width, height,
		a * 6.0f, d * 0.5f,
		a + ( xGutter * 0.5f ), ( d * -0.25f ) + ( yGutter * 0.5f ),
		( a * 4.0f ) - xGutter, d - yGutter );
	return 0;
}

//----------------------------------------------------------------//
// grid:initObliqueGrid ( width, height [, tileWidth, tileHeight, xGutter, yGutter ] )
int VEXOGridSpace::_initObliqueGrid ( lua_State* L ) {
	// A tile width of 10 with an x gutter of 2 gives an offset of 1 and a drawn width of 18, two
	// cells less the gutter.
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
	TileArgs args = GetTileArgs ( state );
	// Each tile leans over the next cell, so it is two cells wide.
	self->Init ( OBLIQUE_SHAPE, args.mWidth, args.mHeight,
		args.mTileWidth, args.mTileHeight,
		args.mXGutter * 0.5f, args.mYGutter * 0.5f,
		( args.mTileWidth * 2.0f ) - args.mXGutter, args.mTileHeight - args.mYGutter );
	return 0;
}

//----------------------------------------------------------------//
// grid:initRectGrid ( width, height [, tileWidth, tileHeight, xGutter, yGutter ] )
int VEXOGridSpace::_initRectGrid ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
	TileArgs args = GetTileArgs ( state );
	// Half the gutter goes before each tile and the whole gutter comes off its size. Width 32 with
	// gutter 4 draws 2..30, and the next tile starts at 34, leaving a gap of 4.
	self->Init ( RECT_SHAPE, args.mWidth, args.mHeight,
		args.mTileWidth, args.mTileHeight,
		args.mXGutter * 0.5f, args.mYGutter * 0.5f,
		args.mTileWidth - args.mXGutter, args.mTileHeight - args.mYGutter );
	return 0;
}

//----------------------------------------------------------------//
// grid:locToCellAddr ( x, y )
int VEXOGridSpace::_locToCellAddr ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
	VEXOGridCoord coord = self->GetCellCoord ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ));
	// A location outside the grid gives the address of the cell it wraps onto; locToCoord returns
	// the unwrapped coordinate instead.
	state.Push (( double )self->GetCellAddr ( coord ) + 1.0 );
	return 1;
}

//----------------------------------------------------------------//
// grid:locToCoord ( x, y )
int VEXOGridSpace::_locToCoord ( lua_State* L ) {
	// The result is not limited to the grid, so a script may get 0, negative numbers or numbers
	// past the size.
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
	return PushLuaCoord ( state, self->GetCellCoord ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f )));
}

//----------------------------------------------------------------//
// grid:setRepeat ( [ repeatX [, repeatY ] ] )
int VEXOGridSpace::_setRepeat ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGridSpace, "U" )
	bool repeatX = state.GetValue < bool >( 2, true );
	// The y axis follows x unless it is given: no arguments repeats both, false alone repeats
	// neither, and true, false repeats only x.
	self->SetRepeat ( repeatX, state.GetValue < bool >( 3, repeatX ));
	return 0;
}

//----------------------------------------------------------------//
// grid:setShape ( [ shape ] )
int VEXOGridSpace::_setShape ( lua_State* L ) {
	// Without an argument the shape is RECT_SHAPE.
	VEXO_LUA_SETUP ( VEXOGridSpace, "U" )
	self->SetShape ( state.GetValue < uint32_t >( 2, RECT_SHAPE ));
	return 0;
}

//----------------------------------------------------------------//
// grid:setSize ( width, height [, cellWidth, cellHeight, xOff, yOff, tileWidth, tileHeight ] )
int VEXOGridSpace::_setSize ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )

	float cellWidth = state.GetValue < float >( 4, 1.0f );
	float cellHeight = state.GetValue < float >( 5, 1.0f );
	self->SetSize (
		state.GetValue < uint32_t >( 2, 0 ), state.GetValue < uint32_t >( 3, 0 ),
		cellWidth, cellHeight,
		state.GetValue < float >( 6, 0.0f ), state.GetValue < float >( 7, 0.0f ),
		state.GetValue < float >( 8, cellWidth ), state.GetValue < float >( 9, cellHeight ));
	return 0;
}

//----------------------------------------------------------------//
// grid:wrapCoord ( x, y )
int VEXOGridSpace::_wrapCoord ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOGridSpace, "UNN" )
	VEXOGridCoord coord = ReadLuaCoord ( state, 2 );
	// Both axes wrap here, even when setRepeat has turned repeating off.
	return PushLuaCoord ( state, self->WrapCoord ( coord.mX, coord.mY ));
}

//================================================================//
// VEXOGridSpace
//================================================================//

//----------------------------------------------------------------//
int VEXOGridSpace::PushLuaCoord ( VEXOLuaState& state, const VEXOGridCoord& coord ) {
	// Converted to double before the 1 is added, as INT_MAX + 1 would not fit an int.
	return state.Push (( double )coord.mX + 1.0, ( double )coord.mY + 1.0 );
}

//----------------------------------------------------------------//
// Read wide, so that the shift to 0-based cannot overflow.
int VEXOGridSpace::ReadLuaIndex ( VEXOLuaState& state, int idx ) {
	int64_t value = ( int64_t )state.GetValue < int >( idx, 0 ) - 1;
	// Only an input of INT_MIN needs the limit. A missing argument reads as 0 and becomes -1, one
	// cell before the grid.
	return value < INT_MIN ? INT_MIN : ( int )value;
}

//----------------------------------------------------------------//
VEXOGridCoord VEXOGridSpace::ReadLuaCoord ( VEXOLuaState& state, int idx ) {
	// The two numbers must sit in neighbouring slots, x first.
	return VEXOGridCoord ( ReadLuaIndex ( state, idx ), ReadLuaIndex ( state, idx + 1 ));
}

//----------------------------------------------------------------//
VEXOGridCoord VEXOGridSpace::CellAddrToCoord ( int addr ) const {

	// Without cells there is no width to divide by, so the first cell stands in.
	if ( !this->HasCells ()) return VEXOGridCoord ( 0, 0 );
	// With width 10, address -1 gives x 9; the row is then ( -1 - 9 ) / 10 = -1, which wraps to
	// the last row. Taking x off first makes the division exact.
	int x = Wrap ( addr, this->mWidth );
	// Floor division, so that addresses below 0 wrap like coordinates do.
	int64_t row = (( int64_t )addr - x ) / this->mWidth;
	// Addresses past the end start again at the top: in a 10 by 5 grid, address 50 gives row 5,
	// which wraps to 0.
	return VEXOGridCoord ( x, Wrap ( row, this->mHeight ));
}

//----------------------------------------------------------------//
int VEXOGridSpace::GetCellAddr ( const VEXOGridCoord& coord ) const {

	// 0 is also the address of the first real cell, so a caller that must tell an empty grid apart
	// has to test for it first.
	if ( !this->HasCells ()) return 0;
	// Wrapping hides coordinates outside the grid. Code that must reject them has to call
	// IsValidCoord before this.
	VEXOGridCoord wrapped = this->WrapCoord ( coord.mX, coord.mY );
	return ( int )( wrapped.mX + (( int64_t )wrapped.mY * this->mWidth ));
}

//----------------------------------------------------------------//
VEXOGridCoord VEXOGridSpace::GetCellCoord ( float x, float y ) const {

	switch ( this->mShape ) {

		case RECT_SHAPE:
			// mXOff and mYOff play no part: they move the tile inside the cell, not the cell
			// itself. With cells 32 wide, x -1 gives column -1.
			return VEXOGridCoord ( FloorToInt ( x / this->mCellWidth ), FloorToInt ( y / this->mCellHeight ));

		case OBLIQUE_SHAPE: {
			// Cells lean right: the part of a cell above its diagonal belongs
			// to the cell on the left.
			float fx = x / this->mCellWidth;
			float fy = y / this->mCellHeight;
			float cx = std::floor ( fx );
			float cy = std::floor ( fy );
			// At fx 2.3 and fy 1.8 the fractions are 0.3 and 0.8, so the point belongs to column 1
			// instead of 2.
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
			// A diamond's box has 4 parts with ends of 1. A hexagon's has 12, with ends of 3 and a
			// middle of 6; its left and right corners sit at 2 and 10, so what lies beyond them
			// belongs to other rows.
			float e = ( this->mShape == DIAMOND_SHAPE ) ? 4.0f : 10.0f;

			float fy = y / this->mCellHeight;
			float row = std::floor ( fy );
			// fmod keeps the sign, so row -1 gives -1. Testing against 0 rather than 1 makes
			// negative odd rows count as odd, in step with GetStagger.
			bool oddRow = std::fmod ( row, 2.0f ) != 0.0f;

			float fx = x / this->mCellWidth;
			if ( oddRow ) {
				// Takes back the half cell by which odd rows are shifted right, so that the column
				// is found as in an even row.
				fx -= 0.5f;
			}
			float col = std::floor ( fx );

			// localX runs from 0 up to c + e across the box and localY from -1 up to 1, with 0 at
			// half height.
			float localX = ( c + e ) * ( fx - col );
			float localY = ( 2.0f * ( fy - row )) - 1.0f;

			// Rows next to an odd row are not shifted, so its left and right neighbours are col
			// and col + 1. Seen from an even row the neighbours are shifted right, giving col - 1
			// and col.
			float left = oddRow ? col : col - 1.0f;
			float right = oddRow ? col + 1.0f : col;

			if ( localX < ( c + 1.0f )) {
				// For a hexagon at localX 1 and localY -0.5, the limit is 2 - 1 = 1, so the point
				// goes to the row before. In the middle part no test is made and the cell stands.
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
				// The mirror of the left end, measured from e. At localX 11 and localY 0.5 a
				// hexagon's limit is 10 - 11 = -1, so the point goes to the row after.
				if (( localY < 0.0f ) && ( localY < ( localX - e ))) {
					col = right;
					row -= 1.0f;
				}
				else if (( localY >= 0.0f ) && ( localY > ( e - localX ))) {
					col = right;
					row += 1.0f;
				}
			}
			// Both values are already whole; FloorToInt is used here for its saturating
			// conversion.
			return VEXOGridCoord ( FloorToInt ( col ), FloorToInt ( row ));
		}

		default:
			// A shape outside the cases above sends each location to the first cell.
			return VEXOGridCoord ( 0, 0 );
	}
}

//----------------------------------------------------------------//
// A rect twice a cell tall centred on the cell's lower edge: for the
// staggered shapes that is the box of the whole tile.
TQVec2D VEXOGridSpace::GetCellPoint ( const VEXOGridCoord& coord, uint32_t position ) const {

	// Works from the cell size alone, without the offsets and gutters that GetTileLoc includes.
	// With cells 32 high, row 0 gives a box from -16 to 48, whose centre 16 is the middle of the
	// cell.
	float x = ( this->mCellWidth * coord.mX ) + this->GetStagger ( coord.mY );
	float y = ( this->mCellHeight * coord.mY ) - ( this->mCellHeight * 0.5f );
	return GetTilePoint ( x, y, this->mCellWidth, this->mCellHeight * 2.0f, position );
}

//----------------------------------------------------------------//
void VEXOGridSpace::GetCellRange ( const TQRect& rect, const TQRect& pad, VEXOGridCoord& c0, VEXOGridCoord& c1 ) const {

	this->GetCellSpan ( rect, pad, c0, c1 );
	// A repeating axis keeps its raw range, which may be negative or run past the size, so its
	// coordinates need wrapping before they address a cell.
	if ( !( this->mRepeat & REPEAT_X )) {
		ClampRange ( c0.mX, c1.mX, this->mWidth );
	}
	if ( !( this->mRepeat & REPEAT_Y )) {
		ClampRange ( c0.mY, c1.mY, this->mHeight );
	}
}

//----------------------------------------------------------------//
void VEXOGridSpace::GetCellSpan ( const TQRect& rect, const TQRect& pad, VEXOGridCoord& c0, VEXOGridCoord& c1 ) const {

	// Ordered here, so a pad with its ends swapped gives the same span.
	float padXMin = std::min ( pad.mXMin, pad.mXMax );
	float padXMax = std::max ( pad.mXMin, pad.mXMax );
	float padYMin = std::min ( pad.mYMin, pad.mYMax );
	float padYMax = std::max ( pad.mYMin, pad.mYMax );

	// A pad of -0.5..0.5 adds nothing: with cells 32 wide, x 40..100 covers columns 1 to 3. A pad
	// of -1..1 takes one more column on each side, 0 to 4.
	float x0 = std::floor (( std::min ( rect.mXMin, rect.mXMax ) / this->mCellWidth ) - (( 2.0f * padXMax ) - 1.0f ));
	float y0 = std::floor (( std::min ( rect.mYMin, rect.mYMax ) / this->mCellHeight ) - (( 2.0f * padYMax ) - 1.0f ));
	float x1 = std::floor (( std::max ( rect.mXMin, rect.mXMax ) / this->mCellWidth ) - ( 2.0f * padXMin ) - 1.0f );
	float y1 = std::floor (( std::max ( rect.mYMin, rect.mYMax ) / this->mCellHeight ) - ( 2.0f * padYMin ) - 1.0f );

	// Staggered and leaning tiles reach into the neighbouring columns and rows.
	if ( this->IsStaggered ()) {
		// Odd rows only shift to the right, so an extra column is needed on the low side alone,
		// whereas tiles overlap the rows on both sides.
		x0 -= 1.0f;
		y0 -= 1.0f;
		y1 += 1.0f;
	}
	else if ( this->mShape == OBLIQUE_SHAPE ) {
		// A tile also covers part of the cell to its right, so the column before the rect can
		// reach into it.
		x0 -= 1.0f;
	}

	// Both ends are inclusive, and they are not yet limited to the grid; GetCellRange does that.
	c0 = VEXOGridCoord ( FloorToInt ( x0 ), FloorToInt ( y0 ));
	c1 = VEXOGridCoord ( FloorToInt ( x1 ), FloorToInt ( y1 ));
}

//----------------------------------------------------------------//
TQRect VEXOGridSpace::GetCellRect ( const VEXOGridCoord& coord ) const {

	TQRect rect;
	// The bare cell, without tile offset or gutter. In a staggered grid with cells 32 wide, cell
	// 1, 1 starts at 32 + 16 = 48 and ends at 80.
	rect.mXMin = ( this->mCellWidth * coord.mX ) + this->GetStagger ( coord.mY );
	rect.mXMax = rect.mXMin + this->mCellWidth;
	rect.mYMin = this->mCellHeight * coord.mY;
	rect.mYMax = rect.mYMin + this->mCellHeight;
	return rect;
}

//----------------------------------------------------------------//
TQRect VEXOGridSpace::GetBounds ( const VEXOGridCoord& c0, const VEXOGridCoord& c1 ) const {

	// Only the two corner cells are measured, so the work does not grow with the size of the
	// range.
	TQRect rect = this->GetCellRect ( c0 );
	rect.Grow ( this->GetCellRect ( c1 ));

	if ( this->IsStaggered ()) {
		// The corner c1 may lie in an unshifted row while the row beside it reaches half a cell
		// further right. Tiles twice as high as their cells also stick out half a cell above and
		// below.
		rect.mXMax += this->mCellWidth * 0.5f;
		rect.mYMin -= this->mCellHeight * 0.5f;
		rect.mYMax += this->mCellHeight * 0.5f;
	}
	return rect;
}

//----------------------------------------------------------------//
TQRect VEXOGridSpace::GetFrame () const {

	TQRect frame;
	frame.Init ( 0.0f, 0.0f, this->mWidth * this->mCellWidth, this->mHeight * this->mCellHeight );

	// For 4 by 4 cells of 32 by 16 the plain frame is 128 by 64; staggered, it becomes x 0..144
	// and y -8..72. The tile offsets are left out.
	if ( this->IsStaggered ()) {
		frame.mXMax += this->mCellWidth * 0.5f;
		frame.mYMin = this->mCellHeight * -0.5f;
		frame.mYMax += this->mCellHeight * 0.5f;
	}
	return frame;
}

//----------------------------------------------------------------//
float VEXOGridSpace::GetStagger ( int y ) const {

	// The bit test also finds negative odd rows, as -1 & 1 is 1, which has to agree with the row
	// test in GetCellCoord.
	if ( !this->IsStaggered () || !( y & 1 )) return 0.0f;
	return this->mCellWidth * 0.5f;
}

//----------------------------------------------------------------//
TQVec2D VEXOGridSpace::GetTileLoc ( const VEXOGridCoord& coord, uint32_t position ) const {

	TQRect rect = this->GetTileRect ( coord );
	// Uses the tile's own rect, so the offsets, the stagger and the size less its gutters all
	// count.
	return GetTilePoint ( rect.mXMin, rect.mYMin, this->mTileWidth, this->mTileHeight, position );
}

//----------------------------------------------------------------//
TQVec2D VEXOGridSpace::GetTilePoint ( float x, float y, float width, float height, uint32_t position ) {

	// Bottom positions add the height, so y grows downwards here. TILE_CENTER and any unlisted
	// value take the default.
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
	// In a diamond grid with 128 by 64 tiles and no gutters, the tile at 0, 1 starts at x 64 from
	// the stagger and at y -16 + 32 = 16.
	rect.mXMin = this->mXOff + ( this->mCellWidth * coord.mX ) + this->GetStagger ( coord.mY );
	rect.mXMax = rect.mXMin + this->mTileWidth;
	rect.mYMin = this->mYOff + ( this->mCellHeight * coord.mY );
	rect.mYMax = rect.mYMin + this->mTileHeight;
	return rect;
}

//----------------------------------------------------------------//
uint64_t VEXOGridSpace::GetTotalCells () const {

	// Widened before multiplying: 65536 by 65536 is 4294967296, which would become 0 in 32 bits.
	return this->HasCells () ? ( uint64_t )this->mWidth * ( uint64_t )this->mHeight : 0;
}

//----------------------------------------------------------------//
void VEXOGridSpace::Init ( uint32_t shape, uint32_t width, uint32_t height, float cellWidth, float cellHeight, float xOff, float yOff, float tileWidth, float tileHeight ) {

	// The shape goes first because SetSize ends by calling OnResize, and an override should find
	// both the new shape and the new size.
	this->mShape = shape;
	this->SetSize ( width, height, cellWidth, cellHeight, xOff, yOff, tileWidth, tileHeight );
}

//----------------------------------------------------------------//
bool VEXOGridSpace::IsValidCoord ( const VEXOGridCoord& coord ) const {

	// The repeat flags are ignored, so a coordinate past the edge is invalid on a repeating grid
	// too.
	return ( coord.mX >= 0 ) && ( coord.mX < this->mWidth ) && ( coord.mY >= 0 ) && ( coord.mY < this->mHeight );
}

//----------------------------------------------------------------//
void VEXOGridSpace::OnResize () {
}

//----------------------------------------------------------------//
void VEXOGridSpace::SetRepeat ( bool repeatX, bool repeatY ) {

	// Both bits are rebuilt, so an axis passed as false loses a repeat set earlier.
	this->mRepeat = ( repeatX ? ( uint32_t )REPEAT_X : 0u ) | ( repeatY ? ( uint32_t )REPEAT_Y : 0u );
}

//----------------------------------------------------------------//
void VEXOGridSpace::SetSize ( uint32_t width, uint32_t height, float cellWidth, float cellHeight, float xOff, float yOff, float tileWidth, float tileHeight ) {

	// Counts are signed inside, like the coordinates they bound.
	this->mWidth = ( int32_t )std::min < uint32_t >( width, INT32_MAX );
	// A count of 4294967295 is cut to 2147483647; a bare cast would make it negative.
	this->mHeight = ( int32_t )std::min < uint32_t >( height, INT32_MAX );
	this->mCellWidth = cellWidth;
	this->mCellHeight = cellHeight;
	this->mXOff = xOff;
	this->mYOff = yOff;
	this->mTileWidth = tileWidth;
	this->mTileHeight = tileHeight;
	// Must stay last, since overrides read the fields set above. It runs even if the size is
	// unchanged, so a call with the same size still resets the tiles of a VEXOGrid.
	this->OnResize ();
}

//----------------------------------------------------------------//
VEXOGridCoord VEXOGridSpace::WrapCoord ( int64_t x, int64_t y ) const {

	// Each axis wraps on its own, and one without cells gives 0.
	return VEXOGridCoord ( Wrap ( x, this->mWidth ), Wrap ( y, this->mHeight ));
}

//----------------------------------------------------------------//
VEXOGridSpace::VEXOGridSpace () {

	this->SetType < VEXOGridSpace, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOGridSpace::~VEXOGridSpace () {
}

//================================================================//
// Lua registration and serialization
//================================================================//

//----------------------------------------------------------------//
VEXOLuaClass* VEXOGridSpace::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOGridSpace > >();
}

//----------------------------------------------------------------//
void VEXOGridSpace::RegisterLuaClass ( VEXOLuaState& state ) {

	// The class table is expected on top of the stack. The casts hand SetField a plain integer
	// type rather than the enum's.
	state.SetField ( -1, "RECT_SHAPE",			( uint32_t )RECT_SHAPE );
	state.SetField ( -1, "DIAMOND_SHAPE",		( uint32_t )DIAMOND_SHAPE );
	state.SetField ( -1, "OBLIQUE_SHAPE",		( uint32_t )OBLIQUE_SHAPE );
	state.SetField ( -1, "HEX_SHAPE",			( uint32_t )HEX_SHAPE );

	state.SetField ( -1, "TILE_X_FLIP",			( uint32_t )TILE_X_FLIP );
	state.SetField ( -1, "TILE_Y_FLIP",			( uint32_t )TILE_Y_FLIP );
	state.SetField ( -1, "TILE_XY_FLIP",		( uint32_t )TILE_XY_FLIP );
	state.SetField ( -1, "TILE_HIDE",			( uint32_t )TILE_HIDE );

	state.SetField ( -1, "TILE_LEFT_TOP",		( uint32_t )TILE_LEFT_TOP );
	state.SetField ( -1, "TILE_RIGHT_TOP",		( uint32_t )TILE_RIGHT_TOP );
	state.SetField ( -1, "TILE_LEFT_BOTTOM",	( uint32_t )TILE_LEFT_BOTTOM );
	state.SetField ( -1, "TILE_RIGHT_BOTTOM",	( uint32_t )TILE_RIGHT_BOTTOM );
	state.SetField ( -1, "TILE_LEFT_CENTER",	( uint32_t )TILE_LEFT_CENTER );
	state.SetField ( -1, "TILE_RIGHT_CENTER",	( uint32_t )TILE_RIGHT_CENTER );
	state.SetField ( -1, "TILE_TOP_CENTER",		( uint32_t )TILE_TOP_CENTER );
	state.SetField ( -1, "TILE_BOTTOM_CENTER",	( uint32_t )TILE_BOTTOM_CENTER );
	state.SetField ( -1, "TILE_CENTER",			( uint32_t )TILE_CENTER );
}

//----------------------------------------------------------------//
void VEXOGridSpace::RegisterLuaFuncs ( VEXOLuaState& state ) {

	// The getters for two plain fields need no handler of their own. They push the stored values
	// unchanged, without the shift by 1 that coordinates and addresses get.
	luaL_Reg regTable [] = {
		{ "cellAddrToCoord",	_cellAddrToCoord },
		{ "getCellAddr",		_getCellAddr },
		{ "getCellSize",		GetFieldPair < &VEXOGridSpace::mCellWidth, &VEXOGridSpace::mCellHeight > },
		{ "getOffset",			GetFieldPair < &VEXOGridSpace::mXOff, &VEXOGridSpace::mYOff > },
		{ "getSize",			GetFieldPair < &VEXOGridSpace::mWidth, &VEXOGridSpace::mHeight > },
		{ "getTileLoc",			_getTileLoc },
		{ "getTileSize",		GetFieldPair < &VEXOGridSpace::mTileWidth, &VEXOGridSpace::mTileHeight > },
		{ "initDiamondGrid",	_initDiamondGrid },
		{ "initHexGrid",		_initHexGrid },
		{ "initObliqueGrid",	_initObliqueGrid },
		{ "initRectGrid",		_initRectGrid },
		{ "locToCellAddr",		_locToCellAddr },
		{ "locToCoord",			_locToCoord },
		{ "setRepeat",			_setRepeat },
		{ "setShape",			_setShape },
		{ "setSize",			_setSize },
		{ "wrapCoord",			_wrapCoord },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
// A key missing from the table keeps the current value.
void VEXOGridSpace::SerializeIn ( VEXOLuaState& state, VEXODeserializer& serializer ) {

	// Fields are written directly and OnResize does not run, so a derived class that keeps storage
	// per cell has to size it after these values are in.
	this->mXOff			= state.GetField < float >( -1, "mXOff", this->mXOff );
	this->mYOff			= state.GetField < float >( -1, "mYOff", this->mYOff );
	this->mCellWidth	= state.GetField < float >( -1, "mCellWidth", this->mCellWidth );
	this->mCellHeight	= state.GetField < float >( -1, "mCellHeight", this->mCellHeight );
	this->mTileWidth	= state.GetField < float >( -1, "mTileWidth", this->mTileWidth );
	this->mTileHeight	= state.GetField < float >( -1, "mTileHeight", this->mTileHeight );
	// The counts are read as signed int, the type in which they are held.
	this->mWidth		= state.GetField < int >( -1, "mWidth", this->mWidth );
	this->mHeight		= state.GetField < int >( -1, "mHeight", this->mHeight );
	this->mShape		= state.GetField < uint32_t >( -1, "mShape", this->mShape );
	this->mRepeat		= state.GetField < uint32_t >( -1, "mRepeat", this->mRepeat );
}

//----------------------------------------------------------------//
void VEXOGridSpace::SerializeOut ( VEXOLuaState& state, VEXOSerializer& serializer ) {

	// The keys must match those in SerializeIn letter for letter; a key that differs would be
	// taken as missing there, and the saved value would be dropped without notice.
	state.SetField ( -1, "mXOff",		this->mXOff );
	state.SetField ( -1, "mYOff",		this->mYOff );
	state.SetField ( -1, "mCellWidth",	this->mCellWidth );
	state.SetField ( -1, "mCellHeight",	this->mCellHeight );
	state.SetField ( -1, "mTileWidth",	this->mTileWidth );
	state.SetField ( -1, "mTileHeight",	this->mTileHeight );
	state.SetField ( -1, "mWidth",		this->mWidth );
	state.SetField ( -1, "mHeight",		this->mHeight );
	state.SetField ( -1, "mShape",		this->mShape );
	state.SetField ( -1, "mRepeat",		this->mRepeat );
}
