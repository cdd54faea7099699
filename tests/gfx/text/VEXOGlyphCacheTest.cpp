// Glyph caches: span lists, rows and pages of the dynamic cache, glyphs
// rendered into it by both readers, the static cache over font images and
// BMFont page textures.
#include "foundation/ScratchDir.h"
#include "foundation/TQFileStream.h"
#include "gfx/FontTestSupport.h"
#include "gfx/TrueTypeWriter.h"
#include "gfx/device/VEXOImageTexture.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/text/VEXOBitmapFontReader.h"
#include "gfx/text/VEXOFreeTypeFontReader.h"
#include "gfx/text/VEXOGlyphCache.h"
#include "gfx/text/VEXOStaticGlyphCache.h"

#include <gtest/gtest.h>

namespace {

//----------------------------------------------------------------//
VEXOGlyph Sized ( float width, float height ) {
	// Only the size is filled in. The page and source position keep their constructed values until
	// PlaceGlyph writes them into the same object.
	VEXOGlyph glyph;
	glyph.mWidth = width;
	glyph.mHeight = height;
	return glyph;
}

//----------------------------------------------------------------//
bool WritePng ( VEXOImage& image, const std::string& path ) {
	// A failed open short-circuits, so nothing is encoded into a stream that isn't open. Both
	// failures come back as the same false, which callers assert on.
	TQFileStream file;
	return file.OpenWrite ( path.c_str ()) && image.WritePNG ( file );
}

class GlyphCacheTest : public FontFixture {
protected:
	// GoogleTest builds a new fixture object for every test, so no test sees files that another
	// one wrote here.
	ScratchDir	mDir;
};

} // namespace

//----------------------------------------------------------------//
TEST_F ( GlyphCacheTest, SpanListsSplitFreeSpansAndGrowTheLast ) {

	VEXOSpanList < int > list;
	list.Expand ( 10 );
	// Taking 4 of 10 splits the single free span into an occupied [0, 4) and a free [4, 10).
	VEXOSpanList < int >::Span* span = list.Alloc ( 4 );
	ASSERT_NE ( span, nullptr );
	EXPECT_EQ ( span->mBase, 0u );
	EXPECT_EQ ( span->mSize, 4u );
	ASSERT_EQ ( list.GetSpans ().size (), 2u );
	EXPECT_EQ ( list.GetSpans ().back ().mBase, 4u );
	EXPECT_FALSE ( list.GetSpans ().back ().mOccupied );

	// The last span is free, so it absorbs the ten new units: 6 + 10 = 16, with no third span.
	list.Expand ( 20 );
	EXPECT_EQ ( list.GetSpans ().size (), 2u );
	EXPECT_EQ ( list.GetSpans ().back ().mSize, 16u ) << "the free span grows to [4, 20)";
	list.Expand ( 5 );
	EXPECT_EQ ( list.GetSize (), 20u ) << "never shrinks";

	// One more than the 16 units left. The refusal must leave the list untouched, because the next
	// call still gets all 16.
	EXPECT_EQ ( list.Alloc ( 17 ), nullptr );
	// Nothing is left over, so no zero-length free span may appear, and the count stays at two.
	ASSERT_NE ( list.Alloc ( 16 ), nullptr ) << "an exact fit";
	EXPECT_EQ ( list.GetSpans ().size (), 2u );
	// The last span is now occupied and can't be extended, so the four new units become a separate
	// span [20, 24).
	list.Expand ( 24 );
	ASSERT_EQ ( list.GetSpans ().size (), 3u ) << "after an occupied span a free one is added";
	EXPECT_EQ ( list.GetSpans ().back ().mBase, 20u );
}

