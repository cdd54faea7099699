// VEXOTextBox: highlights, paging, spooling, drawing in the prop's state and
// the Lua handlers. Byte indices from scripts start at 1.
#include "scene/VEXOTextBox.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQColor.h"
#include "gfx/deck/VEXODebugLines.h"
#include "gfx/deck/VEXODraw.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOGlyph.h"
#include "gfx/text/VEXOGlyphSet.h"
#include "scene/VEXOLayer.h"
#include "sim/VEXOAnimCurve.h"

#include <lauxlib.h>

#include <algorithm>
#include <cmath>

namespace {

//----------------------------------------------------------------//
// The 0-based byte index of a script's 1-based one.
uint32_t ByteIndex ( VEXOLuaState& state, int idx ) {
	int index = state.GetValue < int >( idx, 1 );
	// Index 1 gives 0 and 5 gives 4; a missing index, 0 and negative ones all mean the first byte.
	return index > 1 ? ( uint32_t )( index - 1 ) : 0;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOTextBox, VEXOProp, VEXOAction, VEXOTextLayout ) {

	//----------------------------------------------------------------//
	// textBox:clearHighlights ()
	static int _clearHighlights ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "U" )

		self->ClearHighlights ();
		// ApplyHighlights only adds colours and flags to sprites and never takes them off, so
		// emptying the list is not enough: a new layout is asked for.
		self->Invalidate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// textBox:getAlignment ()
	static int _getAlignment ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "U" )
		return state.Push ( self->mHAlign, self->mVAlign );
	}

	//----------------------------------------------------------------//
	// textBox:getRect ()
	static int _getRect ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "U" )

		const TQMetaRect < float >& frame = self->mFrame;
		// The edges are sorted on the way out, so a frame set as 10, 20, 0, 0 reads back as 0, 0,
		// 10, 20.
		return state.Push (
			std::min ( frame.mXMin, frame.mXMax ), std::min ( frame.mYMin, frame.mYMax ),
			std::max ( frame.mXMin, frame.mXMax ), std::max ( frame.mYMin, frame.mYMax )
		);
	}

	//----------------------------------------------------------------//
	// textBox:getStringBounds ( [ index [, size ]] )
	static int _getStringBounds ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "Unn" )

		TQMetaRect < float > bounds;
		// Without a size the default of 0 makes GetStringBounds refuse, and the script gets no
		// values, as it does when no glyph with a width lies in the range.
		if ( !self->GetStringBounds ( ByteIndex ( state, 2 ), state.GetValue < uint32_t >( 3, 0 ), bounds )) return 0;
		return state.Push ( bounds.mXMin, bounds.mYMin, bounds.mXMax, bounds.mYMax );
	}

	//----------------------------------------------------------------//
	// textBox:getStyle ( [ name ] )
	static int _getStyle ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "Us" )

		VEXOTextStyle* style = state.IsType ( 2, LUA_TSTRING ) ? self->GetStyle ( state.GetValue < STLString >( 2, "" )) : self->VEXOTextLayout::GetStyle ();
		if ( !style ) return 0;
		state.Push ( style );
		return 1;
	}

	//----------------------------------------------------------------//
	// textBox:setCurve ( [ index, curve ] )
	static int _setCurve ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "Unu" )

		if ( state.GetTop () < 2 ) {
			self->ClearCurves ();
		}
		else {
			VEXOAnimCurve* curve;
			// A curve that cannot be read leaves both the curves and the layout as they were.
			if ( !VEXOLuaBinder::ReadObject ( state, 3, curve )) return 0;
			self->SetCurve ( ByteIndex ( state, 2 ), curve );
		}
		self->Invalidate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// textBox:setHighlight ( index, size [, r, g, b [, a ]] )
	static int _setHighlight ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "UNNnnnn" )

		uint32_t size = state.GetValue < uint32_t >( 3, 0 );
		if ( size == 0 ) return 0;
		uint32_t base = ByteIndex ( state, 2 );
		// The size is cut so that the sum cannot wrap: index 11 with size 0xFFFFFFFF gives base 10
		// and top 0xFFFFFFFF, where a plain sum would give 9, below the base.
		uint32_t top = base + std::min ( size, UINT32_MAX - base );

		// A fourth argument chooses colouring over clearing. Channels left out read as 1, so
		// passing only a red of 0 gives cyan at full alpha.
		if ( state.GetTop () >= 4 ) {
			uint32_t color = TQColor::PackRGBA (
				state.GetValue < float >( 4, 1.0f ),
				state.GetValue < float >( 5, 1.0f ),
				state.GetValue < float >( 6, 1.0f ),
				state.GetValue < float >( 7, 1.0f )
			);
			self->SetHighlight ( base, top, color );
		}
		else {
			self->ClearHighlight ( base, top );
			self->CompactHighlights ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// textBox:setReveal ( [ count ] )
	static int _setReveal ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "Un" )

		self->mReveal = state.GetValue < uint32_t >( 2, self->mReveal );
		// The spool follows the count, so an update that comes later goes on from here and does
		// not jump back to the old position.
		self->mSpool = ( float )self->mReveal;
		return 0;
	}

	//----------------------------------------------------------------//
	// textBox:setSpeed ( [ speed ] )
	static int _setSpeed ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "Un" )

		// A non-finite speed would leave the spool at infinity or NaN for good.
		float speed = state.GetValue < float >( 2, self->mSpeed );
		if ( std::isfinite ( speed )) {
			self->mSpeed = speed;
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// textBox:setStyle ( [ name, ] style )
	static int _setStyle ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "U.." )

		STLString name;
		int styleIdx = 2;
		if ( state.IsType ( 2, LUA_TSTRING )) {
			name = state.GetValue < STLString >( 2, "" );
			styleIdx = 3;
		}
		// Anything but a userdata in the style's place gives null. The name stays empty when the
		// script passes the style alone.
		VEXOTextStyle* style = state.IsType ( styleIdx, LUA_TUSERDATA ) ? state.GetLuaObject < VEXOTextStyle >( styleIdx, true ) : nullptr;
		self->SetStyle ( name, style );
		return 0;
	}

	//----------------------------------------------------------------//
	// textBox:spool ( [ count ] )
	static int _spool ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextBox, "Un" )

		self->mReveal = state.GetValue < uint32_t >( 2, 0 );
		// Both counts are set before Start, so the action begins from them; without an argument
		// the text starts hidden.
		self->mSpool = ( float )self->mReveal;
		self->Start ();
		// Returns the box itself, so a script can start the spool and keep the action in one
		// expression.
		state.CopyToTop ( 1 );
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( CENTER_JUSTIFY ),
		VEXO_CONST ( LEFT_JUSTIFY ),
		VEXO_CONST ( RIGHT_JUSTIFY ),
		VEXO_CONST ( WORD_BREAK_CHAR ),
		VEXO_CONST ( WORD_BREAK_NONE ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "clearHighlights", _clearHighlights ),
		Handler ( "getAlignment", _getAlignment ),
		Get < &VEXOTextBox::mGlyphScale >( "getGlyphScale" ),
		Get < &VEXOTextBox::mLineSpacing >( "getLineSpacing" ),
		Handler ( "getRect", _getRect ),
		Handler ( "getStringBounds", _getStringBounds ),
		Handler ( "getStyle", _getStyle ),
		Method < &VEXOTextBox::IsMore >( "more" ),
		Method < &VEXOTextBox::NextPage >( "nextPage", true ),
		Reserve < &VEXOTextBox::ReserveCurves, sizeof ( VEXOAnimCurve* )>( "reserveCurves" ),
		Method < &VEXOTextBox::RevealAll >( "revealAll" ),
		Method < &VEXOTextBox::SetAlignment >( "setAlignment", LEFT_JUSTIFY, LEFT_JUSTIFY ),
		Handler ( "setCurve", _setCurve ),
		Method < &VEXOTextBox::SetGlyphScale >( "setGlyphScale", 1.0f ),
		Handler ( "setHighlight", _setHighlight ),
		Method < &VEXOTextBox::SetLineSpacing >( "setLineSpacing" ),
		Method < &VEXOTextBox::SetFrame >( "setRect" ),
		Handler ( "setReveal", _setReveal ),
		Handler ( "setSpeed", _setSpeed ),
		Method < &VEXOTextBox::SetString >( "setString", "" ).Signature ( "US" ),
		Handler ( "setStyle", _setStyle ),
		Method < &VEXOTextBox::SetWordBreak >( "setWordBreak", WORD_BREAK_NONE ),
		Method < &VEXOTextBox::SetYFlip >( "setYFlip" ),
		Handler ( "spool", _spool ),
	};
};

