// VEXOGridSpace: cell coordinates of world locations per shape, addresses
// and wrapping, tile and cell geometry of staggered rows, the cell range a
// view covers, grids without cells, and the saved fields.
#include "core/VEXODeserializer.h"
#include "core/VEXOLuaFixture.h"
#include "core/VEXOSerializer.h"
#include "gfx/deck/VEXOGridSpace.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Checks the grid arithmetic without any drawing: a VEXOGridSpace is given a shape, a size and
// repeat flags, and its answers are compared with values worked out by hand. The calls go from
// world location to cell, from cell to address and back, from cell to tile or cell geometry, and
// from a view rect to a range of cells. SetSize takes the cell counts, the cell size, the tile's
// offset in its cell and the tile size, in that order. Only the saved fields need a Lua state, so
// that test has its own fixture.
void ExpectRect ( const TQRect& rect, float xMin, float yMin, float xMax, float yMax ) {
	EXPECT_FLOAT_EQ ( rect.mXMin, xMin );
	EXPECT_FLOAT_EQ ( rect.mYMin, yMin );
	EXPECT_FLOAT_EQ ( rect.mXMax, xMax );
	EXPECT_FLOAT_EQ ( rect.mYMax, yMax );
}

// Returns the low corner of the range and writes the high one, inclusive, to c1. The pad reaches
// half a unit each way, the extent of an item that just fills a 1 by 1 cell, and so does not widen
// the range there.
VEXOGridCoord Range ( const VEXOGridSpace& space, float xMin, float yMin, float xMax, float yMax, VEXOGridCoord& c1 ) {
	TQRect rect;
	rect.Init ( xMin, yMin, xMax, yMax );
	TQRect pad;
	pad.Init ( -0.5f, -0.5f, 0.5f, 0.5f );
	VEXOGridCoord c0;
	space.GetCellRange ( rect, pad, c0, c1 );
	return c0;
}

} // namespace

//----------------------------------------------------------------//
TEST ( VEXOGridSpaceTest, CellCoordOfLocationFollowsTheShape ) {

	struct Case {
		const char*		mWhat;
		uint32_t		mShape;
		float			mCellWidth;
		float			mCellHeight;
		float			mX;
		float			mY;
		VEXOGridCoord	mExpected;
	};
	// Locations are floored, not cut towards zero, and are neither wrapped nor clamped: x = -0.5
	// is column -1. Odd diamond rows lie half a cell to the right, so cell ( 0, 1 ) of width 4
	// spans x 2 to 6 with its middle at 4. A corner outside the diamond belongs to a neighbour
	// row: from an even row the left neighbours are one column down and the right ones keep the
	// column, while from an odd row the right ones are one column up. An unknown shape answers (
	// 0, 0 ).
	const Case cases [] = {
		{ "rect, left of the grid",					VEXOGridSpace::RECT_SHAPE,		1.0f, 1.0f,	-0.5f,	2.5f,	{ -1, 2 }},
		{ "rect, scaled cells",						VEXOGridSpace::RECT_SHAPE,		2.0f, 3.0f,	5.9f,	6.1f,	{ 2, 2 }},
		{ "oblique, above the diagonal",			VEXOGridSpace::OBLIQUE_SHAPE,	1.0f, 1.0f,	0.2f,	0.7f,	{ -1, 0 }},
		{ "oblique, below the diagonal",			VEXOGridSpace::OBLIQUE_SHAPE,	1.0f, 1.0f,	0.7f,	0.2f,	{ 0, 0 }},
		{ "diamond, middle of an even row",			VEXOGridSpace::DIAMOND_SHAPE,	4.0f, 2.0f,	2.0f,	1.0f,	{ 0, 0 }},
		{ "diamond, middle of an odd row",			VEXOGridSpace::DIAMOND_SHAPE,	4.0f, 2.0f,	4.0f,	3.0f,	{ 0, 1 }},
		{ "diamond, even row, lower left corner",	VEXOGridSpace::DIAMOND_SHAPE,	4.0f, 2.0f,	0.2f,	0.1f,	{ -1, -1 }},
		{ "diamond, even row, upper left corner",	VEXOGridSpace::DIAMOND_SHAPE,	4.0f, 2.0f,	0.2f,	1.9f,	{ -1, 1 }},
		{ "diamond, even row, lower right corner",	VEXOGridSpace::DIAMOND_SHAPE,	4.0f, 2.0f,	3.8f,	0.1f,	{ 0, -1 }},
		{ "diamond, odd row, lower right corner",	VEXOGridSpace::DIAMOND_SHAPE,	4.0f, 2.0f,	5.8f,	2.1f,	{ 1, 0 }},
		{ "hex, middle",							VEXOGridSpace::HEX_SHAPE,		12.0f, 2.0f, 6.0f,	1.0f,	{ 0, 0 }},
		{ "hex, lower left corner",					VEXOGridSpace::HEX_SHAPE,		12.0f, 2.0f, 1.0f,	0.2f,	{ -1, -1 }},
		{ "hex, upper left corner",					VEXOGridSpace::HEX_SHAPE,		12.0f, 2.0f, 1.0f,	1.8f,	{ -1, 1 }},
		{ "hex, left end inside the edge",			VEXOGridSpace::HEX_SHAPE,		12.0f, 2.0f, 2.5f,	1.0f,	{ 0, 0 }},
		{ "hex, lower right corner",				VEXOGridSpace::HEX_SHAPE,		12.0f, 2.0f, 11.5f,	0.2f,	{ 0, -1 }},
		{ "an unknown shape",						7,								1.0f, 1.0f,	5.5f,	5.5f,	{ 0, 0 }},
	};

	for ( const Case& test : cases ) {
		VEXOGridSpace space;
		space.SetShape ( test.mShape );
		// The tile fills its cell with no offset, so only the shape and the cell size decide the
		// result.
		space.SetSize ( 8, 8, test.mCellWidth, test.mCellHeight, 0.0f, 0.0f, test.mCellWidth, test.mCellHeight );
		VEXOGridCoord coord = space.GetCellCoord ( test.mX, test.mY );
		EXPECT_EQ ( coord.mX, test.mExpected.mX ) << test.mWhat;
		EXPECT_EQ ( coord.mY, test.mExpected.mY ) << test.mWhat;
	}
}

