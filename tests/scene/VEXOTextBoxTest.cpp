// Text boxes without pixels: the Lua surface, spooling as an action, pages,
// highlights split and merged, y-flip, string bounds and style holding.
#include "gfx/TextLayoutFixture.h"

#include "scene/VEXOTextBox.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXONodeMgr.h"

class VEXOTextBoxTest : public TextLayoutFixture {
protected:

	VEXOTextBox* mBox = nullptr;

	void SetUp () override {
		TextLayoutFixture::SetUp ();
		// A box in Lua as the global 'box', with the fixture's font in its default style.
		this->mBox = new VEXOTextBox ();
		VEXOLuaState state ( this->L );
		this->mBox->PushLuaUserdata ( state );
		lua_setglobal ( this->L, "box" );
		this->mStyle->PushLuaUserdata ( state );
		lua_setglobal ( this->L, "style" );
		this->ExpectLua ( "box:setStyle ( style ) box:setRect ( 0, 0, 1000, 1000 )" );
	}

	// Sprite i's highlight colour, or 0 when it has none.
	uint32_t HighlightOf ( uint32_t i ) {
		const VEXOTextSprite& sprite = this->mBox->GetSprite ( i );
		return ( sprite.mFlags & VEXOTextSprite::HIGHLIGHT ) ? sprite.mHighlightColor : 0;
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOTextBoxTest, LuaSurfaceDefaultsAndSetters ) {

	this->ExpectLua (
		"expectEq ( VEXOTextBox.getClassName (), 'VEXOTextBox' )\n"
		"expectEq ( VEXOTextBox.CENTER_JUSTIFY, 1 ) expectEq ( VEXOTextBox.WORD_BREAK_CHAR, 1 )\n"
		"expectEq ( box:getGlyphScale (), 1 ) expectEq ( box:more (), false )\n"
		"box:setLineSpacing ( -3 ) expectEq ( box:getLineSpacing (), 0, 'spacing' )\n"
		"box:setRect ( 10, 20, 0, 0 )\n"
		"local x0, y0, x1, y1 = box:getRect ()\n"
		"expectEq ( x0 + y0, 0 ) expectEq ( x1, 10 ) expectEq ( y1, 20 )\n"
		"box:setAlignment ( 2, 1 ) local h, v = box:getAlignment () expectEq ( h * 10 + v, 21 )\n"
		"expectEq ( box:getStyle (), style ) expectEq ( box:getStyle ( 'none' ), style, 'falls back' )\n"
		"box:setString ( 'abc' ) expectEq ( box:more (), true, 'text to show' )\n"
	);
	EXPECT_EQ ( this->mBox->GetMask (), 3u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOTextBoxTest, SpoolRevealsAtItsSpeedAndPagesCycle ) {

	this->ExpectLua ( "box:setString ( 'abcdefghij' ) expectEq ( box:spool (), box )" );
	VEXOActionMgr* actions = GetGlobal < VEXOActionMgr >();
	// The first update of a new action takes a step of 0.
	actions->Update ( 0.0f );
	actions->Update ( 9.0f / 24.0f );
	EXPECT_EQ ( this->mBox->GetReveal (), 9u );
	EXPECT_TRUE ( this->mBox->IsActive ());
	actions->Update ( 1.5f / 24.0f );
	EXPECT_FALSE ( this->mBox->IsActive ()) << "done with all ten shown";

	this->ExpectLua ( "box:setSpeed ( 0 ) box:spool ()" );
	for ( int i = 0; i < 5; ++i ) actions->Update ( 1.0f );
	EXPECT_TRUE ( this->mBox->IsActive ()) << "speed 0 never finishes";
	this->ExpectLua ( "box:stop ()" );

	// Two pages of two lines; nextPage after the last returns to the first.
	this->ExpectLua ( "box:setRect ( 0, 0, 1000, 30 ) box:setString ( 'a\\nb\\nc' )" );
	this->mBox->LayoutText ();
	EXPECT_EQ ( this->Shown ( this->mBox ), "ab" );
	this->ExpectLua ( "box:nextPage ( false )" );
	this->mBox->LayoutText ();
	EXPECT_EQ ( this->Shown ( this->mBox ), "c" );
	EXPECT_EQ ( this->mBox->GetReveal (), 0u ) << "nothing shown until revealed";
	this->ExpectLua ( "box:nextPage ()" );
	this->mBox->LayoutText ();
	EXPECT_EQ ( this->Shown ( this->mBox ), "ab" );
	EXPECT_EQ ( this->mBox->GetReveal (), VEXOTextLayout::REVEAL_ALL );
}

//----------------------------------------------------------------//
TEST_F ( VEXOTextBoxTest, HighlightsSplitMergeAndGoWithNewText ) {

	const uint32_t RED = 0xFF0000FF;
	this->ExpectLua ( "box:setString ( 'abcdefgh' )" );
	this->mBox->LayoutText ();

	// Bytes 3-5 red, then 4 cleared: c and e stay red once laid out again.
	this->ExpectLua ( "box:setHighlight ( 3, 3, 1, 0, 0 ) box:setHighlight ( 4, 1 )" );
	EXPECT_EQ ( HighlightOf ( 3 ), RED ) << "cleared flags show at the next layout";
	this->mBox->Invalidate ();
	this->mBox->LayoutText ();
	const uint32_t split [] = { 0, 0, RED, 0, RED, 0, 0, 0 };
	for ( uint32_t i = 0; i < 8; ++i ) EXPECT_EQ ( HighlightOf ( i ), split [ i ]) << i;

	// Adjacent ranges of one colour merge; a cut through the middle splits them again.
	this->ExpectLua ( "box:setHighlight ( 4, 1, 1, 0, 0 ) box:setHighlight ( 6, 2, 1, 0, 0 ) box:setHighlight ( 5, 1 )" );
	this->mBox->Invalidate ();
	this->mBox->LayoutText ();
	const uint32_t merged [] = { 0, 0, RED, RED, 0, RED, RED, 0 };
	for ( uint32_t i = 0; i < 8; ++i ) EXPECT_EQ ( HighlightOf ( i ), merged [ i ]) << i;

	this->ExpectLua ( "box:setString ( 'abcdefgh' )" );
	this->mBox->LayoutText ();
	for ( uint32_t i = 0; i < 8; ++i ) EXPECT_EQ ( HighlightOf ( i ), 0u ) << i;
}

//----------------------------------------------------------------//
TEST_F ( VEXOTextBoxTest, YFlipMirrorsAboutTheFrame ) {

	this->ExpectLua ( "box:setRect ( 0, 100, 200, 300 ) box:setString ( 'a' ) box:setYFlip ( true )" );
	GetGlobal < VEXONodeMgr >()->Update ();
	const VEXOTextSprite& sprite = this->mBox->GetSprite ( 0 );
	EXPECT_FLOAT_EQ ( sprite.mY, 100.0f + ASCENT );
	TQVec3D baseline;
	baseline.Init ( sprite.mX, sprite.mY, 0.0f );
	this->mBox->GetLocalToWorldMtx ().Transform ( baseline );
	EXPECT_FLOAT_EQ ( baseline.mY, 300.0f - ASCENT );
	TQVec3D back = baseline;
	this->mBox->GetWorldToLocalMtx ().Transform ( back );
	EXPECT_FLOAT_EQ ( back.mY, sprite.mY );
}

//----------------------------------------------------------------//
TEST_F ( VEXOTextBoxTest, StringBoundsAndStylesHeldOnce ) {

	this->ExpectLua (
		"box:setString ( 'ab cd' )\n"
		"expectEq ( box:getStringBounds ( 1, 0 ), nil, 'size 0' )\n"
		"expectEq ( box:getStringBounds ( 3, 1 ), nil, 'a space has no glyph' )\n"
		"local x0, y0, x1, y1 = box:getStringBounds ( 2, 3 )\n"
		"expectEq ( x0, 10 ) expectEq ( x1, 33 ) expectEq ( y0, 10 ) expectEq ( y1, 24 )\n"
		// Set again under its name, the style is kept, not released.
		"box:setStyle ( style ) box:setStyle ( style )\n"
		"collectgarbage ()\n"
		"expectEq ( box:getStyle (), style )\n"
		"box:setStyle ( 'red', style ) box:setStyle ( 'red' )\n"
		"expectEq ( box:getStyle ( 'red' ), style, 'removed name falls back' )\n"
	);
}
