// VEXOTextStyle: the style's fields, its snapshot and its Lua handlers.
#include "gfx/text/VEXOTextStyle.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQColor.h"
#include "gfx/text/VEXOFont.h"

#include <lauxlib.h>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOTextStyle, VEXONode ) {

	//----------------------------------------------------------------//
	// style:getColor ()
	static int _getColor ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextStyle, "U" )

		uint32_t color = self->mColor;
		// Unpacks from the lowest byte up, red first and alpha last, scaling 0-255 to 0-1:
		// 0x80FF0000 gives 0, 0, 1 and about 0.502.
		return state.Push (
			( float )( color & 0xff ) / 255.0f,
			( float )(( color >> 8 ) & 0xff ) / 255.0f,
			( float )(( color >> 16 ) & 0xff ) / 255.0f,
			( float )(( color >> 24 ) & 0xff ) / 255.0f
		);
	}

	//----------------------------------------------------------------//
	// style:getFont ()
	static int _getFont ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextStyle, "U" )

		if ( !self->mFont ) return 0;
		// Reached only with a font set; without one the handler has already returned no values,
		// which a script reads as nil.
		state.Push ( self->mFont );
		return 1;
	}

	//----------------------------------------------------------------//
	// style:setColor ( r, g, b [, a ] )
	static int _setColor ( lua_State* L ) {
		// Writes the field without scheduling an update, since IsOutOfDate ignores the colour. An
		// omitted alpha counts as 1, opaque.
		VEXO_LUA_SETUP ( VEXOTextStyle, "UNNNn" )

		self->mColor = TQColor::PackRGBA (
			state.GetValue < float >( 2, 0.0f ),
			state.GetValue < float >( 3, 0.0f ),
			state.GetValue < float >( 4, 0.0f ),
			state.GetValue < float >( 5, 1.0f )
		);
		return 0;
	}

	//----------------------------------------------------------------//
	// style:setSize ( points [, dpi ] )
	static int _setSize ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOTextStyle, "UNn" )

		float points = state.GetValue < float >( 2, 0.0f );
		// At the default of 72 dpi a point is one pixel, so 12 stays 12; at 144 dpi, 12 points
		// become 24 pixels.
		float dpi = state.GetValue < float >( 3, 72.0f );
		// Goes through SetSize, not straight to the field, so that the update is scheduled.
		self->SetSize ( points * dpi / 72.0f );
		return 0;
	}

	// The scale is bound straight to its field, while setFont goes through SetFont, which also
	// swaps the held reference and schedules the update.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getColor", _getColor ),
		Handler ( "getFont", _getFont ),
		Get < &VEXOTextStyle::mScale >( "getScale" ),
		Get < &VEXOTextStyle::mSize >( "getSize" ),
		Handler ( "setColor", _setColor ),
		Method < &VEXOTextStyle::SetFont >( "setFont" ),
		Set < &VEXOTextStyle::mScale >( "setScale", 1.0f ),
		Handler ( "setSize", _setSize ),
	};
};

//================================================================//
// VEXOTextStyle
//================================================================//

//----------------------------------------------------------------//
void VEXOTextStyle::AffirmGlyph ( uint32_t code ) {

	// Without a font the code point is dropped, not remembered: a font set later does not receive
	// it from here.
	if ( this->mFont ) {
		this->mFont->AffirmGlyph ( this->mSize, code );
	}
}

//----------------------------------------------------------------//
void VEXOTextStyle::Init ( const VEXOTextStyle& other ) {

	// The font needs SetFont because the style holds a reference to it; size and colour are plain
	// values.
	this->SetFont ( other.mFont );
	this->mSize = other.mSize;
	this->mColor = other.mColor;
}

//----------------------------------------------------------------//
bool VEXOTextStyle::IsOutOfDate ( const VEXOTextStyleState& state ) const {
	// Fonts are compared by address and never dereferenced here, as the snapshot does not retain
	// its font.
	return ( state.mFont != this->mFont ) || ( state.mSize != this->mSize );
}

//----------------------------------------------------------------//
void VEXOTextStyle::SetFont ( VEXOFont* font ) {

	// Setting the same font again leaves the reference alone and schedules nothing.
	if ( font == this->mFont ) return;
	this->LuaReplace ( this->mFont, font );
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
void VEXOTextStyle::SetSize ( float size ) {

	// Unlike SetFont, this schedules an update even when the value is unchanged.
	this->mSize = size;
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
VEXOTextStyleState VEXOTextStyle::Snapshot () const {

	VEXOTextStyleState state;
	state.mFont = this->mFont;
	state.mSize = this->mSize;
	state.mScale = this->mScale;
	state.mColor = this->mColor;
	return state;
}

//----------------------------------------------------------------//
VEXOTextStyle::VEXOTextStyle () :
	mFont ( nullptr ),
	mSize ( 0.0f ),
	mScale ( 1.0f ),
	mColor ( 0xFFFFFFFF ) {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOTextStyle::~VEXOTextStyle () {

	// Gives up the reference taken in SetFont; the field is still null if no font was ever set.
	this->LuaRelease ( this->mFont );
}
