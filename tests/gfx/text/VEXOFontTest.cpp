// VEXOFont: glyph sets by size, preloading and kerning through a scripted
// reader, BMFont descriptions with damaged entries, and serialization.
#include "gfx/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

//----------------------------------------------------------------//
std::vector < uint32_t > ListCodes ( const VEXOGlyph* glyph ) {
	// The codes come in list order from the head, which lets tests check how glyphs were queued. A
	// null head gives an empty vector.
	std::vector < uint32_t > codes;
	for ( ; glyph; glyph = glyph->mNext ) {
		codes.push_back ( glyph->mCode );
	}
	return codes;
}

//----------------------------------------------------------------//
// The set's glyph of the code point; the test fails when it has none.
const VEXOGlyph& GlyphOf ( const VEXOGlyphSet& glyphSet, uint32_t code ) {
	// The fallback is static so that the returned reference stays valid; a test with a missing
	// glyph then records a failure and goes on instead of following a null pointer.
	static const VEXOGlyph none;
	const VEXOGlyph* glyph = glyphSet.GetGlyph ( code );
	EXPECT_NE ( glyph, nullptr ) << "no glyph " << code;
	return glyph ? *glyph : none;
}

//----------------------------------------------------------------//
void LoadText ( VEXOFont& font, const std::string& text, lua_State* L = nullptr ) {
	// The length goes along with the pointer, so the text may end in the middle of a line or a
	// key. Tests that look for a report pass their Lua state.
	font.LoadFromBMFontText ( text.data (), text.size (), "/nowhere/", {}, "test.fnt", L );
}

class FontTest : public FontFixture {};

} // namespace

//----------------------------------------------------------------//
TEST_F ( FontTest, GlyphSetOfASizeIsExactNearestOrTheDefault ) {

	VEXOFont* font = this->MakeFont ();
	EXPECT_EQ ( font->GetGlyphSet ( 20.0f ), nullptr ) << "no sets yet";
	EXPECT_EQ ( font->GetGlyphSet ( 0.0f ), nullptr ) << "no default size yet";

	// The order matters: the smaller size is affirmed first and so becomes the default, and the
	// second call must leave that alone.
	font->AffirmGlyphSet ( 12.0f );
	font->AffirmGlyphSet ( 24.0f );
	EXPECT_EQ ( font->GetDefaultSize (), 12.0f ) << "the first set's size";

	struct Case { float mAsked; float mFound; };
	// The nearest set wins by distance: 20 is 4 from 24 and 8 from 12, while 18 is 6 from both.
	// Sizes beyond either end, negative ones included, take the set at that end.
	const Case cases [] = {
		{ 20.0f, 24.0f },
		{ 18.0f, 12.0f },		// a tie goes to the smaller set
		{ 24.0f, 24.0f },
		{ 100.0f, 24.0f },
		{ 1.0f, 12.0f },
		{ -5.0f, 12.0f },
		{ 0.0f, 12.0f },		// the default size
	};
	for ( const Case& c : cases ) {
		VEXOGlyphSet* glyphSet = font->GetGlyphSet ( c.mAsked );
		ASSERT_NE ( glyphSet, nullptr ) << c.mAsked;
		EXPECT_EQ ( glyphSet->mSize, c.mFound ) << c.mAsked;
	}

	// 15 points at 144 dots per inch are 15 * 144 / 72 = 30 pixels, a size that has no set yet.
	// Asking for 0 must then give 30, where the nearest existing set would be 24.
	this->ExpectLua ( "font:setDefaultSize ( 15, 144 ) expectEq ( font:getDefaultSize (), 30 )" );
	ASSERT_NE ( font->GetGlyphSet ( 0.0f ), nullptr );
	EXPECT_EQ ( font->GetGlyphSet ( 0.0f )->mSize, 30.0f ) << "the default's set is made when missing";
}

