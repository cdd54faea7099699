// VEXOSpineSkeletonData: loading a skeleton and its atlas.
#include "skeletal/VEXOSpineSkeletonData.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaHold.h"
#include "skeletal/spSkeletonJsonLoader.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spTextureAtlas.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOSpineSkeletonData, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// data:load ( skeletonPath, atlasPath [, scale ] )
	static int _load ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSpineSkeletonData, "USS" )

		self->Load (
			state.GetValue < const char* >( 2, "" ),
			state.GetValue < const char* >( 3, "" ),
			state.GetValue < float >( 4, 1.0f ),
			L
		);
		// Nothing is returned to the script, so it cannot tell from the call whether the load
		// succeeded.
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "load", _load ),
	};
};

//================================================================//
// VEXOSpineSkeletonData
//================================================================//

//----------------------------------------------------------------//
// The definition goes before the atlas, whose pages its attachments name.
void VEXOSpineSkeletonData::Clear () {

	spDisposeSkeletonTemplate ( this->mSkeleton );
	// Each pointer is nulled once disposed because Clear runs again, at the next load and in the
	// destructor, and would otherwise dispose the same object twice.
	this->mSkeleton = nullptr;
	spDisposeAtlas ( this->mAtlas );
	this->mAtlas = nullptr;
}

//----------------------------------------------------------------//
// The hooks may call scripts, which may drop this object: it is held for
// the load.
void VEXOSpineSkeletonData::Load ( const char* skeletonPath, const char* atlasPath, float scale, lua_State* L ) {

	// Checked before anything is cleared, so a refused load leaves the present definition and
	// atlas as they were.
	if ( this->mUsers || this->mLoading ) {
		VEXOLog ( L, VEXOSpineSkeletonData_InUse );
		return;
	}
	VEXOLuaHold hold ( this );
	this->mLoading = true;
	// From here the old definition is gone whatever happens next: after a failed load GetSkeleton
	// returns null.
	this->Clear ();

	this->mAtlas = spReadAtlasFile ( atlasPath );
	if ( !this->mAtlas ) {
		VEXOLog ( L, VEXO_FileNotFound_S, atlasPath );
		// Each way out past the point where the flag was set has to reset it, or every later load
		// of this object would be refused.
		this->mLoading = false;
		return;
	}

	spSkeletonJsonLoader* loader = spNewSkeletonJsonLoader ( this->mAtlas );
	if ( loader ) {
		loader->scale = scale;
		this->mSkeleton = spReadSkeletonDataFile ( loader, skeletonPath );
		// A skeleton that fails to load leaves the new atlas in place; it stays until the next
		// load or the destructor clears it.
		if ( !this->mSkeleton ) {
			// The message is read from the loader, so it has to be logged before the loader is
			// disposed.
			VEXOLog ( L, VEXO_FileOpenError_S, loader->error ? loader->error : "" );
		}
		spDisposeSkeletonJsonLoader ( loader );
	}
	// Still a valid write if a script dropped the object meanwhile, since the hold lasts until the
	// function returns.
	this->mLoading = false;
}

//----------------------------------------------------------------//
VEXOSpineSkeletonData::VEXOSpineSkeletonData () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOSpineSkeletonData::~VEXOSpineSkeletonData () {

	this->Clear ();
}
