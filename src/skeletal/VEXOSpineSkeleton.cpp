// VEXOSpineSkeleton: initialisation, the step, the node update, the quads
// and their drawing, bone and slot objects, and the player's events.
#include "skeletal/VEXOSpineSkeleton.h"

#include "core/VEXOLog.h"
#include "core/VEXOLuaHold.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOTexture.h"
#include "skeletal/VEXOSpineBone.h"
#include "skeletal/VEXOSpineSkeletonData.h"
#include "skeletal/VEXOSpineSlot.h"
#include "skeletal/spAnimationPlayer.h"
#include "skeletal/spAttachment.h"
#include "skeletal/spMixTable.h"
#include "skeletal/spSkeletonInstance.h"
#include "skeletal/spSkeletonTemplate.h"
#include "skeletal/spTextureAtlas.h"

#include <algorithm>

//================================================================//
// VEXOSpineSkeleton::PlayerCall
//================================================================//
// Around every call into the player, whose listener runs scripts: the
// skeleton is held, and what a script lets go of meanwhile (a player, an
// instance) lives until the outermost call returns, as the player may
// still be walking it.
class VEXOSpineSkeleton::PlayerCall {
public:

	explicit PlayerCall ( VEXOSpineSkeleton& skeleton ) :
		mSkeleton ( skeleton ),
		mHold ( &skeleton ) {
		++skeleton.mCallDepth;
	}

	~PlayerCall () {
		if ( --this->mSkeleton.mCallDepth ) return;
		std::vector < Retired > retired;
		retired.swap ( this->mSkeleton.mRetired );
		for ( const Retired& record : retired ) {
			Dispose ( record );
		}
	}