//----------------------------------------------------------------//
TEST_F ( GlyphCacheTest, CellsFillRowsThatFitThemAndPagesGrowByDoubling ) {

	VEXOFont font;
	VEXOGlyphCache cache;
	// The cases run in order on one cache, so each expectation depends on the cells placed before
	// it. Inserting or reordering a case changes those that follow.
	struct Case {
		float		mWidth, mHeight;
		uint32_t	mPage, mSrcX, mSrcY;
		uint32_t	mPageHeight;		// of the glyph's page image afterwards
	};
	// A cell is the glyph plus two pixels each way, so 10 by 14 takes 12 by 16 and the next one
	// starts at x = 12. The 13-high cell may share the 16-pixel row because 80% of 16 is 12.8. The
	// first 502-high cell starts at 16 + 10 = 26 and ends at 528, which doubles the page to 1024.
	// Another 502 would end at 1030, so it opens page 1.
	const Case cases [] = {
		{ 10, 14, 0, 0, 0, 16 },		// 16-pixel row: 0 -> 8 -> 16
		{ 10, 14, 0, 12, 0, 16 },		// the same row, after the two spare pixels
		{ 10, 8, 0, 0, 16, 32 },		// 10 is below 80% of 16: a row of its own
		{ 5, 11, 0, 24, 0, 32 },		// 13 fills enough of the 16-pixel row
		{ 1000, 500, 0, 0, 26, 1024 },	// rows double to the full height
		{ 1000, 500, 1, 0, 0, 512 },	// no room left in the first page
		{ 1022, 1022, 2, 0, 0, 1024 },	// the largest cell a page holds
	};
	std::vector < VEXOGlyph > glyphs;
	// Room for sixteen with only seven cases means push_back never reallocates, so the glyph
	// addresses handed to the cache stay valid for the whole loop.
	glyphs.reserve ( 16 );
	for ( const Case& c : cases ) {
		glyphs.push_back ( Sized ( c.mWidth, c.mHeight ));
		VEXOGlyph& glyph = glyphs.back ();
		cache.PlaceGlyph ( font, glyph );
		EXPECT_EQ ( glyph.mPageID, c.mPage ) << c.mWidth << " x " << c.mHeight;
		EXPECT_EQ ( glyph.mSrcX, c.mSrcX ) << c.mWidth << " x " << c.mHeight;
		EXPECT_EQ ( glyph.mSrcY, c.mSrcY ) << c.mWidth << " x " << c.mHeight;
		// Fetched after placement, since placing the glyph may have raised the page height that is
		// checked below.
		VEXOImage* image = cache.GetGlyphImage ( glyph );
		ASSERT_NE ( image, nullptr );
		EXPECT_EQ ( image->GetWidth (), 1024u );
		EXPECT_EQ ( image->GetHeight (), c.mPageHeight ) << c.mWidth << " x " << c.mHeight;
		EXPECT_EQ ( image->GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_A_8 );
		// A page's image and its texture are one object. The downcast lets the two pointers be
		// compared as the same type.
		EXPECT_EQ ( cache.GetGlyphTexture ( glyph ), static_cast < VEXOImageTexture* >( image ));
	}
	EXPECT_EQ ( cache.GetPage ( 0 )->mImageTexture->GetStatus (), ( uint32_t )VEXOImageTexture::STATUS_INVALID );
	EXPECT_EQ ( cache.GetPage ( 0 )->mImageTexture->GetMinFilter (), ( uint32_t )TQGL_LINEAR );
	EXPECT_EQ ( cache.GetPage ( 0 )->mImageTexture->GetMagFilter (), ( uint32_t )TQGL_LINEAR );

	// Too large for any page: no page, no place, and no page added for it.
	const float tooLarge [][ 2 ] = {{ 1023, 4 }, { 4, 1023 }, { 1e30f, 1e30f }};
	// With the two spare pixels 1023 becomes 1025, one over the limit, tried once for each
	// direction. 1e30 doesn't fit in a uint32_t, and converting it would be undefined behaviour,
	// so it checks that the limit is applied before any such conversion.
	for ( const auto& size : tooLarge ) {
		VEXOGlyph glyph = Sized ( size [ 0 ], size [ 1 ]);
		cache.PlaceGlyph ( font, glyph );
		EXPECT_EQ ( glyph.mPageID, VEXOGlyph::NONE );
		EXPECT_EQ ( cache.GetGlyphImage ( glyph ), nullptr );
		EXPECT_EQ ( cache.GetGlyphTexture ( glyph ), nullptr );
	}
	EXPECT_EQ ( cache.GetPageCount (), 3u );
}

