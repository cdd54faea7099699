// Props drawn on a headless OpenGL ES context and compared with a small
// reference picture: flips, hidden indices, hidden parents, scissor rects
// with a parent, blending and the prop's shader overriding its deck's.
// VEXO_UPDATE_REFERENCES=1 writes the pictures instead of comparing.
#include "PropTestDeck.h"
#include "gfx/ImageFileWriter.h"

#include "core/VEXOLuaFixture.h"
#include "core/VEXOLuaRegistration.h"
#include "gfx/VXHGfx.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/image/VEXOImage.h"
#include "scene/VEXOProp.h"
#include "scene/VXHScene.h"
#include "support/TQGLTestContext.h"

#include <cstdlib>
#include <memory>
#include <vector>

class VEXOPropRenderTest : public VEXOLuaFixture {
protected:

	// Pixels, with the world from -16 to 16 on both axes: one unit a pixel.
	static constexpr uint32_t SIZE = 32;
	// The most one channel of a pixel may differ from the reference.
	static constexpr int TOLERANCE = 2;

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		this->mGL = std::make_unique < TQGLTestContext >();
		ASSERT_TRUE ( this->mGL->IsCurrent ()) << "no headless OpenGL ES context";

		VXHSceneContextInit ();
		VXHGfxSetViewSize ( SIZE, SIZE );
		this->mDevice = GetGlobal < VEXOGfxDevice >();

		uint32_t texture = tqglCreateTexture ();
		tqglBindTexture ( texture );
		tqglTexImage2D ( 0, TQGL_RGBA, SIZE, SIZE, TQGL_RGBA, TQGL_PIXEL_TYPE_UNSIGNED_BYTE, nullptr );
		uint32_t frameBuffer = tqglCreateFramebuffer ();
		tqglBindFramebuffer ( TQGL_FRAMEBUFFER, frameBuffer );
		tqglFramebufferTexture2D ( TQGL_FRAMEBUFFER, TQGL_COLOR_ATTACHMENT0, texture, 0 );
		this->mDevice->GetDefaultFrameBuffer ()->SetGLFrameBufferID ( frameBuffer );
		VXHGfxDetectContext ();

		VEXOLuaState state ( this->L );
		RegisterFactory < PropTestDeck >( state );
	}

	void TearDown () override {
		VEXOLuaFixture::TearDown ();
		this->mGL.reset ();
	}

	// What a layer does before its props draw: a cleared frame, the view
	// and projection, vertices from model to clip space.
	void BeginFrame () {
		VXHSimRender ();
		this->mDevice->ResetState ();

		TQMetaRect < float > viewport;
		viewport.Init ( 0.0f, 0.0f, ( float )SIZE, ( float )SIZE );
		this->mDevice->SetViewport ( viewport );

		TQMatrix4x4 proj;
		proj.Ident ();
		proj.m [ 0 ] = proj.m [ 5 ] = 2.0f / ( float )SIZE;
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM );
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
		this->mDevice->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	}

	// Renders the props of the Lua array global 'props' in order.
	void DrawProps () {
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, "props" );
		VEXODrawContext context ( *this->mDevice );
		for ( int i = 1; ; ++i ) {
			lua_rawgeti ( this->L, -1, i );
			VEXOProp* prop = state.GetLuaObject < VEXOProp >( -1, false );
			lua_pop ( this->L, 1 );
			if ( !prop ) break;
			prop->Render ( context );
		}
		lua_pop ( this->L, 1 );
		this->mDevice->Flush ();
	}

	// Top row first, as a picture is stored.
	std::vector < uint32_t > ReadFrame () {
		std::vector < uint32_t > pixels ( SIZE * SIZE );
		tqglReadPixels ( 0, 0, SIZE, SIZE, pixels.data ());
		std::vector < uint32_t > rows ( SIZE * SIZE );
		for ( uint32_t y = 0; y < SIZE; ++y ) {
			for ( uint32_t x = 0; x < SIZE; ++x ) {
				rows [( y * SIZE ) + x ] = pixels [(( SIZE - 1 - y ) * SIZE ) + x ];
			}
		}
		return rows;
	}

	void ExpectFrameMatches ( const char* name ) {

		std::vector < uint32_t > frame = this->ReadFrame ();
		std::string path = std::string ( "scene/references/" ) + name + ".png";

		if ( getenv ( "VEXO_UPDATE_REFERENCES" )) {
			ImageFileWriter::Png png;
			png.mWidth = png.mHeight = SIZE;
			png.mPixels.resize ( frame.size () * 4 );
			memcpy ( png.mPixels.data (), frame.data (), png.mPixels.size ());
			std::vector < uint8_t > bytes = ImageFileWriter::EncodePng ( png );
			FILE* file = fopen ( path.c_str (), "wb" );
			ASSERT_TRUE ( file ) << path;
			fwrite ( bytes.data (), 1, bytes.size (), file );
			fclose ( file );
			return;
		}

		std::unique_ptr < VEXOImage, void ( * )( VEXOImage* )> reference ( new VEXOImage (), []( VEXOImage* image ) { image->Release (); });
		reference->Retain ();
		ASSERT_TRUE ( reference->Load ( path.c_str (), 0 )) << path;
		ASSERT_EQ ( reference->GetWidth (), SIZE );
		ASSERT_EQ ( reference->GetHeight (), SIZE );

		uint32_t differing = 0;
		for ( uint32_t y = 0; y < SIZE; ++y ) {
			for ( uint32_t x = 0; x < SIZE; ++x ) {
				uint32_t actual = frame [( y * SIZE ) + x ];
				uint32_t expected = reference->GetColor ( x, y );
				for ( uint32_t shift = 0; shift < 32; shift += 8 ) {
					int delta = ( int )(( actual >> shift ) & 0xFF ) - ( int )(( expected >> shift ) & 0xFF );
					if (( delta > TOLERANCE ) || ( delta < -TOLERANCE )) {
						if ( differing++ < 8 ) {
							ADD_FAILURE () << "pixel " << x << ", " << y << " from the top: " << std::hex << actual << " instead of " << expected;
						}
						break;
					}
				}
			}
		}
		EXPECT_EQ ( differing, 0u );
	}

	std::unique_ptr < TQGLTestContext >	mGL;
	VEXOGfxDevice*						mDevice = nullptr;
};

