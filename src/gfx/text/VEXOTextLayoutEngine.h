// VEXOTextLayoutEngine: lays one page of a styled text out into glyph
// sprites grouped in lines, in one pass over its characters: kerning, word
// or character breaking, a page that ends where the frame is full, then
// alignment inside the frame and each line bent along an optional curve.
// Made for one pass and thrown away.
#pragma once

#include "foundation/TQMetaRect.h"

#include <cstdint>

class VEXOGlyph;
class VEXOGlyphSet;
class VEXOTextLayout;
class VEXOTextStyle;
class VEXOTextureBase;

//================================================================//
// VEXOTextSprite
//================================================================//
// One glyph placed with its pen on the baseline of its line.
struct VEXOTextSprite {
	enum {
		HIGHLIGHT	= 0x01,		// mHighlightColor replaces the style's colour
	};
	const VEXOGlyph*	mGlyph;
	VEXOTextStyle*		mStyle;
	VEXOTextureBase*	mTexture;
	uint32_t			mIndex;		// byte index of the character in the text
	float				mX;
	float				mY;
	float				mScale;
	uint32_t			mHighlightColor;
	uint32_t			mFlags;
};

//================================================================//
// VEXOTextLine
//================================================================//
struct VEXOTextLine {
	uint32_t				mStart;		// first sprite
	uint32_t				mSize;		// sprite count
	TQMetaRect < float >	mRect;
	float					mAscent;
};

//================================================================//
// VEXOTextLayoutEngine
//================================================================//
class VEXOTextLayoutEngine {
public:

	//----------------------------------------------------------------//
	// The layout's sprites and lines have been emptied before.
	void			BuildLayout			();
	// False when the text has no style spans: there is nothing to lay out.
	bool			Init				( VEXOTextLayout& layout );

private:

	// A run of sprites with where it starts in the text: a line, or the
	// word in progress.
	struct Run {
		uint32_t				mStartIndex = 0;
		uint32_t				mFirstSprite = 0;
		uint32_t				mCount = 0;
		float					mAscent = 0.0f;
		TQMetaRect < float >	mRect { 0.0f, 0.0f, 0.0f, 0.0f };
	};

	VEXOTextLayout*	mLayout = nullptr;
	uint32_t		mSpanIndex = 0;
	bool			mHasSpan = false;
	VEXOTextStyle*	mStyle = nullptr;
	uint32_t		mIndex = 0;
	uint32_t		mCharIndex = 0;
	const char*		mText = nullptr;
	VEXOGlyphSet*	mGlyphSet = nullptr;
	float			mFontScale = 1.0f;
	float			mFrameWidth = 0.0f;
	float			mFrameHeight = 0.0f;
	Run				mLine;
	Run				mToken;
	float			mPenX = 0.0f;
	float			mPenY = 0.0f;
	const VEXOGlyph* mPrevGlyph = nullptr;

	void			AcceptLine			();
	void			AcceptToken			();
	// Places the glyph at the pen as the token's next sprite.
	void			AddSprite			( const VEXOGlyph& glyph, float scale );
	void			Align				();
	void			EnterSpan			();
	// The height of a line in the current style, 0 without a glyph set.
	float			LineHeight			( float scale ) const;
	uint32_t		NextChar			();
	void			PageFull			();
	float			Scale				() const;
};