//================================================================//
// VEXOTextBox
//================================================================//

//----------------------------------------------------------------//
// Sprites and highlights both run in text order, so one walk serves.
void VEXOTextBox::ApplyHighlights () {

	auto highlight = this->mHighlights.begin ();
	// The iterator only moves forward, which needs the ranges sorted and apart. With sprites at 0,
	// 3 and 6 and ranges 2 to 4 and 6 to 9, sprite 0 lies before both, 3 takes the first, and 6
	// steps past it and takes the second.
	for ( uint32_t i = 0; i < this->mSprites.GetTop () && highlight != this->mHighlights.end (); ++i ) {
		VEXOTextSprite& sprite = this->mSprites [ i ];
		while (( highlight != this->mHighlights.end ()) && ( highlight->mTop <= sprite.mIndex )) ++highlight;
		// The base is inside a range and the top is not: 2 to 5 colours bytes 2, 3 and 4.
		if (( highlight != this->mHighlights.end ()) && ( sprite.mIndex >= highlight->mBase )) {
			sprite.mHighlightColor = highlight->mColor;
			sprite.mFlags |= VEXOTextSprite::HIGHLIGHT;
		}
	}
}

//----------------------------------------------------------------//
void VEXOTextBox::ClearHighlight ( uint32_t base, uint32_t top ) {

	for ( auto highlight = this->mHighlights.begin (); highlight != this->mHighlights.end (); ++highlight ) {
		// Ranges that only touch the cut are left alone, as their tops are exclusive.
		if ( !(( highlight->mTop > base ) && ( highlight->mBase < top ))) continue;

		// The cut falls inside one range and splits it: 0 to 10 cut by 3 to 6 leaves 0 to 3 and 6
		// to 10. The tail is copied before the top is overwritten. Since ranges do not overlap, no
		// other can meet the cut, so the loop ends here, with the iterator not used after the
		// insert.
		if (( highlight->mBase < base ) && ( highlight->mTop > top )) {
			Highlight after = { top, highlight->mTop, highlight->mColor };
			highlight->mTop = base;
			this->mHighlights.insert ( std::next ( highlight ), after );
			break;
		}
		// The cut takes the end: 0 to 5 cut by 3 to 8 leaves 0 to 3.
		if ( highlight->mBase < base ) {
			highlight->mTop = base;
		}
		else if ( highlight->mTop > top ) {
			// The cut takes the start: 5 to 10 cut by 3 to 8 leaves 8 to 10.
			highlight->mBase = top;
		}
		else {
			// A range wholly covered is made empty but stays in the list; CompactHighlights must
			// run afterwards to remove it.
			highlight->mBase = highlight->mTop;
		}
	}
}

