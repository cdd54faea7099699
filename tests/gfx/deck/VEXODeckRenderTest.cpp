// Decks drawn on a headless OpenGL ES context and read back: the quad decks
// against a reference frame, and meshes of every primitive type, plain and
// indexed. Run with VEXO_UPDATE_REFERENCES=1 to write the reference frames
// anew (then look at them before committing).
#include "gfx/VEXODeckFixtures.h"

#include "foundation/TQFileStream.h"
#include "gfx/deck/VEXOGfxQuad2D.h"
#include "gfx/deck/VEXOGfxQuadDeck2D.h"
#include "gfx/deck/VEXOGfxQuadListDeck2D.h"
#include "gfx/deck/VEXOMesh.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/image/VEXOImage.h"

#include <cstdlib>
#include <string>

namespace {

const uint32_t RED		= 0xFF0000FF;
const uint32_t GREEN	= 0xFF00FF00;
const uint32_t BLUE		= 0xFFFF0000;
const uint32_t WHITE	= 0xFFFFFFFF;
const uint32_t CLEAR	= 0x00000000;

// Per channel, what llvmpipe and a GPU may differ by.
const int TOLERANCE = 8;

} // namespace

class VEXODeckRenderTest : public VEXODeckRenderFixture {
protected:

	void SetUp () override {
		VEXODeckRenderFixture::SetUp ();
		ASSERT_TRUE ( this->DefineExpectEq ());
		this->Clear ();
	}

	void Clear () {
		tqglClearColor ( 0.0f, 0.0f, 0.0f, 0.0f );
		tqglClear ( TQGL_CLEAR_COLOR_BUFFER_BIT );
	}

	// A nearest-filtered texture of width by height colours, top row first,
	// kept by Lua as the global of that name.
	VEXOTexture& MakeTexture ( const char* name, uint32_t width, uint32_t height, const std::vector < uint32_t >& colors ) {
		VEXOImage image;
		image.Init ( colors.data (), width, height, TQColor::COLOR_FMT_RGBA_8888 );
		VEXOTexture* texture = new VEXOTexture ();
		texture->SetFilter ( TQGL_NEAREST, TQGL_NEAREST );
		texture->Init ( image );
		VEXOLuaState state ( this->L );
		texture->PushLuaUserdata ( state );
		lua_setglobal ( this->L, name );
		return *texture;
	}

	// The mesh shader with a white pen and transforms in pixels, and in Lua
	// the vertex format f the meshes share: a 2D coordinate, a UV and a colour.
	void StartMeshes () {
		ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::MESH_SHADER ));
		this->mDevice->SetPenColor ( 1.0f, 1.0f, 1.0f, 1.0f );
		this->LoadPixelTransforms ();
		this->ExpectLua (
			"F = VEXOVertexFormat f = F.new ()\n"
			"f:declareCoord ( 1, F.GL_FLOAT, 2 ) f:declareUV ( 2, F.GL_FLOAT, 2 ) f:declareColor ( 3, F.GL_UNSIGNED_BYTE )\n"
		);
	}

	// The current frame against a reference PNG in tests/gfx/reference:
	// the count of pixels off by more than TOLERANCE in any channel.
	uint32_t CompareWithReference ( const char* name ) {
		std::vector < uint32_t > pixels = this->Frame ();
		std::vector < uint32_t > rows ( pixels.size ());
		for ( uint32_t y = 0; y < SIZE; ++y ) {
			std::copy ( &pixels [ y * SIZE ], &pixels [( y + 1 ) * SIZE ], &rows [( SIZE - 1 - y ) * SIZE ]);
		}
		std::string path = std::string ( "gfx/reference/" ) + name;

		VEXOImage frame;
		frame.Init ( rows.data (), SIZE, SIZE, TQColor::COLOR_FMT_RGBA_8888 );
		if ( getenv ( "VEXO_UPDATE_REFERENCES" )) {
			TQFileStream file;
			EXPECT_TRUE ( file.Open ( path.c_str (), TQFileStream::READ_WRITE_NEW ) && frame.WritePNG ( file ));
		}

		VEXOImage reference;
		if ( !reference.Load ( path.c_str (), VEXOImage::TRUECOLOR ) || ( reference.GetWidth () != SIZE ) || ( reference.GetHeight () != SIZE )) {
			ADD_FAILURE () << "no reference frame " << path;
			return SIZE * SIZE;
		}
		uint32_t wrong = 0;
		for ( uint32_t y = 0; y < SIZE; ++y ) {
			for ( uint32_t x = 0; x < SIZE; ++x ) {
				uint32_t a = frame.GetColor ( x, y );
				uint32_t b = reference.GetColor ( x, y );
				for ( uint32_t shift = 0; shift < 32; shift += 8 ) {
					if ( abs (( int )(( a >> shift ) & 0xFF ) - ( int )(( b >> shift ) & 0xFF )) > TOLERANCE ) {
						++wrong;
						break;
					}
				}
			}
		}
		return wrong;
	}

	// Clip space from the centre, one unit a pixel; no world or view transform.
	void LoadPixelTransforms () {
		TQMetaMatrix4x4 < float > identity;
		identity.Ident ();
		TQMetaMatrix4x4 < float > proj = identity;
		proj.m [ 0 ] = 2.0f / SIZE;
		proj.m [ 5 ] = 2.0f / SIZE;
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, identity );
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM, identity );
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
	}
};

