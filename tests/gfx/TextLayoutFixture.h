// A text layout over the test font made in memory (TextTestFont), with a
// white default style at size 10; tests add the named styles they need.
#pragma once

#include "gfx/TextTestFont.h"
#include "gfx/VEXOTextFixtures.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOTextLayout.h"
#include "gfx/text/VEXOTextStyle.h"

#include <string>
#include <vector>

class TextLayoutFixture : public VEXOTextFixture {
protected:

	static constexpr float LINE_HEIGHT = TextTestFont::LINE_HEIGHT;
	static constexpr float ASCENT = TextTestFont::ASCENT;
	static constexpr float ADVANCE = TextTestFont::ADVANCE;

	VEXOFont*		mFont = nullptr;
	VEXOTextLayout*	mLayout = nullptr;
	VEXOTextStyle*	mStyle = nullptr;

	void SetUp () override {
		VEXOTextFixture::SetUp ();

		this->mFont = new VEXOFont ();
		this->mFont->Retain ();
		TextTestFont::Fill ( this->mFont->AffirmGlyphSet ( 10.0f ));

		this->mLayout = new VEXOTextLayout ();
		this->mLayout->Retain ();
		this->mStyle = this->MakeStyle ( 0xFFFFFFFF );
		this->mLayout->SetStyle ( "", this->mStyle );
	}

	void TearDown () override {
		this->mLayout->Release ();
		this->mFont->Release ();
		VEXOTextFixture::TearDown ();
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

	// Every sprite's character, in layout order; the fixture's layout by default.
	std::string Shown ( const VEXOTextLayout* layout = nullptr ) const {
		if ( !layout ) layout = this->mLayout;
		std::string chars;
		for ( uint32_t i = 0; i < layout->GetSpriteCount (); ++i ) {
			chars += layout->GetString ()[ layout->GetSprite ( i ).mIndex ];
		}
		return chars;
	}
};
