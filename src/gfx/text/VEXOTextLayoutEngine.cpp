// VEXOTextLayoutEngine: the page pass, line and token acceptance, and
// alignment.
#include "gfx/text/VEXOTextLayoutEngine.h"

#include "foundation/TQUtf8.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOGlyphSet.h"
#include "gfx/text/VEXOTextLayout.h"
#include "gfx/text/VEXOTextStyle.h"
#include "sim/VEXOAnimCurve.h"

#include <cmath>

//----------------------------------------------------------------//
void VEXOTextLayoutEngine::AcceptLine () {

	// Closes the current line and starts the next one. The word in progress is not part of the
	// closed line; a caller that wants it there calls AcceptToken first.
	VEXOTextLayout& layout = *this->mLayout;

	VEXOTextLine line;
	line.mStart = this->mLine.mFirstSprite;
	line.mSize = this->mLine.mCount;
	line.mRect = this->mLine.mRect;
	line.mAscent = this->mLine.mAscent;
	layout.mLines.Push ( line );

	// Rounds the next line's top to the nearest whole unit: from pen 0, a height of 18.4 and a
	// spacing of 2 give 20.4, plus 0.5 is 20.9, floored to 20.
	this->mPenY = floorf ( layout.mLineSpacing + fabsf ( this->mLine.mRect.mYMax - this->mLine.mRect.mYMin ) + this->mPenY + 0.5f );

	this->mLine.mStartIndex = this->mToken.mStartIndex;
	this->mLine.mFirstSprite = this->mToken.mFirstSprite;
	this->mLine.mCount = 0;
	this->mLine.mAscent = 0.0f;
	this->mLine.mRect.Init ( 0.0f, this->mPenY, 0.0f, this->mPenY );
	// No kerning across lines.
	this->mPrevGlyph = nullptr;

	if ( this->mToken.mCount ) {
		// The word in progress moves whole to the start of the new line.
		float shift = this->mToken.mRect.mXMin;
		for ( uint32_t i = 0; i < this->mToken.mCount; ++i ) {
			VEXOTextSprite& sprite = layout.mSprites [ this->mToken.mFirstSprite + i ];
			sprite.mX -= shift;
			sprite.mY = this->mPenY;
		}
		// The pen moves with the word, so the next glyph follows it. A word from x 40 to 70 now
		// spans 0 to 30, and a pen at 72 goes to 32.
		this->mPenX -= shift;
		float height = this->mToken.mRect.mYMax - this->mToken.mRect.mYMin;
		this->mToken.mRect.Init ( 0.0f, this->mPenY, fabsf ( this->mToken.mRect.mXMax - shift ), this->mPenY + height );
	}
	else {
		this->mPenX = 0.0f;
		// Gives the empty token one line's height below the new pen, so the page check in
		// BuildLayout sees at once whether another line fits.
		this->mToken.mRect.Init ( 0.0f, this->mPenY, 0.0f, this->mPenY + this->LineHeight ( this->Scale ()));
	}
}

//----------------------------------------------------------------//
void VEXOTextLayoutEngine::AcceptToken () {

	if ( this->mToken.mCount ) {
		if ( this->mLine.mCount == 0 ) {
			this->mLine.mStartIndex = this->mToken.mStartIndex;
			this->mLine.mFirstSprite = this->mToken.mFirstSprite;
		}
		this->mLine.mRect.Grow ( this->mToken.mRect );
		this->mLine.mCount += this->mToken.mCount;
		this->mLine.mAscent = std::max ( this->mLine.mAscent, this->mToken.mAscent );
	}
	// The rectangle is left as it is: AddSprite starts a new one for the next token, and until
	// then the page check goes by the old one.
	this->mToken.mCount = 0;
	this->mToken.mStartIndex = this->mCharIndex;
	this->mToken.mFirstSprite = this->mLayout->mSprites.GetTop ();
}

//----------------------------------------------------------------//
void VEXOTextLayoutEngine::AddSprite ( const VEXOGlyph& glyph, float scale ) {

	VEXOTextLayout& layout = *this->mLayout;

	// The first glyph fixes the token's height and ascent; later glyphs, even from another span,
	// just extend it to the right.
	if ( this->mToken.mCount == 0 ) {
		this->mToken.mStartIndex = this->mCharIndex;
		this->mToken.mFirstSprite = layout.mSprites.GetTop ();
		this->mToken.mRect.Init ( this->mPenX, this->mPenY, this->mPenX, this->mPenY + this->LineHeight ( scale ));
		this->mToken.mAscent = scale * this->mGlyphSet->mAscent;
	}

	VEXOTextSprite sprite;
	sprite.mGlyph = &glyph;
	sprite.mStyle = this->mStyle;
	sprite.mTexture = this->mStyle->GetFont ()->GetGlyphTexture ( const_cast < VEXOGlyph& >( glyph ));
	sprite.mIndex = this->mCharIndex;
	sprite.mX = this->mPenX;
	sprite.mY = this->mPenY;
	sprite.mScale = scale;
	sprite.mHighlightColor = this->mStyle->GetColor ();
	sprite.mFlags = 0;
	// A failed push returns before the count goes up, so mCount matches what is on the stack.
	if ( !layout.mSprites.Push ( sprite )) return;

	// This is the right edge of the glyph, not its advance: pen 10, scale 2, width 6 and bearing 1
	// give 24.
	this->mToken.mRect.mXMax = this->mPenX + scale * ( glyph.mWidth + glyph.mBearingX );
	this->mToken.mCount++;
}

