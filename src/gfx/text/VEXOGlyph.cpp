// VEXOGlyph: kerning lookups and the glyph's serialization table.
#include "gfx/text/VEXOGlyph.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaState.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOPixelMap.h"
#include "gfx/device/VEXOTextureBase.h"

#include <algorithm>

//----------------------------------------------------------------//
void VEXOGlyph::AppendKerning ( const VEXOKernVec* entries, uint32_t count ) {

	if ( !count ) return;
	uint32_t top = this->mKernTable.Size ();
	TQLeanArray < VEXOKernVec > table;
	// The longer table is built aside, so a failed allocation leaves the old kerning whole and
	// drops the new entries without a report.
	if ( !table.TryInit ( top + count )) return;
	for ( uint32_t i = 0; i < top; ++i ) {
		table [ i ] = this->mKernTable [ i ];
	}
	for ( uint32_t i = 0; i < count; ++i ) {
		table [ top + i ] = entries [ i ];
	}
	this->mKernTable = std::move ( table );
}

//----------------------------------------------------------------//
void VEXOGlyph::Draw ( VEXOTextureBase& texture, float x, float y, float scale, const VEXOPixelMap* inkOnly ) const {

	// The cut needs both the caller's consent, given as a pixel map, and a known ink box;
	// otherwise the whole image is drawn.
	bool cut = inkOnly && this->mHasInk;
	// Testing x alone is enough, because SetInk turns a range that is empty on either axis into
	// all zeros.
	if ( cut && ( this->mInk.mXMin >= this->mInk.mXMax )) return;

	// The texture learns its size when the bind first uploads it.
	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device || !device->SetTexture ( &texture )) return;
	float textureWidth = ( float )texture.GetWidth ();
	float textureHeight = ( float )texture.GetHeight ();
	// Both sizes are divisors below.
	if ( !textureWidth || !textureHeight ) return;

	float imageLeft = x + scale * this->mBearingX;
	// The bearing is measured up from the baseline while y grows downward: pen y 100, scale 2 and
	// bearing 8 put the top at 84.
	float imageTop = y - scale * this->mBearingY;

	// Offsets from the image's corner, so that the whole image gives the
	// same bits as it always did. A pixel centre within a texel of the ink
	// reads some of it through linear filtering, so the cut keeps a blank
	// texel around the ink, unless every pixel centre is a texel's centre.
	float xMin = 0.0f;
	float yMin = 0.0f;
	float xMax = this->mWidth;
	float yMax = this->mHeight;
	if ( cut ) {
		xMin = this->mInk.mXMin;
		yMin = this->mInk.mYMin;
		xMax = this->mInk.mXMax;
		yMax = this->mInk.mYMax;
		if ( !inkOnly->LandsTexelOnPixel ( imageLeft, imageTop, scale )) {
			// Ink from 3 to 9 in an image 10 wide becomes 2 to 10; the clamps keep the widened
			// quad inside the glyph's own image.
			xMin = std::max ( 0.0f, xMin - 1.0f );
			yMin = std::max ( 0.0f, yMin - 1.0f );
			xMax = std::min ( this->mWidth, xMax + 1.0f );
			yMax = std::min ( this->mHeight, yMax + 1.0f );
		}
	}
	// Corners and texture coordinates are built from the same offsets, so a cut quad shows each
	// texel where the whole image would.
	float left = imageLeft + scale * xMin;
	float top = imageTop + scale * yMin;
	float right = imageLeft + scale * xMax;
	float bottom = imageTop + scale * yMax;

	float imageU = ( float )this->mSrcX / textureWidth;
	float imageV = ( float )this->mSrcY / textureHeight;
	// With mSrcX 64, xMin 2 and a texture 256 wide this is 0.25 + 0.0078125.
	float uMin = imageU + xMin / textureWidth;
	float vMin = imageV + yMin / textureHeight;
	float uMax = imageU + xMax / textureWidth;
	float vMax = imageV + yMax / textureHeight;

	TQMetaVec2D < float > corners [ 4 ];
	TQMetaVec2D < float > uvs [ 4 ];
	// The corners run bottom left, bottom right, top right, top left, and the uvs must keep that
	// order. Page rows grow downward, so the bottom corners take vMax.
	corners [ 0 ].Init ( left, bottom );
	corners [ 1 ].Init ( right, bottom );
	corners [ 2 ].Init ( right, top );
	corners [ 3 ].Init ( left, top );
	uvs [ 0 ].Init ( uMin, vMax );
	uvs [ 1 ].Init ( uMax, vMax );
	uvs [ 2 ].Init ( uMax, vMin );
	uvs [ 3 ].Init ( uMin, vMin );
	device->WriteQuad ( corners, uvs );
}

//----------------------------------------------------------------//
VEXOKernVec VEXOGlyph::GetKerning ( uint32_t name ) const {

	// A linear search in which the first match wins, so a duplicate appended later has no effect.
	for ( const VEXOKernVec& entry : this->mKernTable ) {
		if ( entry.mName == name ) return entry;
	}
	return VEXOKernVec ();
}

