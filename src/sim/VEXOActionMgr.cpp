// VEXOActionMgr: the root of the action tree, the passes of one step and the
// singleton's class functions.
#include "sim/VEXOActionMgr.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaBinding.h"
#include "sim/VEXOAction.h"
#include "sim/VEXONodeMgr.h"

namespace {

// The manager whose walk runs now, if any; a walk inside a hook of another
// puts the outer one back when it ends.
VEXOActionMgr* sWalking = nullptr;

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOActionMgr, VEXOLuaObject ) {
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOActionMgr::AffirmRoot >( "getRoot" ),
		Method < &VEXOActionMgr::SetProfilingEnabled >( "setProfilingEnabled", false ).Signature ( "" ),
		Method < &VEXOActionMgr::SetRoot >( "setRoot", nullptr ).Signature ( "" ),
		Method < &VEXOActionMgr::SetThreadInfoEnabled >( "setThreadInfoEnabled", false ).Signature ( "" ),
	};
};

//================================================================//
// VEXOActionMgr
//================================================================//

//----------------------------------------------------------------//
VEXOAction* VEXOActionMgr::AffirmRoot () {

	if ( !this->mRoot ) {
		this->mRoot = new VEXOAction ();
		this->LuaRetain ( this->mRoot );
	}
	return this->mRoot;
}

//----------------------------------------------------------------//
// A hook that makes another registry current meanwhile gets that one's.
VEXONodeMgr* VEXOActionMgr::GetNodeMgr () {

	VEXOActionMgr* walking = sWalking;
	if ( walking && walking->mWalkNodes && ( walking->mWalkGlobals == VEXOGlobals::GetCurrent ())) {
		return walking->mWalkNodes;
	}
	return GetGlobal < VEXONodeMgr >();
}

//----------------------------------------------------------------//
// Between updates the current pass is -1, so an action started then runs in
// pass 0 of the next update.
uint32_t VEXOActionMgr::GetNextPass () {

	this->mPassCount = ( uint32_t )( this->mCurrentPass + 2 );
	return ( uint32_t )( this->mCurrentPass + 1 );
}

//----------------------------------------------------------------//
void VEXOActionMgr::SetRoot ( VEXOAction* root ) {

	if ( root == this->mRoot ) return;
	this->LuaRetain ( root );
	VEXOAction* oldRoot = this->mRoot;
	this->mRoot = root;
	this->LuaRelease ( oldRoot );
}

//----------------------------------------------------------------//
// Passes run while the count allows; actions started during a pass raise
// the count so that one more pass gives them their first update.
void VEXOActionMgr::Update ( float step ) {

	if ( !this->mRoot ) return;

	this->mPassCount = ( uint32_t )( this->mCurrentPass + 2 );
	VEXOAction* root = this->mRoot;
	root->Retain ();

	VEXOActionMgr* outer = sWalking;
	VEXOGlobals* outerGlobals = this->mWalkGlobals;
	VEXONodeMgr* outerNodes = this->mWalkNodes;
	sWalking = this;
	this->mWalkGlobals = VEXOGlobals::GetCurrent ();
	this->mWalkNodes = GetGlobal < VEXONodeMgr >();

	for ( uint32_t pass = 0; pass < this->mPassCount; ++pass ) {
		this->mCurrentPass = ( int32_t )pass;
		root->Update ( *this, step, true );
	}

	sWalking = outer;
	this->mWalkGlobals = outerGlobals;
	this->mWalkNodes = outerNodes;
	root->Release ();
	this->mCurrentPass = -1;
	this->mCurrentAction = nullptr;
}

//----------------------------------------------------------------//
VEXOActionMgr::VEXOActionMgr () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOActionMgr::~VEXOActionMgr () {

	VEXOAction* root = this->mRoot;
	this->mRoot = nullptr;
	this->LuaRelease ( root );
}