	PlayerCall ( const PlayerCall& ) = delete;
	PlayerCall& operator= ( const PlayerCall& ) = delete;

private:
	VEXOSpineSkeleton&					mSkeleton;
	// Released last: it may destroy the skeleton.
	VEXOLuaHold						mHold;
};

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOSpineSkeleton, VEXOProp, VEXOAction ) {

	//----------------------------------------------------------------//
	// The instance's animation of that name; null, logged, for none.
	static spAnimationClip* FindAnimation ( lua_State* L, const VEXOSpineSkeleton& self, const char* name ) {
		spAnimationClip* animation = spFindAnimation ( self.mSkeleton->skeletonTemplate, name );
		if ( !animation ) {
			VEXOLog ( L, VEXOSpineSkeleton_UnknownAnimation_S, name );
		}
		return animation;
	}

	//----------------------------------------------------------------//
	// The track at idx (0 when left out); false, logged, for one the player
	// has no room for.
	static bool ReadTrack ( VEXOLuaState& state, int idx, int& track ) {
		track = state.GetValue < int >( idx, 0 );
		if (( track >= 0 ) && ( track < SP_PLAYER_TRACK_CAPACITY )) return true;
		VEXOLog ( state, VEXO_IndexOutOfRange_DDD, track, 0, SP_PLAYER_TRACK_CAPACITY - 1 );
		return false;
	}

	//----------------------------------------------------------------//
	// addAnimation queues the track's next animation after a delay,
	// setAnimation plays it at once; both read ( track, name, loop ).
	template < bool QUEUED >
	static int _playAnimation ( lua_State* L ) {
		VEXO_LUA_SETUP_READY ( VEXOSpineSkeleton, "Unsbn", IsPlayerReady )

		int track;
		if ( !ReadTrack ( state, 2, track )) return 0;
		// The queue waits for its delay to pass: a NaN one never would, nor
		// would anything queued after it.
		if ( QUEUED && !state.CheckFinite ( 5 )) return 0;
		spAnimationClip* animation = FindAnimation ( L, *self, state.GetValue < const char* >( 3, "" ));
		if ( !animation ) return 0;

		PlayerCall call ( *self );
		bool loop = state.GetValue < bool >( 4, false );
		if ( QUEUED ) {
			spAddAnimation ( self->mPlayer, track, animation, loop, state.GetValue < float >( 5, 0.0f ));
		}
		else {
			spSetAnimation ( self->mPlayer, track, animation, loop );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// Bones or slots to the setup pose, the quads to follow. A change of
	// pose schedules the node update, so that a skeleton that is not
	// running shows it too, with bounds to match.
	template < void ( *RESET )( spSkeletonInstance* ), bool WORLD >
	static int _setPose ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOSpineSkeleton, "U" )
		RESET ( self->mSkeleton );
		if ( WORLD ) {
			spUpdateWorldTransform ( self->mSkeleton );
			self->mQuadsDirty = true;
		}
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// skeleton:addAnimation ( [ track, name, loop, delay ] )
	static int _addAnimation ( lua_State* L ) { return _playAnimation < true >( L ); }

	//----------------------------------------------------------------//
	// skeleton:clearAllTracks ()
	static int _clearAllTracks ( lua_State* L ) {
		VEXO_LUA_SETUP_READY ( VEXOSpineSkeleton, "U", IsPlayerReady )

		PlayerCall call ( *self );
		spClearTracks ( self->mPlayer );
		return 0;
	}

	//----------------------------------------------------------------//
	// skeleton:clearTrack ( [ track ] )
	static int _clearTrack ( lua_State* L ) {
		VEXO_LUA_SETUP_READY ( VEXOSpineSkeleton, "Un", IsPlayerReady )

		int track;
		if ( !ReadTrack ( state, 2, track )) return 0;
		PlayerCall call ( *self );
		spClearTrack ( self->mPlayer, track );
		return 0;
	}

	//----------------------------------------------------------------//
	// skeleton:getBone ( name ), and getSlot: the object of the named part,
	// nothing for none
	template < typename PART, PART* ( VEXOSpineSkeleton::*AFFIRM )( const char* ) >
	static int _getPart ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSpineSkeleton, "US" )
		if ( !self->mSkeleton ) return 0;

		PART* part = ( self->*AFFIRM )( state.GetValue < const char* >( 2, "" ));
		if ( !part ) return 0;
		state.Push ( part );
		return 1;
	}

	//----------------------------------------------------------------//
	// skeleton:init ( skeletonData )
	static int _init ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSpineSkeleton, "UU" )

		VEXOSpineSkeletonData* data = state.GetLuaObject < VEXOSpineSkeletonData >( 2, true );
		if ( data ) {
			self->Init ( *data );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// skeleton:initAnimationState ()
	static int _initAnimationState ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOSpineSkeleton, "U" )
		self->InitAnimationState ();
		return 0;
	}

	//----------------------------------------------------------------//
	// skeleton:setAnimation ( [ track, name, loop ] ): a fifth number is
	// taken and ignored
	static int _setAnimation ( lua_State* L ) { return _playAnimation < false >( L ); }

	//----------------------------------------------------------------//
	// skeleton:setAttachment ( slotName, attachmentName )
	static int _setAttachment ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOSpineSkeleton, "USS" )

		bool found = false;
		if ( self->IsLuaReady ( L )) {
			found = spSetAttachment ( self->mSkeleton, state.GetValue < const char* >( 2, "" ), state.GetValue < const char* >( 3, "" ));
			self->ScheduleUpdate ();
		}
		state.Push ( found );
		return 1;
	}

	//----------------------------------------------------------------//
	// skeleton:setBonesToSetupPose ()
	static int _setBonesToSetupPose ( lua_State* L ) { return _setPose < spSetBonesToSetupPose, true >( L ); }

	//----------------------------------------------------------------//
	// skeleton:setFlip ( [ flipX, flipY ] )
	static int _setFlip ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOSpineSkeleton, "U" )
		self->SetFlip ( state.GetValue < bool >( 2, false ), state.GetValue < bool >( 3, false ));
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// skeleton:setMix ( [ from, to, duration ] )
	static int _setMix ( lua_State* L ) {
		VEXO_LUA_SETUP_READY ( VEXOSpineSkeleton, "Ussn", IsPlayerReady )
		// An endless crossfade would hold the old pose over the new for ever.
		if ( !state.CheckFinite ( 4 )) return 0;

		spAnimationClip* from = FindAnimation ( L, *self, state.GetValue < const char* >( 2, "" ));
		spAnimationClip* to = FindAnimation ( L, *self, state.GetValue < const char* >( 3, "" ));
		if ( from && to ) {
			spSetMix ( self->mMixTable, from, to, state.GetValue < float >( 4, 0.1f ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// skeleton:setSkin ( name )
	static int _setSkin ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOSpineSkeleton, "US" )
		spSetSkinByName ( self->mSkeleton, state.GetValue < const char* >( 2, "" ));
		spSetSlotsToSetupPose ( self->mSkeleton );
		self->ScheduleUpdate ();
		return 0;
	}

	//----------------------------------------------------------------//
	// skeleton:setSlotsToSetupPose ()
	static int _setSlotsToSetupPose ( lua_State* L ) { return _setPose < spSetSlotsToSetupPose, false >( L ); }

	//----------------------------------------------------------------//
	// skeleton:setToSetupPose ()
	static int _setToSetupPose ( lua_State* L ) { return _setPose < spSetToSetupPose, true >( L ); }

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( EVENT_ANIMATION_COMPLETE ),
		VEXO_CONST ( EVENT_ANIMATION_END ),
		VEXO_CONST ( EVENT_ANIMATION_EVENT ),
		VEXO_CONST ( EVENT_ANIMATION_START ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "addAnimation", _addAnimation ),
		Handler ( "clearAllTracks", _clearAllTracks ),
		Handler ( "clearTrack", _clearTrack ),
		Handler ( "getBone", _getPart < VEXOSpineBone, &VEXOSpineSkeleton::AffirmBone > ),
		Handler ( "getSlot", _getPart < VEXOSpineSlot, &VEXOSpineSkeleton::AffirmSlot > ),
		Handler ( "init", _init ),
		Handler ( "initAnimationState", _initAnimationState ),
		Handler ( "setAnimation", _setAnimation ),
		Handler ( "setAttachment", _setAttachment ),
		Handler ( "setBonesToSetupPose", _setBonesToSetupPose ),
		Handler ( "setFlip", _setFlip ),
		Handler ( "setMix", _setMix ),
		Handler ( "setSkin", _setSkin ),
		Handler ( "setSlotsToSetupPose", _setSlotsToSetupPose ),
		Handler ( "setToSetupPose", _setToSetupPose ),
	};
};