//----------------------------------------------------------------//
TEST ( VEXOGridSpaceTest, AddressesAndCoordinatesWrap ) {

	VEXOGridSpace space;
	// Repeat is left unset: addresses and coordinates wrap regardless of it.
	space.SetSize ( 4, 3, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f );

	// An address is y * width + x after wrapping: ( 1, 1 ) gives 1 * 4 + 1 = 5, and ( -1, -1 )
	// wraps to ( 3, 2 ), which gives 2 * 4 + 3 = 11.
	EXPECT_EQ ( space.GetCellAddr ( 1, 1 ), 5 );
	EXPECT_EQ ( space.GetCellAddr ( -1, -1 ), 11 );
	EXPECT_EQ ( space.GetCellAddr ( 4, 3 ), 0 );
	// The extreme values must be wrapped before the multiplication, which would overflow an int
	// otherwise.
	EXPECT_EQ ( space.GetCellAddr ( INT_MIN, INT_MAX ), space.GetCellAddr ( space.WrapCoord ( INT_MIN, INT_MAX )));

	EXPECT_EQ ( space.CellAddrToCoord ( 11 ), VEXOGridCoord ( 3, 2 ));
	// The grid has 12 cells, so address 12 starts over at 0 and -1 is the last cell, 11.
	EXPECT_EQ ( space.CellAddrToCoord ( 12 ), VEXOGridCoord ( 0, 0 ));
	EXPECT_EQ ( space.CellAddrToCoord ( -1 ), VEXOGridCoord ( 3, 2 ));

	// -5 wraps to 3 in 4 columns and 7 to 1 in 3 rows. The C++ remainder of -5 by 4 is -1, so
	// negative values need a correction.
	EXPECT_EQ ( space.WrapCoord ( -5, 7 ), VEXOGridCoord ( 3, 1 ));
	EXPECT_TRUE ( space.IsValidCoord ( 3, 2 ));
	// Validity is tested on the coordinate as given, with no wrapping.
	EXPECT_FALSE ( space.IsValidCoord ( 4, 0 ));
	EXPECT_FALSE ( space.IsValidCoord ( 0, -1 ));
}