//----------------------------------------------------------------//
TEST_F ( FontTest, LookupsAddNothingSoALaterRequestQueues ) {

	VEXOGlyphSet glyphSet;
	EXPECT_EQ ( glyphSet.GetGlyph ( 'x' ), nullptr );
	EXPECT_TRUE ( glyphSet.mGlyphMap.empty ()) << "a lookup adds no entry";

	// New glyphs go in at the head of the pending list, so x, a, b reads back as b, a, x.
	// EditGlyph puts its glyph straight on the loaded list instead.
	glyphSet.AffirmGlyph ( 'x' );
	glyphSet.AffirmGlyph ( 'a' );
	glyphSet.AffirmGlyph ( 'b' );
	glyphSet.EditGlyph ( 'c' );
	EXPECT_EQ ( ListCodes ( glyphSet.mPending ), ( std::vector < uint32_t >{ 'b', 'a', 'x' })) << "a code looked up before is still queued";
	EXPECT_EQ ( ListCodes ( glyphSet.mLoaded ), ( std::vector < uint32_t >{ 'c' }));
	// Affirming a known code returns the glyph already there, at the same address, and not a
	// second entry.
	EXPECT_EQ ( glyphSet.GetGlyph ( 'x' ), &glyphSet.AffirmGlyph ( 'x' ));

	// A pair without kerning gives a zero vector named NONE, so callers can add it without
	// checking first.
	VEXOKernVec kern = glyphSet.GetGlyph ( 'a' )->GetKerning ( 'q' );
	EXPECT_EQ ( kern.mX, 0.0f );
	EXPECT_EQ ( kern.mY, 0.0f );
	EXPECT_EQ ( kern.mName, VEXOGlyph::NONE );
}

//----------------------------------------------------------------//
TEST_F ( FontTest, PreloadingRendersPendingGlyphsAtTheirSize ) {

	ScriptedFontReader* reader;
	CountingGlyphCache* cache;
	// Both pointers are set by this call and stay usable for inspecting what the font did; they
	// hold nothing before it.
	VEXOFont* font = this->MakeScriptedFont ( reader, cache );
	// Without kerning this test is about rendering and placing alone.
	reader->mHasKerning = false;

	this->ExpectLua (
		"font:preloadGlyphs ( 'AB', 12, 144 )\n"
		"expectEq ( font:getDefaultSize (), 24 )\n"
	);
	// A is queued before B, so B (66) sits at the head and is rendered first. 12 points at 144
	// dots per inch are the 24 pixels in the journal.
	EXPECT_EQ ( reader->mJournal, "open;size 24;render 66;render 65;close;" ) << "from the head of the pending list";
	EXPECT_EQ ( cache->mPlaced, 2u );

	VEXOGlyphSet* glyphSet = font->GetGlyphSet ( 24.0f );
	ASSERT_NE ( glyphSet, nullptr );
	// The scripted reader answers with a height of one and a half times the size and an ascent
	// equal to the size.
	EXPECT_EQ ( glyphSet->mHeight, 36.0f );
	EXPECT_EQ ( glyphSet->mAscent, 24.0f );
	EXPECT_EQ ( glyphSet->mPending, nullptr );
	// Moving glyphs one by one from the head of one list to the head of the other turns the order
	// round again, so A comes first here.
	EXPECT_EQ ( ListCodes ( glyphSet->mLoaded ), ( std::vector < uint32_t >{ 65, 66 }));
	EXPECT_EQ ( GlyphOf ( *glyphSet, 'A' ).mWidth, 5.0f );

	// Known glyphs are not rendered again; only sets with pending glyphs open the file.
	reader->mJournal.clear ();
	// The Lua escapes 195 and 169 are the UTF-8 bytes of U+00E9, code 233, the one new glyph at
	// size 24. Glyphs belong to their set, so A has to be rendered again for size 8.
	this->ExpectLua ( "font:preloadGlyphs ( 'BA\\195\\169', 24 )  font:preloadGlyphs ( 'A', 8 )" );
	EXPECT_EQ ( reader->mJournal, "open;size 24;render 233;close;open;size 8;render 65;close;" );

	// A static cache renders nothing on demand.
	reader->mJournal.clear ();
	// With the cache no longer dynamic, not even the file is opened: the journal stays empty,
	// without an open and close pair.
	cache->mDynamic = false;
	this->ExpectLua ( "font:preloadGlyphs ( 'Z', 24 )" );
	EXPECT_EQ ( reader->mJournal, "" );
}

