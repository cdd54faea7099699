// VEXOGfxResource: the four states and the hooks each change calls.
#include "gfx/device/VEXOGfxResource.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOGfxResource, VEXOGfxState ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOGfxResource::GetAge >( "getAge" ),
		Method < &VEXOGfxResource::SoftRelease >( "softRelease", 0 ).CheckSelfOnly (),
	};
};

//----------------------------------------------------------------//
bool VEXOGfxResource::Affirm () {

	// Only a loaded resource is created here. A ready one falls through to true; a failed or
	// cleared one gives false without calling OnCreate, so a failure is not tried again at every
	// bind.
	if ( this->mState == STATE_LOADED ) {
		this->OnCreate ();
		// OnCreate returns nothing, so the subclass reports success through IsValid, asked once
		// its objects should exist.
		this->mState = this->IsValid () ? STATE_READY : STATE_ERROR;
	}
	return this->mState == STATE_READY;
}

//----------------------------------------------------------------//
bool VEXOGfxResource::Bind () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	// Checked before Affirm, whose OnCreate makes GL objects. The state is untouched here, so a
	// loaded resource can still be created by a later bind.
	if ( !device || !device->HasContext ()) {
		VEXOLog ( nullptr, VEXOGfxResource_MissingDevice );
		return false;
	}

	if ( !this->Affirm ()) return false;
	this->OnBind ();
	this->mLastRenderCount = device->GetRenderCounter ();
	return true;
}

//----------------------------------------------------------------//
void VEXOGfxResource::Clear () {

	// OnDestroy queues objects with the device, so without one the ids are only forgotten. It must
	// come before OnInvalidate, which drops the ids it needs.
	if ( GetGlobal < VEXOGfxDevice >()) {
		this->OnDestroy ();
	}
	this->OnInvalidate ();
	this->OnClear ();
	this->mState = STATE_CLEARED;
}

//----------------------------------------------------------------//
uint32_t VEXOGfxResource::GetAge () const {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	// Unsigned subtraction stays right when the counter wraps: last bind at 0xFFFFFFFE and counter
	// at 2 gives 4.
	return device ? device->GetRenderCounter () - this->mLastRenderCount : 0;
}

//----------------------------------------------------------------//
void VEXOGfxResource::Invalidate () {

	// OnDestroy is not called, since the ids died with the context. Once cleared, Affirm refuses
	// the resource until Load or Reload runs.
	if ( this->mState == STATE_READY ) {
		this->OnInvalidate ();
		this->mState = STATE_CLEARED;
	}
	else if ( this->mState == STATE_LOADED ) {
		this->mState = STATE_CLEARED;
	}
}

//----------------------------------------------------------------//
// A resource that failed stays failed until it is cleared.
void VEXOGfxResource::Load () {

	if ( this->mState == STATE_ERROR ) return;
	this->Reload ();
}

//----------------------------------------------------------------//
void VEXOGfxResource::Reload () {

	if ( this->mState == STATE_READY ) {
		this->OnDestroy ();
		this->OnInvalidate ();
	}
	this->OnLoad ();
	this->mState = STATE_LOADED;
}

//----------------------------------------------------------------//
// The age is counted forwards from the last bind, so that a large age never
// wraps round into a release of something bound a moment ago.
bool VEXOGfxResource::SoftRelease ( uint32_t age ) {

	if ( this->mState != STATE_READY ) return false;

	uint32_t elapsed = this->GetAge ();
	// With age 100, an elapsed 99 is refused and 100 passes if the resource is renewable. An
	// elapsed 0 is refused even for age 0.
	if (( elapsed == 0 ) || ( elapsed < age ) || !this->IsRenewable ()) return false;

	this->OnDestroy ();
	this->OnInvalidate ();
	// Loading again at once leaves the state loaded rather than cleared, which is what lets the
	// next Bind recreate the objects.
	this->OnLoad ();
	this->mState = STATE_LOADED;
	return true;
}

//----------------------------------------------------------------//
VEXOGfxResource::VEXOGfxResource () :
	mLink ( this ) {

	LuaBinding::SetType ( this );

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device ) {
		device->InsertGfxResource ( *this );
	}
}

//----------------------------------------------------------------//
// The link leaves the device's list by itself.
VEXOGfxResource::~VEXOGfxResource () {
}
