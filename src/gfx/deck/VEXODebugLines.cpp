// VEXODebugLines: style storage and the pen it loads.
#include "gfx/deck/VEXODebugLines.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <lauxlib.h>

//================================================================//
// lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXODebugLines, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXODebugLines.setStyle ( styleID [, width, r, g, b, a ] )
	static int _setStyle ( lua_State* L ) {
		// The fallback id, TOTAL_STYLES, is one past the last style, so SetStyle ignores it. Width
		// and channels left out become 1, which gives an opaque white line of width 1.
		VEXO_LUA_SETUP_SINGLETON ( VEXODebugLines, "Nnnnnn" )
		self->SetStyle (
			state.GetValue < uint32_t >( 1, TOTAL_STYLES ),
			state.GetValue < float >( 2, 1.0f ),
			state.GetValue < float >( 3, 1.0f ),
			state.GetValue < float >( 4, 1.0f ),
			state.GetValue < float >( 5, 1.0f ),
			state.GetValue < float >( 6, 1.0f )
		);
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXODebugLines.showStyle ( styleID [, show ] )
	static int _showStyle ( lua_State* L ) {
		// Leaving out show means true, so naming a style is enough to turn it on.
		VEXO_LUA_SETUP_SINGLETON ( VEXODebugLines, "Nb" )
		self->ShowStyle ( state.GetValue < uint32_t >( 1, TOTAL_STYLES ), state.GetValue < bool >( 2, true ));
		return 0;
	}

	// These values index mStyles directly. A style added to the enum needs a row here before
	// scripts can name it; TOTAL_STYLES is left out because it is a count, not a style.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( PARTITION_CELLS ),
		VEXO_CONST ( PARTITION_PADDED_CELLS ),
		VEXO_CONST ( PROP_MODEL_BOUNDS ),
		VEXO_CONST ( PROP_WORLD_BOUNDS ),
		VEXO_CONST ( TEXT_BOX ),
		VEXO_CONST ( TEXT_BOX_BASELINES ),
		VEXO_CONST ( TEXT_BOX_LAYOUT ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setStyle", _setStyle ),
		Handler ( "showStyle", _showStyle ),
	};
};

//================================================================//
// VEXODebugLines
//================================================================//

//----------------------------------------------------------------//
VEXODebugLines::VEXODebugLines () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXODebugLines::~VEXODebugLines () {
}

//----------------------------------------------------------------//
bool VEXODebugLines::Bind ( uint32_t styleID ) {

	// IsVisible also checks the range, which is what makes the indexing below valid.
	if ( !this->IsVisible ( styleID )) return false;
	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	// Without a device no pen is loaded, yet the result is still true: it reports that the style
	// is visible, not that the device was changed.
	if ( device ) {
		device->SetPenColor ( this->mStyles [ styleID ].mColor );
		// The pen stays as set after the call. The previous colour and width are not saved here,
		// so a caller that needs them back must keep them itself.
		device->SetPenWidth ( this->mStyles [ styleID ].mWidth );
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXODebugLines::IsAnyVisible () const {

	// This only tells whether some style is on; which one still has to be asked with IsVisible or
	// Bind.
	for ( const Style& style : this->mStyles ) {
		if ( style.mVisible ) return true;
	}
	return false;
}

//----------------------------------------------------------------//
// Each channel is truncated, not rounded, as the device packs its colours,
// and held to 0-255 so that one channel never spills into the next.
void VEXODebugLines::SetStyle ( uint32_t styleID, float width, float r, float g, float b, float a ) {

	if ( styleID >= TOTAL_STYLES ) return;
	Style& style = this->mStyles [ styleID ];
	// Setting a style also shows it, even if ShowStyle had hidden it. To change a style and keep
	// it hidden, call ShowStyle with false afterwards.
	style.mVisible = true;
	// For r 1, g 0.5, b 0, a 1 the channels are 255, 127 (from 127.5), 0 and 255, packed as
	// 0xFF007FFF. Each channel is widened to uint32_t before its shift, because a uint8_t would be
	// promoted to a signed int and a large alpha shifted by 24 would run into the sign bit.
	style.mColor =
		( uint32_t )VEXOConvert::ToUnsigned < uint8_t >( r * 255.0f ) |
		(( uint32_t )VEXOConvert::ToUnsigned < uint8_t >( g * 255.0f ) << 8 ) |
		(( uint32_t )VEXOConvert::ToUnsigned < uint8_t >( b * 255.0f ) << 16 ) |
		(( uint32_t )VEXOConvert::ToUnsigned < uint8_t >( a * 255.0f ) << 24 );
	style.mWidth = width;
}

//----------------------------------------------------------------//
void VEXODebugLines::ShowStyle ( uint32_t styleID, bool show ) {

	if ( styleID < TOTAL_STYLES ) {
		// Colour and width are left alone, so a hidden style comes back as it was last set, and
		// one never set appears with the defaults in Style.
		this->mStyles [ styleID ].mVisible = show;
	}
}