//----------------------------------------------------------------//
TEST_F ( FontTest, KerningGrowsWithEachPreloadAndRebuildsExactly ) {

	ScriptedFontReader* reader;
	CountingGlyphCache* cache;
	VEXOFont* font = this->MakeScriptedFont ( reader, cache );
	// Pairs are keyed by first and second code, and the order counts: A before V and V before A
	// have different amounts.
	reader->mKerning = {{{ 'A', 'V' }, -2.0f }, {{ 'V', 'A' }, -1.0f }, {{ 'V', 'V' }, 3.0f }};

	// Two separate preloads make A a loaded glyph by the time V arrives, which tests that kerning
	// is also added to glyphs from earlier steps.
	this->ExpectLua ( "font:preloadGlyphs ( 'A', 10 )  font:preloadGlyphs ( 'V', 10 )" );
	VEXOGlyphSet& glyphSet = *font->GetGlyphSet ( 10.0f );
	const VEXOGlyph& a = GlyphOf ( glyphSet, 'A' );
	const VEXOGlyph& v = GlyphOf ( glyphSet, 'V' );
	ASSERT_EQ ( a.mKernTable.Size (), 1u ) << "a loaded glyph gains its pairs with the new ones";
	EXPECT_EQ ( a.GetKerning ( 'V' ).mX, -2.0f );
	ASSERT_EQ ( v.mKernTable.Size (), 2u ) << "a new glyph kerns against loaded and pending ones, itself too";
	EXPECT_EQ ( v.GetKerning ( 'A' ).mX, -1.0f );
	EXPECT_EQ ( v.GetKerning ( 'V' ).mX, 3.0f );

	// The reader's answers change; a rebuild replaces every table with them.
	reader->mKerning = {{{ 'V', 'A' }, -4.0f }};
	reader->mJournal.clear ();
	// 5 points at 144 dots per inch are the 10 pixels of the existing set. The journal shows the
	// face opened and sized but no glyph rendered again.
	this->ExpectLua ( "font:rebuildKerningTables ( 5, 144 )" );
	EXPECT_EQ ( reader->mJournal, "open;size 10;close;" );
	EXPECT_EQ ( a.mKernTable.Size (), 0u );
	ASSERT_EQ ( v.mKernTable.Size (), 1u );
	EXPECT_EQ ( v.GetKerning ( 'A' ).mX, -4.0f );

	reader->mJournal.clear ();
	// A rebuild needs the exact size: the set of size 10 is not taken for 11, although GetGlyphSet
	// would return it as the nearest.
	this->ExpectLua ( "font:rebuildKerningTables ( 11 )" );
	EXPECT_EQ ( reader->mJournal, "" ) << "no set of that size";

	// Without the flag, new glyphs get no kerning.
	this->ExpectLua ( "font:setFlags ( 0 )  font:preloadGlyphs ( 'W', 10 )" );
	reader->mKerning = {{{ 'W', 'A' }, 1.0f }};
	EXPECT_EQ ( GlyphOf ( glyphSet, 'W' ).mKernTable.Size (), 0u );
}

