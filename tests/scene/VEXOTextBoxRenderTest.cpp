// A text box drawn headless as a script sets one up: a FreeType font, a
// style, a marked-up string, a layer with a viewport, one frame through the
// render manager, compared with a small reference picture. Also the context
// going away while the box is still queued for its node update.
// VEXO_UPDATE_REFERENCES=1 writes the picture instead of comparing.
#include "scene/SceneFixtures.h"

#include "foundation/ScratchDir.h"
#include "gfx/TrueTypeWriter.h"
#include "sim/VEXONodeMgr.h"

#include <string>

class VEXOTextBoxRenderTest : public VEXOSceneRenderFixture {
protected:

	void SetUp () override {
		VEXOSceneRenderFixture::SetUp ();
		ASSERT_TRUE ( this->DefineExpectEq ());

		ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "tiny.ttf", TrueTypeWriter::File ()));
		this->BuildScene ();
	}

	void BuildScene () {

		// The world is the 16 by 16 view, one unit a pixel, y up. The frame
		// spans the view's width from its top down to twice its height below,
		// so both lines fit the page, and its text reads from the top down
		// through the y-flip. The box is yellow: the red "A" stays red, the
		// white "V" turns yellow.
		std::string setup =
			"font = VEXOFont.new ()\n"
			"font:setCache ( VEXOGlyphCache.new ())\n"
			"font:setReader ( VEXOFreeTypeFontReader.new ())\n"
			"font:load ( '" + ( this->mDir / "tiny.ttf" ) + "' )\n"
			"local style = VEXOTextStyle.new ()\n"
			"style:setFont ( font ) style:setSize ( 10 )\n"
			"box = VEXOTextBox.new ()\n"
			"box:setStyle ( style )\n"
			"box:setRect ( -8, -24, 8, 8 )\n"
			"box:setYFlip ( true )\n"
			"box:setColor ( 1, 1, 0, 1 )\n"
			"box:setString ( '<c:f00>A</>V\\nA' )\n"
			"local viewport = VEXOViewport.new ()\n"
			"viewport:setSize ( 16, 16 ) viewport:setScale ( 16, 16 )\n"
			"layer = VEXOLayer.new ()\n"
			"layer:setViewport ( viewport )\n"
			"layer:insertProp ( box )\n"
			"screen = VEXOGfxDevice.getFrameBuffer ()\n"
			"screen:setClearColor ( 0, 0, 0.5, 1 )\n"
			"screen:setRenderTable { layer }\n";
		this->ExpectLua ( setup.c_str ());
	}

	void RenderFrame () {
		GetGlobal < VEXONodeMgr >()->Update ();
		VXHSimRender ();
		EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
	}

	ScratchDir	mDir;
};

//----------------------------------------------------------------//
// At 10 pixels "A" is 4 by 7, one pixel right of its pen, and advances 6;
// lines are 10 apart with the baseline 8 below their top, so the second
// line's glyph starts 11 rows down and shows its upper rows only.
TEST_F ( VEXOTextBoxRenderTest, MarkedUpTextDrawsInTheBoxColour ) {

	this->RenderFrame ();
	VEXOImage frame;
	this->ReadFrame ( frame );

	// Top row first: mid-height of each glyph, and the clear colour around.
	const struct { uint32_t mX, mY, mColor; } pixels [] = {
		{ 2, 4, 0xFF0000FF },		// the red "A"
		{ 8, 4, 0xFF00FFFF },		// "V" in the box's yellow
		{ 2, 13, 0xFF00FFFF },		// the second line's "A"
		{ 0, 4, 0xFF800000 },		// left of the pen
		{ 12, 4, 0xFF800000 },		// past "V"
		{ 2, 9, 0xFF800000 },		// between the lines
	};
	for ( const auto& pixel : pixels ) {
		EXPECT_TRUE ( IsNear ( frame.GetColor ( pixel.mX, pixel.mY ), pixel.mColor )) << pixel.mX << ", " << pixel.mY << ": " << std::hex << frame.GetColor ( pixel.mX, pixel.mY );
	}
	this->ExpectMatchesReference ( frame, "scene/references/text_box.png" );
}

