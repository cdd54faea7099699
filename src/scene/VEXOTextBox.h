// VEXOTextBox: a prop that shows styled text inside a rectangle, page by
// page, and an action that reveals it character by character. Ranges of
// the text can be drawn in highlight colours, each line can follow a curve,
// and the text can be mirrored in y for worlds whose y grows upward.
// Saved: the prop's own fields; not the string or the styles.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "gfx/text/VEXOTextLayout.h"
#include "scene/VEXOProp.h"
#include "sim/VEXOAction.h"

#include <list>

class VEXOTextBox : public VEXOProp, public VEXOAction, public VEXOTextLayout {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOTextBox			();
					~VEXOTextBox		() override;

	// The union of the visible glyphs of the bytes [start, start + size) on
	// the current page; false when there are none.
	bool			GetStringBounds		( uint32_t start, uint32_t size, TQMetaRect < float >& bounds );
	uint32_t		GetReveal			() const { return this->mReveal; }
	// Removes highlighting from the bytes [base, top).
	void			ClearHighlight		( uint32_t base, uint32_t top );
	void			ClearHighlights		();
	// Lays out when out of date, then colours the highlighted sprites.
	void			LayoutText			();
	void			NextPage			( bool reveal );
	void			RevealAll			() { this->mReveal = REVEAL_ALL; }
	void			SetHighlight		( uint32_t base, uint32_t top, uint32_t color );
	// A new text, all of it revealed, without highlights.
	void			SetString			( const char* text );
	void			SetYFlip			( bool yFlip ) { this->mYFlip = yFlip; this->ScheduleUpdate (); }

	// Prop and action
	void			Draw				( VEXODrawContext& context, int subPrimID ) override;
	// The prop's debug lines, then the frame, the lines' baselines and the
	// lines' rects, each in its own debug-line style.
	void			DrawDebug			( VEXODrawContext& context, int subPrimID ) override;
	uint32_t		GetPropBounds		( TQBox& bounds ) override;
	bool			IsDone				() override;

protected:

	void			OnNodeUpdate		() override;
	void			OnUpdate			( float step ) override;

private:

	struct Highlight {
		uint32_t	mBase;
		uint32_t	mTop;		// exclusive
		uint32_t	mColor;
	};

	float						mSpool;
	float						mSpeed;
	uint32_t					mReveal;
	bool						mYFlip;
	// Sorted by base, without overlaps once compacted.
	std::list < Highlight >		mHighlights;

	void			ApplyHighlights		();
	void			CompactHighlights	();
};