//================================================================//
// VEXOSpineSkeleton
//================================================================//

//----------------------------------------------------------------//
// The named bone's object and one for every ancestor, each linked to its
// parent's, so that the chain composes the bone's world matrix.
VEXOSpineBone* VEXOSpineSkeleton::AffirmBone ( const char* name ) {

	spBone* named = spFindBone ( this->mSkeleton, name );
	if ( !named ) return nullptr;

	for ( spBone* bone = named; bone; bone = bone->parent ) {
		STLString key = bone->boneTemplate->name;
		if ( this->mBones.count ( key )) continue;

		VEXOSpineBone* object = new VEXOSpineBone ();
		object->SetBone ( bone );
		object->SetFlip ( this->mSkeleton->flipX != 0, this->mSkeleton->flipY != 0 );
		this->LuaRetain ( object );
		this->mBones [ key ] = object;
		if ( bone == this->mSkeleton->root ) {
			this->mRootBone = object;
			object->SetOwnerSkeleton ( this );
		}
	}

	uint32_t inherit = VEXOAttrOp::PackID ( TQTypeID < VEXOTransform >::GetID (), VEXOTransform::INHERIT_TRANSFORM );
	uint32_t trait = VEXOAttrOp::PackID ( TQTypeID < VEXOTransformBase >::GetID (), VEXOTransformBase::TRANSFORM_TRAIT );
	for ( spBone* bone = named; bone->parent; bone = bone->parent ) {
		VEXOSpineBone* object = this->mBones [ bone->boneTemplate->name ];
		object->SetAttrLink ( inherit, this->mBones [ bone->parent->boneTemplate->name ], trait );
	}
	return this->mBones [ named->boneTemplate->name ];
}

