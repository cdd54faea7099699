// VEXOLuaRef: references into the current context's runtime tables.
#include "core/VEXOLuaRef.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRuntime.h"

//----------------------------------------------------------------//
void VEXOLuaRef::Clear () {

	if ( this->mOwnsRef ) {
		// While the runtime is being destroyed it is no longer a global, and
		// its state is about to close with everything in it.
		VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
		if ( runtime && runtime->GetMainState ()) {
			runtime->GetRefTable ( this->mWeak ).Unstore ( runtime->GetMainState (), this->mRef );
		}
	}
	this->mRef = EMPTY;
	this->mOwnsRef = false;
}

//----------------------------------------------------------------//
bool VEXOLuaRef::PushRef ( lua_State* L ) {

	if ( this->PushValue ( L )) return true;
	// Collected: the key holds nothing and can be reused. Without a runtime
	// nothing was looked up, and the handle stays as it was.
	if ( GetGlobal < VEXOLuaRuntime >()) {
		this->Clear ();
	}
	return false;
}

//----------------------------------------------------------------//
bool VEXOLuaRef::PushValue ( lua_State* L ) const {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( this->mRef == EMPTY || !runtime ) {
		lua_pushnil ( L );
		return false;
	}
	runtime->GetRefTable ( this->mWeak ).PushValue ( L, this->mRef );
	return !lua_isnil ( L, -1 );
}

//----------------------------------------------------------------//
VEXOScopedLuaState VEXOLuaRef::PushRef () {

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	VEXOScopedLuaState state = runtime->State ();
	this->PushRef ( state );
	return state;
}

//----------------------------------------------------------------//
bool VEXOLuaRef::SetRef ( lua_State* L, int idx, bool weak ) {

	this->Clear ();
	this->mWeak = weak;

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !runtime || lua_isnoneornil ( L, idx )) return false;

	int key = runtime->GetRefTable ( weak ).Store ( L, idx );
	if ( key == EMPTY ) return false;
	this->mRef = key;
	this->mOwnsRef = true;
	return true;
}

//----------------------------------------------------------------//
void VEXOLuaRef::Take ( VEXOLuaRef& other ) {

	this->Clear ();
	this->mRef = other.mRef;
	this->mOwnsRef = other.mOwnsRef;
	this->mWeak = other.mWeak;
	// Leaving the source with the key would let it push whatever takes the
	// key next once the new holder gives it back.
	other.mRef = EMPTY;
	other.mOwnsRef = false;
}

//----------------------------------------------------------------//
VEXOLuaRef::VEXOLuaRef ( VEXOLuaRef& other ) {

	this->Take ( other );
}

//----------------------------------------------------------------//
VEXOLuaRef::VEXOLuaRef ( VEXOLuaRef&& other ) noexcept {

	this->Take ( other );
}

//----------------------------------------------------------------//
VEXOLuaRef& VEXOLuaRef::operator= ( VEXOLuaRef& other ) {

	if ( this != &other ) {
		this->Take ( other );
	}
	return *this;
}

//----------------------------------------------------------------//
VEXOLuaRef& VEXOLuaRef::operator= ( VEXOLuaRef&& other ) noexcept {

	if ( this != &other ) {
		this->Take ( other );
	}
	return *this;
}

//----------------------------------------------------------------//
VEXOLuaRef::~VEXOLuaRef () {

	this->Clear ();
}
