// The quad decks over the GL call recorder: the default quad, bounds with
// flips and the maximum, item wrapping, the setters' index checks, quad
// lists drawn pair by pair, their hit test, and transforms from Lua.
#include "gfx/VEXODeckFixtures.h"

#include "gfx/deck/VEXOGfxQuad2D.h"
#include "gfx/deck/VEXOGfxQuadDeck2D.h"
#include "gfx/deck/VEXOGfxQuadListDeck2D.h"
#include "gfx/device/VEXOVertexFormat.h"

#include <cstring>
#include <string>

class VEXOQuadDeckTest : public VEXODeckFixture {
protected:

	// Calls clear, then the deck draws index; answers the batched vertices'
	// x, y, u, v, six per quad, and flushes.
	std::vector < std::vector < float > > Drawn ( VEXODeck& deck, uint32_t index ) {
		this->mDevice->Flush ();
		this->mRecorder->mCalls.clear ();
		this->mDevice->ClearVertexFormat ();
		this->LoadDeckShader ( deck );
		deck.Draw ( *this->mDevice, index, nullptr );

		std::vector < std::vector < float > > vertices;
		std::vector < double > pointer = this->ArgsOf ( "VertexAttribPointer" );
		if ( pointer.size () < 6 ) return vertices;
		const uint8_t* base = reinterpret_cast < const uint8_t* >(( uintptr_t )pointer [ 5 ]);
		this->mDevice->Flush ();
		for ( uint32_t i : this->DrawnVertices ()) {
			float values [ 6 ];
			memcpy ( values, base + ( i * 28 ), sizeof ( values ));
			vertices.push_back ({ values [ 0 ], values [ 1 ], values [ 4 ], values [ 5 ]});
		}
		return vertices;
	}

	void ExpectBox ( const TQBox& box, float xMin, float yMin, float xMax, float yMax ) {
		EXPECT_FLOAT_EQ ( box.mMin.mX, xMin );
		EXPECT_FLOAT_EQ ( box.mMin.mY, yMin );
		EXPECT_FLOAT_EQ ( box.mMax.mX, xMax );
		EXPECT_FLOAT_EQ ( box.mMax.mY, yMax );
		EXPECT_EQ ( box.mMin.mZ, 0.0f );
		EXPECT_EQ ( box.mMax.mZ, 0.0f );
	}
};

