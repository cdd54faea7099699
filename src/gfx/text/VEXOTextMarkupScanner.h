// VEXOTextMarkupScanner: turns a text's inline markup into style spans.
// "<name>" opens the named style, "</...>" or "<>" closes the innermost one,
// "<c:hex>" opens a copy of the current style in a colour of 1 to 8
// hexadecimal digits, and "<<" shows one "<". Markup that does not parse is
// shown as it stands. Every glyph the text uses is queued in its style's
// font on the way and rendered at the end.
#pragma once

#include "foundation/TQLeanStack.h"

#include <cstdint>

class VEXOTextLayout;
class VEXOTextStyle;

class VEXOTextMarkupScanner {
public:

	static const uint32_t MAX_COLOR_DIGITS = 8;

	//----------------------------------------------------------------//
	// The packed RGBA colour of the digits (each 0-15); counts of 0, 5 or
	// more than 8 give opaque white.
	static uint32_t	ColorFromDigits		( const uint8_t* digits, uint32_t count );
	void			Run					( VEXOTextLayout& layout );

private:

	VEXOTextLayout*	mLayout = nullptr;
	const char*		mText = nullptr;
	uint32_t		mIndex = 0;
	uint32_t		mCharIndex = 0;
	uint32_t		mSpanBase = 0;
	uint32_t		mSpanTop = 0;
	TQLeanStack < VEXOTextStyle*, 8 > mStyleStack;
	TQLeanStack < VEXOTextStyle*, 8 > mUsedStyles;
	VEXOTextStyle*	mCurrentStyle = nullptr;

	void			FinishSpan			();
	uint32_t		GetChar				();
	bool			ParseClosingTag		();
	bool			ParseColorTag		();
	// At a "<": true when markup was read and applied; otherwise the index
	// is back at the "<".
	bool			ParseMarkup			();
	bool			ParseStyleName		( uint32_t nameStart );
	void			PushStyle			( VEXOTextStyle* style );
	// Reads the character as text in the current style.
	void			ReadText			();
};