//----------------------------------------------------------------//
// Four quadrants of a 16-pixel frame, each a 6-pixel quad showing a 2 by 2
// texture (red, green / blue, white): the single quad as it comes, the same
// quad flipped in x, a quad deck's second brush (item 5 of 3 brushes wraps
// to it) showing the top-left texel, and a quad list of two pieces showing
// the green and the blue texels side by side.
TEST_F ( VEXODeckRenderTest, QuadDecksMatchTheirReferenceFrame ) {

	VEXOTexture& texture = this->MakeTexture ( "texture", 2, 2, { RED, GREEN, BLUE, WHITE });
	this->ExpectLua (
		"quad = VEXOGfxQuad2D.new ()\n"
		"deck = VEXOGfxQuadDeck2D.new () deck:reserve ( 3 ) deck:setUVRect ( 2, 0, 0.5, 0.5, 0 )\n"
		"list = VEXOGfxQuadListDeck2D.new ()\n"
		"list:reserveQuads ( 2 ) list:setRect ( 1, -0.5, -0.5, 0, 0.5 ) list:setRect ( 2, 0, -0.5, 0.5, 0.5 )\n"
		"list:reserveUVQuads ( 2 ) list:setUVRect ( 1, 0.5, 0.5, 1, 0 ) list:setUVRect ( 2, 0, 1, 0.5, 0.5 )\n"
		"list:reservePairs ( 2 ) list:setPair ( 1, 1, 1 ) list:setPair ( 2, 2, 2 )\n"
		"list:reserveLists ( 1 ) list:setList ( 1, 1, 2 )\n"
	);

	ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER ));
	ASSERT_TRUE ( this->mDevice->SetTexture ( &texture ));
	this->mDevice->SetPenColor ( 1.0f, 1.0f, 1.0f, 1.0f );
	this->LoadPixelTransforms ();

	this->Global < VEXOGfxQuad2D >( "quad" )->Draw ( *this->mDevice, 1, nullptr, -4.0f, 4.0f, 0.0f, 6.0f, 6.0f, 1.0f );
	this->Global < VEXOGfxQuad2D >( "quad" )->Draw ( *this->mDevice, 1 | VEXODeck::TILE_X_FLIP, nullptr, 4.0f, 4.0f, 0.0f, 6.0f, 6.0f, 1.0f );
	this->Global < VEXOGfxQuadDeck2D >( "deck" )->Draw ( *this->mDevice, 5, nullptr, -4.0f, -4.0f, 0.0f, 6.0f, 6.0f, 1.0f );
	this->Global < VEXOGfxQuadListDeck2D >( "list" )->Draw ( *this->mDevice, 1, nullptr, 4.0f, -4.0f, 0.0f, 6.0f, 6.0f, 1.0f );
	this->mDevice->Flush ();

	EXPECT_EQ ( this->CompareWithReference ( "quad_decks.png" ), 0u );
	EXPECT_EQ ( this->mDevice->GetDrawCount (), 1u ) << "every quad in one batch";
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();

	// The reference's meaning, pixel by pixel from the bottom left.
	EXPECT_EQ ( this->Pixel ( 2, 13 ), RED ) << "texture point (0, 0) at the left-top corner";
	EXPECT_EQ ( this->Pixel ( 6, 13 ), GREEN );
	EXPECT_EQ ( this->Pixel ( 2, 9 ), BLUE );
	EXPECT_EQ ( this->Pixel ( 13, 13 ), RED ) << "flipped in x";
	EXPECT_EQ ( this->Pixel ( 9, 13 ), GREEN );
	EXPECT_EQ ( this->Pixel ( 2, 2 ), RED );
	EXPECT_EQ ( this->Pixel ( 6, 5 ), RED );
	EXPECT_EQ ( this->Pixel ( 10, 3 ), GREEN );
	EXPECT_EQ ( this->Pixel ( 13, 3 ), BLUE );
	EXPECT_EQ ( this->Pixel ( 0, 0 ), CLEAR );
	EXPECT_EQ ( this->Pixel ( 8, 8 ), CLEAR );
}