//----------------------------------------------------------------//
TEST_F ( GlyphCacheTest, CompositeImageStacksThePagesInOrder ) {

	VEXOFont font;
	VEXOGlyphCache cache;
	EXPECT_EQ ( cache.GetImage (), nullptr ) << "no pages yet";

	// Two 502-high cells end at row 1004 of the first page. The third needs 32 rows, and 1004 + 32
	// is past 1024, so it opens a second page that is only 32 high.
	VEXOGlyph first = Sized ( 1000, 500 );
	VEXOGlyph second = Sized ( 1000, 500 );
	VEXOGlyph third = Sized ( 30, 30 );
	cache.PlaceGlyph ( font, first );
	cache.PlaceGlyph ( font, second );
	cache.PlaceGlyph ( font, third );
	ASSERT_EQ ( third.mPageID, 1u );
	// Each mark is set in page coordinates. Both glyphs sit at the origin of their page, so the
	// marks fall inside their cells.
	cache.GetGlyphImage ( first )->SetPixel ( 3, 2, 0x11 );
	cache.GetGlyphImage ( third )->SetPixel ( 5, 20, 0x22 );

	// The composite is a separate image owned by the caller, hence the delete at the end.
	VEXOImage* image = cache.GetImage ();
	ASSERT_NE ( image, nullptr );
	EXPECT_EQ ( image->GetWidth (), 1024u );
	EXPECT_EQ ( image->GetHeight (), 1024u + 32u );
	EXPECT_EQ ( image->GetColorFormat (), ( uint32_t )TQColor::COLOR_FMT_A_8 );
	EXPECT_EQ ( image->GetPixel ( 3, 2 ), 0x11u );
	// The second page starts below the full height of the first, 1024 rows, not below its last
	// used row.
	EXPECT_EQ ( image->GetPixel ( 5, 1024 + 20 ), 0x22u );
	delete image;
}

