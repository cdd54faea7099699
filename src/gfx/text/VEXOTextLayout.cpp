// VEXOTextLayout: styles held and linked, spans, layout of the current page
// and sprite drawing.
#include "gfx/text/VEXOTextLayout.h"

#include "foundation/TQUtf8.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOTextureBase.h"
#include "gfx/device/VEXOVertexFormatMgr.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOGlyph.h"
#include "gfx/text/VEXOTextMarkupScanner.h"
#include "sim/VEXOAnimCurve.h"

#include <algorithm>
#include <utility>

//----------------------------------------------------------------//
VEXOTextStyle* VEXOTextLayout::AddMarkupStyle ( const VEXOTextStyle& base ) {

	// The style is retained before it is pushed, so a failed push has one hold to undo:
	// ReleaseStyle clears the link and drops the hold, and the caller gets null. The snapshot kept
	// beside it is what RefreshStyles later compares against to notice a change.
	VEXOTextStyleRef ref;
	ref.mStyle = new VEXOTextStyle ();
	ref.mStyle->Init ( base );
	this->RetainStyle ( ref.mStyle );
	ref.mState = ref.mStyle->Snapshot ();
	if ( !this->mMarkupStyles.Push ( ref )) {
		this->ReleaseStyle ( ref.mStyle );
		return nullptr;
	}
	return ref.mStyle;
}

//----------------------------------------------------------------//
void VEXOTextLayout::AddSpan ( uint32_t base, uint32_t top, VEXOTextStyle* style ) {

	// The offsets are bytes into the string, base included and top excluded. The layout engine
	// walks the spans by index and moves forward, so they have to be added in text order.
	VEXOTextStyleSpan span;
	span.mBase = base;
	span.mTop = top;
	span.mStyle = style;
	this->mSpans.Push ( span );
}

//----------------------------------------------------------------//
void VEXOTextLayout::AffirmGlyphs () {

	// Works in two passes: the spans first queue their code points, then the fonts render what was
	// queued. A code of 0 ends a span early at the end of the string.
	const char* text = this->mString.c_str ();
	for ( uint32_t i = 0; i < this->mSpans.GetTop (); ++i ) {
		const VEXOTextStyleSpan& span = this->mSpans [ i ];
		uint32_t index = span.mBase;
		while ( index < span.mTop ) {
			uint32_t code = UTF8NextChar ( text, index );
			if ( !code ) break;
			span.mStyle->AffirmGlyph ( code );
		}
	}
	for ( auto& entry : this->mStyles ) {
		if ( entry.second.mStyle && entry.second.mStyle->GetFont ()) {
			entry.second.mStyle->GetFont ()->ProcessGlyphs ();
		}
	}
	for ( uint32_t i = 0; i < this->mMarkupStyles.GetTop (); ++i ) {
		VEXOFont* font = this->mMarkupStyles [ i ].mStyle->GetFont ();
		if ( font ) {
			font->ProcessGlyphs ();
		}
	}
}

//----------------------------------------------------------------//
void VEXOTextLayout::ClearCurves () {

	// The entries are set to null after the release, so GetCurve gives null for them and Align
	// leaves their lines unbent until SetCurve fills them again.
	for ( uint32_t i = 0; i < this->mCurves.Size (); ++i ) {
		this->LuaRelease ( this->mCurves [ i ]);
		this->mCurves [ i ] = nullptr;
	}
}

//----------------------------------------------------------------//
void VEXOTextLayout::DrawSprites ( uint32_t reveal, bool inkOnly ) const {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	device->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	device->SetPrimType ( TQGL_TRIANGLES );

	// The layout's glyphs share one transform.
	const VEXOPixelMap pixels = inkOnly ? device->GetPixelMap () : VEXOPixelMap ();
	// Taken before the loop because SetPenColor overwrites it; multiplying with the running pen
	// colour would compound from sprite to sprite.
	const TQColorVec base = device->GetPenColor ();
	uint32_t previous = 0;
	bool colorSet = false;
	uint32_t count = std::min ( reveal, this->mSprites.GetTop ());
	for ( uint32_t i = 0; i < count; ++i ) {
		const VEXOTextSprite& sprite = this->mSprites [ i ];
		// A style that lost its font since the layout draws nothing.
		if ( !sprite.mTexture || !sprite.mStyle || !sprite.mStyle->GetFont ()) continue;

		uint32_t color = ( sprite.mFlags & VEXOTextSprite::HIGHLIGHT ) ? sprite.mHighlightColor : sprite.mStyle->GetColor ();
		// colorSet covers the first sprite drawn, whose colour may be 0 and so equal to the
		// initial value of previous.
		if ( !colorSet || color != previous ) {
			// Colours are packed with red in the low byte: 0xFF0000FF leaves red and alpha at the
			// entry colour's values and turns green and blue to 0.
			device->SetPenColor (
				base.mR * ( float )( color & 0xff ) / 255.0f,
				base.mG * ( float )(( color >> 8 ) & 0xff ) / 255.0f,
				base.mB * ( float )(( color >> 16 ) & 0xff ) / 255.0f,
				base.mA * ( float )(( color >> 24 ) & 0xff ) / 255.0f
			);
			previous = color;
			colorSet = true;
		}
		sprite.mGlyph->Draw ( *sprite.mTexture, sprite.mX, sprite.mY, sprite.mScale, inkOnly ? &pixels : nullptr );
	}
}