//----------------------------------------------------------------//
template < typename SELF, typename VISIT >
void VEXOGlyph::VisitSavedFields ( SELF& self, VISIT&& visit ) {

	// These keys are the saved format: after a rename, the field is no longer found in tables
	// written before. The ink box and mNext are not saved.
	visit ( "mCode",		self.mCode );
	visit ( "mPageID",		self.mPageID );
	visit ( "mWidth",		self.mWidth );
	visit ( "mHeight",		self.mHeight );
	visit ( "mAdvanceX",	self.mAdvanceX );
	visit ( "mBearingX",	self.mBearingX );
	visit ( "mBearingY",	self.mBearingY );
	visit ( "mSrcX",		self.mSrcX );
	visit ( "mSrcY",		self.mSrcY );
}

//----------------------------------------------------------------//
template < typename ENTRY, typename VISIT >
void VEXOGlyph::VisitSavedKerning ( ENTRY& entry, VISIT&& visit ) {

	visit ( "mName",	entry.mName );
	visit ( "mX",		entry.mX );
	visit ( "mY",		entry.mY );
}

//----------------------------------------------------------------//
void VEXOGlyph::SerializeIn ( VEXOLuaState& state ) {

	VisitSavedFields ( *this, state.FieldReader ( -1 ));
	// Ink found by an earlier render does not describe the loaded glyph, so Draw falls back to its
	// whole image.
	this->mHasInk = false;

	// Without a saved table the present kerning stays. Nothing is popped on this path, only after
	// a successful lookup.
	if ( !state.GetFieldWithType ( -1, "mKernTable", LUA_TTABLE )) return;

	uint32_t count = ( uint32_t )lua_objlen ( state, -1 );
	TQLeanArray < VEXOKernVec > table;
	if ( table.TryInit ( count )) {
		for ( uint32_t i = 0; i < count; ++i ) {
			VEXOKernVec& entry = table [ i ];
			// Lua arrays count from 1, hence the + 1. An element that is not a table is passed
			// over but keeps its slot, so later entries hold their positions.
			if ( state.GetFieldWithType ( -1, ( int )i + 1, LUA_TTABLE )) {
				VisitSavedKerning ( entry, state.FieldReader ( -1 ));
				state.Pop ( 1 );
			}
		}
		this->mKernTable = std::move ( table );
	}
	// Reached after a failed allocation as well, so the glyph's own table is on top again either
	// way.
	state.Pop ( 1 );
}

//----------------------------------------------------------------//
void VEXOGlyph::SerializeOut ( VEXOLuaState& state ) const {

	VisitSavedFields ( *this, state.FieldWriter ( -1 ));

	uint32_t count = this->mKernTable.Size ();
	// An empty list writes no field, which SerializeIn accepts as nothing to read.
	if ( !count ) return;

	lua_createtable ( state, ( int )count, 0 );
	for ( uint32_t i = 0; i < count; ++i ) {
		const VEXOKernVec& entry = this->mKernTable [ i ];
		lua_createtable ( state, 0, 3 );
		VisitSavedKerning ( entry, state.FieldWriter ( -1 ));
		// This pops the entry, leaving the kerning table on top for the next round; the
		// lua_setfield after the loop pops that one in turn.
		lua_rawseti ( state, -2, ( int )i + 1 );
	}
	lua_setfield ( state, -2, "mKernTable" );
}

//----------------------------------------------------------------//
void VEXOGlyph::SetInk ( uint32_t xMin, uint32_t yMin, uint32_t xMax, uint32_t yMax ) {

	this->mHasInk = true;
	// A negative size counts as 0, so the clamps below cannot yield a negative edge.
	float width = std::max ( this->mWidth, 0.0f );
	float height = std::max ( this->mHeight, 0.0f );
	// The render cell is two texels larger than the image, so ink may reach 22 in a glyph 20 wide;
	// it is cut to 20. The glyph's width and height must therefore be set before this call.
	this->mInk.Init (
		std::min (( float )xMin, width ),
		std::min (( float )yMin, height ),
		std::min (( float )xMax, width ),
		std::min (( float )yMax, height )
	);
	// Emptiness on one axis empties both, the form Draw relies on when it tests x alone.
	if (( this->mInk.mXMin >= this->mInk.mXMax ) || ( this->mInk.mYMin >= this->mInk.mYMax )) {
		this->mInk.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
	}
}

//----------------------------------------------------------------//
void VEXOGlyph::SetKerning ( const VEXOKernVec* entries, uint32_t count ) {

	// The old table goes first, so entries must not point into it. A count of 0 just removes the
	// kerning, and a failed allocation also leaves none.
	this->mKernTable.Clear ();
	this->AppendKerning ( entries, count );
}

//----------------------------------------------------------------//
void VEXOGlyph::SetSourceLoc ( uint32_t srcX, uint32_t srcY ) {

	// Only the position changes; the page and the ink box, which is relative to the image's
	// corner, stay as they were.
	this->mSrcX = srcX;
	this->mSrcY = srcY;
}
