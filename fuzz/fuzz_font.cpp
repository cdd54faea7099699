// Fuzzes the font decoders: BMFont text descriptions, and font files read by
// the FreeType reader from memory. A description leaves every glyph on at
// most one list with finite kerning; a font file either fails to open, or
// gives finite metrics and renders its glyphs into a dynamic cache's pages.
//
// Input: a kind byte (bit 0: 0 a BMFont description, 1 a font file), a size
// byte (pixels, for font files), then the data.
#include "FuzzCheck.h"

#include "core/VXHCore.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOFreeTypeFontReader.h"
#include "gfx/text/VEXOGlyphCache.h"

#include <cmath>
#include <cstdint>
#include <set>

namespace {

// Characters each font file is asked for: Latin, an accent, a CJK ideograph
// and the code points either side of the basic plane.
const uint32_t CODES [] = { 'A', 'V', 'g', ' ', 0xE9, 0x4E00, 0xFFFF, 0x10000 };

//----------------------------------------------------------------//
void CheckList ( VEXOGlyphSet& glyphSet, VEXOGlyph* list, std::set < VEXOGlyph* >& seen ) {

	for ( VEXOGlyph* glyph = list; glyph; glyph = glyph->mNext ) {
		FUZZ_CHECK ( seen.insert ( glyph ).second );
		FUZZ_CHECK ( seen.size () <= glyphSet.mGlyphMap.size ());
		auto found = glyphSet.mGlyphMap.find ( glyph->mCode );
		FUZZ_CHECK (( found != glyphSet.mGlyphMap.end ()) && ( &found->second == glyph ));
		for ( const VEXOKernVec& kern : glyph->mKernTable ) {
			FUZZ_CHECK ( kern.mName != 0 );
			FUZZ_CHECK ( std::isfinite ( kern.mX ) && ( kern.mX != 0.0f ));
		}
	}
}

//----------------------------------------------------------------//
void FuzzBMFont ( const uint8_t* data, size_t size ) {

	VEXOFont font;
	// A folder that does not exist: page files are looked for and not found.
	font.LoadFromBMFontText (( const char* )data, size, "/nonexistent-vexo-fuzz/", {}, "fuzz.fnt" );
	FUZZ_CHECK ( font.GetReader () == nullptr );

	for ( float pixels : { 0.0f, 1.0f, 16.0f, 1e30f }) {
		VEXOGlyphSet* glyphSet = font.GetGlyphSet ( pixels );
		if ( !glyphSet ) continue;
		FUZZ_CHECK ( glyphSet->mSize > 0.0f );
		std::set < VEXOGlyph* > seen;
		CheckList ( *glyphSet, glyphSet->mPending, seen );
		CheckList ( *glyphSet, glyphSet->mLoaded, seen );
	}
}

//----------------------------------------------------------------//
void FuzzFontFile ( const uint8_t* data, size_t size, float pixels ) {

	VEXOFreeTypeFontReader reader;
	if ( !reader.OpenFace ( data, size, "fuzz.ttf" )) {
		FUZZ_CHECK ( !reader.HasFace ());
		return;
	}

	// Outlines are drawn into the pages of a dynamic cache.
	VEXOFont font;
	font.SetCache ( new VEXOGlyphCache ());
	VEXOGlyphSet glyphSet;
	reader.SetFaceSize ( pixels );
	reader.GetFaceMetrics ( glyphSet );
	FUZZ_CHECK ( std::isfinite ( glyphSet.mHeight ) && std::isfinite ( glyphSet.mAscent ));
	reader.HasKerning ();

	VEXOGlyph glyphs [ sizeof ( CODES ) / sizeof ( CODES [ 0 ])];
	for ( size_t i = 0; i < sizeof ( CODES ) / sizeof ( CODES [ 0 ]); ++i ) {
		glyphs [ i ].mCode = CODES [ i ];
		reader.RenderGlyph ( font, glyphs [ i ]);
		FUZZ_CHECK ( glyphs [ i ].mCode == CODES [ i ]);
		FUZZ_CHECK ( std::isfinite ( glyphs [ i ].mWidth ) && std::isfinite ( glyphs [ i ].mAdvanceX ));
		VEXOImage* page = font.GetCache ()->GetGlyphImage ( glyphs [ i ]);
		if ( page ) {
			FUZZ_CHECK ( glyphs [ i ].mSrcX + glyphs [ i ].mWidth <= page->GetWidth ());
		}
	}
	VEXOKernVec kern;
	for ( VEXOGlyph& next : glyphs ) {
		if ( reader.GetKernVec ( glyphs [ 0 ], next, kern )) {
			FUZZ_CHECK ( kern.mName == next.mCode );
		}
	}
	reader.CloseFontFile ();
	FUZZ_CHECK ( !reader.HasFace ());
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	static int context = VXHContextCreate ();
	( void )context;

	if ( size < 2 || size > ( 1 << 22 )) return 0;
	if ( data [ 0 ] & 1 ) {
		FuzzFontFile ( data + 2, size - 2, ( float )( data [ 1 ] % 128 + 1 ));
	}
	else {
		FuzzBMFont ( data + 2, size - 2 );
	}
	return 0;
}
