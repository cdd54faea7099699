// VEXOSpineSkeleton: an animated skeleton in a scene. As a prop it draws
// one textured quad per visible region attachment, in draw order; as an
// action it advances its animation player and poses its instance every
// step, then schedules the node updates that bring world transforms, quads
// and bounds up to date. It hands out bone and slot objects for the node
// graph and turns the player's notifications into Lua events.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/STLString.h"
#include "foundation/TQBox.h"
#include "foundation/TQLeanArray.h"
#include "gfx/deck/VEXOQuadBrush.h"
#include "scene/VEXOProp.h"
#include "sim/VEXOAction.h"

#include <map>
#include <vector>

class VEXOSpineBone;
class VEXOSpineSkeletonData;
class VEXOSpineSlot;
struct spAnimationPlayer;
struct spEventInstance;
struct spMixTable;
struct spSkeletonInstance;

class VEXOSpineSkeleton : public VEXOProp, public VEXOAction {
	VEXO_LUA_CLASS
public:

	enum {
		EVENT_ANIMATION_START		= 2,
		EVENT_ANIMATION_END			= 3,
		EVENT_ANIMATION_COMPLETE	= 4,
		EVENT_ANIMATION_EVENT		= 5,
	};

	//----------------------------------------------------------------//
					VEXOSpineSkeleton	();
					~VEXOSpineSkeleton	() override;

	void			Draw				( VEXODrawContext& context, int subPrimID ) override;
	uint32_t		GetPropBounds		( TQBox& bounds ) override;
	spSkeletonInstance* GetSkeleton		() const { return this->mSkeleton; }
	// A new instance in the setup pose over the data's definition; the
	// instance before, its bone and slot objects and the player go.
	void			Init				( VEXOSpineSkeletonData& data );
	// A new player with a new mix table over the instance's definition.
	void			InitAnimationState	();
	bool			IsDone				() override { return false; }
	// True when the skeleton has its instance; otherwise logged as
	// VEXOSpineSkeleton_NotInitialized.
	bool			IsLuaReady			( lua_State* L ) const;
	// The same for the instance and its player, which playing needs.
	bool			IsPlayerReady		( lua_State* L ) const;

protected:
	void			OnNodeUpdate		() override;
	void			OnUpdate			( float step ) override;

private:
	// A player with its mix table, or an instance with the data it was built
	// over (held, and counted as a user), that a script let go of.
	struct Retired {
		spMixTable*				mMixTable = nullptr;
		spAnimationPlayer*		mPlayer = nullptr;
		spSkeletonInstance*		mSkeleton = nullptr;
		VEXOSpineSkeletonData*	mData = nullptr;
	};

	class PlayerCall;

	VEXOSpineBone*	AffirmBone			( const char* name );
	VEXOSpineSlot*	AffirmSlot			( const char* name );
	static void		Dispose				( const Retired& retired );
	// The player and, with instance, the instance too, disposed at once or,
	// during a call that may be walking them, once the outermost returns.
	void			LetGo				( bool instance );
	static void		OnPlayerNotice		( spAnimationPlayer* player, int trackIndex, int type, spEventInstance* event, int loopCount );
	void			SetFlip				( bool flipX, bool flipY );
	void			UnbindObjects		();
	void			UpdateQuads			();

	spSkeletonInstance*		mSkeleton = nullptr;
	spMixTable*				mMixTable = nullptr;
	spAnimationPlayer*		mPlayer = nullptr;
	VEXOSpineBone*			mRootBone = nullptr;
	VEXOSpineSkeletonData*	mSkeletonData = nullptr;

	bool					mQuadsDirty = true;
	TQBox					mModelBounds;
	TQLeanArray < VEXOQuadBrush > mQuads;

	std::map < STLString, VEXOSpineBone* >	mBones;
	std::map < STLString, VEXOSpineSlot* >	mSlots;

	uint32_t				mCallDepth = 0;
	std::vector < Retired >	mRetired;
};
