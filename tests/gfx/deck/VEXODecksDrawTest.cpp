// The tile, grid, nine-patch, bounds, surface and script decks over the GL
// recorder: the quads they write (positions and UVs as the draw call reads
// them), their bounds, and the script deck's callbacks.
#include "gfx/VEXODeckFixtures.h"

#include "gfx/deck/VEXODeck.h"

#include <algorithm>
#include <cstring>

class VEXODecksDrawTest : public VEXODeckFixture {
protected:

	struct Vertex {
		float mX, mY, mU, mV;
	};

	VEXODeck* GlobalDeck ( const char* name ) {
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, name );
		VEXODeck* deck = state.GetLuaObject < VEXODeck >( -1, false );
		lua_pop ( this->L, 1 );
		return deck;
	}

	// Draws item of the deck held by the global, flushes, and answers the
	// 28-byte vertices of the batch.
	std::vector < Vertex > DrawItem ( const char* name, uint32_t index ) {
		this->mDevice->ClearVertexFormat ();
		this->mRecorder->mCalls.clear ();
		VEXODeck* deck = this->GlobalDeck ( name );
		if ( !deck ) return {};
		this->LoadDeckShader ( *deck );
		deck->Draw ( *this->mDevice, index, nullptr );
		this->mDevice->Flush ();
		std::vector < double > pointer = this->ArgsOf ( "VertexAttribPointer" );
		if ( pointer.empty ()) return {};
		const uint8_t* base = reinterpret_cast < const uint8_t* >(( uintptr_t )pointer [ 5 ]);
		std::vector < Vertex > vertices;
		for ( uint32_t i : this->DrawnVertices ()) {
			float values [ 6 ];
			memcpy ( values, base + ( i * 28 ), sizeof ( values ));
			vertices.push_back ({ values [ 0 ], values [ 1 ], values [ 4 ], values [ 5 ]});
		}
		return vertices;
	}

	// A view of -half to half on x and y: what is drawn comes back in clip
	// space, the model divided by half.
	void SetView ( float half ) {
		TQMatrix4x4 proj;
		proj.Ident ();
		proj.m [ 0 ] = proj.m [ 5 ] = 1.0f / half;
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
	}

	static void ExpectBox ( const TQBox& box, float xMin, float yMin, float xMax, float yMax ) {
		EXPECT_FLOAT_EQ ( box.mMin.mX, xMin );
		EXPECT_FLOAT_EQ ( box.mMin.mY, yMin );
		EXPECT_FLOAT_EQ ( box.mMax.mX, xMax );
		EXPECT_FLOAT_EQ ( box.mMax.mY, yMax );
	}
};

//----------------------------------------------------------------//
// Quads are written as corners 0, 3, 2 then 0, 2, 1: vertex 0 is the
// left-top corner, vertex 2 the right-bottom one.
TEST_F ( VEXODecksDrawTest, TileItemsSampleTheirCells ) {

	this->ExpectLua ( "tiles = VEXOTileDeck2D.new () tiles:setSize ( 4, 2 ) gaps = VEXOTileDeck2D.new () gaps:setSize ( 4, 4, 0.25, 0.25, 0, 0, 0.2, 0.2 ) empty = VEXOTileDeck2D.new ()" );

	struct Case { const char* mDeck; uint32_t mItem; float mUMin, mVMin, mUMax, mVMax; } cases [] = {
		{ "tiles", 1, 0.0f, 0.0f, 0.25f, 0.5f },
		{ "tiles", 5, 0.0f, 0.5f, 0.25f, 1.0f },
		{ "tiles", 9, 0.0f, 0.0f, 0.25f, 0.5f },
		{ "tiles", 2, 0.25f, 0.0f, 0.5f, 0.5f },
		{ "gaps", 2, 0.25f, 0.0f, 0.45f, 0.2f },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( std::string ( test.mDeck ) + " item " + std::to_string ( test.mItem ));
		std::vector < Vertex > vertices = this->DrawItem ( test.mDeck, test.mItem );
		ASSERT_EQ ( vertices.size (), 6u );
		EXPECT_FLOAT_EQ ( vertices [ 0 ].mX, -0.5f );
		EXPECT_FLOAT_EQ ( vertices [ 0 ].mY, 0.5f );
		EXPECT_NEAR ( vertices [ 0 ].mU, test.mUMin, 1e-6f );
		EXPECT_NEAR ( vertices [ 0 ].mV, test.mVMin, 1e-6f );
		EXPECT_NEAR ( vertices [ 2 ].mU, test.mUMax, 1e-6f );
		EXPECT_NEAR ( vertices [ 2 ].mV, test.mVMax, 1e-6f );
	}
	EXPECT_TRUE ( this->DrawItem ( "empty", 1 ).empty ());
	ExpectBox ( this->GlobalDeck ( "tiles" )->GetBounds ( 3, nullptr ), -0.5f, -0.5f, 0.5f, 0.5f );
}