//----------------------------------------------------------------//
TEST_F ( FontTest, KerningOfOneStepStopsAtTheBuffer ) {

	ScriptedFontReader* reader;
	CountingGlyphCache* cache;
	VEXOFont* font = this->MakeScriptedFont ( reader, cache );

	// Forty more partners than the buffer holds, so the limit is passed whatever its value.
	const uint32_t count = VEXOFont::MAX_KERN_BUFFER + 40;
	for ( uint32_t code = 1; code <= count; ++code ) {
		// Code 1 kerns with every other code both ways, while the others have no pairs among
		// themselves.
		reader->mKerning [{ 1, 1000 + code }] = 1.0f;
		reader->mKerning [{ 1000 + code, 1 }] = 1.0f;
		font->AffirmGlyph ( 10.0f, 1000 + code );
	}
	font->AffirmGlyph ( 10.0f, 1 );
	// Everything was queued beforehand, so this one call has to collect more pairs for code 1 than
	// fit. The surplus is dropped, and the other glyphs still get theirs, as the last check shows
	// for 1001.
	font->ProcessGlyphs ();
	EXPECT_EQ ( GlyphOf ( *font->GetGlyphSet ( 10.0f ), 1 ).mKernTable.Size (), VEXOFont::MAX_KERN_BUFFER );
	EXPECT_EQ ( GlyphOf ( *font->GetGlyphSet ( 10.0f ), 1001 ).mKernTable.Size (), 1u );
}