//----------------------------------------------------------------//
void VEXOTextBox::ClearHighlights () {
	this->mHighlights.clear ();
}

//----------------------------------------------------------------//
void VEXOTextBox::CompactHighlights () {

	for ( auto highlight = this->mHighlights.begin (); highlight != this->mHighlights.end (); ) {
		// Drops the ranges ClearHighlight emptied before they can be compared with a neighbour as
		// the current range.
		if ( highlight->mBase >= highlight->mTop ) {
			highlight = this->mHighlights.erase ( highlight );
			continue;
		}
		auto next = std::next ( highlight );
		// Touching is enough to join, so 0 to 3 and 3 to 6 of one colour become 0 to 6. Each erase
		// hands back the following range, which is tested against the grown one.
		while (( next != this->mHighlights.end ()) && ( next->mColor == highlight->mColor ) && ( next->mBase <= highlight->mTop )) {
			highlight->mTop = std::max ( highlight->mTop, next->mTop );
			next = this->mHighlights.erase ( next );
		}
		highlight = next;
	}
}

//----------------------------------------------------------------//
void VEXOTextBox::Draw ( VEXODrawContext& context, int subPrimID ) {
	( void )subPrimID;

	// Nothing revealed means nothing to draw, so this leaves before the cost of a layout or any
	// change of device state.
	if ( !this->IsVisible () || this->mReveal == 0 ) return;
	VEXOGfxDevice& device = context.GetDevice ();

	this->LayoutText ();

	this->LoadUVTransform ( device );
	this->LoadGfxState ( device );
	// Must follow LoadGfxState, which loads a shader as well; the font preset then stands in only
	// when the box has no shader of its own.
	if ( !this->mShader ) {
		device.SetShaderPreset ( VEXOShaderMgr::FONT_SHADER );
	}
	// The sprites are placed in the box's model space, so its own matrix, including any y-flip,
	// takes them to the world.
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, this->GetLocalToWorldMtx ());
	device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	device.SetUVTransformSpaces ( VEXOGfxDevice::UV_STAGE_MODEL, VEXOGfxDevice::UV_STAGE_TEXTURE );

	// The font shader colours every fragment and takes its alpha from the
	// texel, so under a blend that keeps the frame where alpha is 0, and
	// without depth writes, the blank rows of a glyph's cell draw nothing;
	// a UV transform would read other texels there.
	bool inkOnly = !this->mShader && this->mBlendMode.KeepsFrameWhereTransparent () && ( !this->mDepthTest || !this->mDepthMask ) && !device.IsCpuUVTransform ();
	// The reveal count limits how many sprites are drawn, which is how spooling shows the text bit
	// by bit without a new layout.
	this->DrawSprites ( this->mReveal, inkOnly );
}