//----------------------------------------------------------------//
TEST_F ( VEXODecksDrawTest, GridBrushDrawsItsBlockOfTiles ) {

	this->ExpectLua (
		"grid = VEXOGrid.new () grid:setSize ( 4, 4, 1, 1 )\n"
		"grid:setRow ( 3, 1, 1, 1, 1 )\n"
		"grid:setRow ( 4, 1, 3 + VEXOGridSpace.TILE_X_FLIP, 1 + VEXOGridSpace.TILE_HIDE, 1 )\n"
		"local quads = VEXOGfxQuadDeck2D.new () quads:reserve ( 3 )\n"
		"quads:setRect ( 3, 0, 0, 0.5, 0.5 )\n"
		"blocks = VEXOGridDeck2D.new () blocks:reserveBrushes ( 2 )\n"
		"blocks:setBrush ( 1, 2, 3, 2, 2, 10, 20 )\n"
		"blocks:setBrush ( 3, 1, 1, 1, 1 )\n"		// past the brushes: nothing
		"blocks:setDeck ( quads ) blocks:setGrid ( grid )\n"
	);
	this->SetView ( 32.0f );
	std::vector < Vertex > vertices = this->DrawItem ( "blocks", 1 );
	// Cells (1, 2), (2, 2), (1, 3) drawn; (2, 3) is hidden.
	ASSERT_EQ ( vertices.size (), 18u );
	const float centres [ 3 ][ 2 ] = {{ 10.5f, 20.5f }, { 11.5f, 20.5f }, { 10.5f, 21.5f }};
	for ( uint32_t i = 0; i < 2; ++i ) {
		SCOPED_TRACE ( i );
		// Default quads span -0.5 to 0.5: vertex 0 is the cell's left-top corner.
		EXPECT_FLOAT_EQ ( vertices [ i * 6 ].mX * 32.0f, centres [ i ][ 0 ] - 0.5f );
		EXPECT_FLOAT_EQ ( vertices [ i * 6 ].mY * 32.0f, centres [ i ][ 1 ] + 0.5f );
	}
	// Item 3 with the x flip: the rect 0..0.5 mirrored about the cell centre.
	EXPECT_FLOAT_EQ ( vertices [ 14 ].mX * 32.0f, 10.5f - 0.5f );
	EXPECT_FLOAT_EQ ( vertices [ 12 ].mX * 32.0f, 10.5f );

	ExpectBox ( this->GlobalDeck ( "blocks" )->GetItemBounds ( 1 ), 10.0f, 20.0f, 12.0f, 22.0f );
	ExpectBox ( this->GlobalDeck ( "blocks" )->GetItemBounds ( 2 ), 0.0f, 0.0f, 1.0f, 1.0f );
	this->ExpectLua ( "blocks:setGrid ()" );
	ExpectBox ( this->GlobalDeck ( "blocks" )->GetItemBounds ( 1 ), 0.0f, 0.0f, 0.0f, 0.0f );
	EXPECT_TRUE ( this->DrawItem ( "blocks", 1 ).empty ());
}