//----------------------------------------------------------------//
// Nothing divides by a zero count or a zero cell size.
TEST ( VEXOGridSpaceTest, GridWithoutCellsAnswersWithoutDividingByZero ) {

	VEXOGridSpace space;
	EXPECT_EQ ( space.GetTotalCells (), 0u );
	EXPECT_EQ ( space.GetCellAddr ( 5, 5 ), 0 );
	EXPECT_EQ ( space.CellAddrToCoord ( 9 ), VEXOGridCoord ( 0, 0 ));
	EXPECT_EQ ( space.WrapCoord ( 3, -3 ), VEXOGridCoord ( 0, 0 ));
	EXPECT_FALSE ( space.IsValidCoord ( 0, 0 ));

	VEXOGridCoord c1;
	VEXOGridCoord c0 = Range ( space, 0.0f, 0.0f, 10.0f, 10.0f, c1 );
	// An empty range has its low corner past its high one, so a loop from c0 to c1 inclusive makes
	// no pass.
	EXPECT_GT ( c0.mX, c1.mX );
	EXPECT_GT ( c0.mY, c1.mY );

	// Cells exist here but have no extent, which tests the division by cell size apart from the
	// one by cell count.
	space.SetSize ( 2, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
	for ( uint32_t shape : { VEXOGridSpace::RECT_SHAPE, VEXOGridSpace::OBLIQUE_SHAPE, VEXOGridSpace::DIAMOND_SHAPE, VEXOGridSpace::HEX_SHAPE }) {
		space.SetShape ( shape );
		VEXOGridCoord coord = space.GetCellCoord ( 1.0f, 1.0f );
		// A location right of the origin is endlessly many zero-width cells away, so the column is
		// held to INT_MAX; converting an out-of-range float to int is undefined in C++.
		EXPECT_EQ ( coord.mX, INT_MAX ) << shape;
		// No result is checked; the call only has to come back for a cell size of zero.
		Range ( space, 0.0f, 0.0f, 1.0f, 1.0f, c1 );
	}
}

//----------------------------------------------------------------//
TEST ( VEXOGridSpaceTest, TilesAndCellsOfStaggeredRowsShiftHalfACell ) {

	VEXOGridSpace space;
	// Cells of 2 by 1 hold tiles of 1 by 0.5, set in by 0.5 and 0.25. With all these values told
	// apart by axis, a mixed-up width and height would show.
	space.SetSize ( 4, 3, 2.0f, 1.0f, 0.5f, 0.25f, 1.0f, 0.5f );

	TQVec2D loc = space.GetTileLoc ( VEXOGridCoord ( 1, 1 ), VEXOGridSpace::TILE_LEFT_TOP );
	// 1 * 2 + 0.5 = 2.5 across and 1 * 1 + 0.25 = 1.25 along y. The centre then adds half a tile,
	// 0.5 and 0.25.
	EXPECT_FLOAT_EQ ( loc.mX, 2.5f );
	EXPECT_FLOAT_EQ ( loc.mY, 1.25f );
	loc = space.GetTileLoc ( VEXOGridCoord ( 1, 1 ), VEXOGridSpace::TILE_CENTER );
	EXPECT_FLOAT_EQ ( loc.mX, 3.0f );
	EXPECT_FLOAT_EQ ( loc.mY, 1.5f );
	ExpectRect ( space.GetCellRect ( VEXOGridCoord ( 1, 1 )), 2.0f, 1.0f, 4.0f, 2.0f );
	ExpectRect ( space.GetFrame (), 0.0f, 0.0f, 8.0f, 3.0f );
	ExpectRect ( space.GetBounds ( VEXOGridCoord ( 0, 0 ), VEXOGridCoord ( 1, 1 )), 0.0f, 0.0f, 4.0f, 2.0f );

	space.SetShape ( VEXOGridSpace::DIAMOND_SHAPE );
	// Row 1 is odd and moves right by half a cell, 1, from 2.5 to 3.5. Row 2 below is even and
	// stays at 2.5.
	ExpectRect ( space.GetTileRect ( VEXOGridCoord ( 1, 1 )), 3.5f, 1.25f, 4.5f, 1.75f );
	ExpectRect ( space.GetTileRect ( VEXOGridCoord ( 1, 2 )), 2.5f, 2.25f, 3.5f, 2.75f );
	// Row -1 counts as odd too. The C++ remainder of -1 by 2 is -1, so a test for a remainder of 1
	// would leave this row unshifted.
	ExpectRect ( space.GetCellRect ( VEXOGridCoord ( 1, -1 )), 3.0f, -1.0f, 5.0f, 0.0f );
	// The shifted rows add half a cell on the right, 8 to 9, and the diamonds reach half a row
	// past the rows at both ends.
	ExpectRect ( space.GetFrame (), 0.0f, -0.5f, 9.0f, 3.5f );
	// The bounds end at 6 and so take in cell ( 1, 1 ), whose own rect ends at 5.
	ExpectRect ( space.GetBounds ( VEXOGridCoord ( 0, 0 ), VEXOGridCoord ( 1, 1 )), 0.0f, -0.5f, 6.0f, 2.5f );

	// The cell point rect is two rows tall, centred on the cell's lower edge.
	loc = space.GetCellPoint ( VEXOGridCoord ( 1, 1 ), VEXOGridSpace::TILE_CENTER );
	// For cell ( 1, 1 ) the point rect spans x 3 to 5 and y 0.5 to 2.5, which puts its centre at (
	// 4, 1.5 ) and its right bottom point at ( 5, 2.5 ).
	EXPECT_FLOAT_EQ ( loc.mX, 4.0f );
	EXPECT_FLOAT_EQ ( loc.mY, 1.5f );
	loc = space.GetCellPoint ( VEXOGridCoord ( 1, 1 ), VEXOGridSpace::TILE_RIGHT_BOTTOM );
	EXPECT_FLOAT_EQ ( loc.mX, 5.0f );
	EXPECT_FLOAT_EQ ( loc.mY, 2.5f );
}

//----------------------------------------------------------------//
TEST ( VEXOGridSpaceTest, TilePointsOfEveryPositionCode ) {

	struct Case { uint32_t mPosition; float mX; float mY; };
	// The rect starts at ( 1, 2 ) and is 4 by 2, so x is 1, 3 or 5 and y is 2, 3 or 4. Top means
	// the smaller y. A code that names no position, such as 99, gives the centre.
	const Case cases [] = {
		{ VEXOGridSpace::TILE_LEFT_TOP,			1.0f, 2.0f },
		{ VEXOGridSpace::TILE_RIGHT_TOP,		5.0f, 2.0f },
		{ VEXOGridSpace::TILE_LEFT_BOTTOM,		1.0f, 4.0f },
		{ VEXOGridSpace::TILE_RIGHT_BOTTOM,		5.0f, 4.0f },
		{ VEXOGridSpace::TILE_LEFT_CENTER,		1.0f, 3.0f },
		{ VEXOGridSpace::TILE_RIGHT_CENTER,		5.0f, 3.0f },
		{ VEXOGridSpace::TILE_TOP_CENTER,		3.0f, 2.0f },
		{ VEXOGridSpace::TILE_BOTTOM_CENTER,	3.0f, 4.0f },
		{ VEXOGridSpace::TILE_CENTER,			3.0f, 3.0f },
		{ 99,									3.0f, 3.0f },
	};
	for ( const Case& test : cases ) {
		TQVec2D point = VEXOGridSpace::GetTilePoint ( 1.0f, 2.0f, 4.0f, 2.0f, test.mPosition );
		EXPECT_FLOAT_EQ ( point.mX, test.mX ) << test.mPosition;
		EXPECT_FLOAT_EQ ( point.mY, test.mY ) << test.mPosition;
	}
}

//----------------------------------------------------------------//
TEST ( VEXOGridSpaceTest, CellRangeCoversTheRectPerShapeAndClampsUnlessRepeating ) {

	struct Case {
		const char*		mWhat;
		uint32_t		mShape;
		bool			mRepeat;
		float			mRect [ 4 ];
		VEXOGridCoord	mC0;
		VEXOGridCoord	mC1;
	};
	// The same view, 2.5 to 5.5 by 3.5 to 6.5, covers cells ( 2, 3 ) to ( 5, 6 ) in a rect grid.
	// Slanted cells need one more column on the left; staggered ones also need one more row at
	// both ends, since their cells reach into the neighbour rows. Corners may come in either
	// order. Without repeat the range is held to 0 to 9; with repeat it runs past the grid.
	const Case cases [] = {
		{ "rect",					VEXOGridSpace::RECT_SHAPE,		false,	{ 2.5f, 3.5f, 5.5f, 6.5f },		{ 2, 3 },	{ 5, 6 }},
		{ "rect, corners swapped",	VEXOGridSpace::RECT_SHAPE,		false,	{ 5.5f, 6.5f, 2.5f, 3.5f },		{ 2, 3 },	{ 5, 6 }},
		{ "oblique",				VEXOGridSpace::OBLIQUE_SHAPE,	false,	{ 2.5f, 3.5f, 5.5f, 6.5f },		{ 1, 3 },	{ 5, 6 }},
		{ "diamond",				VEXOGridSpace::DIAMOND_SHAPE,	false,	{ 2.5f, 3.5f, 5.5f, 6.5f },		{ 1, 2 },	{ 5, 7 }},
		{ "hex",					VEXOGridSpace::HEX_SHAPE,		false,	{ 2.5f, 3.5f, 5.5f, 6.5f },		{ 1, 2 },	{ 5, 7 }},
		{ "clamped to the grid",	VEXOGridSpace::RECT_SHAPE,		false,	{ -5.0f, -5.0f, 50.0f, 50.0f },	{ 0, 0 },	{ 9, 9 }},
		{ "repeating",				VEXOGridSpace::RECT_SHAPE,		true,	{ -5.0f, -5.0f, 50.0f, 50.0f },	{ -5, -5 },	{ 50, 50 }},
	};

	for ( const Case& test : cases ) {
		VEXOGridSpace space;
		space.SetShape ( test.mShape );
		space.SetRepeat ( test.mRepeat, test.mRepeat );
		space.SetSize ( 10, 10, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f );
		VEXOGridCoord c1;
		VEXOGridCoord c0 = Range ( space, test.mRect [ 0 ], test.mRect [ 1 ], test.mRect [ 2 ], test.mRect [ 3 ], c1 );
		EXPECT_EQ ( c0, test.mC0 ) << test.mWhat << ": " << c0.mX << ", " << c0.mY;
		EXPECT_EQ ( c1, test.mC1 ) << test.mWhat << ": " << c1.mX << ", " << c1.mY;
	}

	// A larger item widens the range by its reach on each side.
	VEXOGridSpace space;
	space.SetSize ( 10, 10, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f );
	TQRect rect;
	// 4.5 - 1 = 3.5 falls in cell 3 and 5.5 + 1 = 6.5 in cell 6, on both axes.
	rect.Init ( 4.5f, 4.5f, 5.5f, 5.5f );
	TQRect pad;
	pad.Init ( -1.0f, -1.0f, 1.0f, 1.0f );
	VEXOGridCoord c0;
	VEXOGridCoord c1;
	space.GetCellRange ( rect, pad, c0, c1 );
	EXPECT_EQ ( c0, VEXOGridCoord ( 3, 3 ));
	EXPECT_EQ ( c1, VEXOGridCoord ( 6, 6 ));
}

//----------------------------------------------------------------//
class VEXOGridSpaceLuaTest : public VEXOLuaFixture {
};

//----------------------------------------------------------------//
TEST_F ( VEXOGridSpaceLuaTest, SavedFieldsReadBackAndMissingKeysKeepTheirValues ) {

	VEXOGridSpace source;
	source.SetShape ( VEXOGridSpace::HEX_SHAPE );
	source.SetRepeat ( false, true );
	// Each number differs from the others, so a field saved or read under another's key would show
	// up.
	source.SetSize ( 7, 5, 3.0f, 0.75f, 0.5f, -0.25f, 2.0f, 1.5f );

	VEXOLuaState state ( this->L );
	VEXOSerializer serializer;
	VEXODeserializer deserializer;
	// The table stays on the stack from here on, as SerializeOut fills it and SerializeIn reads it
	// there.
	lua_newtable ( state );
	source.SerializeOut ( state, serializer );

	VEXOGridSpace copy;
	copy.SerializeIn ( state, deserializer );
	EXPECT_EQ ( copy.GetShape (), ( uint32_t )VEXOGridSpace::HEX_SHAPE );
	EXPECT_EQ ( copy.GetRepeat (), ( uint32_t )VEXOGridSpace::REPEAT_Y );
	EXPECT_EQ ( copy.GetWidth (), 7 );
	EXPECT_EQ ( copy.GetHeight (), 5 );
	EXPECT_FLOAT_EQ ( copy.GetCellWidth (), 3.0f );
	EXPECT_FLOAT_EQ ( copy.GetCellHeight (), 0.75f );
	EXPECT_FLOAT_EQ ( copy.GetTileWidth (), 2.0f );
	EXPECT_FLOAT_EQ ( copy.GetTileHeight (), 1.5f );
	// The offset is read through the left top point of tile ( 0, 0 ): row 0 is even and column 0
	// adds nothing, so the point is the offset itself.
	TQVec2D origin = copy.GetTileLoc ( VEXOGridCoord ( 0, 0 ), VEXOGridSpace::TILE_LEFT_TOP );
	EXPECT_FLOAT_EQ ( origin.mX, 0.5f );
	EXPECT_FLOAT_EQ ( origin.mY, -0.25f );

	// The full table has to go first, so that the next read finds only the one holding mWidth.
	lua_pop ( state, 1 );
	lua_newtable ( state );
	lua_pushnumber ( state, 9 );
	lua_setfield ( state, -2, "mWidth" );
	copy.SerializeIn ( state, deserializer );
	lua_pop ( state, 1 );
	EXPECT_EQ ( copy.GetWidth (), 9 );
	// A key absent from the table leaves its field as it was rather than resetting it to a
	// default.
	EXPECT_EQ ( copy.GetHeight (), 5 );
	EXPECT_EQ ( copy.GetShape (), ( uint32_t )VEXOGridSpace::HEX_SHAPE );
}
