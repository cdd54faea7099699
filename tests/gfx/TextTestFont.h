// TextTestFont: glyph metrics made in memory for the text tests and the
// layout benchmark. At size 10 lines are 14 pixels high with the baseline 10
// below the top; every printable ASCII glyph is 8 wide and advances 10, the
// space advances 5, and "A" before "V" kerns by -2. Other sizes scale.
#pragma once

#include "gfx/text/VEXOGlyphSet.h"

struct TextTestFont {

	static constexpr float LINE_HEIGHT = 14.0f;
	static constexpr float ASCENT = 10.0f;
	static constexpr float ADVANCE = 10.0f;
	static constexpr float WIDTH = 8.0f;
	static constexpr float SPACE = 5.0f;

	//----------------------------------------------------------------//
	static void Fill ( VEXOGlyphSet& glyphSet ) {
		float scale = glyphSet.mSize / 10.0f;
		glyphSet.mHeight = LINE_HEIGHT * scale;
		glyphSet.mAscent = ASCENT * scale;
		for ( uint32_t code = '!'; code <= '~'; ++code ) {
			VEXOGlyph& glyph = glyphSet.EditGlyph ( code );
			glyph.mWidth = WIDTH * scale;
			glyph.mHeight = LINE_HEIGHT * scale;
			glyph.mAdvanceX = ADVANCE * scale;
		}
		glyphSet.EditGlyph ( ' ' ).mAdvanceX = SPACE * scale;
		VEXOKernVec kern;
		kern.mX = -2.0f * scale;
		kern.mName = 'V';
		glyphSet.EditGlyph ( 'A' ).SetKerning ( &kern, 1 );
	}
};
