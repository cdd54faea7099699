// VEXOSpineSkeletonData: one loaded skeleton definition and the texture
// atlas its region attachments draw from. Skeletons build their instances
// over the definition and count themselves as its users while they do, so
// that a load never pulls a definition out from under an instance.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

#include <cstdint>

struct spSkeletonTemplate;
struct spTextureAtlas;

class VEXOSpineSkeletonData : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOSpineSkeletonData	();
					~VEXOSpineSkeletonData	() override;

	void			AddUser					() { ++this->mUsers; }
	spSkeletonTemplate* GetSkeleton			() const { return this->mSkeleton; }
	// The atlas first, then the skeleton over it; what was loaded before is
	// released first. Refused, with a log, while instances use the definition
	// or a load of this object is running (a script the hooks call may ask).
	// Failures are logged with L's traceback.
	void			Load					( const char* skeletonPath, const char* atlasPath, float scale, lua_State* L );
	void			RemoveUser				() { --this->mUsers; }

private:
	void			Clear					();

	spSkeletonTemplate*	mSkeleton = nullptr;
	spTextureAtlas*		mAtlas = nullptr;
	uint32_t			mUsers = 0;
	bool				mLoading = false;
};