//----------------------------------------------------------------//
void VEXOTextLayoutEngine::Align () {

	VEXOTextLayout& layout = *this->mLayout;
	const TQMetaRect < float >& frame = layout.mFrame;

	// The top of the line after the last one laid out; a dropped line of a
	// full page takes no room.
	float height = this->mPenY;

	// Until here positions are relative to a frame at 0. For a frame from y 10 to 110 and a height
	// of 40, offsetY is 10 at the top, 70 at the bottom and 40 centred.
	float offsetY = frame.mYMin;
	if ( layout.mVAlign == VEXOTextLayout::RIGHT_JUSTIFY ) {
		offsetY = frame.mYMax - height;
	}
	else if ( layout.mVAlign == VEXOTextLayout::CENTER_JUSTIFY ) {
		offsetY = frame.mYMin + this->mFrameHeight * 0.5f - height * 0.5f;
	}

	uint32_t curveCount = layout.mCurves.Size ();
	for ( uint32_t i = 0; i < layout.mLines.GetTop (); ++i ) {
		VEXOTextLine& line = layout.mLines [ i ];
		float width = fabsf ( line.mRect.mXMax - line.mRect.mXMin );

		float offsetX = frame.mXMin;
		if ( layout.mHAlign == VEXOTextLayout::RIGHT_JUSTIFY ) {
			offsetX = frame.mXMax - width;
		}
		else if ( layout.mHAlign == VEXOTextLayout::CENTER_JUSTIFY ) {
			offsetX = frame.mXMin + this->mFrameWidth * 0.5f - width * 0.5f;
		}
		line.mRect.mXMin += offsetX;
		line.mRect.mXMax += offsetX;
		line.mRect.mYMin += offsetY;
		line.mRect.mYMax += offsetY;

		const VEXOAnimCurve* curve = curveCount ? layout.mCurves [ i % curveCount ] : nullptr;
		// Sprite y has held the top of the line; adding the line's ascent puts sprites of
		// different styles on one baseline.
		float baseline = offsetY + line.mAscent;
		for ( uint32_t j = 0; j < line.mSize; ++j ) {
			VEXOTextSprite& sprite = layout.mSprites [ line.mStart + j ];
			sprite.mX += offsetX;
			sprite.mY += baseline;
			if ( curve ) {
				// The curve is sampled by the sprite's place across the frame: x 50 in a frame
				// from 0 to 200 gives 0.25. A frame of width 0 uses 0 instead of dividing.
				float t = this->mFrameWidth > 0.0f ? ( sprite.mX - frame.mXMin ) / this->mFrameWidth : 0.0f;
				sprite.mY += curve->GetValue ( t );
			}
		}
	}
}

//----------------------------------------------------------------//
void VEXOTextLayoutEngine::BuildLayout () {

	VEXOTextLayout& layout = *this->mLayout;
	bool breakChars = layout.mWordBreak == VEXOTextLayout::WORD_BREAK_CHAR;

	for ( ;; ) {
		uint32_t code = this->NextChar ();
		// Read after NextChar, which may enter a span with another style and so change the scale.
		float scale = this->Scale ();

		if ( VEXOFont::IsControl ( code )) {
			if ( code == 0 ) {
				this->AcceptToken ();
				this->AcceptLine ();
				layout.mMore = false;
				break;
			}
			if ( code == '\n' ) {
				this->AcceptToken ();
				// An empty line still takes a line's height.
				if ( this->mLine.mRect.mYMax == this->mLine.mRect.mYMin ) {
					this->mLine.mRect.mYMax += this->LineHeight ( scale );
				}
				this->AcceptLine ();
			}
		}
		else {
			if ( !this->mGlyphSet ) continue;
			const VEXOGlyph* found = this->mGlyphSet->GetGlyph ( code );
			// Such a character takes no room, and mPrevGlyph stays, so the glyphs on either side
			// of it are kerned as neighbours.
			if ( !found || ( found->mCode == VEXOGlyph::NONE )) continue;
			const VEXOGlyph& glyph = *found;

			if ( this->mPrevGlyph ) {
				this->mPenX += scale * this->mPrevGlyph->GetKerning ( code ).mX;
			}
			this->mPrevGlyph = &glyph;

			if ( VEXOFont::IsWhitespace ( code )) {
				// White space ends the word and gets no sprite but still moves the pen below. It
				// does not wrap by itself; a following glyph that no longer fits does.
				this->AcceptToken ();
			}
			else {
				float right = this->mPenX + scale * ( glyph.mWidth + glyph.mBearingX );
				if ( right <= this->mFrameWidth ) {
					this->AddSprite ( glyph, scale );
				}
				else if ( this->mLine.mCount ) {
					// The word moves to the next line with this glyph.
					this->AddSprite ( glyph, scale );
					// The glyph is added before the line is accepted, so that AcceptLine shifts it
					// together with the rest of its word.
					this->AcceptLine ();
				}
				else if ( this->mToken.mCount ) {
					// A word wider than the frame breaks here, and the glyph
					// starts the next line.
					this->AcceptToken ();
					this->AcceptLine ();
					this->AddSprite ( glyph, scale );
				}
				else {
					// Wider than the frame on its own: it keeps a line of its own.
					this->AddSprite ( glyph, scale );
				}
				if ( breakChars ) {
					// The glyph becomes a token of its own, so a full line breaks before the glyph
					// that does not fit instead of before its word.
					this->AcceptToken ();
				}
			}
			this->mPenX += scale * glyph.mAdvanceX;
		}

		if ( this->mToken.mRect.mYMax > this->mFrameHeight ) {
			// mMore keeps the true that Init gave it, which tells that another page follows.
			this->PageFull ();
			break;
		}
	}
	this->Align ();
}