//----------------------------------------------------------------//
TEST_F ( GlyphCacheTest, FreeTypeOutlinesAreDrawnIntoTheirCells ) {

	std::string path = this->mDir / "tiny.ttf";
	ASSERT_TRUE ( ScratchDir::WriteFile ( path, TrueTypeWriter::File ()));

	VEXOFont* font = this->MakeFont ();
	// Cache and reader are attached before the glyphs are preloaded, because preloading draws
	// through both. The two sizes are requested separately so that the second finds a page already
	// in use.
	this->ExpectLua (( "font:setCache ( VEXOGlyphCache.new ())\n"
		"font:setReader ( VEXOFreeTypeFontReader.new ())\n"
		"font:load ( '" + path + "' )\n"
		"font:preloadGlyphs ( 'AVA', 100 )\n"
		"font:preloadGlyphs ( 'A', 50 )\n" ).c_str ());

	VEXOGlyphSet* glyphSet = font->GetGlyphSet ( 100.0f );
	ASSERT_NE ( glyphSet, nullptr );
	EXPECT_EQ ( glyphSet->mAscent, 80.0f );
	const VEXOGlyph& a = glyphSet->mGlyphMap.at ( 'A' );
	const VEXOGlyph& v = glyphSet->mGlyphMap.at ( 'V' );
	// Kerning is looked up on the left glyph by the code of the right one. The font kerns A before
	// V but not V before A, and a missing pair is reported by a name of NONE.
	EXPECT_EQ ( a.GetKerning ( 'V' ).mX, -10.0f );
	EXPECT_EQ ( v.GetKerning ( 'A' ).mName, VEXOGlyph::NONE );
	ASSERT_EQ ( a.mPageID, 0u );
	ASSERT_EQ ( v.mPageID, 0u );

	// Cells of 42 by 102: V comes first, from the head of the pending list.
	EXPECT_EQ ( v.mSrcX, 0u );
	EXPECT_EQ ( a.mSrcX, 42u );
	EXPECT_EQ ( a.mSrcY, 0u );

	// A's rectangle covers 40 columns from its cell's left edge and the 70
	// rows below the cell's top row.
	VEXOImage* page = font->GetCache ()->GetGlyphImage ( const_cast < VEXOGlyph& >( a ));
	ASSERT_NE ( page, nullptr );
	// The rows need 102 + 52 = 154 pixels, which is past 128, so doubling stops at 256.
	EXPECT_EQ ( page->GetHeight (), 256u ) << "rows of 102 and, for the second size, 52";
	struct Probe { uint32_t mX, mY, mAlpha; };
	// The first three probes are two opposite corners and an inner point. The other four lie one
	// pixel outside each edge: above, right, below and left. Column 41 belongs to V's cell, so it
	// also shows that A didn't spill into its neighbour.
	const Probe probes [] = {
		{ 42, 1, 255 }, { 81, 70, 255 }, { 60, 35, 255 },
		{ 42, 0, 0 }, { 82, 35, 0 }, { 60, 71, 0 }, { 41, 35, 0 },
	};
	for ( const Probe& probe : probes ) {
		EXPECT_EQ ( page->GetPixel ( probe.mX, probe.mY ), probe.mAlpha ) << probe.mX << ", " << probe.mY;
	}

	// A second size goes on in the same page.
	const VEXOGlyph& small = font->GetGlyphSet ( 50.0f )->mGlyphMap.at ( 'A' );
	EXPECT_EQ ( small.mPageID, 0u );
	EXPECT_EQ ( small.mWidth, 20.0f );
	// The small cell is 52 high, under 80% of 102, so it gets a new row beneath the first.
	EXPECT_EQ ( small.mSrcY, 102u );

	VEXOImage* composite = font->GetCache ()->GetImage ();
	ASSERT_NE ( composite, nullptr );
	// Page 0 is at the top of the composite, so page coordinates apply to it unchanged.
	EXPECT_EQ ( composite->GetPixel ( 60, 35 ), 255u );
	delete composite;
}