//----------------------------------------------------------------//
// A brush of a million cells, the view 16 cells across: only the cells the
// view reaches are drawn, wherever the brush lies under it.
TEST_F ( VEXODecksDrawTest, GridBrushDrawsOnlyTheCellsInView ) {

	this->ExpectLua (
		"local grid = VEXOGrid.new () grid:setSize ( 10, 10, 1, 1 ) grid:fill ( 1 )\n"
		"local cells = VEXOScriptDeck.new () cells:setRect ( -0.5, -0.5, 0.5, 0.5 )\n"
		"cells:setDrawCallback ( function ( index, x, y ) drawn = drawn + 1 left = math.min ( left, x ) right = math.max ( right, x ) end )\n"
		"blocks = VEXOGridDeck2D.new () blocks:reserveBrushes ( 1 )\n"
		"blocks:setDeck ( cells ) blocks:setGrid ( grid )\n"
	);
	this->SetView ( 8.0f );
	struct Case {
		const char*		mBrush;
		int				mLeast;			// cells wholly in view
		int				mMost;			// with the pad's neighbours
		float			mLeft;			// centres drawn on x
		float			mRight;
	};
	const Case cases [] = {
		{ "blocks:setBrush ( 1, 1, 1, 1000, 1000 )", 64, 100, 0.5f, 8.5f },
		{ "blocks:setBrush ( 1, 1, 1, 1000, 1000, -500, -500 )", 256, 324, -8.5f, 8.5f },
		{ "blocks:setBrush ( 1, 1, 1, 1000, 1000, 20, 0 )", 0, 0, 0.0f, 0.0f },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mBrush );
		this->ExpectLua ( test.mBrush );
		this->ExpectLua ( "drawn, left, right = 0, math.huge, -math.huge" );
		this->DrawItem ( "blocks", 1 );
		int drawn = std::stoi ( this->Eval ( "drawn" ));
		EXPECT_GE ( drawn, test.mLeast );
		EXPECT_LE ( drawn, test.mMost );
		if ( !drawn ) continue;
		EXPECT_LE ( std::stof ( this->Eval ( "left" )), test.mLeft + 1.0f );
		EXPECT_GE ( std::stof ( this->Eval ( "left" )), test.mLeft - 1.0f );
		EXPECT_LE ( std::stof ( this->Eval ( "right" )), test.mRight + 1.0f );
		EXPECT_GE ( std::stof ( this->Eval ( "right" )), test.mRight - 1.0f );
	}
}

//----------------------------------------------------------------//
// The brush's cells call a script that takes the brush, the grid, the
// sub-deck, the remapper or the deck itself away and collects them: the loop
// walks every cell of the brush with what it started with. A collected
// sub-deck keeps its engine side to the end of the loop, not its callback.
TEST_F ( VEXODecksDrawTest, GridBrushHoldsWhatItWalksWhileScriptsDrop ) {

	struct Case {
		const char*		mDrop;
		int				mDrawn;
	};
	const Case cases [] = {
		{ "blocks:reserveBrushes ( 0 )", 9 },
		{ "blocks:setGrid ( nil )", 9 },
		{ "blocks:setRemapper ( nil )", 9 },
		{ "blocks:setDeck ( nil )", 1 },
		{ "blocks = nil", 1 },
	};
	for ( const Case& test : cases ) {
		const char* drop = test.mDrop;
		SCOPED_TRACE ( drop );
		std::string code =
			"local grid = VEXOGrid.new () grid:setSize ( 3, 3, 0.25, 0.25 ) grid:fill ( 1 )\n"
			"local cells = VEXOScriptDeck.new () cells:setRect ( -0.5, -0.5, 0.5, 0.5 )\n"
			"local remapper = VEXODeckRemapper.new () remapper:reserve ( 1 )\n"
			"drawn = 0\n"
			"cells:setDrawCallback ( function () drawn = drawn + 1 " + std::string ( drop ) + " collectgarbage () end )\n"
			"blocks = VEXOGridDeck2D.new () blocks:reserveBrushes ( 1 ) blocks:setBrush ( 1, 1, 1, 3, 3 )\n"
			"blocks:setDeck ( cells ) blocks:setGrid ( grid ) blocks:setRemapper ( remapper )\n"
			"held = blocks\n";
		this->ExpectLua ( code.c_str ());
		VEXODeck* deck = this->GlobalDeck ( "held" );
		ASSERT_TRUE ( deck );
		this->ExpectLua ( "held = nil" );
		deck->Draw ( *this->mDevice, 1, nullptr );
		EXPECT_GE ( std::stoi ( this->Eval ( "drawn" )), test.mDrawn );
		this->ExpectLua ( "blocks = nil collectgarbage ()" );
	}
}

