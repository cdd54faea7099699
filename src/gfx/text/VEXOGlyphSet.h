// VEXOGlyphSet: the glyphs of one font at one pixel size, with the size's
// line metrics. Each glyph is either pending (asked for, not yet rendered)
// or loaded, and sits on that list.
#pragma once

#include "gfx/text/VEXOGlyph.h"

#include <map>

class VEXOGlyphSet {
public:

	float			mSize = 0.0f;		// pixels
	float			mHeight = 0.0f;		// line height
	float			mAscent = 0.0f;		// top of a line to the baseline
	// By value: a glyph's address stays put while the map grows.
	std::map < uint32_t, VEXOGlyph > mGlyphMap;
	VEXOGlyph*		mPending = nullptr;
	VEXOGlyph*		mLoaded = nullptr;

	//----------------------------------------------------------------//
	// The glyph of the code point; a new one is queued as pending.
	VEXOGlyph&		AffirmGlyph			( uint32_t code );
	// The same, but a new glyph counts as loaded (a ready-made font's).
	VEXOGlyph&		EditGlyph			( uint32_t code );
	// Null for a code point the set does not have: a lookup adds nothing,
	// so a later AffirmGlyph still queues the glyph.
	const VEXOGlyph* GetGlyph			( uint32_t code ) const;
	// Moves every pending glyph, from the head, to the front of the loaded
	// list and hands it to the visitor.
	template < typename VISITOR >
	void			LoadPending			( VISITOR visit );

	// Read from or written to the table at the top of the stack.
	void			SerializeIn			( VEXOLuaState& state );
	void			SerializeOut		( VEXOLuaState& state ) const;

private:
	VEXOGlyph&		Affirm				( uint32_t code, VEXOGlyph*& list );
	// Calls visit ( key, field ) for each saved number field, in the order
	// they are written: the one list that reading and writing both walk.
	// SELF is the class, const or not.
	template < typename SELF, typename VISIT >
	static void		VisitSavedFields	( SELF& self, VISIT&& visit );
};

//----------------------------------------------------------------//
template < typename VISITOR >
void VEXOGlyphSet::LoadPending ( VISITOR visit ) {

	while ( VEXOGlyph* glyph = this->mPending ) {
		this->mPending = glyph->mNext;
		glyph->mNext = this->mLoaded;
		this->mLoaded = glyph;
		visit ( *glyph );
	}
}