//----------------------------------------------------------------//
VEXOAnimCurve* VEXOTextLayout::GetCurve ( uint32_t index ) const {
	return index < this->mCurves.Size () ? this->mCurves [ index ] : nullptr;
}

//----------------------------------------------------------------//
VEXOTextStyle* VEXOTextLayout::GetStyle () const {

	auto found = this->mStyles.find ( STLString ());
	return found != this->mStyles.end () ? found->second.mStyle : nullptr;
}

//----------------------------------------------------------------//
VEXOTextStyle* VEXOTextLayout::GetStyle ( const STLString& name ) const {

	auto found = this->mStyles.find ( name );
	if ( found != this->mStyles.end () && found->second.mStyle ) return found->second.mStyle;
	return this->GetStyle ();
}

//----------------------------------------------------------------//
// The new holds are taken before the old go, so what both layouts draw
// with is never left unheld.
void VEXOTextLayout::HoldDrawingObjects () {

	std::vector < VEXOObject* > held;
	auto hold = [ &held ]( VEXOObject* object ) {
		if ( object && ( std::find ( held.begin (), held.end (), object ) == held.end ())) {
			object->Retain ();
			held.push_back ( object );
		}
	};
	for ( uint32_t i = 0; i < this->mSprites.GetTop (); ++i ) {
		const VEXOTextSprite& sprite = this->mSprites [ i ];
		hold ( sprite.mStyle->GetFont ());
		hold ( sprite.mTexture );
	}
	// After the swap the local list has the previous layout's objects. One used by both layouts
	// goes from one hold to two and back to one.
	held.swap ( this->mDrawingObjects );
	ReleaseAll ( held );
}