//----------------------------------------------------------------//
TEST_F ( GlyphCacheTest, BitmapGlyphsAreCopiedOnlyIntoPagesOfTheirFormat ) {

	// One 3 by 5 glyph framed by red markers, drawn in the page's own format.
	VEXOImage image;
	ASSERT_TRUE ( image.Init ( 16, 16, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
	TQIntRect rect;
	rect.Init ( 0, 0, 16, 16 );
	image.FillRect ( rect, 0xFF000000 );
	// The far edges of a rectangle are exclusive. This clears columns 5 to 11 and rows 3 to 13,
	// which puts the markers at 4 and 12, and at 2 and 14, directly outside the cleared area.
	rect.Init ( 5, 3, 12, 14 );
	image.FillRect ( rect, 0 );
	for ( uint32_t x : { 0u, 4u, 12u }) image.SetColor ( x, 10, 0xFF0000FF );
	for ( uint32_t y : { 2u, 14u }) image.SetColor ( 5, y, 0xFF0000FF );
	// Columns 6 to 8 and rows 5 to 9 give the 3 by 5 glyph. It ends directly above marker row 10,
	// which matches the expected ascent and bearing of 5.
	rect.Init ( 6, 5, 9, 10 );
	image.FillRect ( rect, 0xFF336699 );
	std::string path = this->mDir / "page.png";
	ASSERT_TRUE ( WritePng ( image, path ));

	// The same PNG is read both times and only the page format differs, so any difference in the
	// pixels comes from the format check.
	for ( uint32_t format : {( uint32_t )TQColor::COLOR_FMT_RGBA_8888, ( uint32_t )TQColor::COLOR_FMT_A_8 }) {
		VEXOFont* font = this->MakeFont ();
		this->ExpectLua (( "reader = VEXOBitmapFontReader.new ()\n"
			"reader:loadPage ( '" + path + "', 'x', 16 )\n"
			"cache = VEXOGlyphCache.new ()\n"
			"cache:setColorFormat ( " + std::to_string ( format ) + " )\n"
			"font:setCache ( cache )\n"
			"font:setReader ( reader )\n"
			"font:preloadGlyphs ( 'x', 16 )\n" ).c_str ());

		VEXOGlyphSet* glyphSet = font->GetGlyphSet ( 16.0f );
		ASSERT_NE ( glyphSet, nullptr );
		EXPECT_EQ ( glyphSet->mAscent, 5.0f );
		EXPECT_EQ ( glyphSet->mHeight, 5.0f );
		VEXOGlyph& glyph = glyphSet->mGlyphMap.at ( 'x' );
		EXPECT_EQ ( glyph.mWidth, 3.0f );
		EXPECT_EQ ( glyph.mBearingY, 5.0f );
		VEXOImage* page = font->GetCache ()->GetGlyphImage ( glyph );
		ASSERT_NE ( page, nullptr );
		// In the alpha page the glyph still gets its metrics and a place, but its pixels are not
		// converted, so the cell stays zero.
		uint32_t expected = format == TQColor::COLOR_FMT_RGBA_8888 ? 0xFF336699 : 0;
		EXPECT_EQ ( page->GetColor ( glyph.mSrcX, glyph.mSrcY ) & 0xFFFFFF, expected & 0xFFFFFF ) << format;
		// The opposite corner of the glyph. Alpha is masked off, so only the three colour channels
		// are compared.
		EXPECT_EQ ( page->GetColor ( glyph.mSrcX + 2, glyph.mSrcY + 4 ) & 0xFFFFFF, expected & 0xFFFFFF ) << format;
	}
}

//----------------------------------------------------------------//
TEST_F ( GlyphCacheTest, FontImagesAreCutIntoSquareTextures ) {

	// mHeights lists the expected texture heights from top to bottom; its length is the expected
	// texture count.
	struct Case { uint32_t mWidth, mHeight; std::vector < uint32_t > mHeights; };
	// No texture is taller than the image is wide: 200 rows at width 64 make 3 * 64 + 8.
	const Case cases [] = {
		{ 64, 200, { 64, 64, 64, 8 }},
		{ 64, 128, { 64, 64 }},		// no empty texture after an exact multiple
		{ 64, 30, { 30 }},
	};
	for ( const Case& c : cases ) {
		VEXOFont* font = this->MakeFont ();
		font->SetFilename ( "/fonts/strip.png" );
		VEXOImage* image = new VEXOImage ();
		ASSERT_TRUE ( image->Init ( c.mWidth, c.mHeight, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
		image->SetColor ( 1, c.mHeight - 1, 0xFF00FF00 );
		VEXOLuaState state ( this->L );
		image->PushLuaUserdata ( state );
		lua_setglobal ( this->L, "image" );
		this->ExpectLua ( "font:setImage ( image )  expectEq ( font:getImage (), nil )" );

		// Nothing in this test sets a cache, so setImage has to have left a static one on the
		// font. The cast yields null for another kind.
		VEXOStaticGlyphCache* cache = dynamic_cast < VEXOStaticGlyphCache* >( font->GetCache ());
		ASSERT_NE ( cache, nullptr );
		ASSERT_EQ ( cache->GetTextureCount (), c.mHeights.size ());
		for ( uint32_t i = 0; i < c.mHeights.size (); ++i ) {
			EXPECT_EQ ( cache->GetTexture ( i )->GetWidth (), c.mWidth );
			EXPECT_EQ ( cache->GetTexture ( i )->GetHeight (), c.mHeights [ i ]) << c.mHeight << ": " << i;
			EXPECT_EQ ( cache->GetTexture ( i )->GetMinFilter (), ( uint32_t )TQGL_LINEAR );
		}
		VEXOGlyph glyph;
		// Valid pages run from 0 to count - 1, so the count itself is the first index out of
		// range.
		glyph.mPageID = ( uint32_t )c.mHeights.size ();
		EXPECT_EQ ( font->GetGlyphTexture ( glyph ), nullptr ) << "a page past the last";

		VEXOImage empty;
		// An image that was never initialised has no rows to cut. Setting it must also drop the
		// textures of the previous image.
		cache->SetImage ( *font, empty );
		EXPECT_EQ ( cache->GetTextureCount (), 0u );
	}
}

//----------------------------------------------------------------//
TEST_F ( GlyphCacheTest, BMFontPagesComeFromTheTableOrTheFontsFolder ) {

	VEXOImage page;
	ASSERT_TRUE ( page.Init ( 8, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
	ASSERT_TRUE ( WritePng ( page, this->mDir / "face_1.png" ));
	// Each page has a different source: page 0 comes from the Lua table, page 1 from the PNG
	// written above, and page 2 exists nowhere.
	ASSERT_TRUE ( ScratchDir::WriteFile ( this->mDir / "face.fnt",
		"info face=\"Face\" size=16\n"
		"common lineHeight=18 base=14 pages=3\n"
		"page id=0 file=\"face_0.png\"\n"
		"page id=1 file=\"face_1.png\"\n"
		"page id=2 file=\"missing.png\"\n"
		"char id=65 x=1 y=2 width=3 height=4 xoffset=0 yoffset=2 xadvance=5 page=1\n" ));

	VEXOFont* font = this->MakeFont ();
	// The table has one entry, so it supplies page 0 alone. The second call names a file that
	// doesn't exist, and the checks below show that the first font survives it.
	this->ExpectLua (( "given = VEXOTexture.new ()\n"
		"font:loadFromBMFont ( '" + this->mDir / "face.fnt" + "', { given } )\n"
		"font:loadFromBMFont ( '" + this->mDir / "none.fnt" + "' )\n"
		"expectEq ( font:getImage (), nil )\n" ).c_str ());
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "missing.png" ), std::string::npos ) << log;

	VEXOStaticGlyphCache* cache = dynamic_cast < VEXOStaticGlyphCache* >( font->GetCache ());
	ASSERT_NE ( cache, nullptr );
	// The missing page still keeps its slot, so page ids from the .fnt file can index the textures
	// directly.
	ASSERT_EQ ( cache->GetTextureCount (), 3u );
	lua_getglobal ( this->L, "given" );
	VEXOLuaState state ( this->L );
	// The global was pushed just before, so it is read at the top of the stack, index -1, and
	// popped afterwards to keep the stack balanced.
	EXPECT_EQ ( cache->GetTexture ( 0 ), state.GetLuaObject < VEXOTexture >( -1, true )) << "the table's texture for page 0";
	lua_pop ( this->L, 1 );
	ASSERT_NE ( cache->GetTexture ( 1 ), nullptr );
	// The .fnt names a bare file; the folder of the .fnt itself is put in front of it.
	EXPECT_EQ ( cache->GetTexture ( 1 )->GetPath (), this->mDir / "face_1.png" );
	EXPECT_EQ ( cache->GetTexture ( 1 )->GetTransform (), 12u );
	EXPECT_EQ ( cache->GetTexture ( 1 )->GetWidth (), 8u );

	VEXOGlyph& glyph = font->GetGlyphSet ( 16.0f )->mGlyphMap.at ( 65 );
	EXPECT_EQ ( font->GetGlyphTexture ( glyph ), cache->GetTexture ( 1 ));
	// The bearing is measured up from the baseline while yoffset runs down from the top of the
	// line: base 14 - yoffset 2 = 12.
	EXPECT_EQ ( glyph.mBearingY, 12.0f );
}