//----------------------------------------------------------------//
// Under the local-to-world transform, so the lines follow a y-flip as the
// glyphs do. Layers ask every prop for its debug lines on every frame, so
// a box with none of its styles shown neither lays out nor changes state.
void VEXOTextBox::DrawDebug ( VEXODrawContext& context, int subPrimID ) {

	VEXOProp::DrawDebug ( context, subPrimID );

	VEXOGfxDevice& device = context.GetDevice ();
	VEXODebugLines* debugLines = GetGlobal < VEXODebugLines >();
	if ( !debugLines ) return;
	if ( !debugLines->IsVisible ( VEXODebugLines::TEXT_BOX ) && !debugLines->IsVisible ( VEXODebugLines::TEXT_BOX_BASELINES ) && !debugLines->IsVisible ( VEXODebugLines::TEXT_BOX_LAYOUT )) return;

	this->LayoutText ();
	VEXODraw::Bind ();
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, this->GetLocalToWorldMtx ());
	device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );

	if ( debugLines->Bind ( VEXODebugLines::TEXT_BOX )) {
		VEXODraw::DrawRectOutline ( this->mFrame );
	}
	if ( debugLines->Bind ( VEXODebugLines::TEXT_BOX_BASELINES )) {
		for ( uint32_t i = 0; i < this->mLines.GetTop (); ++i ) {
			const TQMetaRect < float >& rect = this->mLines [ i ].mRect;
			// The ascent is measured from the line's yMin: a line starting at 20 with an ascent of
			// 12 has its baseline at 32.
			float baseline = rect.mYMin + this->mLines [ i ].mAscent;
			VEXODraw::DrawLine ( rect.mXMin, baseline, rect.mXMax, baseline );
		}
	}
	if ( debugLines->Bind ( VEXODebugLines::TEXT_BOX_LAYOUT )) {
		for ( uint32_t i = 0; i < this->mLines.GetTop (); ++i ) {
			VEXODraw::DrawRectOutline ( this->mLines [ i ].mRect );
		}
	}
}

