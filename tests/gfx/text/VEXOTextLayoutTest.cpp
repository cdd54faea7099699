// Styled text: markup into style spans, then lines, word and character
// breaking, pages, alignment, kerning, scales and curves.
#include "gfx/TextLayoutFixture.h"
#include "gfx/text/VEXOGlyphSet.h"
#include "gfx/text/VEXOTextMarkupScanner.h"
#include "foundation/TQInterpolate.h"
#include "sim/VEXOAnimCurve.h"

#include <gtest/gtest.h>

namespace {

const uint32_t WHITE	= 0xFFFFFFFF;
const uint32_t RED		= 0xFF0000FF;
const uint32_t GREEN	= 0xFF00FF00;

class TextLayoutTest : public TextLayoutFixture {
protected:

	void SetUp () override {
		TextLayoutFixture::SetUp ();
		this->mLayout->SetStyle ( "red", this->MakeStyle ( RED ));
		this->mLayout->SetStyle ( "color", this->MakeStyle ( GREEN ));
	}

	std::vector < uint32_t > Colors () const {
		std::vector < uint32_t > colors;
		for ( uint32_t i = 0; i < this->mLayout->GetSpriteCount (); ++i ) {
			colors.push_back ( this->mLayout->GetSprite ( i ).mStyle->GetColor ());
		}
		return colors;
	}

	const VEXOTextSprite& Sprite ( uint32_t index ) const { return this->mLayout->GetSprite ( index ); }

