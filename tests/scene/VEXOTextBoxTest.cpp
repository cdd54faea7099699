// Text boxes without pixels: the Lua surface, spooling as an action, pages,
// highlights split and merged, y-flip, string bounds, style holding and the
// debug lines as the draw calls read them.
#include "gfx/FontTestSupport.h"
#include "gfx/TextLayoutFixture.h"

#include "gfx/deck/VEXODebugLines.h"
#include "scene/VEXOTextBox.h"
#include "scene/VXHScene.h"
#include "scene/VXHScene.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXONodeMgr.h"

#include <cstring>

class VEXOTextBoxTest : public TextLayoutFixture {
protected:

	VEXOTextBox* mBox = nullptr;

	void StartLayers () override {
		VXHSceneContextInit ();
	}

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

	// Spool counts saturate; speeds that are not finite leave the speed as it was.
	struct Case { const char* mSpeed; uint32_t mReveal; };
	const Case cases [] = {
		{ "-100",	0 },
		{ "1e30",	VEXOTextLayout::REVEAL_ALL },
		{ "0/0",	27 },
		{ "1/0",	27 },
		{ "-1e300",	27 },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mSpeed );
		this->ExpectLua ( "box:setSpeed ( 24 )" );
		this->ExpectLua (( std::string ( "box:setSpeed ( " ) + c.mSpeed + " ) box:spool ( 3 )" ).c_str ());
		actions->Update ( 0.0f );
		actions->Update ( 1.0f );
		EXPECT_EQ ( this->mBox->GetReveal (), c.mReveal );
		this->ExpectLua ( "box:stop ()" );
	}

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
// Counts that are negative or past the reserve limit change nothing.
TEST_F ( VEXOTextBoxTest, RefusedCurveReservesAreLoggedAndKeepTheCurves ) {

	this->ExpectLua ( "box:reserveCurves ( 2 ) box:setCurve ( 1, VEXOAnimCurve.new ())" );
	for ( const char* count : { "2^28", "-1" }) {
		this->ExpectLua (( std::string ( "box:reserveCurves ( " ) + count + " )" ).c_str ());
		EXPECT_NE ( this->TakeLog ().find ( "elements; nothing was changed" ), std::string::npos ) << count;
	}
	EXPECT_EQ ( this->mBox->GetCurveCount (), 2u );
	EXPECT_NE ( this->mBox->GetCurve ( 0 ), nullptr );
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

//----------------------------------------------------------------//
// A box at the default size looks 'A' up in the set of size 16 before any
// style has asked for it there; the box at 16 still gets it rendered.
TEST_F ( VEXOTextBoxTest, AGlyphLookedUpFirstIsStillRenderedWhenAskedFor ) {

	VEXOLuaState state ( this->L );
	RegisterFactory < ScriptedFontReader >( state );
	RegisterFactory < CountingGlyphCache >( state );
	this->ExpectLua (
		"local font = VEXOFont.new ()\n"
		"font:setReader ( ScriptedFontReader.new ()) font:setCache ( CountingGlyphCache.new ())\n"
		"font:preloadGlyphs ( 'B', 16 )\n"
		"local function show ( size )\n"
		"	local style = VEXOTextStyle.new ()\n"
		"	style:setFont ( font )\n"
		"	if size then style:setSize ( size ) end\n"
		"	local box = VEXOTextBox.new ()\n"
		"	box:setStyle ( style ) box:setRect ( 0, 0, 100, 100 ) box:setString ( 'A' )\n"
		"	box:forceUpdate ()\n"
		"	return box\n"
		"end\n"
		"local atDefault = show ()\n"
		"local atSixteen = show ( 16 )\n"
		"expectEq ( atSixteen:getStringBounds ( 1, 1 ) ~= nil, true, 'A at size 16' )\n"
	);
}

//----------------------------------------------------------------//
// Each kind of line in its own style's colour, under the box's transform:
// "ab" over "cd" in a 100 by 50 frame moved to (10, 20). Lines are 18 wide
// and 14 high, their baselines 10 below their tops; a y-flip mirrors them
// about the frame.
TEST_F ( VEXOTextBoxTest, DebugLinesFollowTheirStylesAndTheTransform ) {

	typedef std::vector < std::pair < int, int > > Draws;
	typedef std::vector < std::pair < float, float > > Points;
	struct Case {
		const char*		mCode;
		uint32_t		mColor;		// of every vertex
		Draws			mDraws;
		Points			mLast;		// the last draw's vertices
	};
	const Case cases [] = {
		{ "", 0, {}, {}},
		{ "VEXODebugLines.setStyle ( VEXODebugLines.TEXT_BOX, 1, 1, 0, 0 )", 0xFF0000FF,
			{{ GL_LINE_LOOP, 4 }}, {{ 10, 20 }, { 110, 20 }, { 110, 70 }, { 10, 70 }}},
		{ "VEXODebugLines.setStyle ( VEXODebugLines.TEXT_BOX_BASELINES, 1, 0, 1, 0 )", 0xFF00FF00,
			{{ GL_LINES, 4 }}, {{ 10, 30 }, { 28, 30 }, { 10, 44 }, { 28, 44 }}},
		{ "VEXODebugLines.setStyle ( VEXODebugLines.TEXT_BOX_LAYOUT, 1, 0, 0, 1 )", 0xFFFF0000,
			{{ GL_LINE_LOOP, 4 }, { GL_LINE_LOOP, 4 }}, {{ 10, 34 }, { 28, 34 }, { 28, 48 }, { 10, 48 }}},
		{ "box:setYFlip ( true ) VEXODebugLines.setStyle ( VEXODebugLines.TEXT_BOX_BASELINES, 1, 0, 1, 0 )", 0xFF00FF00,
			{{ GL_LINES, 4 }}, {{ 10, 60 }, { 28, 60 }, { 10, 46 }, { 28, 46 }}},
		// The prop's own styles still apply to a text box.
		{ "VEXODebugLines.setStyle ( VEXODebugLines.PROP_MODEL_BOUNDS, 1, 1, 1, 0 )", 0xFF00FFFF,
			{{ GL_LINES, 24 }}, {{ 10, 20 }, { 110, 20 }}},
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mCode );
		this->ExpectLua ( "for i = 0, 6 do VEXODebugLines.showStyle ( i, false ) end box:setYFlip ( false )" );
		this->ExpectLua ( "box:setRect ( 0, 0, 100, 50 ) box:setLoc ( 10, 20 ) box:setString ( 'ab\\ncd' )" );
		this->ExpectLua ( test.mCode );
		GetGlobal < VEXONodeMgr >()->Update ();

		// Bound afresh, so the draw calls name where the batch starts.
		this->mDevice->ClearVertexFormat ();
		this->mRecorder->mCalls.clear ();
		this->mBox->DrawDebug ( this->DrawContext (), -1 );
		this->mDevice->Flush ();

		Draws draws;
		for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
			if ( call.mName == "DrawArrays" ) draws.push_back ({ ( int )call.mArgs [ 0 ], ( int )call.mArgs [ 2 ]});
		}
		ASSERT_EQ ( draws, test.mDraws );
		if ( draws.empty ()) continue;

		const uint8_t* batch = reinterpret_cast < const uint8_t* >(( uintptr_t )this->ArgsOf ( "VertexAttribPointer" )[ 5 ]);
		for ( uint32_t i = 0; i < test.mLast.size (); ++i ) {
			float xy [ 2 ];
			uint32_t color;
			memcpy ( xy, batch + ( i * 20 ), sizeof ( xy ));
			memcpy ( &color, batch + ( i * 20 ) + 16, sizeof ( color ));
			EXPECT_EQ ( std::make_pair ( xy [ 0 ], xy [ 1 ]), test.mLast [ i ]) << "vertex " << i;
			EXPECT_EQ ( color, test.mColor ) << "vertex " << i;
		}
	}
}
