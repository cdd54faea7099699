// VEXOTextLayout: a styled text and what it lays out into: the UTF-8 string,
// the default and named styles, the styles colour markup makes, the style
// spans the markup scanner finds, and the sprites and lines of the current
// page. It sits below the scene so that the scanner, the layout engine and
// sprite drawing need no prop; the text box is one. A node, linked to every
// style it holds, so that a style's change of font or size reaches it.
#pragma once

#include "foundation/STLString.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQLeanStack.h"
#include "foundation/TQMetaRect.h"
#include "gfx/text/VEXOTextLayoutEngine.h"
#include "gfx/text/VEXOTextStyle.h"
#include "sim/VEXONode.h"

#include <map>
#include <vector>

class VEXOAnimCurve;

class VEXOTextLayout : public virtual VEXONode {
public:

	enum {
		LEFT_JUSTIFY,
		CENTER_JUSTIFY,
		RIGHT_JUSTIFY,
	};

	enum {
		WORD_BREAK_NONE,
		WORD_BREAK_CHAR,
	};

	static constexpr uint32_t REVEAL_ALL = 0xFFFFFFFF;

	//----------------------------------------------------------------//
					VEXOTextLayout		();
					~VEXOTextLayout		() override;

	// For colour markup: a new style made from the base, held until the
	// styles are reset.
	VEXOTextStyle*	AddMarkupStyle		( const VEXOTextStyle& base );
	void			AddSpan				( uint32_t base, uint32_t top, VEXOTextStyle* style );
	// Queues every code point of every span in its style, then renders them.
	void			AffirmGlyphs		();
	// Releases every curve; the reserved entries stay, empty.
	void			ClearCurves			();
	// Draws the sprites below the reveal; the device's pen colour on entry is
	// the colour each sprite's own is multiplied with. The caller has set the
	// shader, blend and transforms, and says whether under them a texel of
	// alpha 0 leaves the frame as it was (inkOnly: glyphs then draw only
	// their ink).
	void			DrawSprites			( uint32_t reveal, bool inkOnly ) const;
	VEXOAnimCurve*	GetCurve			( uint32_t index ) const;
	uint32_t		GetCurveCount		() const { return this->mCurves.Size (); }
	const TQMetaRect < float >& GetFrame () const { return this->mFrame; }
	const VEXOTextLine& GetLine			( uint32_t index ) const { return this->mLines [ index ]; }
	uint32_t		GetLineCount		() const { return this->mLines.GetTop (); }
	uint32_t		GetNextPageStart	() const { return this->mNextPageStart; }
	const VEXOTextSprite& GetSprite		( uint32_t index ) const { return this->mSprites [ index ]; }
	uint32_t		GetSpriteCount		() const { return this->mSprites.GetTop (); }
	const STLString& GetString			() const { return this->mString; }
	// The style of the name, else the default style; null when neither.
	VEXOTextStyle*	GetStyle			( const STLString& name ) const;
	VEXOTextStyle*	GetStyle			() const;
	// Marks the layout out of date and schedules the node update.
	void			Invalidate			();
	bool			IsMore				() const { return this->mMore; }
	// Lays the current page out when it is out of date.
	void			Layout				();
	// Retakes the snapshot of every style whose font or size changed; when
	// any did, the layout is out of date and the glyphs are affirmed.
	bool			RefreshStyles		();
	// False, with the curves left as they were, when the storage cannot be had.
	bool			ReserveCurves		( uint32_t count );
	// Releases the markup styles and empties the spans, so that the next
	// layout scans the markup again.
	void			ResetStyles			();
	void			SetAlignment		( uint32_t horizontal, uint32_t vertical );
	// False when the index is outside the reserved curves.
	bool			SetCurve			( uint32_t index, VEXOAnimCurve* curve );
	void			SetFrame			( float xMin, float yMin, float xMax, float yMax );
	void			SetGlyphScale		( float scale ) { this->mGlyphScale = scale; }
	// Never negative.
	void			SetLineSpacing		( float spacing );
	void			SetPageStart		( uint32_t start ) { this->mCurrentPageStart = start; this->Invalidate (); }
	// Null removes the name; "" is the default style.
	void			SetStyle			( const STLString& name, VEXOTextStyle* style );
	// The string starts over on its first page with its markup unscanned.
	void			SetText				( const char* text );
	void			SetWordBreak		( uint32_t mode ) { this->mWordBreak = mode; }

protected:

	// The styles' changes of font or size first, then the page.
	void			OnNodeUpdate		() override;

	friend class VEXOTextLayoutEngine;
	friend class VEXOTextMarkupScanner;

	float							mLineSpacing;
	TQMetaRect < float >			mFrame;
	STLString						mString;
	uint32_t						mHAlign;
	uint32_t						mVAlign;
	float							mGlyphScale;
	uint32_t						mCurrentPageStart;
	uint32_t						mNextPageStart;
	bool							mLayoutOutOfDate;
	TQLeanArray < VEXOAnimCurve* >	mCurves;
	std::map < STLString, VEXOTextStyleRef > mStyles;
	TQLeanStack < VEXOTextStyleRef, 8 >		mMarkupStyles;
	TQLeanStack < VEXOTextStyleSpan, 64 >	mSpans;
	TQLeanStack < VEXOTextSprite, 64 >		mSprites;
	TQLeanStack < VEXOTextLine, 8 >			mLines;
	bool							mMore;
	uint32_t						mWordBreak;

private:

	// Holds the fonts (which own the glyphs) and the page textures the
	// sprites draw with, and lets go of the last layout's: a script may
	// replace a style's font or a font's cache and collect the old one
	// before the text is laid out again, and the sprites still name them.
	void			HoldDrawingObjects	();
	static void		ReleaseAll			( std::vector < VEXOObject* >& objects );
	void			ReleaseStyle		( VEXOTextStyle* style );
	void			RetainStyle			( VEXOTextStyle* style );

	std::vector < VEXOObject* >		mDrawingObjects;
};