//----------------------------------------------------------------//
// A square of two triangles over the whole frame, or the part of it each
// primitive type makes of the same vertices, drawn plain and through an
// index buffer of the same order. Points have no size in the mesh shader:
// they only have to draw without an error.
TEST_F ( VEXODeckRenderTest, MeshesDrawEachPrimitiveTypePlainAndIndexed ) {

	VEXOTexture& white = this->MakeTexture ( "white", 1, 1, { WHITE });
	ASSERT_NO_FATAL_FAILURE ( this->StartMeshes ());
	ASSERT_TRUE ( this->mDevice->SetTexture ( &white ));

	// Corners in pixels from the centre, for a frame of 16.
	this->ExpectLua (
		"function mesh ( primType, corners )\n"
		"	local vbo = VEXOVertexBuffer.new () vbo:setFormat ( f ) vbo:reserveVerts ( #corners )\n"
		"	for _, c in ipairs ( corners ) do vbo:writeFloat ( c [ 1 ], c [ 2 ], 0.5, 0.5 ) vbo:writeColor32 ( 0, 1, 0, 1 ) end\n"
		"	vbo:bless ()\n"
		"	plain = VEXOMesh.new () plain:setVertexBuffer ( vbo ) plain:setPrimType ( primType )\n"
		"	local ibo = VEXOIndexBuffer.new () ibo:reserve ( #corners )\n"
		"	for i = 1, #corners do ibo:setIndex ( i, i ) end\n"
		"	indexed = VEXOMesh.new () indexed:setVertexBuffer ( vbo ) indexed:setIndexBuffer ( ibo ) indexed:setPrimType ( primType )\n"
		"end\n"
		"L, R, B, T, MID = -8, 8, -8, 8, 0.5\n"
	);

	struct Case {
		const char*		mMesh;
		int				mLit [ 2 ];		// a pixel that turns green
		int				mDark [ 2 ];	// one that stays clear
	};
	const Case cases [] = {
		{ "mesh ( VEXOMesh.GL_TRIANGLES, {{ L, B }, { R, B }, { R, T }, { L, B }, { R, T }, { L, T }})", { 8, 8 }, { -1, -1 }},
		{ "mesh ( VEXOMesh.GL_TRIANGLES, {{ L, B }, { R, B }, { R, T }})", { 12, 3 }, { 3, 12 }},
		{ "mesh ( VEXOMesh.GL_TRIANGLE_FAN, {{ L, B }, { R, B }, { R, T }, { L, T }})", { 3, 12 }, { -1, -1 }},
		{ "mesh ( VEXOMesh.GL_TRIANGLE_STRIP, {{ L, B }, { R, B }, { L, T }, { R, T }})", { 12, 12 }, { -1, -1 }},
		{ "mesh ( VEXOMesh.GL_LINES, {{ L, MID }, { R, MID }})", { 4, 8 }, { 4, 3 }},
		{ "mesh ( VEXOMesh.GL_LINE_STRIP, {{ L, MID }, { MID, MID }, { MID, T }})", { 8, 13 }, { 12, 3 }},
		{ "mesh ( VEXOMesh.GL_LINE_LOOP, {{ L, MID }, { MID, MID }, { MID, T }})", { 4, 12 }, { 12, 3 }},
		{ "mesh ( VEXOMesh.GL_POINTS, {{ MID, MID }})", { -1, -1 }, { -1, -1 }},
	};

	this->TakeLog ();
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mMesh );
		this->ExpectLua ( test.mMesh );
		for ( const char* name : { "plain", "indexed" }) {
			SCOPED_TRACE ( name );
			this->Clear ();
			uint32_t draws = this->mDevice->GetDrawCount ();
			this->Global < VEXOMesh >( name )->Draw ( *this->mDevice, 1, nullptr );
			EXPECT_EQ ( this->mDevice->GetDrawCount (), draws + 1 );
			EXPECT_EQ ( this->mDevice->LogErrors (), 0u );
			if ( test.mLit [ 0 ] >= 0 ) {
				EXPECT_EQ ( this->Pixel ( test.mLit [ 0 ], test.mLit [ 1 ]), GREEN );
			}
			if ( test.mDark [ 0 ] >= 0 ) {
				EXPECT_EQ ( this->Pixel ( test.mDark [ 0 ], test.mDark [ 1 ]), CLEAR );
			}
		}
	}
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
// Indices set after the first draw change what GL draws; an index past the
// vertices draws nothing at all.
TEST_F ( VEXODeckRenderTest, MeshIndicesReachTheGPUAndAreChecked ) {

	VEXOTexture& white = this->MakeTexture ( "white", 1, 1, { WHITE });
	ASSERT_NO_FATAL_FAILURE ( this->StartMeshes ());
	ASSERT_TRUE ( this->mDevice->SetTexture ( &white ));

	this->ExpectLua (
		"vbo = VEXOVertexBuffer.new () vbo:setFormat ( f ) vbo:reserveVerts ( 4 )\n"
		"for _, c in ipairs {{ -8, -8 }, { 8, -8 }, { 8, 8 }, { -8, 8 }} do vbo:writeFloat ( c [ 1 ], c [ 2 ], 0.5, 0.5 ) vbo:writeColor32 ( 0, 1, 0, 1 ) end\n"
		"ibo = VEXOIndexBuffer.new () ibo:reserve ( 3 ) ibo:setIndex ( 1, 1 ) ibo:setIndex ( 2, 2 ) ibo:setIndex ( 3, 3 )\n"
		"mesh = VEXOMesh.new () mesh:setVertexBuffer ( vbo ) mesh:setIndexBuffer ( ibo ) mesh:setPrimType ( VEXOMesh.GL_TRIANGLES )\n"
	);
	VEXOMesh* mesh = this->Global < VEXOMesh >( "mesh" );

	mesh->Draw ( *this->mDevice, 1, nullptr );
	EXPECT_EQ ( this->Pixel ( 12, 3 ), GREEN );
	EXPECT_EQ ( this->Pixel ( 3, 12 ), CLEAR );

	this->Clear ();
	this->ExpectLua ( "ibo:setIndex ( 2, 3 ) ibo:setIndex ( 3, 4 )" );
	mesh->Draw ( *this->mDevice, 1, nullptr );
	EXPECT_EQ ( this->Pixel ( 12, 3 ), CLEAR );
	EXPECT_EQ ( this->Pixel ( 3, 12 ), GREEN );

	this->Clear ();
	this->TakeLog ();
	this->ExpectLua ( "ibo:setIndex ( 3, 5 )" );
	mesh->Draw ( *this->mDevice, 1, nullptr );
	EXPECT_EQ ( this->Pixel ( 3, 12 ), CLEAR );
	EXPECT_NE ( this->TakeLog ().find ( "Index 5 is out of acceptable range [1, 4]" ), std::string::npos );
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u );
}