//----------------------------------------------------------------//
TEST_F ( FontTest, BMFontDescriptionFillsASetAndItsKerning ) {

	VEXOFont* font = this->MakeFont ();
	ScriptedFontReader* reader = new ScriptedFontReader ();
	// The font starts with a reader so that the null check after loading shows the description
	// removing it. The local pointer is not used again.
	font->SetReader ( reader );

	// The text mixes both kinds of line ending, escaped quotes, keys in upper case, double spaces
	// and a tab between entries, and its last line has no line break.
	LoadText ( *font,
		"info face=\"Some \\\"Face\\\"\" size=32 bold=0\r\n"
		"common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1\n"
		"chars count=2\n"
		"char id=65 x=10 y=20 width=18 height=21 xoffset=-1 yoffset=3 xadvance=17 page=0\n"
		"CHAR id=66 x=1\n"
		"char ID=86 X=30 Y=2 WIDTH=19 height=22 xoffset=0 yoffset=5 xadvance=18 page=0\n"
		"kernings count=2\n"
		"kerning first=65 second=86 amount=-2\n"
		"kerning first=86 second=65 amount=0\n"
		"kerning first=65  second=84\tamount=-1.5"
	);

	EXPECT_EQ ( font->GetReader (), nullptr ) << "a ready-made font has no reader";
	VEXOGlyphSet* glyphSet = font->GetGlyphSet ( 32.0f );
	ASSERT_NE ( glyphSet, nullptr );
	EXPECT_EQ ( glyphSet->mHeight, 32.0f );
	EXPECT_EQ ( glyphSet->mAscent, 26.0f );
	EXPECT_EQ ( glyphSet->mPending, nullptr );
	// Each new glyph goes to the head of the loaded list, so 86, read last, comes first.
	EXPECT_EQ ( ListCodes ( glyphSet->mLoaded ), ( std::vector < uint32_t >{ 86, 65 })) << "an unknown kind ('CHAR') adds nothing";

	const VEXOGlyph& a = GlyphOf ( *glyphSet, 65 );
	EXPECT_EQ ( a.mSrcX, 10u );
	EXPECT_EQ ( a.mSrcY, 20u );
	EXPECT_EQ ( a.mWidth, 18.0f );
	EXPECT_EQ ( a.mHeight, 21.0f );
	EXPECT_EQ ( a.mBearingX, -1.0f );
	EXPECT_EQ ( a.mBearingY, 23.0f ) << "base 26 minus yoffset 3";
	EXPECT_EQ ( a.mAdvanceX, 17.0f );
	EXPECT_EQ ( a.mPageID, 0u );
	// Code 84 has no 'char' line, yet its pair is kept: a table stores the second code as a name
	// and needs no glyph for it.
	ASSERT_EQ ( a.mKernTable.Size (), 2u );
	EXPECT_EQ ( a.mKernTable [ 0 ].mName, 86u );
	EXPECT_EQ ( a.mKernTable [ 0 ].mX, -2.0f );
	EXPECT_EQ ( a.mKernTable [ 0 ].mY, 0.0f );
	EXPECT_EQ ( a.GetKerning ( 84 ).mX, -1.5f );

	const VEXOGlyph& v = GlyphOf ( *glyphSet, 86 );
	EXPECT_EQ ( v.mSrcX, 30u ) << "keys other than a page's are read in any case";
	// The base of 26 less the yoffset of 5.
	EXPECT_EQ ( v.mBearingY, 21.0f );
	EXPECT_EQ ( v.mKernTable.Size (), 0u ) << "a zero amount adds nothing";
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( FontTest, DamagedBMFontEntriesAreSkippedWithAReport ) {

	struct Case {
		const char*	mWhat;
		const char*	mText;
		const char*	mLogged;		// a piece of the report, or "" for none
		uint32_t	mGlyphs;		// in the set of size 16, when there is one
	};
	// A refused 'info' line makes no set, so the lines after it count as coming before any 'info'.
	// The unterminated quote works the same way, as it swallows the size. A 'kerning' line makes
	// its first glyph when missing, hence one glyph for the repeated pair.
	const Case cases [] = {
		{ "lines before info", "char id=65\nkerning first=65 second=66 amount=1\ninfo size=16\nchar id=66",
			"2 lines before an 'info' line", 1 },
		{ "no positive size", "info size=-3\nchar id=65", "1 lines before", 0 },
		{ "a size that is no number", "info size=nan\ncommon pages=1", "1 lines before", 0 },
		{ "page beyond the count", "info size=16\ncommon pages=1\npage id=1 file=\"a.png\"", "1 'page' lines", 0 },
		{ "page without a count", "info size=16\npage id=0 file=\"a.png\"", "1 'page' lines", 0 },
		{ "page id in upper case", "info size=16\ncommon pages=1\npage ID=0 file=\"a.png\"", "1 'page' lines", 0 },
		{ "page outside the folder", "info size=16\ncommon pages=2\npage id=0 file=\"../a.png\"\npage id=1 file=/etc/a.png",
			"2 'page' lines", 0 },
		{ "huge page count", "info size=16\ncommon pages=99999999", "1 'common' lines", 0 },
		{ "repeated pair", "info size=16\nkerning first=1 second=2 amount=1\nkerning first=1 second=2 amount=3",
			"1 repeated 'kerning' pairs", 1 },
		{ "unterminated quote", "info face=\"abc size=16\nchar id=1", "1 lines before", 0 },
		{ "key at the very end", "info size=16\nchar id", "", 1 },
		{ "empty", "", "", 0 },
	};

	for ( const Case& c : cases ) {
		// A new font for each case keeps a set made by one text from being found by the next.
		VEXOFont font;
		LoadText ( font, c.mText, this->L );
		std::string log = this->TakeLog ();
		if ( *c.mLogged ) {
			EXPECT_NE ( log.find ( c.mLogged ), std::string::npos ) << c.mWhat << ": " << log;
		}
		else {
			EXPECT_EQ ( log, "" ) << c.mWhat;
		}
		// The lookup gives the nearest set, but any set these texts make has size 16, so null here
		// means that none was made.
		VEXOGlyphSet* glyphSet = font.GetGlyphSet ( 16.0f );
		EXPECT_EQ ( glyphSet ? glyphSet->mGlyphMap.size () : 0u, c.mGlyphs ) << c.mWhat;
	}

	VEXOFont font;
	LoadText ( font, "info size=16\nkerning first=1 second=2 amount=1\nkerning first=1 second=2 amount=3", this->L );
	// The amounts of the two lines differ, 1 and 3, so the value shows which of them was kept.
	EXPECT_EQ ( GlyphOf ( *font.GetGlyphSet ( 16.0f ), 1 ).GetKerning ( 2 ).mX, 1.0f ) << "the first of a repeated pair holds";
	this->TakeLog ();
}

//----------------------------------------------------------------//
TEST_F ( FontTest, SerializedFontComesBackWithSetsGlyphsAndKerning ) {

	ScriptedFontReader* reader;
	CountingGlyphCache* cache;
	VEXOFont* font = this->MakeScriptedFont ( reader, cache );
	reader->mKerning = {{{ 'A', 'V' }, -2.0f }};
	font->SetFilename ( "/fonts/face.ttf" );

	// The flags are cleared last, since glyphs preloaded without the kerning flag would get no
	// pairs. The copy must therefore bring back kerning together with flags of 0.
	this->ExpectLua ( "font:preloadGlyphs ( 'AV', 10 )  font:preloadGlyphs ( 'x', 20 )  font:setFlags ( 0 )" );
	// This adds one glyph that is still pending and one loaded by hand. The code 0x80000001 does
	// not fit a signed 32-bit integer, so a conversion on the way through Lua would change it.
	font->AffirmGlyphSet ( 10.0f ).AffirmGlyph ( 'q' );		// never rendered
	font->AffirmGlyphSet ( 10.0f ).EditGlyph ( 0x80000001 ).mPageID = 3;

	this->ExpectLua (
		"local text = VEXOSerializer.serializeToString ( font )\n"
		"copy = loadstring ( text )()\n"
		"expectEq ( copy:getClassName (), 'VEXOFont' )\n"
		"expectEq ( copy:getFilename (), '/fonts/face.ttf' )\n"
		"expectEq ( copy:getFlags (), 0 )\n"
		"expectEq ( copy:getDefaultSize (), 10 )\n"
	);

	lua_getglobal ( this->L, "copy" );
	VEXOLuaState state ( this->L );
	VEXOFont* copy = state.GetLuaObject < VEXOFont >( -1, true );
	// The stack entry can go because the global still refers to the font and keeps it from being
	// collected.
	lua_pop ( this->L, 1 );
	ASSERT_NE ( copy, nullptr );
	// Reader and cache are not part of the serialized text; the copy has its glyph data but needs
	// both set before it can render the pending 'q'.
	EXPECT_EQ ( copy->GetReader (), nullptr );
	EXPECT_EQ ( copy->GetCache (), nullptr );

	VEXOGlyphSet* glyphSet = copy->GetGlyphSet ( 10.0f );
	ASSERT_NE ( glyphSet, nullptr );
	EXPECT_EQ ( glyphSet->mHeight, 15.0f );
	EXPECT_EQ ( ListCodes ( glyphSet->mPending ), ( std::vector < uint32_t >{ 'q' })) << "a glyph never rendered waits again";
	// The copy's loaded list runs in ascending order of code, and 0x80000001 comes last because
	// codes compare as unsigned.
	EXPECT_EQ ( ListCodes ( glyphSet->mLoaded ), ( std::vector < uint32_t >{ 'A', 'V', 0x80000001 }));
	const VEXOGlyph& a = GlyphOf ( *glyphSet, 'A' );
	EXPECT_EQ ( a.mWidth, 5.0f );
	EXPECT_EQ ( a.mAdvanceX, 6.0f );
	EXPECT_EQ ( a.mPageID, 0u );
	ASSERT_EQ ( a.mKernTable.Size (), 1u );
	EXPECT_EQ ( a.mKernTable [ 0 ].mName, ( uint32_t )'V' );
	EXPECT_EQ ( a.mKernTable [ 0 ].mX, -2.0f );
	EXPECT_EQ ( GlyphOf ( *glyphSet, 0x80000001 ).mPageID, 3u ) << "code points past the integer range";
	ASSERT_NE ( copy->GetGlyphSet ( 20.0f ), nullptr );
	// The size has to be compared as well: the lookup falls back to the nearest set, so if 20 were
	// lost the set of size 10 would still come back and not be null.
	EXPECT_EQ ( copy->GetGlyphSet ( 20.0f )->mSize, 20.0f );
}
