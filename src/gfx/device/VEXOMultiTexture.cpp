// VEXOMultiTexture: slots, their retained textures and binding to units.
#include "gfx/device/VEXOMultiTexture.h"

#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOTextureBase.h"

#include <lauxlib.h>

#include <utility>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOMultiTexture, VEXOGfxState ) {

	//----------------------------------------------------------------//
	// multiTexture:setTexture ( index [, texture ] ): index from 1; no texture
	// empties the slot.
	static int _setTexture ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOMultiTexture, "UN" )

		uint32_t index = state.GetValue < uint32_t >( 2, 1 );
		VEXOTextureBase* texture;
		// When ReadObject refuses the third argument the handler leaves here, so the slot keeps
		// its present texture.
		if ( !VEXOLuaBinder::ReadObject ( state, 3, texture )) return 0;
		// Script index 1 is slot 0. An index of 0 must stop here, since 0 - 1 would wrap to
		// 4294967295.
		if ( index > 0 ) {
			self->SetTexture ( index - 1, texture );
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Reserve < &VEXOMultiTexture::Reserve, sizeof ( VEXOTextureBase* ) >( "reserve" ).CheckSelfOnly (),
		Handler ( "setTexture", _setTexture ),
	};
};

//----------------------------------------------------------------//
VEXOTextureBase* VEXOMultiTexture::GetTexture ( uint32_t index ) const {

	return index < this->mTextures.Size () ? this->mTextures [ index ] : nullptr;
}

//----------------------------------------------------------------//
// A fixed-function context has no table of units but still draws with one
// texture.
bool VEXOMultiTexture::LoadGfxState ( VEXOGfxDevice& device ) {

	uint32_t units = device.GetMaxTextureUnits () ? device.GetMaxTextureUnits () : 1;
	uint32_t count = 0;
	// A gap hides whatever follows it: with slots A, B, empty, D and 8 units, count stops at 2 and
	// D is not bound.
	while (( count < this->mTextures.Size ()) && ( count < units ) && this->mTextures [ count ]) {
		++count;
	}

	device.SetActiveTextureCount ( count );
	for ( uint32_t unit = 0; unit < count; ++unit ) {
		device.SetTexture ( unit, this->mTextures [ unit ]);
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOMultiTexture::Reserve ( uint32_t count ) {

	TQLeanArray < VEXOTextureBase* > textures;
	// The new table is built aside, so a failure returns before any member has changed.
	if ( !textures.TryInit ( count )) return false;
	for ( uint32_t i = 0; i < this->mTextures.Size (); ++i ) {
		if ( this->mTextures [ i ]) {
			// The pointer moves to mRetired with its retention still outstanding, so nothing is
			// released here. A texture that sat in two slots is listed twice, once for each
			// retention.
			this->mRetired.push_back ( this->mTextures [ i ]);
		}
	}
	this->mTextures = std::move ( textures );
	return true;
}

//----------------------------------------------------------------//
void VEXOMultiTexture::SetTexture ( uint32_t index, VEXOTextureBase* texture ) {

	if ( index >= this->mTextures.Size ()) return;
	// Slots change through LuaReplace so that retentions stay paired with the LuaRelease calls in
	// the destructor; a plain assignment would break that pairing.
	this->LuaReplace ( this->mTextures [ index ], texture );
}

//----------------------------------------------------------------//
VEXOMultiTexture::VEXOMultiTexture () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOMultiTexture::~VEXOMultiTexture () {

	// Current slots and retired entries are separate retentions, so both lists are released, one
	// call per entry.
	for ( uint32_t i = 0; i < this->mTextures.Size (); ++i ) {
		this->LuaRelease ( this->mTextures [ i ]);
	}
	for ( VEXOTextureBase* texture : this->mRetired ) {
		this->LuaRelease ( texture );
	}
}