	// A curve of one key: the same value everywhere.
	static VEXOAnimCurve* FlatCurve ( float value ) {
		VEXOAnimCurve* curve = new VEXOAnimCurve ();
		curve->ReserveKeys ( 1 );
		curve->SetKey ( 0, 0.0f, TQInterpolate::LINEAR, 1.0f );
		curve->SetSample ( 0, value );
		return curve;
	}
};

} // namespace

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, MarkupOpensClosesAndColoursStyles ) {

	struct Case {
		const char*					mText;
		const char*					mShown;
		std::vector < uint32_t >	mColors;
	};
	const Case cases [] = {
		{ "a<<b",						"a<b",			{ WHITE, WHITE, WHITE }},
		{ "<red>x</>y",					"xy",			{ RED, WHITE }},
		{ "<red>x<>y",					"xy",			{ RED, WHITE }},
		{ "</></>x<red>y",				"xy",			{ WHITE, RED }},
		{ "<red></></>x",				"x",			{ WHITE }},
		{ "<nothing>x",					"x",			{ WHITE }},
		// A space ends a name, so the tag is text; right after "<" it is the name's start.
		{ "<r d>x",						"<rd>x",		{ WHITE, WHITE, WHITE, WHITE, WHITE }},
		{ "< red>x",					"x",			{ WHITE }},
		{ "<re\nd>x",					"<red>x",		{ WHITE, WHITE, WHITE, WHITE, WHITE, WHITE }},
		{ "<color>x",					"x",			{ GREEN }},
		{ "ab<",						"ab<",			{ WHITE, WHITE, WHITE }},
		{ "<red",						"<red",			{ WHITE, WHITE, WHITE, WHITE }},
		{ "</x",						"</x",			{ WHITE, WHITE, WHITE }},
		{ "<c:f00>x",					"x",			{ 0xFF0000FF }},
		{ "<c:8>x",						"x",			{ 0xFF888888 }},
		{ "<c:80>x",					"x",			{ 0xFF808080 }},
		{ "<c:0f08>x",					"x",			{ 0x8800FF00 }},
		{ "<c:123456>x",				"x",			{ 0xFF563412 }},
		{ "<c:1234567>x",				"x",			{ 0x70563412 }},
		{ "<c:12345678>x",				"x",			{ 0x78563412 }},
		{ "<c:12345>x",					"x",			{ WHITE }},
		{ "<c:>x",						"x",			{ WHITE }},
		{ "<c:123456789>x",				"<c:123456789>x", std::vector < uint32_t >( 14, WHITE )},
		{ "<c:fg0>x",					"<c:fg0>x",		std::vector < uint32_t >( 8, WHITE )},
		{ "<c:f00>r<c:0f0>g</>r</>w",	"rgrw",			{ RED, 0xFF00FF00, RED, WHITE }},
		// A colour tag keeps the current style's font and size.
		{ "<red><c:00f>b</>r",			"br",			{ 0xFFFF0000, RED }},
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mText );
		this->Lay ( c.mText );
		EXPECT_EQ ( this->Shown (), c.mShown );
		EXPECT_EQ ( this->Colors (), c.mColors );
	}
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, SpansCoverTextAndSkipMarkup ) {

	this->Lay ( "ab<red>cd</>e" );
	ASSERT_EQ ( this->mLayout->GetSpriteCount (), 5u );
	const uint32_t indices [] = { 0, 1, 7, 8, 12 };
	for ( uint32_t i = 0; i < 5; ++i ) {
		EXPECT_EQ ( Sprite ( i ).mIndex, indices [ i ]) << i;
	}
	// Markup takes no room: "c" follows "b" at the next advance.
	EXPECT_FLOAT_EQ ( Sprite ( 2 ).mX, 2 * ADVANCE );

	// Without a default style nothing is laid out.
	this->mLayout->SetStyle ( "", nullptr );
	this->Lay ( "abc" );
	EXPECT_EQ ( this->mLayout->GetSpriteCount (), 0u );
	EXPECT_FALSE ( this->mLayout->IsMore ());
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, LineFeedsEmptyLinesAndSpacing ) {

	this->Lay ( "ab\ncd" );
	EXPECT_EQ ( this->Lines (), ( std::vector < std::string >{ "ab", "cd" }));
	EXPECT_FALSE ( this->mLayout->IsMore ());
	EXPECT_EQ ( this->mLayout->GetNextPageStart (), 0u );
	EXPECT_FLOAT_EQ ( Sprite ( 0 ).mY, ASCENT );
	EXPECT_FLOAT_EQ ( Sprite ( 2 ).mY, LINE_HEIGHT + ASCENT );
	EXPECT_FLOAT_EQ ( Sprite ( 2 ).mX, 0.0f );

	// An empty line still takes a line's height, and spacing rounds per line.
	this->mLayout->SetLineSpacing ( 2.5f );
	this->Lay ( "a\n\nb" );
	EXPECT_EQ ( this->Lines (), ( std::vector < std::string >{ "a", "", "b" }));
	EXPECT_FLOAT_EQ ( Sprite ( 1 ).mY - Sprite ( 0 ).mY, 2 * 17.0f );

	this->mLayout->SetLineSpacing ( -3.0f );
	this->Lay ( "a\nb" );
	EXPECT_FLOAT_EQ ( Sprite ( 1 ).mY - Sprite ( 0 ).mY, LINE_HEIGHT );
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, WordsAndCharactersBreakAtTheFrameEdge ) {

	struct Case {
		const char*					mText;
		uint32_t					mMode;
		float						mWidth;
		std::vector < std::string >	mLines;
	};
	// Glyphs end 8 past their pen and advance 10; a space advances 5.
	const Case cases [] = {
		// The word that crosses moves whole to the next line.
		{ "aa bb",		VEXOTextLayout::WORD_BREAK_NONE,	35.0f,	{ "aa", "bb" }},
		{ "aa bb",		VEXOTextLayout::WORD_BREAK_CHAR,	35.0f,	{ "aab", "b" }},
		{ "aaaa",		VEXOTextLayout::WORD_BREAK_CHAR,	35.0f,	{ "aaa", "a" }},
		// A first word wider than the frame breaks where it crosses; nothing is lost.
		{ "abcdefg",	VEXOTextLayout::WORD_BREAK_NONE,	35.0f,	{ "abc", "def", "g" }},
		{ "ab cdefgh",	VEXOTextLayout::WORD_BREAK_NONE,	35.0f,	{ "ab", "cde", "fgh" }},
		// A glyph wider than the frame keeps a line of its own.
		{ "ab",			VEXOTextLayout::WORD_BREAK_NONE,	5.0f,	{ "a", "b" }},
		{ "ab",			VEXOTextLayout::WORD_BREAK_NONE,	0.0f,	{ "a", "b" }},
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( std::string ( c.mText ) + ( c.mMode ? " by character" : " by word" ));
		this->mLayout->SetWordBreak ( c.mMode );
		this->Lay ( c.mText, c.mWidth );
		EXPECT_EQ ( this->Lines (), c.mLines );
		for ( uint32_t i = 0; i < this->mLayout->GetLineCount (); ++i ) {
			const VEXOTextLine& line = this->mLayout->GetLine ( i );
			EXPECT_FLOAT_EQ ( Sprite ( line.mStart ).mX, 0.0f ) << "line " << i;
			EXPECT_FLOAT_EQ ( Sprite ( line.mStart ).mY, i * LINE_HEIGHT + ASCENT ) << "line " << i;
		}
	}
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, FullPageEndsAtTheLineThatDoesNotFit ) {

	// After "b" the next line would end at 42, below the frame.
	this->Lay ( "a\nb\nc", 100.0f, 30.0f );
	EXPECT_EQ ( this->Lines (), ( std::vector < std::string >{ "a", "b" }));
	EXPECT_TRUE ( this->mLayout->IsMore ());
	EXPECT_EQ ( this->mLayout->GetNextPageStart (), 4u );

	this->mLayout->SetPageStart ( this->mLayout->GetNextPageStart ());
	this->mLayout->Layout ();
	EXPECT_EQ ( this->Lines (), ( std::vector < std::string >{ "c" }));
	EXPECT_FALSE ( this->mLayout->IsMore ());

	// A wrapped word that does not fit is dropped and starts the next page.
	this->Lay ( "aa bbb", 35.0f, 20.0f );
	EXPECT_EQ ( this->Shown (), "aa" );
	EXPECT_TRUE ( this->mLayout->IsMore ());
	EXPECT_EQ ( this->mLayout->GetNextPageStart (), 3u );

	// Bottom alignment of a full page counts only the lines it shows.
	this->mLayout->SetAlignment ( VEXOTextLayout::LEFT_JUSTIFY, VEXOTextLayout::RIGHT_JUSTIFY );
	this->Lay ( "a\nb\nc", 100.0f, 30.0f );
	EXPECT_FLOAT_EQ ( Sprite ( 1 ).mY, 30.0f - LINE_HEIGHT + ASCENT );
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, AlignmentMovesLinesInsideTheFrame ) {

	// "aaaa" is 38 wide and 14 high in a 100 by 100 frame at (10, 20).
	struct Case {
		uint32_t	mHorizontal;
		uint32_t	mVertical;
		float		mX;
		float		mBaseline;
	};
	const Case cases [] = {
		{ VEXOTextLayout::LEFT_JUSTIFY,		VEXOTextLayout::LEFT_JUSTIFY,	10.0f,	30.0f },
		{ VEXOTextLayout::CENTER_JUSTIFY,	VEXOTextLayout::CENTER_JUSTIFY,	41.0f,	73.0f },
		{ VEXOTextLayout::RIGHT_JUSTIFY,	VEXOTextLayout::RIGHT_JUSTIFY,	72.0f,	116.0f },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mHorizontal );
		this->mLayout->SetAlignment ( c.mHorizontal, c.mVertical );
		this->mLayout->SetFrame ( 10.0f, 20.0f, 110.0f, 120.0f );
		this->mLayout->SetText ( "aaaa" );
		this->mLayout->Layout ();
		EXPECT_FLOAT_EQ ( Sprite ( 0 ).mX, c.mX );
		EXPECT_FLOAT_EQ ( Sprite ( 0 ).mY, c.mBaseline );
		const VEXOTextLine& line = this->mLayout->GetLine ( 0 );
		EXPECT_FLOAT_EQ ( line.mRect.mXMin, c.mX );
		EXPECT_FLOAT_EQ ( line.mRect.mXMax - line.mRect.mXMin, 38.0f );
	}
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, KerningScalesAndMissingFonts ) {

	this->Lay ( "AVA" );
	EXPECT_FLOAT_EQ ( Sprite ( 1 ).mX, ADVANCE - 2.0f );
	EXPECT_FLOAT_EQ ( Sprite ( 2 ).mX, 2 * ADVANCE - 2.0f );

	// Glyph scale, style scale and the font's nearest size multiply.
	this->mLayout->SetGlyphScale ( 2.0f );
	this->mStyle->SetScale ( 1.5f );
	this->Lay ( "ab" );
	EXPECT_FLOAT_EQ ( Sprite ( 1 ).mX, 3 * ADVANCE );
	EXPECT_FLOAT_EQ ( Sprite ( 1 ).mScale, 3.0f );
	this->mLayout->SetGlyphScale ( 1.0f );
	this->mStyle->SetScale ( 1.0f );
	this->mStyle->SetSize ( 20.0f );
	this->Lay ( "ab" );
	EXPECT_FLOAT_EQ ( Sprite ( 1 ).mX, 2 * ADVANCE );
	EXPECT_FLOAT_EQ ( Sprite ( 0 ).mY, 2 * ASCENT );

	// A style without a font lays out none of its characters.
	this->mLayout->SetStyle ( "bare", new VEXOTextStyle ());
	this->Lay ( "a<bare>bc</>d" );
	EXPECT_EQ ( this->Shown (), "ad" );
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, CurvesBendLinesInTurn ) {

	this->mLayout->ReserveCurves ( 2 );
	ASSERT_TRUE ( this->mLayout->SetCurve ( 0, FlatCurve ( 5.0f )));
	this->Lay ( "a\nb\nc\nd\ne" );
	const float bends [] = { 5.0f, 0.0f, 5.0f, 0.0f, 5.0f };
	for ( uint32_t i = 0; i < 5; ++i ) {
		EXPECT_FLOAT_EQ ( Sprite ( i ).mY, i * LINE_HEIGHT + ASCENT + bends [ i ]) << i;
	}

	EXPECT_TRUE ( this->mLayout->SetCurve ( 1, FlatCurve ( -3.0f )));
	VEXOAnimCurve* spare = FlatCurve ( 1.0f );
	spare->Retain ();
	EXPECT_FALSE ( this->mLayout->SetCurve ( 2, spare )) << "beyond the reserved curves";
	spare->Release ();
	EXPECT_FALSE ( this->mLayout->SetCurve ( 0, nullptr ));
	this->Lay ( "a\nb\nc\nd\ne", 0.0f );
	const float both [] = { 5.0f, -3.0f, 5.0f, -3.0f, 5.0f };
	for ( uint32_t i = 0; i < 5; ++i ) {
		EXPECT_FLOAT_EQ ( Sprite ( i ).mY, i * LINE_HEIGHT + ASCENT + both [ i ]) << i;
	}
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, StyleChangesOfFontOrSizeAloneRelayout ) {

	this->Lay ( "<red>ab</>c" );
	EXPECT_FALSE ( this->mLayout->RefreshStyles ());

	this->mStyle->SetScale ( 2.0f );
	this->mStyle->SetColor ( RED );
	EXPECT_FALSE ( this->mLayout->RefreshStyles ()) << "scale and colour are read when drawn";

	this->mLayout->GetStyle ( "red" )->SetSize ( 20.0f );
	EXPECT_TRUE ( this->mLayout->RefreshStyles ());
	this->mLayout->Layout ();
	EXPECT_FLOAT_EQ ( Sprite ( 1 ).mX, 2 * ADVANCE );
	EXPECT_FALSE ( this->mLayout->RefreshStyles ());
}

//----------------------------------------------------------------//
TEST_F ( TextLayoutTest, MalformedUtf8StaysInsideTheText ) {

	// Truncated sequences at the end and before markup.
	this->Lay ( "a\xE2\x82" );
	this->Lay ( "\xF0\x9F<red>b\xC3" );
	this->Lay ( "\xFF\xFE\x80\x80\x80\x80\x80\x80\x80" );
	EXPECT_FALSE ( this->mLayout->IsMore ());
}