//----------------------------------------------------------------//
uint32_t VEXOTextBox::GetPropBounds ( TQBox& bounds ) {

	// The bounds are the frame and not the glyphs, so they need no layout and stay the same
	// whatever the text says or how much of it is revealed.
	bounds.mMin.Init ( this->mFrame.mXMin, this->mFrame.mYMin, 0.0f );
	bounds.mMax.Init ( this->mFrame.mXMax, this->mFrame.mYMax, 0.0f );
	return BOUNDS_FINITE;
}

//----------------------------------------------------------------//
bool VEXOTextBox::GetStringBounds ( uint32_t start, uint32_t size, TQMetaRect < float >& bounds ) {

	if ( size == 0 ) return false;
	this->LayoutText ();

	// Summed in 64 bits, since start and size can together pass the 32-bit range; a wrapped top
	// would end the loop too early.
	uint64_t top = ( uint64_t )start + size;
	bool found = false;
	for ( uint32_t i = 0; i < this->mSprites.GetTop (); ++i ) {
		const VEXOTextSprite& sprite = this->mSprites [ i ];
		// Sprite indices ascend, so sprites before the range are skipped and the first one at or
		// past its top ends the search.
		if ( sprite.mIndex < start ) continue;
		if ( sprite.mIndex >= top ) break;

		const VEXOGlyph& glyph = *sprite.mGlyph;
		// Glyphs without a width add nothing to the bounds; written this way round, the test skips
		// a NaN width too.
		if ( !( glyph.mWidth > 0.0f )) continue;
		VEXOFont* font = sprite.mStyle->GetFont ();
		VEXOGlyphSet* glyphSet = font ? font->GetGlyphSet ( sprite.mStyle->GetSize ()) : nullptr;
		float height = glyphSet ? glyphSet->mHeight : 0.0f;

		TQMetaRect < float > box;
		// The right edge adds the bearing to the width before scaling: x 10, scale 2, width 5 and
		// bearing 1 end at 22. The height is that of the whole glyph set, so glyphs of one style
		// give equally tall boxes, or flat ones when the style has no font or glyph set.
		box.Init ( sprite.mX, sprite.mY, sprite.mX + sprite.mScale * ( glyph.mWidth + glyph.mBearingX ), sprite.mY + sprite.mScale * height );
		if ( found ) {
			bounds.Grow ( box );
		}
		else {
			// The caller's bounds are first written here, so they are untouched when the result is
			// false.
			bounds = box;
			found = true;
		}
	}
	if ( found ) {
		bounds.Bless ();
	}
	return found;
}

//----------------------------------------------------------------//
// Done once detached, or once the page is all shown.
bool VEXOTextBox::IsDone () {

	if ( !this->IsActive ()) return true;
	// The sprite count must belong to the current page before it is compared. A page with no
	// sprites is done at once.
	this->LayoutText ();
	return this->mReveal >= this->mSprites.GetTop ();
}

//----------------------------------------------------------------//
void VEXOTextBox::LayoutText () {

	// Callers ask for a layout just before they need the sprites, so several changes in a row cost
	// one layout, and a call with nothing out of date returns here.
	if ( !this->mLayoutOutOfDate ) return;
	this->Layout ();
	// Highlights are written into the sprites, so they have to be put back after each layout.
	this->ApplyHighlights ();
}

//----------------------------------------------------------------//
void VEXOTextBox::NextPage ( bool reveal ) {

	// Past the last page the box goes back to the first. With pages starting at 0 and 120, the
	// first call moves to 120, and the next, with no more text left, returns to 0.
	if ( this->mMore ) {
		this->mCurrentPageStart = this->mNextPageStart;
	}
	else {
		this->mCurrentPageStart = 0;
		this->mNextPageStart = 0;
	}
	// Passing false hides the new page so that it can be spooled; the spool restarts from 0 either
	// way, because OnUpdate derives the reveal count from it.
	this->mReveal = reveal ? REVEAL_ALL : 0;
	this->mSpool = 0.0f;
	this->Invalidate ();
}

