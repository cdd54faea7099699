// Laid-out text on a headless OpenGL ES context: a marked-up string in the
// tiny FreeType font, its sprites drawn through the font shader in the
// layout's pixel space (y down), the frame compared with a reference PNG.
#include "gfx/VEXOTextFixtures.h"

#include "foundation/ScratchDir.h"
#include "foundation/TQFileStream.h"
#include "gfx/TrueTypeWriter.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOFreeTypeFontReader.h"
#include "gfx/text/VEXOGlyphCache.h"
#include "gfx/text/VEXOTextLayout.h"
#include "gfx/text/VEXOTextStyle.h"

#include <cstdlib>

namespace {

const char* const REFERENCE = "gfx/fixtures/text_layout.png";

} // namespace

typedef VEXOTextRenderFixture VEXOTextRenderTest;

//----------------------------------------------------------------//
// At 10 pixels the tiny font's "A" is 4 by 7, one pixel right of its pen,
// and advances 6; "V" follows it. Lines are 10 apart with the baseline 8
// below their top; the second starts again at the left edge.
TEST_F ( VEXOTextRenderTest, MarkedUpLinesDrawInTheirColours ) {

	ScratchDir dir;
	std::string path = dir / "tiny.ttf";
	ASSERT_TRUE ( ScratchDir::WriteFile ( path, TrueTypeWriter::File ()));

	VEXOFont* font = new VEXOFont ();
	font->Retain ();
	font->SetCache ( new VEXOGlyphCache ());
	font->SetReader ( new VEXOFreeTypeFontReader ());
	font->SetFilename ( path.c_str ());

	VEXOTextStyle* style = new VEXOTextStyle ();
	style->SetFont ( font );
	style->SetSize ( 10.0f );
	VEXOTextLayout* layout = new VEXOTextLayout ();
	layout->Retain ();
	layout->SetStyle ( "", style );
	// Lines are 10 high: the second one shows its upper rows only.
	layout->SetFrame ( 0.0f, 0.0f, ( float )SIZE, 2.0f * SIZE );
	layout->SetText ( "<c:f00>A</>V\nA" );
	layout->Layout ();
	ASSERT_EQ ( layout->GetSpriteCount (), 3u );
	ASSERT_EQ ( layout->GetLineCount (), 2u );

	// Pixels, y down, to clip space.
	TQMetaMatrix4x4 < float > identity, world;
	identity.Ident ();
	world.Ident ();
	world.m [ 0 ] = 2.0f / SIZE;
	world.m [ 5 ] = -2.0f / SIZE;
	world.m [ 12 ] = -1.0f;
	world.m [ 13 ] = 1.0f;
	this->mDevice->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM, identity );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, identity );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
	ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::FONT_SHADER ));
	this->mDevice->SetBlendMode ( TQGL_SRC_ALPHA, TQGL_ONE_MINUS_SRC_ALPHA );
	this->mDevice->SetPenColor ( 1.0f, 1.0f, 1.0f, 1.0f );
	layout->DrawSprites ( VEXOTextLayout::REVEAL_ALL, true );
	this->mDevice->Flush ();

	VEXOImage frame;
	this->ReadFrame ( frame );
	int baseline = ( int )layout->GetSprite ( 0 ).mY;
	int second = ( int )layout->GetSprite ( 2 ).mY;
	EXPECT_EQ ( second, baseline + 10 );
	// Mid-height of each glyph: the red "A", the white "V" after it, and the
	// white "A" that starts the second line; nothing left of the pen or past "V".
	EXPECT_EQ ( frame.GetColor ( 2, baseline - 3 ), 0xFF0000FFu );
	EXPECT_EQ ( frame.GetColor ( 8, baseline - 3 ), 0xFFFFFFFFu );
	EXPECT_EQ ( frame.GetColor ( 2, second - 3 ), 0xFFFFFFFFu );
	EXPECT_EQ ( frame.GetColor ( 0, baseline - 3 ) & 0xFFFFFF, 0u );
	EXPECT_EQ ( frame.GetColor ( 12, baseline - 3 ) & 0xFFFFFF, 0u );
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();

	this->ExpectMatchesReference ( frame, REFERENCE );
	// The node queue still holds the layout, so its glyph pages go with the
	// context, after the vertex presets: their flush must find none.
	layout->Release ();
	font->Release ();
}