//----------------------------------------------------------------//
// Fixed columns keep their model width under a larger scale; a smaller
// scale shrinks every column evenly.
TEST_F ( VEXODecksDrawTest, NinePatchStretchesOnlyItsStretchingColumns ) {

	this->ExpectLua (
		"patch = VEXOStretchPatch2D.new ()\n"
		"patch:setRect ( -0.5, -0.5, 0.5, 0.5 )\n"
		"patch:reserveRows ( 3 ) patch:reserveColumns ( 3 )\n"
		"patch:setRow ( 1, 0.25, false ) patch:setRow ( 2, 0.5, true ) patch:setRow ( 3, 0.25, false )\n"
		"patch:setColumn ( 1, 0.25, false ) patch:setColumn ( 2, 0.5, true ) patch:setColumn ( 3, 0.25, false )\n"
		"patch:setColumn ( 4, 0.25, false )\n"
	);
	EXPECT_NE ( this->TakeLog ().find ( "out of acceptable range" ), std::string::npos );

	struct Case { float mScale; float mEdges [ 4 ]; } cases [] = {
		{ 4.0f, { -2.0f, -1.75f, 1.75f, 2.0f }},
		{ 0.5f, { -0.25f, -0.125f, 0.125f, 0.25f }},
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mScale );
		TQMetaMatrix4x4 < float > world;
		world.Ident ();
		world.m [ 0 ] = test.mScale;
		this->mDevice->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
		std::vector < Vertex > vertices = this->DrawItem ( "patch", 1 );
		ASSERT_EQ ( vertices.size (), 54u );
		// The bottom row's three quads, left edges then the last right edge.
		for ( uint32_t col = 0; col < 3; ++col ) {
			EXPECT_NEAR ( vertices [ col * 6 ].mX, test.mEdges [ col ], 1e-5f ) << "column " << col;
		}
		EXPECT_NEAR ( vertices [ 14 ].mX, test.mEdges [ 3 ], 1e-5f );
		// The bottom row samples v from 1 to 0.75, the middle one from 0.75 to 0.25.
		EXPECT_NEAR ( vertices [ 0 ].mV, 0.75f, 1e-6f );
		EXPECT_NEAR ( vertices [ 1 ].mV, 1.0f, 1e-6f );
		EXPECT_NEAR ( vertices [ 18 ].mV, 0.25f, 1e-6f );
		// The prop's transform comes back whole.
		EXPECT_EQ ( this->mDevice->GetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM ).m [ 0 ], test.mScale );
	}

	TQMetaMatrix4x4 < float > flat;
	flat.Ident ();
	flat.m [ 0 ] = 0.0f;
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, flat );
	EXPECT_TRUE ( this->DrawItem ( "patch", 1 ).empty ());
}

