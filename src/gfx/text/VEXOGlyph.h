// VEXOGlyph: one character of a glyph set: its metrics, where its pixels sit
// in a glyph cache page, and its kerning against the glyphs that follow it.
#pragma once

#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaRect.h"

#include <cstdint>

class VEXOLuaState;
class VEXOPixelMap;
class VEXOTextureBase;

//================================================================//
// VEXOKernVec
//================================================================//
// The pen offset, in pixels, between a glyph and the glyph named by mName.
struct VEXOKernVec {
	float			mX = 0.0f;
	float			mY = 0.0f;
	uint32_t		mName = 0xFFFFFFFF;
};

//================================================================//
// VEXOGlyph
//================================================================//
class VEXOGlyph {
public:

	static constexpr uint32_t NONE = 0xFFFFFFFF;

	uint32_t		mCode = NONE;
	uint32_t		mPageID = NONE;		// NONE until the glyph is rendered into a cache
	float			mWidth = 0.0f;
	float			mHeight = 0.0f;
	float			mAdvanceX = 0.0f;
	float			mBearingX = 0.0f;	// pen to the image's left edge
	float			mBearingY = 0.0f;	// baseline up to the image's top edge
	uint32_t		mSrcX = 0;
	uint32_t		mSrcY = 0;
	// The image's inked texels, from its top left. Only a reader that
	// rendered the glyph knows them; until then, and after anything else
	// sets the glyph's pixels, the whole image is drawn.
	bool			mHasInk = false;
	TQMetaRect < float > mInk { 0.0f, 0.0f, 0.0f, 0.0f };
	TQLeanArray < VEXOKernVec > mKernTable;
	VEXOGlyph*		mNext = nullptr;	// the glyph set's pending or loaded list

	//----------------------------------------------------------------//
	// One quad of the glyph's image with its pen at (x, y), y growing
	// downward; the caller has set the device's vertex preset and primitive.
	// Given inkOnly, the device's pixel map now (for a blend and shader
	// under which a texel of alpha 0 leaves the frame as it was), the quad
	// covers only the ink's part of the image, the same pixels for far
	// fewer fragments; nothing for a glyph known to have no ink.
	void			Draw				( VEXOTextureBase& texture, float x, float y, float scale, const VEXOPixelMap* inkOnly ) const;
	// A zero entry named NONE when the table has none for the code point.
	VEXOKernVec		GetKerning			( uint32_t name ) const;
	// Appends the entries in one allocation.
	void			AppendKerning		( const VEXOKernVec* entries, uint32_t count );
	// The texels [xMin, xMax) by [yMin, yMax) of the image hold its ink; an
	// empty range, none.
	void			SetInk				( uint32_t xMin, uint32_t yMin, uint32_t xMax, uint32_t yMax );
	void			SetKerning			( const VEXOKernVec* entries, uint32_t count );
	void			SetSourceLoc		( uint32_t srcX, uint32_t srcY );

	// Read from or written to the table at the top of the stack.
	void			SerializeIn			( VEXOLuaState& state );
	void			SerializeOut		( VEXOLuaState& state ) const;

private:
	// Calls visit ( key, field ) for each saved number field, in the order
	// they are written: the one list that reading and writing both walk.
	// SELF is the class, const or not.
	template < typename SELF, typename VISIT >
	static void		VisitSavedFields	( SELF& self, VISIT&& visit );
	// The same for a kerning entry's fields.
	template < typename ENTRY, typename VISIT >
	static void		VisitSavedKerning	( ENTRY& entry, VISIT&& visit );
};
