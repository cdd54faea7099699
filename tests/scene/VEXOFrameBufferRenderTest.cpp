// Frames rendered through the render manager on a headless OpenGL ES
// context: a frame-buffer texture rendered first and sampled by a prop in
// the default frame buffer's nested render tables, compared with a small
// reference picture; frame grabs and their callbacks; draw counts.
// VEXO_UPDATE_REFERENCES=1 writes the picture instead of comparing.
#include "SquareTestDeck.h"
#include "scene/SceneFixtures.h"

#include "core/VEXOLuaRegistration.h"
#include "foundation/TQFileStream.h"
#include "gfx/image/VEXOImage.h"

#include <cstdlib>
#include <string>

class VEXOFrameBufferRenderTest : public VEXOSceneRenderFixture {
protected:

	void SetUp () override {
		VEXOSceneRenderFixture::SetUp ();
		VEXOLuaState state ( this->L );
		RegisterFactory < SquareTestDeck >( state );
		ASSERT_TRUE ( this->DefineExpectEq ());
		// square ( x, y, size [, texture ] ): a prop over that part of clip space.
		this->ExpectLua (
			"deck = SquareTestDeck.new ()\n"
			"local image = VEXOImage.new () image:init ( 1, 1 ) image:setRGBA ( 0, 0, 1, 1, 1, 1 )\n"
			"white = VEXOTexture.new () white:load ( image )\n"
			"function square ( x, y, size, r, g, b, texture )\n"
			"	local prop = VEXOProp.new ()\n"
			"	prop:setDeck ( deck )\n"
			"	prop:setTexture ( texture or white )\n"
			"	prop:setColor ( r, g, b, 1 )\n"
			"	prop:setLoc ( x, y )\n"
			"	prop:setScl ( size, size )\n"
			"	prop:forceUpdate ()\n"
			"	return prop\n"
			"end\n"
			"screen = VEXOGfxDevice.getFrameBuffer ()\n"
		);
	}
};

//----------------------------------------------------------------//
// The texture holds a red quarter on blue; the screen shows it squeezed into
// its left half, and in the top-right quarter a green square under the
// yellow one that a later entry of a nested table draws over it.
TEST_F ( VEXOFrameBufferRenderTest, FrameBufferTextureIsSampledByAPropInTheSameFrame ) {

	this->ExpectLua (
		"target = VEXOFrameBufferTexture.new ()\n"
		"target:init ( 16, 16 )\n"
		"target:setFilter ( VEXOFrameBufferTexture.GL_NEAREST, VEXOFrameBufferTexture.GL_NEAREST )\n"
		"target:setClearColor ( 0, 0, 1, 1 )\n"
		"target:setRenderTable { square ( -1, -1, 1, 1, 0, 0 ) }\n"
		"VEXORenderMgr.setBufferTable { target }\n"
		"local sampled = square ( -1, -1, 1, 1, 1, 1, target )\n"
		"sampled:setScl ( 1, 2 ) sampled:forceUpdate ()\n"
		"screen:setClearColor ( 0.25, 0.25, 0.25, 1 )\n"
		"screen:setRenderTable { sampled, { square ( 0, 0, 1, 0, 1, 0 ), { square ( 0.5, 0.5, 0.5, 1, 1, 0 ) } } }\n"
		"frame = VEXOImage.new ()\n"
		"grabs = 0\n"
		"screen:grabNextFrame ( frame, function ( ... ) grabs = grabs + 1 + select ( '#', ... ) end )\n"
	);
	VXHSimRender ();
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
	this->ExpectLua ( "expectEq ( grabs, 1 )" );

	VEXOImage* frame = this->Global < VEXOImage >( "frame" );
	ASSERT_TRUE ( frame );
	ASSERT_EQ ( frame->GetWidth (), SIZE );
	ASSERT_EQ ( frame->GetHeight (), SIZE );

	// Top row first.
	const struct { uint32_t mX, mY, mColor; } pixels [] = {
		{ 1, 15, 0xFF0000FF },		// red: the texture's bottom-left quarter
		{ 1, 1, 0xFFFF0000 },		// blue: its clear colour
		{ 6, 15, 0xFFFF0000 },
		{ 9, 1, 0xFF00FF00 },		// green
		{ 14, 1, 0xFF00FFFF },		// yellow over green
		{ 14, 14, 0xFF404040 },		// the screen's clear colour
	};
	for ( const auto& pixel : pixels ) {
		EXPECT_TRUE ( IsNear ( frame->GetColor ( pixel.mX, pixel.mY ), pixel.mColor )) << pixel.mX << ", " << pixel.mY << ": " << std::hex << frame->GetColor ( pixel.mX, pixel.mY );
	}
	this->ExpectMatchesReference ( *frame, "scene/references/frame_buffers.png" );

	// One batch in the texture; the screen's changes texture once.
	this->ExpectLua (
		"expectEq ( target:getPerformanceDrawCount (), 1, 'target' )\n"
		"expectEq ( screen:getPerformanceDrawCount (), 2, 'screen' )\n"
		"expectEq ( VEXORenderMgr.getPerformanceDrawCount (), 3, 'frame' )\n"
	);

	// Later frames do not grab again.
	this->ExpectLua ( "frame:init ( 1, 1 )" );
	VXHSimRender ();
	this->ExpectLua ( "expectEq ( grabs, 1 ) expectEq ( select ( 1, frame:getSize ()), 1 )" );
}