//----------------------------------------------------------------//
// A reserved UV rect shows the whole texture until it is set.
TEST_F ( VEXODecksDrawTest, NinePatchUVRectsStartAsTheWholeTexture ) {

	this->ExpectLua (
		"patch = VEXOStretchPatch2D.new ()\n"
		"patch:setRect ( -0.5, -0.5, 0.5, 0.5 )\n"
		"patch:reserveRows ( 1 ) patch:reserveColumns ( 1 )\n"
		"patch:setRow ( 1, 1, true ) patch:setColumn ( 1, 1, true )\n"
		"patch:reserveUVRects ( 2 ) patch:setUVRect ( 1, 0, 0, 0.5, 0.5 )\n"
	);
	struct Case { uint32_t mItem; float mUVMax; } cases [] = {
		{ 1, 0.5f },
		{ 2, 1.0f },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mItem );
		std::vector < Vertex > vertices = this->DrawItem ( "patch", test.mItem );
		ASSERT_EQ ( vertices.size (), 6u );
		float uMin = 1e9f, uMax = -1e9f, vMin = 1e9f, vMax = -1e9f;
		for ( const Vertex& vertex : vertices ) {
			uMin = std::min ( uMin, vertex.mU );
			uMax = std::max ( uMax, vertex.mU );
			vMin = std::min ( vMin, vertex.mV );
			vMax = std::max ( vMax, vertex.mV );
		}
		EXPECT_FLOAT_EQ ( uMin, 0.0f );
		EXPECT_FLOAT_EQ ( vMin, 0.0f );
		EXPECT_FLOAT_EQ ( uMax, test.mUVMax );
		EXPECT_FLOAT_EQ ( vMax, test.mUVMax );
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXODecksDrawTest, BoundsAndSurfaceDecksReportTheirBoxes ) {

	this->ExpectLua (
		"bounds = VEXOBoundsDeck.new ()\n"
		"bounds:reserveBounds ( 3 )\n"
		"expectEq ( bounds:setBounds ( 1, 1, 1, 1, 0, 0, 0 ), nil )\n"
		"bounds:setBounds ( 3, 5, 5, 0, 6, 6, 0 )\n"
		"bounds:setBounds ( 4, 9, 9, 9, 9, 9, 9 )\n"
		"surfaces = VEXOSurfaceDeck2D.new ()\n"
		"surfaces:reserveSurfaceLists ( 2 )\n"
		"surfaces:reserveSurfaces ( 1, 2 )\n"
		"surfaces:setSurface ( 1, 1, 0, 0, 2, 1 )\n"
		"surfaces:setSurface ( 1, 2, -1, 3, 0, 0 )\n"
		"surfaces:setSurface ( 3, 1, 7, 7, 7, 7 )\n"
	);
	VEXODeck* bounds = this->GlobalDeck ( "bounds" );
	ASSERT_TRUE ( bounds );
	ExpectBox ( bounds->GetItemBounds ( 1 ), 0.0f, 0.0f, 0.0f, 0.0f );	// no table yet
	this->ExpectLua ( "bounds:reserveIndices ( 2 )" );
	ExpectBox ( bounds->GetItemBounds ( 1 ), 0.0f, 0.0f, 1.0f, 1.0f );
	ExpectBox ( bounds->GetItemBounds ( 2 ), -0.5f, -0.5f, 0.5f, 0.5f );
	this->ExpectLua ( "bounds:setIndex ( 1, 3 ) bounds:setIndex ( 2, 1 ) bounds:setIndex ( 5, 1 )" );
	ExpectBox ( bounds->GetItemBounds ( 1 ), 5.0f, 5.0f, 6.0f, 6.0f );
	ExpectBox ( bounds->GetItemBounds ( 2 ), 0.0f, 0.0f, 1.0f, 1.0f );
	ExpectBox ( bounds->GetItemBounds ( 3 ), 5.0f, 5.0f, 6.0f, 6.0f );	// the table wraps

	// A deck with the bounds deck mirrors its box for a flip.
	this->ExpectLua ( "quad = VEXOGfxQuad2D.new () quad:setBoundsDeck ( bounds )" );
	ExpectBox ( this->GlobalDeck ( "quad" )->GetBounds ( 1 | VEXODeck::TILE_X_FLIP, nullptr ), -6.0f, 5.0f, -5.0f, 6.0f );

	VEXODeck* surfaces = this->GlobalDeck ( "surfaces" );
	ASSERT_TRUE ( surfaces );
	EXPECT_EQ ( surfaces->GetContentMask (), 6u );
	ExpectBox ( surfaces->GetItemBounds ( 1 ), -1.0f, 0.0f, 2.0f, 3.0f );
	ExpectBox ( surfaces->GetItemBounds ( 3 ), 0.0f, 0.0f, 0.0f, 0.0f );
	this->ExpectLua ( "surfaces:setSurface ( 1, 1, 5, 5, 6, 6 )" );
	ExpectBox ( surfaces->GetItemBounds ( 1 ), 5.0f, 5.0f, 6.0f, 6.0f );
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXODecksDrawTest, ScriptDeckCallsItsCallbacks ) {

	this->ExpectLua (
		"script = VEXOScriptDeck.new ()\n"
		"script:setRect ( 0, 0, 10, 5 )\n"
		"script:setDrawCallback ( function ( ... ) drawn = { ... } VEXODraw.fillRect ( 0, 0, 1, 1 ) end )\n"
	);
	VEXODeck* deck = this->GlobalDeck ( "script" );
	ASSERT_TRUE ( deck );
	ExpectBox ( deck->GetItemBounds ( 4 ), 0.0f, 0.0f, 10.0f, 5.0f );

	this->LoadDeckShader ( *deck );
	this->mRecorder->mCalls.clear ();
	deck->Draw ( *this->mDevice, 2 | VEXODeck::TILE_X_FLIP, nullptr, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f );
	EXPECT_EQ ( this->Eval ( "table.concat ( drawn, ' ' )" ), "2 1 2 -4 5" );
	EXPECT_EQ ( this->mRecorder->Count ( "DrawArrays" ), 1u );

	this->ExpectLua (
		"script:setRectCallback ( function ( n ) return 4, 3, 1, 2 end )\n"
		"script:setTotalRectCallback ( function () error ( 'no total' ) end )\n"
	);
	ExpectBox ( deck->GetItemBounds ( 1 ), 1.0f, 2.0f, 4.0f, 3.0f );
	// A failing callback (its traceback printed) falls back to the stored rect.
	ExpectBox ( deck->GetMaxBounds (), -10.0f, -5.0f, 10.0f, 5.0f );

	// A draw callback that drops the last reference to its deck.
	this->ExpectLua ( "script:setDrawCallback ( function () script = nil collectgarbage () collectgarbage () end )" );
	deck->Draw ( *this->mDevice, 1, nullptr );
	this->ExpectLua ( "collectgarbage ()" );
}