//----------------------------------------------------------------//
void VEXOTextLayoutEngine::EnterSpan () {

	const VEXOTextStyleSpan& span = this->mLayout->mSpans [ this->mSpanIndex ];
	// Bytes between spans are markup.
	if ( this->mIndex < span.mBase ) {
		this->mIndex = span.mBase;
	}
	this->mStyle = span.mStyle;
	VEXOFont* font = this->mStyle ? this->mStyle->GetFont () : nullptr;
	this->mGlyphSet = font ? font->GetGlyphSet ( this->mStyle->GetSize ()) : nullptr;
	float size = this->mStyle ? this->mStyle->GetSize () : 0.0f;
	// Scales from the size of the set found to the size asked for: a style size of 24 with a set
	// of 16 gives 1.5.
	this->mFontScale = ( this->mGlyphSet && size > 0.0f && this->mGlyphSet->mSize > 0.0f ) ? size / this->mGlyphSet->mSize : 1.0f;
}

//----------------------------------------------------------------//
bool VEXOTextLayoutEngine::Init ( VEXOTextLayout& layout ) {

	// NextChar reads the first span without a check, so at least one must exist.
	if ( layout.mSpans.IsEmpty ()) return false;

	this->mLayout = &layout;
	this->mText = layout.mString.c_str ();
	this->mIndex = layout.mCurrentPageStart;
	this->mCharIndex = layout.mCurrentPageStart;
	this->mLine = Run ();
	this->mToken = Run ();
	this->mLine.mStartIndex = layout.mCurrentPageStart;
	this->mToken.mStartIndex = layout.mCurrentPageStart;
	this->mFrameWidth = fabsf ( layout.mFrame.mXMax - layout.mFrame.mXMin );
	this->mFrameHeight = fabsf ( layout.mFrame.mYMax - layout.mFrame.mYMin );
	layout.mMore = true;
	return true;
}

//----------------------------------------------------------------//
float VEXOTextLayoutEngine::LineHeight ( float scale ) const {
	return this->mGlyphSet ? scale * this->mGlyphSet->mHeight : 0.0f;
}

//----------------------------------------------------------------//
uint32_t VEXOTextLayoutEngine::NextChar () {

	const TQLeanStack < VEXOTextStyleSpan, 64 >& spans = this->mLayout->mSpans;

	bool entered = false;
	if ( !this->mHasSpan ) {
		this->mHasSpan = true;
		this->mSpanIndex = 0;
		entered = true;
	}
	// Passes spans that end at or before the index, which is how a later page finds its style:
	// from byte 50 with spans 0 to 20 and 23 to 60, the second is entered and reading starts at
	// 50.
	while ( this->mIndex >= spans [ this->mSpanIndex ].mTop ) {
		if ( ++this->mSpanIndex >= spans.GetTop ()) {
			this->mSpanIndex = spans.GetTop () - 1;
			this->mCharIndex = this->mIndex;
			return 0;
		}
		entered = true;
	}
	if ( entered ) {
		this->EnterSpan ();
	}
	this->mCharIndex = this->mIndex;
	return UTF8NextChar ( this->mText, this->mIndex );
}

//----------------------------------------------------------------//
void VEXOTextLayoutEngine::PageFull () {

	VEXOTextLayout& layout = *this->mLayout;

	// The unfinished line is dropped; the stack keeps its storage.
	while ( layout.mSprites.GetTop () > this->mLine.mFirstSprite ) {
		layout.mSprites.Pop ();
	}
	// The next page starts with the line that did not fit: at its first accepted word, else at the
	// word in progress, else at the next unread byte, as after a line break that filled the page.
	if ( this->mLine.mCount ) {
		layout.mNextPageStart = this->mLine.mStartIndex;
	}
	else if ( this->mToken.mCount ) {
		layout.mNextPageStart = this->mToken.mStartIndex;
	}
	else {
		layout.mNextPageStart = this->mIndex;
	}
}

//----------------------------------------------------------------//
float VEXOTextLayoutEngine::Scale () const {
	return this->mLayout->mGlyphScale * ( this->mStyle ? this->mStyle->GetScale () : 1.0f ) * this->mFontScale;
}
