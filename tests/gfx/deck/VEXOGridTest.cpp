// VEXOGrid: tile storage across resizes, cells outside the grid, tile
// streams, and the compressed "mData" form: every tile back whatever its
// entropy, and damaged, short or oversized data read without overrun.
#include "core/VEXODeserializer.h"
#include "core/VEXOLuaFixture.h"
#include "core/VEXOSerializer.h"
#include "foundation/TQMemStream.h"
#include "gfx/deck/VEXOGrid.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class VEXOGridTest : public VEXOLuaFixture {
protected:

	// Saves the grid into a new table left on the stack.
	void SaveGrid ( VEXOGrid& grid ) {
		VEXOLuaState state ( this->L );
		VEXOSerializer serializer;
		lua_newtable ( state );
		grid.SerializeOut ( state, serializer );
	}

	// Reads the table on the stack into the grid and pops it.
	void LoadGrid ( VEXOGrid& grid ) {
		VEXOLuaState state ( this->L );
		VEXODeserializer deserializer;
		grid.SerializeIn ( state, deserializer );
		lua_pop ( state, 1 );
	}

	std::string SavedData () {
		lua_getfield ( this->L, -1, "mData" );
		std::string data = lua_isstring ( this->L, -1 ) ? lua_tostring ( this->L, -1 ) : "";
		lua_pop ( this->L, 1 );
		return data;
	}

	void SetSavedField ( const char* key, double value ) {
		lua_pushnumber ( this->L, value );
		lua_setfield ( this->L, -2, key );
	}

	static void Resize ( VEXOGrid& grid, uint32_t width, uint32_t height ) {
		grid.SetSize ( width, height, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f );
	}

	// Tiles of every bit pattern: deflate cannot shrink them.
	static void FillWithNoise ( VEXOGrid& grid ) {
		srand ( 7 );
		for ( int y = 0; y < grid.GetHeight (); ++y ) {
			for ( int x = 0; x < grid.GetWidth (); ++x ) {
				grid.SetTile ( x, y, ( uint32_t )rand () ^ (( uint32_t )rand () << 16 ));
			}
		}
	}

	static void ExpectSameTiles ( const VEXOGrid& a, const VEXOGrid& b ) {
		ASSERT_EQ ( a.GetWidth (), b.GetWidth ());
		ASSERT_EQ ( a.GetHeight (), b.GetHeight ());
		for ( int y = 0; y < a.GetHeight (); ++y ) {
			for ( int x = 0; x < a.GetWidth (); ++x ) {
				ASSERT_EQ ( a.GetTile ( x, y ), b.GetTile ( x, y )) << x << ", " << y;
			}
		}
	}
};

} // namespace

