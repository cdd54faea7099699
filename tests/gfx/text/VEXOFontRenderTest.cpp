// Glyphs on a headless OpenGL ES context: a FreeType glyph rendered into the
// dynamic cache's alpha page, drawn through the font shader into the frame,
// and the frame compared with a reference PNG.
#include "gfx/VEXOTextFixtures.h"

#include "foundation/ScratchDir.h"
#include "foundation/TQFileStream.h"
#include "gfx/TrueTypeWriter.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOTextureBase.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOFreeTypeFontReader.h"
#include "gfx/text/VEXOGlyphCache.h"

#include <cstdlib>

namespace {

const char* const REFERENCE = "gfx/fixtures/font_glyph.png";

} // namespace

typedef VEXOTextRenderFixture VEXOFontRenderTest;

//----------------------------------------------------------------//
// The tiny font's "A" at 10 pixels is a 4 by 7 rectangle one pixel right of
// the pen and 7 above the baseline. Drawn in clip space (an eighth of a unit
// per pixel, y up) from the pen at the left edge, mid-height, it covers
// columns 1 to 4 and, counted from the top, rows 7 to 13.
TEST_F ( VEXOFontRenderTest, CachedGlyphIsDrawnWithItsPageTexture ) {

	ScratchDir dir;
	std::string path = dir / "tiny.ttf";
	ASSERT_TRUE ( ScratchDir::WriteFile ( path, TrueTypeWriter::File ()));

	VEXOFont font;
	font.SetCache ( new VEXOGlyphCache ());
	font.SetReader ( new VEXOFreeTypeFontReader ());
	font.SetFilename ( path.c_str ());
	font.AffirmGlyph ( 10.0f, 'A' );
	font.ProcessGlyphs ();

	VEXOGlyph& glyph = font.GetGlyphSet ( 10.0f )->mGlyphMap.at ( 'A' );
	ASSERT_EQ ( glyph.mPageID, 0u );
	VEXOTextureBase* texture = font.GetGlyphTexture ( glyph );
	ASSERT_NE ( texture, nullptr );

	ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::FONT_SHADER ));
	this->mDevice->SetBlendMode ( TQGL_SRC_ALPHA, TQGL_ONE_MINUS_SRC_ALPHA );
	this->mDevice->SetPenColor ( 1.0f, 1.0f, 1.0f, 1.0f );
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	this->mDevice->SetPrimType ( TQGL_TRIANGLES );
	// Cut to its ink, as the blend draws nothing where alpha is 0.
	const VEXOPixelMap pixels = this->mDevice->GetPixelMap ();
	glyph.Draw ( *texture, -1.0f, 0.0f, 2.0f / SIZE, &pixels );
	this->mDevice->Flush ();
	EXPECT_EQ ( texture->GetWidth (), 1024u ) << "the page was uploaded";

	VEXOImage frame;
	this->ReadFrame ( frame );
	EXPECT_EQ ( frame.GetColor ( 1, 7 ), 0xFFFFFFFFu );
	EXPECT_EQ ( frame.GetColor ( 4, 13 ), 0xFFFFFFFFu );
	EXPECT_EQ ( frame.GetColor ( 0, 10 ) & 0xFFFFFF, 0u );
	EXPECT_EQ ( frame.GetColor ( 5, 10 ) & 0xFFFFFF, 0u );
	EXPECT_EQ ( frame.GetColor ( 2, 6 ) & 0xFFFFFF, 0u );
	EXPECT_EQ ( frame.GetColor ( 2, 14 ) & 0xFFFFFF, 0u );
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();

	this->ExpectMatchesReference ( frame, REFERENCE );
}