//----------------------------------------------------------------//
// Item 3 is a 1 by 3 box, scaled by the props into bars.
TEST_F ( VEXOPropRenderTest, PropsDrawTheirItemsWithFlipsHidingAndScissors ) {

	ASSERT_TRUE ( this->RunLua (
		"local deck = PropTestDeck.new ()\n"
		"local function prop ( index, x, y, r, g, b, a )\n"
		"	local p = VEXOProp.new ()\n"
		"	p:setDeck ( deck ) p:setIndex ( index )\n"
		"	p:setLoc ( x, y ) p:setScl ( 4, 2 ) p:setColor ( r, g, b, a or 1 )\n"
		"	return p\n"
		"end\n"
		"local hiddenParent = VEXOProp.new () hiddenParent:setVisible ( false )\n"
		"local child = prop ( 3, 10, -14, 1, 1, 1 ) child:setParent ( hiddenParent )\n"
		"local clip = VEXOScissorRect.new () clip:setRect ( 0, 0, 10, 10 )\n"
		"local inner = VEXOScissorRect.new () inner:setRect ( 4, -20, 20, 7 ) inner:setScissorRect ( clip )\n"
		"local clipped = prop ( 4, 2, 2, 1, 1, 0 ) clipped:setScl ( 4, 4 ) clipped:setScissorRect ( inner )\n"
		"local added = prop ( 3, -12, -12, 0, 0, 1 ) added:setBlendMode ( VEXOProp.BLEND_ADD )\n"
		"props = {\n"
		"	prop ( 3, -14, -14, 1, 0, 0 ),\n"							// red bar, lower left
		"	prop ( 3 + 0x20000000, -2, -14, 0, 1, 0 ),\n"				// green, mirrored left of x = -2
		"	prop ( 3 + 0x40000000, -14, 14, 0, 1, 1 ),\n"				// cyan, mirrored down from the top
		"	prop ( 3 + 0x80000000, 10, 10, 1, 1, 1 ),\n"				// hidden index
		"	child,\n"													// hidden parent
		"	clipped,\n"													// yellow, inside both scissors
		"	added,\n"													// blue over red, added
		"}\n"
		"hiddenParent:forceUpdate ()\n"
		"clip:forceUpdate () inner:forceUpdate ()\n"
		"for i, p in ipairs ( props ) do p:forceUpdate () end\n"
	));
	this->BeginFrame ();
	this->DrawProps ();
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
	this->ExpectFrameMatches ( "props" );
}

