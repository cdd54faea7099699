// VEXOParticleSystem: a prop that is also an action. Each step it runs a
// fixed pool of particles through their states (ageing, forces, scripts,
// plug-ins, hand-over or death); as a prop it draws the sprites of the last
// step through its deck, each one deck item placed by its own location,
// rotation, scale and colour inside the prop's transform. Nothing is
// allocated per particle or per step: the three pools are sized by scripts.
// Saved: the prop's own fields only; no particle, sprite or state.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQBox.h"
#include "foundation/TQLeanArray.h"
#include "scene/VEXOProp.h"
#include "scene/VXHParticleSprite.h"
#include "sim/VEXOAction.h"

#include <vector>

class VEXOParticleState;

// One pool record; a null state marks it dead.
struct VEXOParticle {
	float				mAge = 0.0f;		// seconds in the current state, at most mTerm
	float				mTerm = 0.0f;		// lifetime in the current state, seconds
	float				mMass = 0.0f;
	VEXOParticleState*	mState = nullptr;
	float*				mData = nullptr;	// mParticleSize registers: x, y, dx, dy, then the states' own
	VEXOParticle*		mNext = nullptr;	// live list or free list
};

class VEXOParticleSystem : public VEXOProp, public VEXOAction {
	VEXO_LUA_CLASS
public:

	// Register numbers are one byte wide: x, y, dx, dy and at most this many more.
	static constexpr uint32_t MAX_EXTRA_REGISTERS = 252;

	//----------------------------------------------------------------//
					VEXOParticleSystem	();
					~VEXOParticleSystem	() override;

	void			ClearStates			();
	// How many particles can live at once: what reserveParticles made.
	uint32_t		GetParticleReserve	() const { return this->mParticles.Size (); }
	uint32_t		GetParticleSize		() const { return this->mParticleSize; }
	// The sprites a draw shows, oldest first: index 0 to GetSpriteCount () - 1.
	const VXHParticleSprite& GetSprite	( uint32_t index ) const;
	uint32_t		GetSpriteCount		() const;
	VEXOParticleState* GetState			( uint32_t slot ) const;
	bool			IsDone				() override { return false; }
	bool			IsIdle				() const { return this->mHead == nullptr; }
	bool			PushParticle		( float x, float y, float dx, float dy );
	bool			PushSprite			( const VXHParticleSprite& sprite );
	// A white sprite of the deck's first item, as scripts push them; once
	// pushed it schedules the update that brings the bounds up to date.
	bool			PushSpriteAt		( float x, float y, float rot, float xScl, float yScl );
	// More than MAX_EXTRA_REGISTERS extra registers are capped, with a log.
	void			ReserveParticles	( uint32_t count, uint32_t size );
	void			ReserveSprites		( uint32_t count );
	void			ReserveStates		( uint32_t count );
	void			SetState			( uint32_t slot, VEXOParticleState* state );
	// The colour and deck item of the sprite pushed last this step; nothing
	// without one.
	void			SetTopSpriteColor	( float red, float green, float blue, float alpha );
	void			SetTopSpriteDeckIdx	( int idx );
	// Pushes total particles at one place and velocity, fewer when the
	// particles run out; more than the reserve are capped, with a warning.
	void			Surge				( uint32_t total, float x, float y, float dx, float dy, lua_State* L );

	void			Draw				( VEXODrawContext& context, int subPrimID ) override;
	uint32_t		GetPropBounds		( TQBox& bounds ) override;


protected:
	void			OnUpdate			( float step ) override;

private:
	// Puts a particle at the tail of the live list, the order steps run in.
	void			AppendLive			( VEXOParticle* particle );
	// The deck's box of a sprite's item, remembered through one step.
	const TQBox&	GetItemBounds		( int32_t idx );
	// The most recently pushed sprite of this step, or null.
	VXHParticleSprite* GetTopSprite		();
	// Keeps every state a live particle is in alive: successors are only
	// weak links of their states, and reserveStates releases the slots.
	void			RetainStateInUse	( VEXOParticleState* state );
	void			ReleaseStatesInUse	();

	TQLeanArray < VEXOParticleState* >	mStates;
	TQLeanArray < VEXOParticle >		mParticles;
	TQLeanArray < float >				mParticleData;
	uint32_t							mParticleSize = 0;

	bool								mCapParticles = false;
	bool								mCapSprites = false;

	VEXOParticle*						mHead = nullptr;
	VEXOParticle*						mTail = nullptr;
	VEXOParticle*						mFree = nullptr;

	TQLeanArray < VXHParticleSprite >	mSprites;
	uint32_t							mSpriteTop = 0;

	std::vector < VEXOParticleState* >	mStatesInUse;
	VEXOParticleState*					mLastStateInUse = nullptr;

	bool								mComputeBounds = false;
	TQBox								mParticleBounds;

	bool								mInStep = false;
	bool								mItemBoundsValid = false;
	int32_t								mItemBoundsIdx = 0;
	TQBox								mItemBounds;
};