//----------------------------------------------------------------//
// A unit square about the origin, texture point (0, 0) at its left-top
// corner, written from model to clip space on the CPU.
TEST_F ( VEXOQuadDeckTest, NewQuadIsTheCentredUnitSquare ) {

	this->ExpectLua ( "quad = VEXOGfxQuad2D.new () expectEq ( VEXOGfxQuad2D.FILTER_POINT, 125 ) expectEq ( VEXOGfxQuad2D.FILTER_BILERP, 122 )" );
	VEXOGfxQuad2D* quad = this->Global < VEXOGfxQuad2D >( "quad" );
	EXPECT_EQ ( quad->GetContentMask (), 1u );
	this->ExpectBox ( quad->GetBounds ( 9, nullptr ), -0.5f, -0.5f, 0.5f, 0.5f );

	std::vector < std::vector < float > > vertices = this->Drawn ( *quad, 1 );
	ASSERT_EQ ( vertices.size (), 6u );
	EXPECT_EQ ( vertices [ 0 ], std::vector < float >({ -0.5f, 0.5f, 0.0f, 0.0f }));		// left-top
	EXPECT_EQ ( vertices [ 1 ], std::vector < float >({ -0.5f, -0.5f, 0.0f, 1.0f }));		// left-bottom
	EXPECT_EQ ( vertices [ 2 ], std::vector < float >({ 0.5f, -0.5f, 1.0f, 1.0f }));		// right-bottom
	EXPECT_EQ ( vertices [ 5 ], std::vector < float >({ 0.5f, 0.5f, 1.0f, 0.0f }));		// right-top
	EXPECT_EQ ( this->mDevice->GetVertexFormat ()->GetVertexSize (), 28u );
	EXPECT_EQ ( this->mDevice->GetPrimType (), ( uint32_t )TQGL_TRIANGLES );

	// A flip mirrors the corners, not the UVs.
	vertices = this->Drawn ( *quad, 1 | VEXODeck::TILE_X_FLIP );
	ASSERT_EQ ( vertices.size (), 6u );
	EXPECT_EQ ( vertices [ 0 ], std::vector < float >({ 0.5f, 0.5f, 0.0f, 0.0f }));
	EXPECT_TRUE ( this->Drawn ( *quad, VEXODeck::TILE_HIDE | 1 ).empty ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOQuadDeckTest, BoundsFollowFlipsAndTheMaximumHoldsTheOrigin ) {

	this->ExpectLua (
		"quad = VEXOGfxQuad2D.new () quad:setRect ( 0, 0, 2, 1 )\n"
		"deck = VEXOGfxQuadDeck2D.new () deck:reserve ( 1 ) deck:setRect ( 1, 2, 2, 4, 3 )\n"
		"list = VEXOGfxQuadListDeck2D.new () list:reserveQuads ( 1 ) list:setRect ( 1, 1, 1, 3, 2 )\n"
	);
	VEXOGfxQuad2D* quad = this->Global < VEXOGfxQuad2D >( "quad" );
	this->ExpectBox ( quad->GetBounds ( 1 | VEXODeck::TILE_X_FLIP, nullptr ), -2.0f, 0.0f, 0.0f, 1.0f );
	this->ExpectBox ( quad->GetMaxBounds (), -2.0f, -1.0f, 2.0f, 1.0f );
	this->ExpectBox ( this->Global < VEXOGfxQuadDeck2D >( "deck" )->GetMaxBounds (), -4.0f, -3.0f, 4.0f, 3.0f );
	this->ExpectBox ( this->Global < VEXOGfxQuadListDeck2D >( "list" )->GetMaxBounds (), -3.0f, -2.0f, 3.0f, 2.0f );

	// Geometry setters mark the maximum for recomputing; UV setters do not need to.
	this->ExpectLua ( "quad:setRect ( -5, 0, 1, 1 ) deck:setUVRect ( 1, 0, 0, 9, 9 )" );
	this->ExpectBox ( quad->GetMaxBounds (), -5.0f, -1.0f, 5.0f, 1.0f );
}

//----------------------------------------------------------------//
TEST_F ( VEXOQuadDeckTest, QuadDeckItemsWrapRoundTheBrushes ) {

	this->ExpectLua (
		"deck = VEXOGfxQuadDeck2D.new () deck:reserve ( 3 )\n"
		"for i = 1, 3 do deck:setRect ( i, i, 0, i + 1, 1 ) end\n"
		"empty = VEXOGfxQuadDeck2D.new ()\n"
	);
	VEXOGfxQuadDeck2D* deck = this->Global < VEXOGfxQuadDeck2D >( "deck" );
	this->ExpectBox ( deck->GetBounds ( 4, nullptr ), 1.0f, 0.0f, 2.0f, 1.0f );
	this->ExpectBox ( deck->GetBounds ( 3, nullptr ), 3.0f, 0.0f, 4.0f, 1.0f );
	std::vector < std::vector < float > > vertices = this->Drawn ( *deck, 6 );
	ASSERT_EQ ( vertices.size (), 6u );
	EXPECT_EQ ( vertices [ 0 ][ 0 ], 3.0f );

	VEXOGfxQuadDeck2D* empty = this->Global < VEXOGfxQuadDeck2D >( "empty" );
	EXPECT_TRUE ( this->Drawn ( *empty, 1 ).empty ());
	this->ExpectBox ( empty->GetBounds ( 1, nullptr ), 0.0f, 0.0f, 0.0f, 0.0f );

	// A new reserve gives default brushes; a refused one keeps the old.
	this->ExpectLua ( "deck:reserve ( 2 ) deck:reserve ( -2 )" );
	EXPECT_EQ ( deck->GetBrushCount (), 2u );
	this->ExpectBox ( deck->GetBounds ( 2, nullptr ), -0.5f, -0.5f, 0.5f, 0.5f );
}

//----------------------------------------------------------------//
// Every setter checks its index against the array it writes and, failing,
// logs the index with the valid range and changes nothing.
TEST_F ( VEXOQuadDeckTest, SettersRefuseIndicesPastTheirArrays ) {

	this->ExpectLua (
		"deck = VEXOGfxQuadDeck2D.new () deck:reserve ( 3 )\n"
		"empty = VEXOGfxQuadDeck2D.new ()\n"
		"list = VEXOGfxQuadListDeck2D.new () list:reservePairs ( 2 ) list:reserveUVQuads ( 1 ) list:reserveQuads ( 3 )\n"
	);
	this->TakeLog ();

	struct Case { const char* mCode; const char* mLogged; } cases [] = {
		{ "deck:setQuad ( 4, 1, 1, 1, 1, 1, 1, 1, 1 )", "Index 4 is out of acceptable range [1, 3]" },
		{ "deck:setRect ( 0, 1, 1, 2, 2 )", "Index 0 is out of acceptable range [1, 3]" },
		{ "deck:setUVQuad ( 9, 1, 1, 1, 1, 1, 1, 1, 1 )", "Index 9 is out of acceptable range [1, 3]" },
		{ "empty:setUVRect ( 1, 0, 0, 1, 1 )", "Nothing reserved" },
		{ "list:setPair ( 3, 1, 1 )", "Index 3 is out of acceptable range [1, 2]" },
		{ "list:setPair ( 1, 2, 1 )", "Index 2 is out of acceptable range [1, 1]" },
		{ "list:setPair ( 1, 1, 4 )", "Index 4 is out of acceptable range [1, 3]" },
		{ "list:setRect ( 4, 0, 0, 1, 1 )", "Index 4 is out of acceptable range [1, 3]" },
		{ "list:setUVQuad ( 2, 1, 1, 1, 1, 1, 1, 1, 1 )", "Index 2 is out of acceptable range [1, 1]" },
		{ "list:reserveLists ( 1e10 )", "Cannot reserve 1e+10 elements" },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mCode );
		this->ExpectLua ( test.mCode );
		std::string log = this->TakeLog ();
		EXPECT_NE ( log.find ( test.mLogged ), std::string::npos ) << log;
		EXPECT_EQ ( log.find ( "Index", log.find ( "Index" ) + 1 ), std::string::npos ) << "one message, at the first failure";
	}

	// Nothing changed: the brushes are still the default ones.
	this->ExpectBox ( this->Global < VEXOGfxQuadDeck2D >( "deck" )->GetMaxBounds (), -0.5f, -0.5f, 0.5f, 0.5f );
	// setList needs pairs and lists, and logs nothing without them.
	this->ExpectLua ( "list:setList ( 1, 1, 1 ) VEXOGfxQuadListDeck2D.new ():setList ( 1, 1, 1 )" );
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
// Pairs wrap round the pair count and are written in list order; pairs
// that name quads a later reserve took away are skipped.
TEST_F ( VEXOQuadDeckTest, QuadListsDrawTheirPairsInOrder ) {

	this->ExpectLua (
		"list = VEXOGfxQuadListDeck2D.new ()\n"
		"list:reserveQuads ( 2 ) list:setRect ( 1, 0, 0, 1, 1 ) list:setRect ( 2, 5, 0, 6, 1 )\n"
		"list:reserveUVQuads ( 2 ) list:setUVRect ( 1, 0, 0, 0.5, 0.5 ) list:setUVRect ( 2, 0.5, 0.5, 1, 1 )\n"
		"list:reservePairs ( 2 ) list:setPair ( 1, 1, 1 ) list:setPair ( 2, 2, 2 )\n"
		"list:reserveLists ( 2 ) list:setList ( 1, 2, 2 ) list:setList ( 2, 1, 0 )\n"
	);
	VEXOGfxQuadListDeck2D* list = this->Global < VEXOGfxQuadListDeck2D >( "list" );
	std::vector < std::vector < float > > vertices = this->Drawn ( *list, 1 );
	ASSERT_EQ ( vertices.size (), 12u );
	const float expectedX [ 2 ] = { 5.0f, 0.0f };
	const float expectedU [ 2 ] = { 0.5f, 0.0f };
	for ( uint32_t k = 0; k < 2; ++k ) {
		SCOPED_TRACE ( k );
		EXPECT_EQ ( vertices [ k * 6 ][ 0 ], expectedX [ k ]);
		EXPECT_EQ ( vertices [ k * 6 ][ 2 ], expectedU [ k ]);
	}
	this->ExpectBox ( list->GetBounds ( 1, nullptr ), 0.0f, 0.0f, 6.0f, 1.0f );

	// A list of no pairs draws nothing and has the zero box, origin not included.
	EXPECT_TRUE ( this->Drawn ( *list, 2 ).empty ());
	this->ExpectBox ( list->GetBounds ( 2, nullptr ), 0.0f, 0.0f, 0.0f, 0.0f );

	this->ExpectLua ( "list:reserveQuads ( 1 ) list:setRect ( 1, 2, 0, 3, 1 )" );
	vertices = this->Drawn ( *list, 1 );
	ASSERT_EQ ( vertices.size (), 6u );
	EXPECT_EQ ( vertices [ 0 ][ 0 ], 2.0f );
	this->ExpectBox ( list->GetBounds ( 1, nullptr ), 2.0f, 0.0f, 3.0f, 1.0f );
}

//----------------------------------------------------------------//
// A list takes each pair once at most: a longer count is capped with a
// warning (so no count, however large, makes a draw or a bounds update walk
// more than the pairs), and pairs reserved anew, fewer, bound it again.
TEST_F ( VEXOQuadDeckTest, QuadListPairCountsAreBoundByThePairs ) {

	this->ExpectLua (
		"list = VEXOGfxQuadListDeck2D.new ()\n"
		"list:reserveQuads ( 2 ) list:setRect ( 1, 0, 0, 1, 1 ) list:setRect ( 2, 5, 0, 6, 1 )\n"
		"list:reserveUVQuads ( 1 ) list:reservePairs ( 2 ) list:setPair ( 1, 1, 1 ) list:setPair ( 2, 1, 2 )\n"
		"list:reserveLists ( 1 )\n"
	);
	this->TakeLog ();
	VEXOGfxQuadListDeck2D* list = this->Global < VEXOGfxQuadListDeck2D >( "list" );

	struct Case { const char* mCode; const char* mLogged; } cases [] = {
		{ "list:setList ( 1, 1, 3 )", "DECK: a list of 3 pairs asked for; the deck reserves 2" },
		{ "list:setList ( 1, 2, 1e8 )", "DECK: a list of 100000000 pairs asked for; the deck reserves 2" },
		{ "list:setList ( 1, 1, 2 ^ 32 - 1 )", "DECK: a list of 4294967295 pairs asked for; the deck reserves 2" },
		{ "list:setList ( 1, 1, 1e300 )", "DECK: a list of 4294967295 pairs asked for; the deck reserves 2" },
		{ "list:setList ( 1, 1, 2 )", "" },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mCode );
		this->ExpectLua ( test.mCode );
		std::string log = this->TakeLog ();
		if ( *test.mLogged ) {
			EXPECT_NE ( log.find ( test.mLogged ), std::string::npos ) << log;
		}
		else {
			EXPECT_EQ ( log, "" );
		}
		EXPECT_EQ ( this->Drawn ( *list, 1 ).size (), 12u ) << "each pair once";
		this->ExpectBox ( list->GetBounds ( 1, nullptr ), 0.0f, 0.0f, 6.0f, 1.0f );
	}

	// One pair left: the list walks it alone.
	this->ExpectLua ( "list:reservePairs ( 1 ) list:setPair ( 1, 1, 2 )" );
	EXPECT_EQ ( this->Drawn ( *list, 1 ).size (), 6u );
	this->ExpectBox ( list->GetBounds ( 1, nullptr ), 5.0f, 0.0f, 6.0f, 1.0f );
}