//----------------------------------------------------------------//
// The deck supplies the line shader unless the prop has one of its own.
TEST_F ( VEXOPropRenderTest, PropShaderOverridesTheDeckShader ) {

	ASSERT_TRUE ( this->RunLua (
		"local p = VEXOProp.new () p:setDeck ( PropTestDeck.new ()) p:setIndex ( 3 ) p:setScl ( 4, 2 ) p:setColor ( 0, 1, 0, 1 )\n"
		"p:forceUpdate ()\n"
		"props = { p }\n"
	));
	VEXOShaderMgr* shaderMgr = GetGlobal < VEXOShaderMgr >();
	this->BeginFrame ();
	this->DrawProps ();
	EXPECT_EQ ( this->mDevice->GetShader (), shaderMgr->GetShader ( VEXOShaderMgr::LINE_SHADER ));
	EXPECT_EQ ( this->ReadFrame ()[( 14 * SIZE ) + 17 ], 0xFF00FF00u );	// inside the bar: the pen colour

	ASSERT_TRUE ( this->RunLua ( "props [ 1 ]:setShader ( VEXOShaderMgr.getShader ( VEXOShaderMgr.DECK2D_SHADER ))" ));
	this->DrawProps ();
	EXPECT_EQ ( this->mDevice->GetShader (), shaderMgr->GetShader ( VEXOShaderMgr::DECK2D_SHADER ));
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
}

//----------------------------------------------------------------//
// A prop whose shader does not build draws nothing, rather than with the
// program GL used last (the blue one of the prop before it).
TEST_F ( VEXOPropRenderTest, PropWithAFailedShaderDrawsNothing ) {

	ASSERT_TRUE ( this->RunLua (
		"local function shader ( color )\n"
		"	local s = VEXOShader.new ()\n"
		"	s:setVertexAttribute ( 1, 'position' )\n"
		"	s:load ( 'attribute vec4 position; void main () { gl_Position = position; }', 'void main () { gl_FragColor = ' .. color .. '; }' )\n"
		"	return s\n"
		"end\n"
		"local deck = PropTestDeck.new ()\n"
		"local function prop ( x, s )\n"
		"	local p = VEXOProp.new () p:setDeck ( deck ) p:setIndex ( 3 ) p:setScl ( 4, 2 ) p:setLoc ( x, 0 ) p:setShader ( s )\n"
		"	p:forceUpdate ()\n"
		"	return p\n"
		"end\n"
		"props = { prop ( -10, shader ( 'vec4 ( 0.0, 0.0, 1.0, 1.0 )' )), prop ( 5, shader ( 'undeclared' )) }\n"
	));
	this->BeginFrame ();
	this->DrawProps ();
	EXPECT_NE ( this->TakeLog ().find ( "undeclared" ), std::string::npos ) << "the compiler's log";
	std::vector < uint32_t > frame = this->ReadFrame ();
	EXPECT_EQ ( frame [( 14 * SIZE ) + 7 ], 0xFFFF0000u ) << "the first prop, blue";
	EXPECT_EQ ( frame [( 14 * SIZE ) + 22 ], frame [ 0 ]) << "the second prop, not drawn";
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
}

//----------------------------------------------------------------//
// A 4 by 3 grid of 4-pixel tiles: empty, hidden and item-less flipped tiles
// leave holes; mirrored tiles extend back from their cell centres.
TEST_F ( VEXOPropRenderTest, GridPropDrawsItsTiles ) {

	ASSERT_TRUE ( this->RunLua (
		"local grid = VEXOGrid.new ()\n"
		"grid:initRectGrid ( 4, 3, 4, 4 )\n"
		"grid:setRow ( 1, 1, 1 + 0x20000000, 0, 1 + 0x80000000 )\n"
		"grid:setRow ( 2, 1 + 0x40000000, 0x20000000, 1, 1 + 0x60000000 )\n"
		"grid:setRow ( 3, 1, 1, 1, 1 )\n"
		"local p = VEXOProp.new () p:setDeck ( PropTestDeck.new ()) p:setGrid ( grid )\n"
		"p:setLoc ( -12, -10 ) p:setColor ( 1, 0.5, 0, 1 )\n"
		"p:forceUpdate ()\n"
		"props = { p }\n"
	));
	this->BeginFrame ();
	this->mDevice->UpdateViewVolume ();
	this->DrawProps ();
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
	this->ExpectFrameMatches ( "grid_prop" );
}
