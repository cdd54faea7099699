// A text layout over a font made in memory: at size 10 its lines are 14
// pixels high with the baseline 10 below the top; every printable ASCII
// glyph is 8 wide and advances 10, the space advances 5, and "A" before
// "V" kerns by -2. Markup styles come from named styles the test sets.
#pragma once

#include "gfx/VEXOFont.h"
#include "gfx/VEXOGfxFixture.h"
#include "gfx/VEXOTextLayout.h"
#include "gfx/VEXOTextStyle.h"

#include <string>
#include <vector>

class TextLayoutFixture : public VEXOGfxFixture {
protected:

	static constexpr float LINE_HEIGHT = 14.0f;
	static constexpr float ASCENT = 10.0f;
	static constexpr float ADVANCE = 10.0f;
	static constexpr float WIDTH = 8.0f;
	static constexpr float SPACE = 5.0f;

	VEXOFont*		mFont = nullptr;
	VEXOTextLayout*	mLayout = nullptr;
	VEXOTextStyle*	mStyle = nullptr;

	void SetUp () override {
		VEXOGfxFixture::SetUp ();

		this->mFont = new VEXOFont ();
		this->mFont->Retain ();
		FillGlyphSet ( this->mFont->AffirmGlyphSet ( 10.0f ));

		this->mLayout = new VEXOTextLayout ();
		this->mLayout->Retain ();
		this->mStyle = this->MakeStyle ( 0xFFFFFFFF );
		this->mLayout->SetStyle ( "", this->mStyle );
	}

	void TearDown () override {
		this->mLayout->Release ();
		this->mFont->Release ();
		VEXOGfxFixture::TearDown ();
	}

	static void FillGlyphSet ( VEXOGlyphSet& glyphSet ) {
		glyphSet.mHeight = glyphSet.mSize * 1.4f;
		glyphSet.mAscent = glyphSet.mSize;
		float scale = glyphSet.mSize / 10.0f;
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

	// A style in the test font at size 10, held by the layout once set.
	VEXOTextStyle* MakeStyle ( uint32_t color, float size = 10.0f ) {
		VEXOTextStyle* style = new VEXOTextStyle ();
		style->SetFont ( this->mFont );
		style->SetSize ( size );
		style->SetColor ( color );
		return style;
	}

	void Lay ( const char* text, float width = 1000.0f, float height = 1000.0f ) {
		this->mLayout->SetFrame ( 0.0f, 0.0f, width, height );
		this->mLayout->SetText ( text );
		this->mLayout->Layout ();
	}

	// The characters of each line, from the sprites' byte indices.
	std::vector < std::string > Lines () const {
		std::vector < std::string > lines;
		const std::string& text = this->mLayout->GetString ();
		for ( uint32_t i = 0; i < this->mLayout->GetLineCount (); ++i ) {
			const VEXOTextLine& line = this->mLayout->GetLine ( i );
			std::string chars;
			for ( uint32_t j = 0; j < line.mSize; ++j ) {
				chars += text [ this->mLayout->GetSprite ( line.mStart + j ).mIndex ];
			}
			lines.push_back ( chars );
		}
		return lines;
	}

	// Every sprite's character, in layout order.
	std::string Shown () const {
		std::string chars;
		for ( uint32_t i = 0; i < this->mLayout->GetSpriteCount (); ++i ) {
			chars += this->mLayout->GetString ()[ this->mLayout->GetSprite ( i ).mIndex ];
		}
		return chars;
	}
};