//----------------------------------------------------------------//
// A point inside a turned quad's bounds but outside the quad: the list
// deck tests the quad, the other decks their bounds.
TEST_F ( VEXOQuadDeckTest, QuadListHitTestUsesTheQuadsThemselves ) {

	this->ExpectLua (
		"list = VEXOGfxQuadListDeck2D.new () list:reserveQuads ( 1 ) list:setQuad ( 1, 0, 1, 1, 0, 0, -1, -1, 0 )\n"
		"list:reserveUVQuads ( 1 ) list:reservePairs ( 1 ) list:reserveLists ( 1 ) list:setList ( 1, 1, 1 )\n"
		"quad = VEXOGfxQuad2D.new () quad:setQuad ( 0, 1, 1, 0, 0, -1, -1, 0 )\n"
	);
	TQVec3D corner, centre;
	corner.Init ( 0.8f, 0.8f, 0.0f );
	centre.Init ( 0.1f, 0.1f, 0.0f );
	VEXOGfxQuadListDeck2D* list = this->Global < VEXOGfxQuadListDeck2D >( "list" );
	VEXOGfxQuad2D* quad = this->Global < VEXOGfxQuad2D >( "quad" );
	EXPECT_FALSE ( list->Inside ( 1, nullptr, corner ));
	EXPECT_TRUE ( list->Inside ( 1, nullptr, centre ));
	EXPECT_TRUE ( quad->Inside ( 1, nullptr, corner ));
	EXPECT_FALSE ( VEXOGfxQuadListDeck2D ().Inside ( 1, nullptr, centre ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOQuadDeckTest, TransformsComeFromATransformsWorldMatrix ) {

	this->ExpectLua (
		"quad = VEXOGfxQuad2D.new () deck = VEXOGfxQuadDeck2D.new () deck:reserve ( 2 )\n"
		"t = VEXOTransform.new () t:setLoc ( 2, 3 )\n"
		"quad:transform ( t ) deck:transform ( t ) quad:transformUV ( t )\n"
	);
	this->ExpectBox ( this->Global < VEXOGfxQuad2D >( "quad" )->GetBounds ( 1, nullptr ), 1.5f, 2.5f, 2.5f, 3.5f );
	this->ExpectBox ( this->Global < VEXOGfxQuadDeck2D >( "deck" )->GetBounds ( 2, nullptr ), 1.5f, 2.5f, 2.5f, 3.5f );
	EXPECT_EQ ( this->Global < VEXOGfxQuad2D >( "quad" )->GetBrush ().mUVQuad.mV [ 0 ].mX, 2.0f );

	// Anything but a transform is a bad cast and leaves the quad alone.
	this->TakeLog ();
	this->ExpectLua ( "quad:transform ( VEXOGfxQuad2D.new ())" );
	EXPECT_NE ( this->TakeLog ().find ( "Bad cast" ), std::string::npos );
	this->ExpectBox ( this->Global < VEXOGfxQuad2D >( "quad" )->GetBounds ( 1, nullptr ), 1.5f, 2.5f, 2.5f, 3.5f );
}