//----------------------------------------------------------------//
// A prop drawn just before the box replaces the box's font, or the font's
// glyph cache, and collects the old one in the same frame: the box still
// draws what it was laid out with, from glyphs and pages it holds.
TEST_F ( VEXOTextBoxRenderTest, BoxDrawsItsLayoutAfterAScriptReplacesItsFont ) {

	const char* replacements [] = {
		"font = nil box:getStyle ():setFont ( VEXOFont.new ())",
		"font:setCache ( VEXOGlyphCache.new ())",
	};
	for ( const char* replacement : replacements ) {
		SCOPED_TRACE ( replacement );
		this->BuildScene ();
		this->RenderFrame ();

		std::string code =
			"local early = VEXOScriptDeck.new () early:setRect ( -8, -8, 8, 8 )\n"
			"replaced = false\n"
			"early:setDrawCallback ( function () if not replaced then replaced = true " + std::string ( replacement ) + " collectgarbage () end end )\n"
			"first = VEXOProp.new () first:setDeck ( early ) first:setPriority ( -1 ) layer:insertProp ( first )\n";
		this->ExpectLua ( code.c_str ());
		this->RenderFrame ();
		EXPECT_EQ ( this->Eval ( "replaced" ), "true" );

		VEXOImage frame;
		this->ReadFrame ( frame );
		EXPECT_TRUE ( IsNear ( frame.GetColor ( 2, 4 ), 0xFF0000FF )) << std::hex << frame.GetColor ( 2, 4 );
	}
}

//----------------------------------------------------------------//
// The box's glyph pages are textures; when the queue holds the last hold on
// the box, they go while the context's globals are released, and each one
// unbinds itself from the device. That must find no freed vertex format.
TEST_F ( VEXOTextBoxRenderTest, QueuedBoxGoesWithTheContext ) {

	this->RenderFrame ();
	this->ExpectLua (
		"box:setString ( 'VA' )\n"
		"screen:setRenderTable ( nil ) layer:removeProp ( box )\n"
		"box = nil layer = nil font = nil\n"
		"collectgarbage ()\n"
	);
}

//----------------------------------------------------------------//
// Under a blend that keeps the frame where alpha is 0 a box draws only its
// glyphs' ink; under any other, their whole cells, whose blank texels then
// show. Either way the frame is the one the whole cells give, which the box
// draws with a shader of its own: here the font shader itself. As placed
// (texel on pixel, where the quads keep no blank texel around the ink), a
// quarter turn of that, half a pixel off, and turned and scaled, where
// filtering reaches past the inked texels; and through a UV transform,
// which reads texels beyond the ink.
TEST_F ( VEXOTextBoxRenderTest, BoxDrawsWhatItsWholeGlyphCellsDraw ) {

	const char* blends [] = {
		"VEXOProp.GL_SRC_ALPHA, VEXOProp.GL_ONE_MINUS_SRC_ALPHA",
		"VEXOProp.GL_SRC_ALPHA, VEXOProp.GL_ONE",
		"VEXOProp.GL_ONE, VEXOProp.GL_ONE_MINUS_SRC_ALPHA",
		"VEXOProp.GL_ONE, VEXOProp.GL_ONE",
	};
	const char* shaders [] = {
		"nil",
		"VEXOShaderMgr.getShader ( VEXOShaderMgr.FONT_SHADER )",
	};
	const char* placements [] = {
		"box:setRot ( 0, 0, 0 ) box:setScl ( 1, 1 ) box:setLoc ( 0, 2 )",
		"box:setRot ( 0, 0, 90 ) box:setScl ( 1, 1 ) box:setLoc ( 1, 0 )",
		"box:setRot ( 0, 0, 0 ) box:setScl ( 1, 1 ) box:setLoc ( 0.5, 2.25 )",
		"box:setRot ( 0, 0, 17 ) box:setScl ( 1.37, 1.37 ) box:setLoc ( -3.3, 4.6 )",
		"box:setRot ( 0, 0, 0 ) box:setScl ( 1, 1 ) box:setLoc ( 0, 2 ) box:setUVTransform ( uvShift )",
	};
	this->ExpectLua ( "uvShift = VEXOTransform.new () uvShift:setScl ( 0.7, 0.7 )\n" );
	for ( const char* placement : placements ) {
		for ( const char* blend : blends ) {
			SCOPED_TRACE ( std::string ( placement ) + ", " + blend );
			VEXOImage frames [ 2 ];
			for ( uint32_t i = 0; i < 2; ++i ) {
				this->ExpectLua (( std::string ( "box:setBlendMode ( " ) + blend + " )\n"
					"box:setShader ( " + shaders [ i ] + " ) box:setUVTransform ( nil )\n" + placement + "\n" ).c_str ());
				this->RenderFrame ();
				this->ReadFrame ( frames [ i ]);
			}
			uint32_t apart = 0, lit = 0;
			for ( uint32_t y = 0; y < frames [ 0 ].GetHeight (); ++y ) {
				for ( uint32_t x = 0; x < frames [ 0 ].GetWidth (); ++x ) {
					apart += IsNear ( frames [ 0 ].GetColor ( x, y ), frames [ 1 ].GetColor ( x, y )) ? 0 : 1;
					lit += ( frames [ 1 ].GetColor ( x, y ) & 0xFFFF ) ? 1 : 0;
				}
			}
			EXPECT_EQ ( apart, 0u );
			EXPECT_GT ( lit, 0u ) << "some text is in the frame";
		}
	}
}