//----------------------------------------------------------------//
// The default frame buffer lives with the device: a grab asked for through
// a userdata the script then drops (even from inside the callback) still
// calls back, and the buffer's next userdata has the fields the script gave
// the last one.
TEST_F ( VEXOFrameBufferRenderTest, DefaultBufferKeepsItsGrabPastItsUserdata ) {

	this->ExpectLua (
		"calls = 0\n"
		"image = VEXOImage.new ()\n"
		"screen.tag = 'kept'\n"
		"screen:grabNextFrame ( image, function ()\n"
		"	calls = calls + 1\n"
		"	VEXOGfxDevice.getFrameBuffer ():grabNextFrame ( nil, function () calls = calls + 10 end )\n"
		"	collectgarbage () collectgarbage ()\n"
		"end )\n"
		"screen = nil collectgarbage () collectgarbage ()\n"
	);
	VXHSimRender ();
	this->ExpectLua (
		"expectEq ( calls, 1, 'called back' )\n"
		"expectEq ( select ( 1, image:getSize ()), 16, 'grabbed' )\n"
	);
	// The grab the callback asked for, through a userdata it let go at once.
	VXHSimRender ();
	this->ExpectLua (
		"expectEq ( calls, 11, 'the second grab' )\n"
		"expectEq ( VEXOGfxDevice.getFrameBuffer ().tag, 'kept' )\n"
	);
}

//----------------------------------------------------------------//
TEST_F ( VEXOFrameBufferRenderTest, GrabsCallBackOnceWithOrWithoutAnImage ) {

	this->ExpectLua (
		"target = VEXOFrameBufferTexture.new ()\n"
		"target:init ( 16, 16 )\n"
		"target:setClearColor ( 0, 1, 0, 1 )\n"
		"target:setRenderTable { square ( -1, 0, 2, 1, 0, 0 ) }\n"
		"VEXORenderMgr.setBufferTable { target }\n"
		"calls = 0\n"
		"image = VEXOImage.new ()\n"
		"target:grabNextFrame ( image, function () calls = calls + 1 end )\n"
		"screen:grabNextFrame ( nil, function () calls = calls + 10 end )\n"
	);
	VXHSimRender ();
	VXHSimRender ();
	this->ExpectLua (
		"expectEq ( calls, 11 )\n"
		"local w, h = image:getSize () expectEq ( w, 16 ) expectEq ( h, 16 )\n"
		"expectEq ( image:getColor32 ( 0, 0 ), 0xFF0000FF, 'top row red' )\n"
		"expectEq ( image:getColor32 ( 15, 15 ), 0xFF00FF00, 'bottom row green' )\n"
	);

	// A callback may ask for the next frame; one that is not a function is
	// reported, and the frame and the grab still happen.
	this->ExpectLua (
		"local function again () calls = calls + 1 if calls < 14 then target:grabNextFrame ( nil, again ) end end\n"
		"target:grabNextFrame ( nil, again )\n"
		"image:init ( 1, 1 )\n"
		"screen:grabNextFrame ( image, 5 )\n"
	);
	this->TakeLog ();
	for ( int i = 0; i < 4; ++i ) {
		VXHSimRender ();
	}
	std::string output = this->TakeLog ();
	EXPECT_NE ( output.find ( "attempt to call a number value" ), std::string::npos ) << output;
	this->ExpectLua ( "expectEq ( calls, 14 ) expectEq ( select ( 1, image:getSize ()), 16 )" );
}

//----------------------------------------------------------------//
// The callback may let go of the buffer it was called for, and the frame
// goes on safely.
TEST_F ( VEXOFrameBufferRenderTest, GrabCallbackMayCollectItsBuffer ) {

	this->ExpectLua (
		"local buffers = { VEXOFrameBuffer.new (), VEXOFrameBuffer.new () }\n"
		"VEXORenderMgr.setBufferTable ( buffers )\n"
		"buffers [ 1 ]:grabNextFrame ( nil, function ()\n"
		"	buffers [ 1 ] = nil\n"
		"	VEXORenderMgr.setBufferTable ( nil )\n"
		"	collectgarbage () collectgarbage ()\n"
		"	done = true\n"
		"end )\n"
	);
	VXHSimRender ();
	VXHSimRender ();
	this->ExpectLua ( "collectgarbage () expectEq ( done, true )" );
}
