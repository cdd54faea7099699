// Font readers: FreeType faces read from memory and through mounted
// archives, their metrics and kerning, damaged font files; bitmap pages
// whose glyph boxes are found by marker pixels.
#include "foundation/ScratchDir.h"
#include "foundation/TQFileStream.h"
#include "foundation/TQFileSys.h"
#include "foundation/ZipTestWriter.h"
#include "gfx/FontTestSupport.h"
#include "gfx/TrueTypeWriter.h"
#include "gfx/text/VEXOBitmapFontReader.h"
#include "gfx/text/VEXOFreeTypeFontReader.h"
#include "gfx/text/VEXOGlyphCache.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

namespace {

// Colours are packed with alpha in the top byte and red in the lowest, so red is 0xFF0000FF. A
// cleared cell holds 0 and differs from the key colour in its alpha alone.
const uint32_t KEY		= 0xFF000000;	// opaque black: the page's key colour
const uint32_t RED		= 0xFF0000FF;
const uint32_t GREEN	= 0xFF00FF00;
const uint32_t INK		= 0xFFFFFFFF;

//----------------------------------------------------------------//
// A page image all key colour, with clear (alpha 0) cells where glyphs go.
void InitPage ( VEXOImage& image, uint32_t width, uint32_t height ) {
	// A fatal assertion leaves just this helper; the calling test goes on, so a failed Init shows
	// up as later failures as well.
	ASSERT_TRUE ( image.Init ( width, height, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
	TQIntRect rect;
	rect.Init ( 0, 0, ( int )width, ( int )height );
	image.FillRect ( rect, KEY );
}

//----------------------------------------------------------------//
void Fill ( VEXOImage& image, int xMin, int yMin, int xMax, int yMax, uint32_t color ) {
	// The maximum edges are exclusive: 4, 5, 7, 10 fills columns 4 to 6 and rows 5 to 9, a block 3
	// wide and 5 high.
	TQIntRect rect;
	rect.Init ( xMin, yMin, xMax, yMax );
	image.FillRect ( rect, color );
}

//----------------------------------------------------------------//
// Frames a cell of the marker colour: markers at columns left and right on
// row 'marker', and at rows top - 1 and bottom in column left + 1.
void FrameCell ( VEXOImage& image, int left, int right, int top, int bottom, int marker, uint32_t color ) {
	// The pixel in column 0 gives the row its marker colour. Several cells may share a row if they
	// use the same colour and marker row.
	image.SetColor ( 0, ( uint32_t )marker, color );
	image.SetColor (( uint32_t )left, ( uint32_t )marker, color );
	image.SetColor (( uint32_t )right, ( uint32_t )marker, color );
	// The top must be at least 1: at 0 the subtraction would wrap to a huge unsigned row.
	image.SetColor (( uint32_t )left + 1, ( uint32_t )top - 1, color );
	image.SetColor (( uint32_t )left + 1, ( uint32_t )bottom, color );
	// The clear area lies strictly between the markers. For left 4, right 12, top 3 and bottom 14
	// it covers columns 5 to 11 and rows 3 to 13, so it wipes none of the four framing pixels.
	Fill ( image, left + 1, top, right, bottom, 0 );
}

//----------------------------------------------------------------//
std::vector < uint8_t > ReadBytes ( const char* path ) {
	// A file that cannot be opened gives an empty vector, the same result as an empty file.
	TQFileStream file;
	std::vector < uint8_t > bytes;
	if ( file.OpenRead ( path )) {
		bytes.resize ( file.GetLength ());
		file.ReadBytes ( bytes.data (), ( uint32_t )bytes.size ());
	}
	return bytes;
}

class FreeTypeReaderTest : public FontFixture {
protected:

	// A font Debian ships (fonts-dejavu-core, which the set-up installs)
	// opened at the size; false when it is not installed.
	bool OpenSystemFont ( const char* name, float size ) {
		std::string path = std::string ( "/usr/share/fonts/truetype/dejavu/" ) + name;
		if ( !TQFileSys::CheckFileExists ( path.c_str ())) return false;
		// The bytes go into the fixture, not a local, because the tests go on using the face after
		// this function has returned, and FreeType reads a memory face from the buffer it was
		// given.
		this->mSystemFontData = ReadBytes ( path.c_str ());
		// Fatal assertions need a function returning void, so this is an EXPECT. A font that is
		// installed but does not open therefore fails the test; it does not count as missing.
		EXPECT_TRUE ( this->mReader.OpenFace ( this->mSystemFontData.data (), this->mSystemFontData.size (), name ));
		this->mReader.SetFaceSize ( size );
		return true;
	}

	// Members are destroyed in reverse order, so the reader declared last goes before the two
	// buffers its face may have been opened from. Keep the buffers above it.
	std::vector < uint8_t > mFontData = TrueTypeWriter::Build ();
	std::vector < uint8_t > mSystemFontData;
	VEXOFreeTypeFontReader mReader;
};

class BitmapReaderTest : public FontFixture {};

} // namespace

//----------------------------------------------------------------//
TEST_F ( FreeTypeReaderTest, SizesMetricsAndKerningInWholePixels ) {

	VEXOFreeTypeFontReader reader;
	ASSERT_TRUE ( reader.OpenFace ( this->mFontData.data (), this->mFontData.size (), "tiny.ttf" ));
	EXPECT_TRUE ( reader.HasKerning ());

	// One point is one pixel: at 100 pixels a pixel is ten font units.
	VEXOGlyphSet glyphSet;
	// The font's 800 units up and 200 down become 80 and 20 pixels here, which gives the ascent of
	// 80 and the height of 100.
	reader.SetFaceSize ( 100.0f );
	reader.GetFaceMetrics ( glyphSet );
	EXPECT_EQ ( glyphSet.mAscent, 80.0f );
	EXPECT_EQ ( glyphSet.mHeight, 100.0f );
	EXPECT_EQ ( reader.GetLineHeight (), 100.0f ) << "the bounding box, 800 up and 200 down";

	VEXOFont font;
	VEXOGlyph a, v, b;
	a.mCode = 'A';
	v.mCode = 'V';
	b.mCode = 'B';
	reader.RenderGlyph ( font, a );
	// In font units the outline is 400 wide, starts 100 right of the pen and reaches 700 above the
	// baseline, and the pen moves on by 600. The height is not the outline's 700, as the message
	// explains.
	EXPECT_EQ ( a.mWidth, 40.0f );
	EXPECT_EQ ( a.mHeight, 100.0f ) << "every glyph takes the line height";
	EXPECT_EQ ( a.mAdvanceX, 60.0f );
	EXPECT_EQ ( a.mBearingX, 10.0f );
	EXPECT_EQ ( a.mBearingY, 70.0f );
	EXPECT_EQ ( a.mPageID, VEXOGlyph::NONE ) << "without a cache only the metrics are filled";

	VEXOKernVec kern;
	ASSERT_TRUE ( reader.GetKernVec ( a, v, kern ));
	// The pair is worth -100 font units. The vector is named after the second glyph, the one the
	// first glyph's kerning is looked up by.
	EXPECT_EQ ( kern.mX, -10.0f );
	EXPECT_EQ ( kern.mY, 0.0f );
	EXPECT_EQ ( kern.mName, ( uint32_t )'V' );

	// A value other than zero is put in first, so the zeros below prove that the reader clears the
	// vector even when it returns false.
	kern.mX = 5.0f;
	EXPECT_FALSE ( reader.GetKernVec ( v, a, kern )) << "a pair without kerning";
	EXPECT_EQ ( kern.mX, 0.0f );
	EXPECT_EQ ( kern.mY, 0.0f );

	// The same glyph set is filled again, so the new height must replace the 100 left from the
	// first size.
	reader.SetFaceSize ( 16.0f );
	reader.GetFaceMetrics ( glyphSet );
	EXPECT_EQ ( glyphSet.mHeight, 16.0f ) << "16 pixels: a character size of 1024 in 26.6";
}

//----------------------------------------------------------------//
// A font Debian ships, when it is installed.
TEST_F ( FreeTypeReaderTest, SystemFontKernsAndRenders ) {

	if ( !this->OpenSystemFont ( "DejaVuSans.ttf", 32.0f )) GTEST_SKIP () << "DejaVuSans.ttf is not installed";
	VEXOFreeTypeFontReader& reader = this->mReader;

	VEXOGlyph a, v;
	a.mCode = 'A';
	v.mCode = 'V';
	VEXOKernVec kern;
	EXPECT_TRUE ( reader.GetKernVec ( a, v, kern ));
	// Signs and lower bounds are checked instead of exact numbers, since the font is whichever
	// release the machine has installed.
	EXPECT_LT ( kern.mX, 0.0f );

	VEXOFont font;
	reader.RenderGlyph ( font, a );
	EXPECT_GT ( a.mWidth, 15.0f );
	EXPECT_GT ( a.mBearingY, 20.0f );
}

//----------------------------------------------------------------//
// A glyph rendered into a dynamic cache knows which part of its image holds
// ink: its inked texels, inside the image (the glyph's width by the line
// height). A glyph without an outline's pixels has none.
TEST_F ( FreeTypeReaderTest, RenderedGlyphKnowsWhereItsInkLies ) {

	if ( !this->OpenSystemFont ( "DejaVuSansMono.ttf", 16.0f )) GTEST_SKIP () << "DejaVuSansMono.ttf is not installed";
	VEXOFreeTypeFontReader& reader = this->mReader;
	VEXOFont font;
	VEXOGlyphCache* cache = new VEXOGlyphCache ();
	// The raw pointer stays in use for reading back images after the font has been given the
	// cache; the test does not delete it.
	font.SetCache ( cache );

	// The characters put their ink in different places: 'g' and '_' reach below the baseline, '|'
	// is tall, '.' is small, and the space takes the branch without ink.
	for ( uint32_t code : { 'g', 'T', '_', '|', '.', ' ' }) {
		SCOPED_TRACE (( char )code );
		VEXOGlyph glyph;
		glyph.mCode = code;
		reader.RenderGlyph ( font, glyph );
		ASSERT_TRUE ( glyph.mHasInk );
		VEXOImage* image = cache->GetGlyphImage ( glyph );
		ASSERT_NE ( image, nullptr );

		// The inked texels of the part of the cell a quad draws.
		uint32_t width = ( uint32_t )glyph.mWidth, height = ( uint32_t )glyph.mHeight;
		// The bounds start inside out, minimum at the far edge and maximum at 0, so a glyph with
		// no inked texel leaves xMin >= xMax. A single texel at 3, 5 would give 3 to 4 and 5 to 6,
		// as the maximum is exclusive.
		int xMin = ( int )width, yMin = ( int )height, xMax = 0, yMax = 0;
		for ( uint32_t y = 0; y < height; ++y ) {
			for ( uint32_t x = 0; x < width; ++x ) {
				// The image is the cache's, so the glyph's source corner is added to reach its
				// cell. Any value other than 0 counts as ink, however faint.
				if ( !image->GetPixel ( glyph.mSrcX + x, glyph.mSrcY + y )) continue;
				xMin = std::min ( xMin, ( int )x );
				yMin = std::min ( yMin, ( int )y );
				xMax = std::max ( xMax, ( int )x + 1 );
				yMax = std::max ( yMax, ( int )y + 1 );
			}
		}
		// The space alone may end up here; a visible character that rendered blank fails on the
		// next line instead of passing as a glyph without ink.
		if ( xMin >= xMax ) {
			EXPECT_EQ ( code, ( uint32_t )' ' );
			EXPECT_FALSE ( glyph.mInk.mXMin < glyph.mInk.mXMax ) << "no ink";
			continue;
		}
		// The ink box is relative to the glyph's own corner, not to the page, which is why mSrcX
		// and mSrcY are not added here.
		EXPECT_EQ ( glyph.mInk.mXMin, ( float )xMin );
		EXPECT_EQ ( glyph.mInk.mYMin, ( float )yMin );
		EXPECT_EQ ( glyph.mInk.mXMax, ( float )xMax );
		EXPECT_EQ ( glyph.mInk.mYMax, ( float )yMax );
	}
}

//----------------------------------------------------------------//
TEST_F ( FreeTypeReaderTest, AFileLoadFoundNoneOfIsNamed ) {

	VEXOFont font;
	font.Load ( "missing.ttf" );
	// The font keeps no filename after the failed load, yet the reader's report below must still
	// name the file that was asked for.
	EXPECT_EQ ( font.GetFilename (), "" );
	VEXOFreeTypeFontReader reader;
	reader.OpenFontFile ( font );
	EXPECT_FALSE ( reader.HasFace ());
	// The report gives the absolute path, so the expected text is built from the current directory
	// at run time.
	std::string expected = "Error loading font: " + std::string ( TQFileSys::GetAbsoluteFilePath ( "missing.ttf" ).c_str ()) + ": no such file\n";
	EXPECT_NE ( this->TakeLog ().find ( expected ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( FreeTypeReaderTest, DamagedFontIsReportedAndNeverTouched ) {

	// The first 100 bytes keep the start of a real font but cut off what follows, so this input
	// gets further than the four letters that are no font at all.
	std::vector < uint8_t > cut ( this->mFontData.begin (), this->mFontData.begin () + 100 );
	// The file's name, then why: ours for no bytes, FreeType's otherwise.
	struct Case { std::vector < uint8_t > input; const char* reason; };
	const Case cases [] = {
		{ {}, "Error loading font: broken.ttf: the file is empty or cannot be read\n" },
		{ { 'n', 'o', 'p', 'e' }, "Error loading font: broken.ttf: " },
		{ cut, "Error loading font: broken.ttf: " },
	};

	for ( const Case& c : cases ) {
		const std::vector < uint8_t >& input = c.input;
		VEXOFreeTypeFontReader reader;
		EXPECT_FALSE ( reader.OpenFace ( input.data (), input.size (), "broken.ttf", this->L ));
		std::string log = this->TakeLog ();
		EXPECT_NE ( log.find ( c.reason ), std::string::npos ) << log;
		// FreeType's wording is not fixed by the cases, so this checks that some reason follows
		// the name: a name, colon and space directly before the line break would mean an empty
		// reason.
		EXPECT_EQ ( log.find ( "broken.ttf: \n" ), std::string::npos ) << log;
		EXPECT_FALSE ( reader.HasFace ());

		// With no face open, the calls from here to CloseFontFile must all return without touching
		// one, leaving metrics at 0 and the glyph's code as it was set.
		reader.SetFaceSize ( 16.0f );
		VEXOGlyphSet glyphSet;
		reader.GetFaceMetrics ( glyphSet );
		EXPECT_EQ ( glyphSet.mHeight, 0.0f );
		EXPECT_FALSE ( reader.HasKerning ());

		VEXOFont font;
		VEXOGlyph glyph;
		glyph.mCode = 'A';
		reader.RenderGlyph ( font, glyph );
		EXPECT_EQ ( glyph.mCode, ( uint32_t )'A' );
		EXPECT_EQ ( glyph.mWidth, 0.0f );
		reader.CloseFontFile ();
	}
}

//----------------------------------------------------------------//
TEST_F ( FreeTypeReaderTest, FontInsideAMountedArchiveOpens ) {

	ScratchDir dir;
	ZipTestWriter zip;
	// The entry's name inside the archive is appended to the mount point, so the font is found at
	// the mount path followed by /fonts/face.ttf.
	zip.Add ( "fonts/face.ttf", this->mFontData );
	std::string archive = dir / "fonts.zip";
	ASSERT_TRUE ( ZipTestWriter::Save ( archive, zip.Build ()));
	std::string mount = dir / "assets";
	ASSERT_TRUE ( TQFileSys::MountVirtual ( mount.c_str (), archive.c_str ()));

	VEXOFont* font = this->MakeFont ();
	VEXOFreeTypeFontReader* reader = new VEXOFreeTypeFontReader ();
	font->SetReader ( reader );
	this->ExpectLua (( "font:load ( '" + mount + "/fonts/face.ttf' )" ).c_str ());
	EXPECT_EQ ( font->GetFilename (), mount + "/fonts/face.ttf" );

	reader->OpenFontFile ( *font );
	EXPECT_TRUE ( reader->HasFace ());
	// Closing drops the face while the font keeps its filename, as the last check of the name
	// relies on.
	reader->CloseFontFile ();
	EXPECT_FALSE ( reader->HasFace ());

	this->ExpectLua ( "font:load ( 'missing.ttf' )" );
	EXPECT_EQ ( font->GetFilename (), mount + "/fonts/face.ttf" ) << "a missing file changes nothing";
	TQFileSys::MountVirtual ( mount.c_str (), nullptr );
}

//----------------------------------------------------------------//
TEST_F ( BitmapReaderTest, MarkerPixelsFrameABoxWithItsBase ) {

	// Row 10 has red in column 0 and at columns 4 and 12; column 5 has red
	// at rows 2 and 14.
	VEXOBitmapFontReader reader;
	// The page is kept under its size. SetFaceSize with the same 16 below is what makes
	// RenderGlyph draw from it.
	VEXOBitmapFontPage& page = reader.AffirmPage ( 16.0f );
	InitPage ( page.mImage, 16, 16 );
	FrameCell ( page.mImage, 4, 12, 3, 14, 10, RED );
	page.Scan ( " " );

	ASSERT_EQ ( page.mGlyphMap.size (), 1u );
	const VEXOBitmapGlyph& space = page.mGlyphMap [ ' ' ];
	EXPECT_EQ ( space.mBlank, 1u );
	// The box runs from one past the left marker at 4 up to the right marker at 12, and from one
	// past the top marker at 2 down to the one at 14. The base is the marker row less the top: 10
	// - 3 = 7.
	EXPECT_EQ ( space.mXMin, 5 );
	EXPECT_EQ ( space.mXMax, 12 );
	EXPECT_EQ ( space.mYMin, 3 );
	EXPECT_EQ ( space.mYMax, 14 );
	EXPECT_EQ ( space.mBase, 7 );
	EXPECT_EQ ( page.mHeight, 0 ) << "a blank glyph sets no page metrics";

	// A blank cell renders as a space as wide as its box.
	VEXOFont font;
	VEXOGlyph glyph;
	glyph.mCode = ' ';
	reader.SetFaceSize ( 16.0f );
	reader.RenderGlyph ( font, glyph );
	EXPECT_EQ ( glyph.mWidth, 0.0f );
	// The advance is the box's 12 - 5 = 7 columns; the width stays 0 because there is nothing to
	// draw.
	EXPECT_EQ ( glyph.mAdvanceX, 7.0f );
	EXPECT_EQ ( glyph.mBearingY, 7.0f );

	VEXOGlyph unknown;
	unknown.mCode = 'q';
	reader.RenderGlyph ( font, unknown );
	EXPECT_EQ ( unknown.mAdvanceX, 0.0f ) << "a code no box received is left alone";
}

//----------------------------------------------------------------//
TEST_F ( BitmapReaderTest, InkTightensBoxesThatTakeCodesInScanOrder ) {

	VEXOBitmapFontPage page;
	InitPage ( page.mImage, 40, 30 );
	// Two cells on one red marker row, one on a green row below; the string
	// runs out before a fourth cell.
	FrameCell ( page.mImage, 2, 10, 2, 12, 9, RED );
	// Neighbouring cells share the marker in column 10: it closes the first and opens the second.
	// Clearing starts at column 11, so the shared pixel survives.
	FrameCell ( page.mImage, 10, 20, 2, 12, 9, RED );
	FrameCell ( page.mImage, 2, 12, 16, 28, 25, GREEN );
	FrameCell ( page.mImage, 20, 30, 16, 28, 25, GREEN );
	Fill ( page.mImage, 4, 5, 7, 10, INK );			// A: 3 x 5 with its foot on the marker row
	Fill ( page.mImage, 5, 18, 9, 27, INK );		// C: 4 x 9, reaching below the marker row
	// The four bytes are three code points in UTF-8, the last two bytes making U+00E9, so three
	// boxes are handed out.
	page.Scan ( "AB\xC3\xA9" );

	ASSERT_EQ ( page.mGlyphMap.size (), 3u );
	struct Case { uint32_t mCode; uint32_t mBlank; int mXMin, mXMax, mYMin, mYMax, mBase; };
	// Inked boxes shrink to their ink while B, without any, keeps its whole cell from 11 to 20 and
	// 2 to 12. Bases count from the box's top to the marker row: A 9 - 5 = 4, B 9 - 2 = 7, the
	// third 25 - 18 = 7.
	const Case cases [] = {
		{ 'A', 0, 4, 7, 5, 10, 4 },
		{ 'B', 1, 11, 20, 2, 12, 7 },
		{ 0xE9, 0, 5, 9, 18, 27, 7 },
	};
	for ( const Case& c : cases ) {
		const VEXOBitmapGlyph& glyph = page.mGlyphMap [ c.mCode ];
		EXPECT_EQ ( glyph.mBlank, c.mBlank ) << c.mCode;
		EXPECT_EQ ( glyph.mXMin, c.mXMin ) << c.mCode;
		EXPECT_EQ ( glyph.mXMax, c.mXMax ) << c.mCode;
		EXPECT_EQ ( glyph.mYMin, c.mYMin ) << c.mCode;
		EXPECT_EQ ( glyph.mYMax, c.mYMax ) << c.mCode;
		EXPECT_EQ ( glyph.mBase, c.mBase ) << c.mCode;
	}
	// The third glyph sets both values, with height 27 - 18 = 9 and base 7. B's cell is 10 high
	// but blank, so it does not count.
	EXPECT_EQ ( page.mHeight, 9 ) << "the tallest inked glyph";
	EXPECT_EQ ( page.mBase, 7 );
}

//----------------------------------------------------------------//
TEST_F ( BitmapReaderTest, PagesLoadFromImageFilesBySize ) {

	ScratchDir dir;
	VEXOImage image;
	InitPage ( image, 16, 16 );
	FrameCell ( image, 4, 12, 3, 14, 10, RED );
	Fill ( image, 6, 4, 9, 10, INK );
	std::string path = dir / "page.png";
	{
		// The block ends the stream's life before loadPage opens the same file.
		TQFileStream file;
		ASSERT_TRUE ( file.OpenWrite ( path.c_str ()));
		ASSERT_TRUE ( image.WritePNG ( file ));
	}

	VEXOBitmapFontReader* reader = new VEXOBitmapFontReader ();
	VEXOLuaState state ( this->L );
	reader->PushLuaUserdata ( state );
	// The global keeps the userdata reachable, so Lua does not collect the reader while the test
	// uses the raw pointer.
	lua_setglobal ( this->L, "reader" );
	// A size given with a resolution is in points of 1/72 inch: 8 at 144 is 8 * 144 / 72 = 16
	// pixels. Without one, the 4 is taken as pixels.
	this->ExpectLua (( "reader:loadPage ( '" + path + "', 'x', 8, 144 )  reader:loadPage ( 'missing.png', 'y', 4 )" ).c_str ());

	VEXOBitmapFontPage& page = reader->AffirmPage ( 16.0f );
	ASSERT_EQ ( page.mGlyphMap.size (), 1u );
	EXPECT_EQ ( page.mGlyphMap [ 'x' ].mXMin, 6 );
	// The ink starts at row 4 and the marker row is 10, so the base is 6; the ink's height, rows 4
	// to 9, is 6 as well.
	EXPECT_EQ ( page.mBase, 6 );

	VEXOGlyphSet glyphSet;
	reader->SetFaceSize ( 16.0f );
	reader->GetFaceMetrics ( glyphSet );
	EXPECT_EQ ( glyphSet.mAscent, 6.0f );
	EXPECT_EQ ( glyphSet.mHeight, 6.0f );
	// AffirmPage makes a page that does not exist, so this holds whether or not the failed load
	// left one behind.
	EXPECT_TRUE ( reader->AffirmPage ( 4.0f ).mGlyphMap.empty ()) << "a page whose image is missing stays empty";
	this->TakeLog ();
}