//----------------------------------------------------------------//
void VEXOTextLayout::Invalidate () {

	this->mLayoutOutOfDate = true;
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
void VEXOTextLayout::Layout () {

	if ( !this->mLayoutOutOfDate ) return;

	// Empty spans mean that the markup has not been scanned since ResetStyles, or that the scan
	// found no text to show. A change of frame or alignment keeps the spans and skips the scan.
	if ( this->mSpans.IsEmpty ()) {
		VEXOTextMarkupScanner scanner;
		scanner.Run ( *this );
	}
	// Cleared here because the engine touches it only when Init finds spans; otherwise the last
	// page's value would remain.
	this->mMore = false;
	this->mSprites.Reset ();
	this->mLines.Reset ();

	VEXOTextLayoutEngine engine;
	if ( engine.Init ( *this )) {
		engine.BuildLayout ();
	}
	// Runs after the engine has filled the new sprites; until then the previous layout's holds
	// stay in place.
	this->HoldDrawingObjects ();
	this->mLayoutOutOfDate = false;
}

//----------------------------------------------------------------//
void VEXOTextLayout::OnNodeUpdate () {

	// RefreshStyles goes first since it may set the out-of-date flag that Layout tests.
	this->RefreshStyles ();
	this->Layout ();
}

//----------------------------------------------------------------//
bool VEXOTextLayout::RefreshStyles () {

	bool refreshed = false;
	auto refresh = [ &refreshed ]( VEXOTextStyleRef& ref ) {
		if ( ref.mStyle && ref.mStyle->IsOutOfDate ( ref.mState )) {
			ref.mState = ref.mStyle->Snapshot ();
			refreshed = true;
		}
	};
	for ( uint32_t i = 0; i < this->mMarkupStyles.GetTop (); ++i ) {
		refresh ( this->mMarkupStyles [ i ]);
	}
	for ( auto& entry : this->mStyles ) {
		refresh ( entry.second );
	}
	// The spans are kept, so the next Layout does not run the scanner, which would otherwise queue
	// the glyphs. They are queued and rendered here for the new font or size.
	if ( refreshed ) {
		this->mLayoutOutOfDate = true;
		this->AffirmGlyphs ();
	}
	return refreshed;
}

//----------------------------------------------------------------//
void VEXOTextLayout::ReleaseAll ( std::vector < VEXOObject* >& objects ) {

	for ( VEXOObject* object : objects ) {
		object->Release ();
	}
	objects.clear ();
}

//----------------------------------------------------------------//
// The link stays while another name still holds the style, and goes before
// the release that may end the style.
void VEXOTextLayout::ReleaseStyle ( VEXOTextStyle* style ) {

	if ( !style ) return;
	// Just the named styles are searched, as a markup style has a single entry, made in
	// AddMarkupStyle. SetStyle takes the style out of its map entry before it calls. With one
	// style under two names, dropping the first name releases one hold and keeps the link;
	// dropping the second clears the link too.
	bool held = false;
	for ( const auto& entry : this->mStyles ) {
		held = held || ( entry.second.mStyle == style );
	}
	if ( !held ) {
		this->ClearNodeLink ( *style );
	}
	this->LuaRelease ( style );
}

//----------------------------------------------------------------//
bool VEXOTextLayout::ReserveCurves ( uint32_t count ) {

	TQLeanArray < VEXOAnimCurve* > curves;
	if ( !curves.TryInit ( count )) return false;
	// The array holds plain pointers, so the curves are released before the assignment drops them.
	this->ClearCurves ();
	this->mCurves = std::move ( curves );
	this->Invalidate ();
	return true;
}

//----------------------------------------------------------------//
void VEXOTextLayout::ResetStyles () {

	for ( uint32_t i = 0; i < this->mMarkupStyles.GetTop (); ++i ) {
		this->ReleaseStyle ( this->mMarkupStyles [ i ].mStyle );
	}
	this->mMarkupStyles.Reset ();
	this->mSpans.Reset ();
}

//----------------------------------------------------------------//
void VEXOTextLayout::RetainStyle ( VEXOTextStyle* style ) {

	if ( !style ) return;
	this->SetNodeLink ( *style );
	this->LuaRetain ( style );
}

//----------------------------------------------------------------//
void VEXOTextLayout::SetAlignment ( uint32_t horizontal, uint32_t vertical ) {

	// Both axes use the same constants: vertically, LEFT_JUSTIFY is the top of the frame and
	// RIGHT_JUSTIFY the bottom.
	this->mHAlign = horizontal;
	this->mVAlign = vertical;
	this->Invalidate ();
}

//----------------------------------------------------------------//
bool VEXOTextLayout::SetCurve ( uint32_t index, VEXOAnimCurve* curve ) {

	// A null curve is refused as well; entries are emptied through ClearCurves instead.
	if ( index >= this->mCurves.Size () || !curve ) return false;
	this->LuaReplace ( this->mCurves [ index ], curve );
	this->Invalidate ();
	return true;
}

//----------------------------------------------------------------//
void VEXOTextLayout::SetFrame ( float xMin, float yMin, float xMax, float yMax ) {

	this->mFrame.Init ( xMin, yMin, xMax, yMax );
	this->Invalidate ();
}

//----------------------------------------------------------------//
void VEXOTextLayout::SetLineSpacing ( float spacing ) {

	this->mLineSpacing = std::max ( 0.0f, spacing );
	this->Invalidate ();
}

//----------------------------------------------------------------//
void VEXOTextLayout::SetStyle ( const STLString& name, VEXOTextStyle* style ) {

	auto found = this->mStyles.find ( name );
	VEXOTextStyle* current = found != this->mStyles.end () ? found->second.mStyle : nullptr;
	// Equal pointers skip the exchange. This also covers removing a name that is not there:
	// current and style are both null, so erase is not reached with the end iterator.
	if ( current != style ) {
		this->RetainStyle ( style );
		if ( style ) {
			VEXOTextStyleRef& ref = this->mStyles [ name ];
			ref.mStyle = style;
			ref.mState = style->Snapshot ();
		}
		else {
			this->mStyles.erase ( found );
		}
		// Released once the entry no longer holds it.
		this->ReleaseStyle ( current );
	}
	// The scan resolves names to style pointers, so the spans are dropped and the markup is
	// scanned again.
	this->ResetStyles ();
	this->Invalidate ();
}

//----------------------------------------------------------------//
void VEXOTextLayout::SetText ( const char* text ) {

	this->mString = text ? text : "";
	// Page starts are byte offsets into the old string and mean nothing in the new one.
	this->mCurrentPageStart = 0;
	this->mNextPageStart = 0;
	this->ResetStyles ();
	this->Invalidate ();
}

//----------------------------------------------------------------//
VEXOTextLayout::VEXOTextLayout () :
	mLineSpacing ( 0.0f ),
	mFrame { 0.0f, 0.0f, 0.0f, 0.0f },
	mHAlign ( LEFT_JUSTIFY ),
	mVAlign ( LEFT_JUSTIFY ),
	mGlyphScale ( 1.0f ),
	mCurrentPageStart ( 0 ),
	mNextPageStart ( 0 ),
	mLayoutOutOfDate ( false ),
	mMore ( false ),
	mWordBreak ( WORD_BREAK_NONE ) {

	this->SetType < VEXOTextLayout, VEXONode >( this );
}

//----------------------------------------------------------------//
VEXOTextLayout::~VEXOTextLayout () {

	this->ResetStyles ();
	std::map < STLString, VEXOTextStyleRef > styles;
	// The map is emptied before the releases. ReleaseStyle would otherwise find the style still
	// listed and leave its link to a node that is going away.
	styles.swap ( this->mStyles );
	for ( auto& entry : styles ) {
		this->ReleaseStyle ( entry.second.mStyle );
	}
	this->ClearCurves ();
	ReleaseAll ( this->mDrawingObjects );
}