//----------------------------------------------------------------//
void VEXOTextBox::OnNodeUpdate () {

	// The base update goes first because the flip below is multiplied onto the matrix it leaves.
	// Styles are refreshed before the layout so that the layout uses their current state.
	VEXOProp::OnNodeUpdate ();
	this->RefreshStyles ();
	this->LayoutText ();

	if ( this->mYFlip ) {
		// y becomes frame yMin + frame yMax - y before the box's own transform.
		TQAffine3D mirror;
		mirror.Ident ();
		// Negating y and adding both frame edges mirrors about the frame's middle: in a frame from
		// 0 to 100, y 30 becomes 70 and 50 stays put.
		mirror.m [ 4 ] = -1.0f;
		mirror.m [ 10 ] = this->mFrame.mYMin + this->mFrame.mYMax;
		// A copy is used because the product is written to the same matrix that it reads.
		TQAffine3D localToWorld = this->mLocalToWorldMtx;
		this->mLocalToWorldMtx.Multiply ( mirror, localToWorld );
		// The matrix has changed since the base update, so the change has to be announced again.
		this->LocalToWorldChanged ();
	}
}

//----------------------------------------------------------------//
void VEXOTextBox::OnUpdate ( float step ) {

	// The spool is a float so that parts of a glyph add up between updates: at speed 24 a step of
	// 1/60 adds only 0.4, which a whole count could not hold.
	this->mSpool += step * this->mSpeed;
	this->mReveal = VEXOConvert::ToUnsigned < uint32_t >( this->mSpool );
}

//----------------------------------------------------------------//
void VEXOTextBox::SetHighlight ( uint32_t base, uint32_t top, uint32_t color ) {

	// The new range first cuts a gap for itself, then goes in by base, which keeps the list sorted
	// and free of overlaps. Setting 3 to 6 blue inside a red 0 to 10 gives red 0 to 3, blue 3 to 6
	// and red 6 to 10.
	this->ClearHighlight ( base, top );

	auto after = this->mHighlights.begin ();
	while (( after != this->mHighlights.end ()) && ( after->mBase < base )) ++after;
	this->mHighlights.insert ( after, Highlight { base, top, color });

	this->CompactHighlights ();
	// Colours the sprites already laid out, overwriting any older colour, so no new layout is
	// needed.
	this->ApplyHighlights ();
}

//----------------------------------------------------------------//
void VEXOTextBox::SetString ( const char* text ) {

	this->SetText ( text );
	// New text shows in full; a script that wants it typed out calls spool afterwards.
	this->mReveal = REVEAL_ALL;
	this->mSpool = 0.0f;
	// Highlights are byte ranges of the old text and would colour unrelated glyphs in the new one.
	this->ClearHighlights ();
	// Taken from the text alone, as no layout is run here; it has to follow SetText.
	this->mMore = !this->mString.empty ();
}

//----------------------------------------------------------------//
VEXOTextBox::VEXOTextBox () :
	mSpool ( 0.0f ),
	mSpeed ( 24.0f ),
	mReveal ( REVEAL_ALL ),
	mYFlip ( false ) {

	LuaBinding::SetType ( this );
	// Where alpha is 0 this blend leaves the frame as it was, which is one of the conditions for
	// the ink-only path in Draw.
	this->mBlendMode.SetBlend ( TQGL_SRC_ALPHA, TQGL_ONE_MINUS_SRC_ALPHA );
	// Replaces the mask with all bits set that a prop starts with.
	this->mMask = VEXOLayer::LAYER_MASK;
}

//----------------------------------------------------------------//
VEXOTextBox::~VEXOTextBox () {
}
