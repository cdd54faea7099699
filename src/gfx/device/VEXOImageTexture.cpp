// VEXOImageTexture: dirty regions and the uploads that clean them.
#include "gfx/device/VEXOImageTexture.h"

#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOImageTexture, VEXOTextureBase, VEXOImage ) {

	//----------------------------------------------------------------//
	// imageTexture:invalidate ( [ xMin, yMin, xMax, yMax ] )
	static int _invalidate ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOImageTexture, "U" )

		if ( state.GetTop () < 2 ) {
			self->Invalidate ();
			return 0;
		}
		TQIntRect rect;
		rect.Init ( state.GetValue < int >( 2, 0 ), state.GetValue < int >( 3, 0 ), state.GetValue < int >( 4, 0 ), state.GetValue < int >( 5, 0 ));
		self->Invalidate ( rect );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "invalidate", _invalidate ),
	};
};

//----------------------------------------------------------------//
void VEXOImageTexture::ForgetBinding () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device ) {
		device->SetTexture ();
	}
}

//----------------------------------------------------------------//
// The GL texture is made again from the whole image.
void VEXOImageTexture::Invalidate () {

	this->mStatus = STATUS_INVALID;
	this->ForgetBinding ();
	this->Reload ();
}

//----------------------------------------------------------------//
// A ready texture keeps its GL object, and only the dirty region is
// uploaded into it at the next bind.
void VEXOImageTexture::Invalidate ( TQIntRect rect ) {

	if ( this->mStatus == STATUS_INVALID ) return;

	rect.Bless ();
	this->GetRect ().Clip ( rect );
	if ( this->mStatus == STATUS_INVALID_REGION ) {
		this->mRegion.Grow ( rect );
	}
	else {
		this->mRegion = rect;
	}
	this->mStatus = STATUS_INVALID_REGION;

	this->ForgetBinding ();
	if ( this->GetResourceState () != STATE_READY ) {
		this->Reload ();
	}
}

//----------------------------------------------------------------//
void VEXOImageTexture::OnBind () {

	if ( this->mGLTexID && ( this->mStatus != STATUS_CLEAN )) {
		this->UpdateTextureFromImage ( *this, this->mStatus == STATUS_INVALID ? this->GetRect () : this->mRegion );
		this->mStatus = STATUS_CLEAN;
	}
	VEXOTextureBase::OnBind ();
}

//----------------------------------------------------------------//
void VEXOImageTexture::OnClear () {

	VEXOImage::Clear ();
	VEXOTextureBase::OnClear ();
}

//----------------------------------------------------------------//
void VEXOImageTexture::OnCreate () {

	if ( !this->GetBitmap ()) return;
	this->CreateTextureFromImage ( *this );
	this->mStatus = STATUS_CLEAN;
}

//----------------------------------------------------------------//
VEXOImageTexture::VEXOImageTexture () {

	LuaBinding::SetType ( this );
	this->mRegion.Init ( 0, 0, 0, 0 );
	// Waits for creation from the start, so that an image filled by a script
	// is drawn at its first bind.
	this->VEXOGfxResource::Load ();
}

//----------------------------------------------------------------//
VEXOImageTexture::~VEXOImageTexture () {

	VEXOGfxResource::Clear ();
}