//----------------------------------------------------------------//
VEXOSpineSlot* VEXOSpineSkeleton::AffirmSlot ( const char* name ) {

	spSlot* slot = spFindSlot ( this->mSkeleton, name );
	if ( !slot ) return nullptr;

	VEXOSpineSlot*& object = this->mSlots [ slot->slotTemplate->name ];
	if ( !object ) {
		object = new VEXOSpineSlot ();
		object->SetSlot ( slot );
		this->LuaRetain ( object );
	}
	return object;
}

//----------------------------------------------------------------//
// The mix table goes before the player, the instance before its data.
void VEXOSpineSkeleton::Dispose ( const Retired& retired ) {

	spDisposeMixTable ( retired.mMixTable );
	spDisposeAnimationPlayer ( retired.mPlayer );
	spDisposeSkeletonInstance ( retired.mSkeleton );
	if ( retired.mData ) {
		retired.mData->RemoveUser ();
		retired.mData->Release ();
	}
}

//----------------------------------------------------------------//
// Each quad brings its page's texture, the slot's blend and the slot's
// colour on top of the prop's; the quads are those of the last rebuild.
void VEXOSpineSkeleton::Draw ( VEXODrawContext& context, int subPrimID ) {
	( void )subPrimID;

	spSkeletonInstance* skeleton = this->mSkeleton;
	VEXOGfxDevice& device = context.GetDevice ();
	if ( !this->IsVisible () || !skeleton ) return;

	this->LoadUVTransform ( device );
	this->LoadGfxState ( device );
	if ( !this->mShader ) {
		device.SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
	}
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, this->GetLocalToWorldMtx ());
	VEXOQuadBrush::PrepareDeckDraw ( device );

	VEXOBlendMode normal;
	normal.SetBlend ( VEXOBlendMode::BLEND_NORMAL );
	VEXOBlendMode additive;
	additive.SetBlend ( VEXOBlendMode::BLEND_ADD );

	TQColorVec propColor = this->GetFinalColor ();
	uint32_t count = std::min < uint32_t >( this->mQuads.Size (), ( uint32_t )skeleton->slotCount );
	for ( uint32_t i = 0; i < count; ++i ) {
		const spSlot* slot = skeleton->drawOrder [ i ];
		const spRegionQuad* quad = spGetRegionQuad ( slot );
		if ( !quad ) continue;

		const spAtlasSheet* page = quad->atlasFrame ? quad->atlasFrame->page : nullptr;
		device.SetTexture ( page ? page->texture : nullptr );
		device.SetBlendMode ( slot->slotTemplate->additive ? additive : normal );
		device.SetPenColor ( slot->r * propColor.mR, slot->g * propColor.mG, slot->b * propColor.mB, slot->a * propColor.mA );
		this->mQuads [ i ].Draw ( device );
	}
}

//----------------------------------------------------------------//
// A skeleton that shows no region has nothing to be found by: its box,
// which no corner widened, counts as empty rather than as a box from the
// largest float to its negative.
uint32_t VEXOSpineSkeleton::GetPropBounds ( TQBox& bounds ) {

	if ( this->mFlags & FLAG_BOUNDS_OVERRIDE ) {
		this->UpdateQuads ();
		bounds = this->mBoundsOverride;
		return BOUNDS_FINITE;
	}
	if ( !this->mSkeleton || !this->mSkeleton->slotCount ) return BOUNDS_EMPTY;

	this->UpdateQuads ();
	if ( this->mModelBounds.mMin.mX > this->mModelBounds.mMax.mX ) return BOUNDS_EMPTY;
	bounds = this->mModelBounds;
	return BOUNDS_FINITE;
}