//----------------------------------------------------------------//
TEST_F ( VEXOGridTest, ResizingClearsTilesAndCellsOutsideHoldNothing ) {

	VEXOGrid grid;
	EXPECT_EQ ( grid.GetTile ( 0, 0 ), 0u );
	grid.SetTile ( 0, 0, 5 );
	EXPECT_EQ ( grid.GetTile ( 0, 0 ), 0u );

	Resize ( grid, 3, 2 );
	grid.Fill ( 9 );
	grid.SetTile ( 2, 1, 4 );
	EXPECT_EQ ( grid.GetTile ( 2, 1 ), 4u );
	EXPECT_EQ ( grid.GetTile ( 0, 0 ), 9u );

	// Outside the grid: no wrapping, also when the grid repeats.
	grid.SetRepeat ( true, true );
	for ( VEXOGridCoord coord : { VEXOGridCoord ( 3, 0 ), VEXOGridCoord ( -1, 0 ), VEXOGridCoord ( 0, 2 ), VEXOGridCoord ( 0, -1 )}) {
		grid.SetTile ( coord.mX, coord.mY, 1 );
		EXPECT_EQ ( grid.GetTile ( coord.mX, coord.mY ), 0u ) << coord.mX << ", " << coord.mY;
	}
	EXPECT_EQ ( grid.GetTile ( 0, 1 ), 9u );

	// The shape alone changes no storage.
	grid.SetShape ( VEXOGridSpace::HEX_SHAPE );
	EXPECT_EQ ( grid.GetTile ( 2, 1 ), 4u );

	Resize ( grid, 2, 2 );
	EXPECT_EQ ( grid.GetTile ( 1, 1 ), 0u );
	EXPECT_EQ ( grid.GetTile ( 0, 0 ), 0u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGridTest, GridTooLargeForMemoryHoldsNoTilesAndSaysSo ) {

	VEXOGrid grid;
	Resize ( grid, 100000, 100000 );
	EXPECT_NE ( this->TakeLog ().find ( "more than a grid holds" ), std::string::npos );
	grid.SetTile ( 99999, 99999, 3 );
	EXPECT_EQ ( grid.GetTile ( 99999, 99999 ), 0u );

	TQMemStream stream;
	EXPECT_EQ ( grid.StreamTilesOut ( stream ), 0u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGridTest, StreamedTilesReadBackIntoAGridOfTheSameSize ) {

	VEXOGrid source;
	Resize ( source, 5, 4 );
	FillWithNoise ( source );

	TQMemStream stream;
	EXPECT_EQ ( source.StreamTilesOut ( stream ), 80u );
	EXPECT_EQ ( stream.GetLength (), 80u );

	VEXOGrid copy;
	Resize ( copy, 5, 4 );
	stream.Seek ( 0, SEEK_SET );
	EXPECT_EQ ( copy.StreamTilesIn ( stream ), 80u );
	ExpectSameTiles ( source, copy );

	// A short stream fills what it holds.
	VEXOGrid larger;
	Resize ( larger, 5, 5 );
	stream.Seek ( 0, SEEK_SET );
	EXPECT_EQ ( larger.StreamTilesIn ( stream ), 80u );
	EXPECT_EQ ( larger.GetTile ( 4, 3 ), source.GetTile ( 4, 3 ));
	EXPECT_EQ ( larger.GetTile ( 4, 4 ), 0u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGridTest, SavedGridReadsBackEveryTileCompressibleOrNot ) {

	for ( bool noise : { false, true }) {
		VEXOGrid source;
		source.SetShape ( VEXOGridSpace::DIAMOND_SHAPE );
		Resize ( source, 64, 64 );
		if ( noise ) {
			FillWithNoise ( source );
		}
		this->SaveGrid ( source );
		std::string data = this->SavedData ();
		if ( noise ) {
			// Incompressible tiles deflate to more bytes than they take.
			EXPECT_GT ( data.size (), 64u * 64u * 4u * 4u / 3u );
		}
		else {
			EXPECT_LT ( data.size (), 100u );
		}

		VEXOGrid copy;
		this->LoadGrid ( copy );
		EXPECT_EQ ( copy.GetShape (), ( uint32_t )VEXOGridSpace::DIAMOND_SHAPE );
		ExpectSameTiles ( source, copy );
	}
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGridTest, SavedDataOfAnotherSizeFillsWhatFitsAndClearsTheRest ) {

	VEXOGrid source;
	Resize ( source, 4, 4 );
	FillWithNoise ( source );

	// Data for more tiles than the grid has: the first ones are taken.
	this->SaveGrid ( source );
	this->SetSavedField ( "mHeight", 2 );
	VEXOGrid shorter;
	this->LoadGrid ( shorter );
	EXPECT_EQ ( shorter.GetHeight (), 2 );
	EXPECT_EQ ( shorter.GetTile ( 3, 1 ), source.GetTile ( 3, 1 ));

	// Data for fewer tiles: the rest are 0, not what the storage held.
	this->SaveGrid ( source );
	this->SetSavedField ( "mHeight", 6 );
	VEXOGrid taller;
	Resize ( taller, 4, 6 );
	taller.Fill ( 7 );
	this->LoadGrid ( taller );
	EXPECT_EQ ( taller.GetTile ( 3, 3 ), source.GetTile ( 3, 3 ));
	EXPECT_EQ ( taller.GetTile ( 0, 4 ), 0u );
	EXPECT_EQ ( taller.GetTile ( 3, 5 ), 0u );
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGridTest, DamagedSavedDataLeavesTheTilesClearAndIsReported ) {

	const char* damaged [] = { "", "not base64 at all!", "AAAA////" };
	for ( const char* data : damaged ) {
		VEXOGrid source;
		Resize ( source, 8, 8 );
		source.Fill ( 3 );
		this->SaveGrid ( source );
		lua_pushstring ( this->L, data );
		lua_setfield ( this->L, -2, "mData" );

		VEXOGrid copy;
		this->LoadGrid ( copy );
		EXPECT_EQ ( copy.GetWidth (), 8 ) << data;
		EXPECT_EQ ( copy.GetTile ( 0, 0 ), 0u ) << data;
		EXPECT_EQ ( copy.GetTile ( 7, 7 ), 0u ) << data;
		EXPECT_NE ( this->TakeLog ().find ( "VEXOGrid mData" ), std::string::npos ) << data;
	}
}