//----------------------------------------------------------------//
// The mesh binds its own texture over the one the prop loaded.
TEST_F ( VEXODeckRenderTest, MeshTextureWinsOverThePropsTexture ) {

	VEXOTexture& white = this->MakeTexture ( "white", 1, 1, { WHITE });
	this->MakeTexture ( "blue", 1, 1, { BLUE });
	ASSERT_NO_FATAL_FAILURE ( this->StartMeshes ());

	this->ExpectLua (
		"vbo = VEXOVertexBuffer.new () vbo:setFormat ( f ) vbo:reserveVerts ( 3 )\n"
		"for _, c in ipairs {{ -8, -8 }, { 24, -8 }, { -8, 24 }} do vbo:writeFloat ( c [ 1 ], c [ 2 ], 0.5, 0.5 ) vbo:writeColor32 () end\n"
		"mesh = VEXOMesh.new () mesh:setVertexBuffer ( vbo ) mesh:setPrimType ( VEXOMesh.GL_TRIANGLES )\n"
	);
	VEXOMesh* mesh = this->Global < VEXOMesh >( "mesh" );

	ASSERT_TRUE ( this->mDevice->SetTexture ( &white ));
	mesh->Draw ( *this->mDevice, 1, nullptr );
	EXPECT_EQ ( this->Pixel ( 4, 4 ), WHITE );

	this->ExpectLua ( "mesh:setTexture ( blue )" );
	ASSERT_TRUE ( this->mDevice->SetTexture ( &white ));
	mesh->Draw ( *this->mDevice, 1, nullptr );
	EXPECT_EQ ( this->Pixel ( 4, 4 ), BLUE );
}