//----------------------------------------------------------------//
void VEXOSpineSkeleton::Init ( VEXOSpineSkeletonData& data ) {

	spSkeletonTemplate* definition = data.GetSkeleton ();
	if ( !definition ) {
		VEXOPrint ( "Empty skeleton data \n" );
		return;
	}

	this->UnbindObjects ();
	this->LetGo ( true );
	this->LuaReplace ( this->mSkeletonData, &data );

	this->mSkeleton = spNewSkeletonInstance ( definition );
	this->mQuads.Clear ();
	if ( !this->mSkeleton ) return;
	data.AddUser ();

	this->mQuads.Init (( uint32_t )this->mSkeleton->slotCount );
	spUpdateWorldTransform ( this->mSkeleton );
	this->mQuadsDirty = true;
	this->UpdateQuads ();
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
void VEXOSpineSkeleton::InitAnimationState () {

	if ( !this->mSkeleton ) return;
	this->LetGo ( false );

	this->mMixTable = spNewMixTable ( this->mSkeleton->skeletonTemplate );
	this->mPlayer = this->mMixTable ? spNewAnimationPlayer ( this->mMixTable ) : nullptr;
	if ( !this->mPlayer ) {
		spDisposeMixTable ( this->mMixTable );
		this->mMixTable = nullptr;
		return;
	}
	this->mPlayer->listener = OnPlayerNotice;
	this->mPlayer->userData = this;
}

//----------------------------------------------------------------//
bool VEXOSpineSkeleton::IsLuaReady ( lua_State* L ) const {

	if ( this->mSkeleton ) return true;
	VEXOLog ( L, VEXOSpineSkeleton_NotInitialized );
	return false;
}

//----------------------------------------------------------------//
bool VEXOSpineSkeleton::IsPlayerReady ( lua_State* L ) const {

	if ( this->mSkeleton && this->mPlayer ) return true;
	VEXOLog ( L, VEXOSpineSkeleton_NotInitialized );
	return false;
}

//----------------------------------------------------------------//
// A player let go of tells nothing more: the rest of its walk goes unheard.
void VEXOSpineSkeleton::LetGo ( bool instance ) {

	Retired record;
	record.mMixTable = this->mMixTable;
	record.mPlayer = this->mPlayer;
	this->mMixTable = nullptr;
	this->mPlayer = nullptr;
	if ( record.mPlayer ) {
		record.mPlayer->listener = nullptr;
	}

	if ( instance && this->mSkeleton ) {
		record.mSkeleton = this->mSkeleton;
		record.mData = this->mSkeletonData;
		record.mData->Retain ();
		this->mSkeleton = nullptr;
	}

	if ( this->mCallDepth ) {
		this->mRetired.push_back ( record );
	}
	else {
		Dispose ( record );
	}
}

//----------------------------------------------------------------//
// Locked bone objects push their pose before it becomes world
// transforms, so that this step's quads show them.
void VEXOSpineSkeleton::OnNodeUpdate () {

	if ( this->mSkeleton ) {
		for ( auto& entry : this->mBones ) {
			entry.second->PushLockedPose ();
		}
		spUpdateWorldTransform ( this->mSkeleton );
		this->mQuadsDirty = true;
	}
	VEXOProp::OnNodeUpdate ();
}

//----------------------------------------------------------------//
void VEXOSpineSkeleton::OnPlayerNotice ( spAnimationPlayer* player, int trackIndex, int type, spEventInstance* event, int loopCount ) {

	VEXOSpineSkeleton* self = static_cast < VEXOSpineSkeleton* >( player->userData );
	switch ( type ) {
		case SP_NOTIFY_START:
			self->Raise ( EVENT_ANIMATION_START, trackIndex );
			break;
		case SP_NOTIFY_END:
			self->Raise ( EVENT_ANIMATION_END, trackIndex );
			break;
		case SP_NOTIFY_COMPLETE:
			self->Raise ( EVENT_ANIMATION_COMPLETE, trackIndex, loopCount );
			break;
		case SP_NOTIFY_EVENT:
			self->Raise ( EVENT_ANIMATION_EVENT, trackIndex, ( const char* )event->eventTemplate->name, event->intValue, event->floatValue, ( const char* )event->stringValue );
			break;
		default:
			break;
	}
}

//----------------------------------------------------------------//
// A script told of the update may replace the player or the instance;
// the ones let go of are then not applied.
void VEXOSpineSkeleton::OnUpdate ( float step ) {

	if ( !this->mSkeleton ) return;
	PlayerCall call ( *this );

	spAnimationPlayer* player = this->mPlayer;
	spSkeletonInstance* skeleton = this->mSkeleton;
	if ( player ) {
		spUpdatePlayer ( player, step );
		if (( player == this->mPlayer ) && ( skeleton == this->mSkeleton )) {
			spApplyPlayer ( player, skeleton );
		}
	}

	if ( this->mRootBone ) {
		this->mRootBone->ScheduleUpdate ();
	}
	for ( auto& entry : this->mSlots ) {
		entry.second->ScheduleUpdate ();
	}
	this->ScheduleUpdate ();
}

//----------------------------------------------------------------//
void VEXOSpineSkeleton::SetFlip ( bool flipX, bool flipY ) {

	this->mSkeleton->flipX = flipX ? 1 : 0;
	this->mSkeleton->flipY = flipY ? 1 : 0;
	for ( auto& entry : this->mBones ) {
		entry.second->SetFlip ( flipX, flipY );
	}
}

//----------------------------------------------------------------//
// The maps are emptied before the objects are released, which may
// destroy them.
void VEXOSpineSkeleton::UnbindObjects () {

	if ( this->mRootBone ) {
		this->mRootBone->SetOwnerSkeleton ( nullptr );
		this->mRootBone = nullptr;
	}

	std::map < STLString, VEXOSpineBone* > bones;
	bones.swap ( this->mBones );
	for ( auto& entry : bones ) {
		entry.second->SetBone ( nullptr );
		this->LuaRelease ( entry.second );
	}

	std::map < STLString, VEXOSpineSlot* > slots;
	slots.swap ( this->mSlots );
	for ( auto& entry : slots ) {
		entry.second->SetSlot ( nullptr );
		this->LuaRelease ( entry.second );
	}
}

//----------------------------------------------------------------//
// Brush i takes the region corners of the slot at draw position i; a
// slot that shows no region keeps what its brush held.
void VEXOSpineSkeleton::UpdateQuads () {

	if ( !this->mQuadsDirty ) return;
	this->mQuadsDirty = false;

	float xMin = 3.4028235e38f;
	float yMin = 3.4028235e38f;
	float xMax = -3.4028235e38f;
	float yMax = -3.4028235e38f;

	const spSkeletonInstance* skeleton = this->mSkeleton;
	uint32_t count = skeleton ? std::min < uint32_t >( this->mQuads.Size (), ( uint32_t )skeleton->slotCount ) : 0;
	for ( uint32_t i = 0; i < count; ++i ) {
		const spSlot* slot = skeleton->drawOrder [ i ];
		const spRegionQuad* quad = spGetRegionQuad ( slot );
		if ( !quad ) continue;

		float corners [ 8 ];
		spComputeWorldVertices ( quad, slot->bone, corners );
		VEXOQuadBrush& brush = this->mQuads [ i ];
		for ( int k = 0; k < 4; ++k ) {
			float x = corners [ k * 2 ];
			float y = corners [ k * 2 + 1 ];
			brush.mModelQuad.mV [ k ].Init ( x, y );
			brush.mUVQuad.mV [ k ].Init ( quad->cornerUVs [ k * 2 ], quad->cornerUVs [ k * 2 + 1 ]);
			xMin = std::min ( xMin, x );
			yMin = std::min ( yMin, y );
			xMax = std::max ( xMax, x );
			yMax = std::max ( yMax, y );
		}
	}
	this->mModelBounds.mMin.Init ( xMin, yMin, 0.0f );
	this->mModelBounds.mMax.Init ( xMax, yMax, 0.0f );
}

//----------------------------------------------------------------//
VEXOSpineSkeleton::VEXOSpineSkeleton () {

	LuaBinding::SetType ( this );
	this->mModelBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
// The order matters: the bone and slot objects let go of the instance
// before it goes, and the data goes last.
VEXOSpineSkeleton::~VEXOSpineSkeleton () {

	this->mQuads.Clear ();
	this->UnbindObjects ();
	this->LetGo ( true );
	this->LuaRelease ( this->mSkeletonData );
}
