// VEXOParticleSystem: the particle and sprite pools, the step and drawing.
#include "scene/VEXOParticleSystem.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaHold.h"
#include "core/VEXOScopedRetain.h"
#include "foundation/TQFloat.h"
#include "gfx/deck/VEXODeck.h"
#include "gfx/deck/VEXODeckRemapper.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "scene/VEXOParticleState.h"

#include <algorithm>
#include <cmath>

namespace {

// A sprite's box is a cube around its largest extent, grown so that any
// rotation of the item stays inside.
const float SPRITE_BOUNDS_FACTOR = 1.4f;

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOParticleSystem, VEXOProp, VEXOAction ) {

	//----------------------------------------------------------------//
	// system:clearSprites ()
	static int _clearSprites ( lua_State* L ) {
		// Only the counter goes back; the ring's slots keep their old contents. The next push then
		// brings mSpriteTop to 1, at which PushSprite starts the bounds over.
		VEXO_LUA_SETUP ( VEXOParticleSystem, "U" )
		self->mSpriteTop = 0;
		return 0;
	}

	//----------------------------------------------------------------//
	// system:getState ( index )
	static int _getState ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleSystem, "UN" )
		uint32_t index = state.GetValue < uint32_t >( 2, 0 );
		// Scripts count states from 1, so index 1 reads slot 0. A missing or zero index is caught
		// before the subtraction could wrap round.
		VEXOParticleState* particleState = index ? self->GetState ( index - 1 ) : nullptr;
		if ( !particleState ) return 0;
		state.Push ( particleState );
		return 1;
	}

	//----------------------------------------------------------------//
	// system:reserveParticles ( count [, size ] )
	static int _reserveParticles ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleSystem, "UN" )

		uint32_t size = state.GetValue < uint32_t >( 3, 0 );
		if ( size > MAX_EXTRA_REGISTERS ) {
			// Both numbers are logged as signed ints, so a huge request is clamped first:
			// 4000000000 is shown as 2147483647. The real cap is applied by ReserveParticles,
			// which gets the size as it was asked for.
			VEXOLog ( L, VEXOParticleSystem_RegisterCap_DD, ( int )std::min < uint32_t >( size, 0x7fffffff ), ( int )MAX_EXTRA_REGISTERS );
		}
		self->ReserveParticles ( state.GetValue < uint32_t >( 2, 0 ), size );
		return 0;
	}

	//----------------------------------------------------------------//
	// system:setState ( index, state )
	static int _setState ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOParticleSystem, "UNU" )
		uint32_t index = state.GetValue < uint32_t >( 2, 0 );
		VEXOParticleState* particleState;
		if ( index && VEXOLuaBinder::ReadObject ( state, 3, particleState )) {
			self->SetState ( index - 1, particleState );
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Set < &VEXOParticleSystem::mCapParticles >( "capParticles", true ).CheckSelfOnly (),
		Set < &VEXOParticleSystem::mCapSprites >( "capSprites", true ).CheckSelfOnly (),
		Handler ( "clearSprites", _clearSprites ),
		Handler ( "getState", _getState ),
		Method < &VEXOParticleSystem::IsIdle >( "isIdle" ),
		Method < &VEXOParticleSystem::PushParticle >( "pushParticle", 0.0f, 0.0f, 0.0f, 0.0f ).CheckSelfOnly (),
		Method < &VEXOParticleSystem::PushSpriteAt >( "pushSprite", 0.0f, 1.0f, 1.0f ).Signature ( "UNN" ),
		Handler ( "reserveParticles", _reserveParticles ),
		Method < &VEXOParticleSystem::ReserveSprites >( "reserveSprites" ),
		Method < &VEXOParticleSystem::ReserveStates >( "reserveStates" ),
		Set < &VEXOParticleSystem::mComputeBounds >( "setComputeBounds", false ).CheckSelfOnly (),
		Method < &VEXOParticleSystem::SetTopSpriteColor >( "setSpriteColor", 1.0f, 1.0f, 1.0f, 1.0f ).Signature ( "UNNNN" ),
		Method < &VEXOParticleSystem::SetTopSpriteDeckIdx >( "setSpriteDeckIdx", 1 ).Signature ( "UN" ),
		Handler ( "setState", _setState ),
		Command < &VEXOParticleSystem::Surge >( "surge", 0.0f, 0.0f, 0.0f, 0.0f ).Signature ( "UN" ),
	};
};

//================================================================//
// VEXOParticleSystem
//================================================================//

//----------------------------------------------------------------//
void VEXOParticleSystem::AppendLive ( VEXOParticle* particle ) {

	// The particle may still carry its link from the free list or from the walk in OnUpdate. Left
	// in place, that link would tie the end of the live list to particles that do not belong
	// there.
	particle->mNext = nullptr;
	if ( this->mTail ) {
		this->mTail->mNext = particle;
	}
	else {
		this->mHead = particle;
	}
	this->mTail = particle;
}

//----------------------------------------------------------------//
void VEXOParticleSystem::ClearStates () {

	// This drops the slots' own holds only. A state that live particles are in has a second hold
	// through mStatesInUse, so they go on stepping, while PushParticle fails until slot 0 is
	// filled again.
	for ( VEXOParticleState* state : this->mStates ) {
		this->LuaRelease ( state );
	}
	this->mStates.Clear ();
}

//----------------------------------------------------------------//
// Oldest surviving sprite first when the ring has wrapped.
void VEXOParticleSystem::Draw ( VEXODrawContext& context, int subPrimID ) {

	if ( !this->IsVisible ()) return;
	if ( !this->mDeck ) {
		this->ReportNoDeck ();
		return;
	}

	VEXOGfxDevice& device = context.GetDevice ();

	this->LoadUVTransform ( device );
	this->LoadGfxState ( device );

	// A script deck's callback may drop the system, its deck or its remapper,
	// or change its sprites: the loop holds the three and counts the sprites
	// again before each one.
	VEXOLuaHold hold ( this );
	VEXOScopedRetain < VEXODeck > deck ( this->mDeck );
	VEXOScopedRetain < VEXODeckRemapper > remapper ( this->mRemapper );
	const TQAffine3D& localToWorld = this->GetLocalToWorldMtx ();
	TQAffine3D spriteMtx;
	TQAffine3D drawingMtx;

	for ( uint32_t i = 0; i < this->GetSpriteCount (); ++i ) {
		// The sprite is read before the deck's Draw is entered, its index included, so the
		// reference is not used once a callback may have changed the ring.
		const VXHParticleSprite& sprite = this->GetSprite ( i );

		// The sprite's own colour replaces the prop's.
		device.SetPenColor ( sprite.mRed, sprite.mGreen, sprite.mBlue, sprite.mAlpha );

		// Sprites are flat: z keeps scale 1 and location 0, and the only rotation is about z. The
		// angle is stored in degrees, so 90 becomes about 1.5708 here.
		spriteMtx.ScRoTr ( sprite.mXScl, sprite.mYScl, 1.0f, 0.0f, 0.0f, sprite.mRot * TQFloat::DEG_TO_RAD, sprite.mXLoc, sprite.mYLoc, 0.0f );
		drawingMtx.Multiply ( spriteMtx, localToWorld );
		device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, drawingMtx );

		// The prop's index is an offset to the sprite's: 0 leaves item 3 as 3, while an index of
		// 10 would show item 13.
		deck->Draw ( device, this->mIndex + ( uint32_t )sprite.mIdx, remapper.Get ());
	}
}

//----------------------------------------------------------------//
// Global unless the sprites' box is asked for, so the partition always
// gathers the system.
uint32_t VEXOParticleSystem::GetPropBounds ( TQBox& bounds ) {

	// The global answer leaves the caller's box untouched. With bounds computed, a step without
	// sprites still answers finite, with the zero box that OnUpdate put there.
	if ( !this->mComputeBounds ) return BOUNDS_GLOBAL;
	bounds = this->mParticleBounds;
	return BOUNDS_FINITE;
}

//----------------------------------------------------------------//
// Once the ring has wrapped the oldest surviving sprite sits at the top.
const VXHParticleSprite& VEXOParticleSystem::GetSprite ( uint32_t index ) const {

	uint32_t ringSize = this->mSprites.Size ();
	// With a ring of 4 and 6 pushes the start is 6 % 4 = 2: index 0 reads slot 2, the third push,
	// and index 3 reads slot 1, the sixth. The index must be below GetSpriteCount, which also
	// keeps an empty ring, and so a division by zero, out of here.
	uint32_t start = ( this->mSpriteTop > ringSize ) ? this->mSpriteTop % ringSize : 0;
	return this->mSprites [( start + index ) % ringSize ];
}

//----------------------------------------------------------------//
// Within a step the deck cannot change, and nearly every sprite shows the
// same item: its box is looked up once for each run of one index.
const TQBox& VEXOParticleSystem::GetItemBounds ( int32_t idx ) {

	// The box counts as valid only if it was looked up inside a step, and OnUpdate clears the flag
	// at the start of each one, so a box from an earlier step is not reused. The caller must have
	// checked mDeck. The returned reference shows another item's box after the next lookup that
	// misses.
	if ( !this->mInStep || !this->mItemBoundsValid || ( idx != this->mItemBoundsIdx )) {
		this->mItemBounds = this->mDeck->GetBounds (( uint32_t )idx, this->mRemapper );
		this->mItemBoundsIdx = idx;
		this->mItemBoundsValid = this->mInStep;
	}
	return this->mItemBounds;
}

//----------------------------------------------------------------//
uint32_t VEXOParticleSystem::GetSpriteCount () const {

	// mSpriteTop counts pushes, not slots, and runs past the ring when it wraps: 3 pushes into a
	// ring of 4 give 3 sprites, 6 pushes give 4.
	uint32_t ringSize = this->mSprites.Size ();
	return ( this->mSpriteTop < ringSize ) ? this->mSpriteTop : ringSize;
}

//----------------------------------------------------------------//
VEXOParticleState* VEXOParticleSystem::GetState ( uint32_t slot ) const {

	// Null means either a slot out of range or one that no state was set in; callers need not tell
	// the two apart.
	return slot < this->mStates.Size () ? this->mStates [ slot ] : nullptr;
}

//----------------------------------------------------------------//
VXHParticleSprite* VEXOParticleSystem::GetTopSprite () {

	uint32_t ringSize = this->mSprites.Size ();
	// Both tests are needed: an empty ring would divide by zero, and without a push the
	// subtraction would wrap. With 5 pushes in a ring of 4 the last sprite is in slot 4 % 4 = 0.
	if ( !ringSize || !this->mSpriteTop ) return nullptr;
	return &this->mSprites [( this->mSpriteTop - 1 ) % ringSize ];
}

//----------------------------------------------------------------//
void VEXOParticleSystem::OnUpdate ( float step ) {

	// Sprites last for one step. They are dropped before the test for live particles, so a system
	// whose particles have all died stops drawing the old ones.
	this->mSpriteTop = 0;
	this->mParticleBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );

	if ( !this->mHead ) return;

	// The live list is rebuilt as the walk goes, so a particle's successor is
	// saved before its state touches it.
	VEXOParticle* particle = this->mHead;
	// The walk follows the saved links while the list is rebuilt from nothing. A particle pushed
	// in the meantime joins the rebuilt list, not the one being walked, and so waits for the next
	// step.
	this->mHead = nullptr;
	this->mTail = nullptr;
	// From here to the end of the walk GetItemBounds may reuse a box; the flag below makes it look
	// up the first one afresh.
	this->mInStep = true;
	this->mItemBoundsValid = false;

	while ( particle ) {
		VEXOParticle* next = particle->mNext;

		VEXOParticleState* state = particle->mState;
		if ( state ) {
			state->ProcessParticle ( *this, *particle, step );
			// A changed state means a hand-over or death. The successor is retained at once, since
			// the link that led to it is weak and the particle holds a bare pointer; for a dead
			// particle the call gets null and does nothing.
			if ( particle->mState != state ) {
				this->RetainStateInUse ( particle->mState );
			}
		}

		// Survivors are appended in the order they were walked, so the head stays the particle
		// that PushParticle recycles first. A dead one goes to the front of the free list and is
		// the next to be reused.
		if ( particle->mState ) {
			this->AppendLive ( particle );
		}
		else {
			particle->mNext = this->mFree;
			this->mFree = particle;
		}
		particle = next;
	}
	this->mInStep = false;

	// New sprites have moved the box, so the prop's placement must follow. A system that reports
	// itself as global has no box to refresh.
	if ( this->mComputeBounds && this->mSpriteTop ) {
		this->ScheduleUpdate ();
	}
}

//----------------------------------------------------------------//
// A recycled particle starts over: none of its old state's scripts run.
bool VEXOParticleSystem::PushParticle ( float x, float y, float dx, float dy ) {

	// With the cap set, a full pool refuses the push; without it, the particle at the head of the
	// live list is taken over below.
	if ( !this->mFree && this->mCapParticles ) return false;
	VEXOParticleState* state = this->GetState ( 0 );
	// The first state is looked up before a particle is taken from either list, so a failed push
	// leaves both lists as they were.
	if ( !state ) return false;

	VEXOParticle* particle = this->mFree;
	if ( particle ) {
		this->mFree = particle->mNext;
	}
	else {
		particle = this->mHead;
		// Neither list has a particle, as when nothing was reserved.
		if ( !particle ) return false;
		this->mHead = particle->mNext;
		// If that was the only live particle, the tail still points at it. AppendLive would then
		// link the particle to itself, and the next walk would never end.
		if ( !this->mHead ) {
			this->mTail = nullptr;
		}
	}

	// The first four registers are the location and velocity. The rest are zeroed, so that a
	// recycled particle brings nothing over from its former life; mParticleSize is at least 4 once
	// particles have been reserved.
	float* reg = particle->mData;
	reg [ 0 ] = x;
	reg [ 1 ] = y;
	reg [ 2 ] = dx;
	reg [ 3 ] = dy;
	std::fill ( reg + 4, reg + this->mParticleSize, 0.0f );

	// The state is held before its entry code runs, and the particle is linked only afterwards:
	// while InitParticle works on it, it is in neither list and cannot be handed out a second
	// time.
	this->RetainStateInUse ( state );
	state->InitParticle ( *this, *particle );

	this->AppendLive ( particle );
	return true;
}

//----------------------------------------------------------------//
bool VEXOParticleSystem::PushSprite ( const VXHParticleSprite& sprite ) {

	uint32_t ringSize = this->mSprites.Size ();
	// This also guards the modulo below and GetItemBounds, which uses the deck without a test.
	if ( !ringSize || !this->mDeck ) return false;
	if (( this->mSpriteTop >= ringSize ) && this->mCapSprites ) return false;

	// When the ring is full the oldest sprite is overwritten: with 4 slots the fifth push finds
	// mSpriteTop at 4, writes slot 0 and leaves the count at 5.
	this->mSprites [ this->mSpriteTop % ringSize ] = sprite;
	this->mSpriteTop++;

	const TQBox& item = this->GetItemBounds ( sprite.mIdx );
	// The extent is the largest distance of any scaled edge from the item's origin; absolute
	// values let a negative scale mirror the item. A box from -8 to 8 on both axes at scale 2
	// gives 16, and 16 * 1.4 = 22.4.
	float extent = std::max ({
		fabsf ( item.mMin.mX * sprite.mXScl ), fabsf ( item.mMax.mX * sprite.mXScl ),
		fabsf ( item.mMin.mY * sprite.mYScl ), fabsf ( item.mMax.mY * sprite.mYScl ),
	}) * SPRITE_BOUNDS_FACTOR;

	// The extent is never negative, so the sprite's box is in order as made.
	TQBox& bounds = this->mParticleBounds;
	// The first sprite replaces the box instead of growing it; otherwise the zero box left by
	// OnUpdate would pull the origin into the bounds. Later sprites only widen it, so one that the
	// ring has overwritten still counts.
	if ( this->mSpriteTop == 1 ) {
		bounds.mMin.Init ( sprite.mXLoc - extent, sprite.mYLoc - extent, -extent );
		bounds.mMax.Init ( sprite.mXLoc + extent, sprite.mYLoc + extent, extent );
	}
	else {
		bounds.mMin.mX = std::min ( bounds.mMin.mX, sprite.mXLoc - extent );
		bounds.mMin.mY = std::min ( bounds.mMin.mY, sprite.mYLoc - extent );
		bounds.mMin.mZ = std::min ( bounds.mMin.mZ, -extent );
		bounds.mMax.mX = std::max ( bounds.mMax.mX, sprite.mXLoc + extent );
		bounds.mMax.mY = std::max ( bounds.mMax.mY, sprite.mYLoc + extent );
		bounds.mMax.mZ = std::max ( bounds.mMax.mZ, extent );
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOParticleSystem::PushSpriteAt ( float x, float y, float rot, float xScl, float yScl ) {

	// Colour and deck item start at defaults. A script changes them after the push through
	// setSpriteColor and setSpriteDeckIdx, which act on the top sprite.
	VXHParticleSprite sprite;
	sprite.mXLoc	= x;
	sprite.mYLoc	= y;
	sprite.mRot		= rot;
	sprite.mXScl	= xScl;
	sprite.mYScl	= yScl;
	sprite.mRed		= 1.0f;
	sprite.mGreen	= 1.0f;
	sprite.mBlue	= 1.0f;
	sprite.mAlpha	= 1.0f;
	sprite.mIdx		= 1;

	bool pushed = this->PushSprite ( sprite );
	if ( pushed ) {
		this->ScheduleUpdate ();
	}
	return pushed;
}

//----------------------------------------------------------------//
void VEXOParticleSystem::ReleaseStatesInUse () {

	// The live list must be given up first, as its particles point at these states. The remembered
	// last state is cleared with the list, or RetainStateInUse would take it as still held and
	// skip the retain.
	for ( VEXOParticleState* state : this->mStatesInUse ) {
		this->LuaRelease ( state );
	}
	this->mStatesInUse.clear ();
	this->mLastStateInUse = nullptr;
}

//----------------------------------------------------------------//
// Live particles are dropped without running any script. A count the pools
// cannot hold leaves the system with none.
void VEXOParticleSystem::ReserveParticles ( uint32_t count, uint32_t size ) {

	size = std::min ( size, MAX_EXTRA_REGISTERS );

	// The lists point into the arrays that are replaced below, so they are emptied first.
	this->mHead = nullptr;
	this->mTail = nullptr;
	this->mFree = nullptr;
	// Four registers are for location and velocity. At the cap this makes 252 + 4 = 256, so the
	// highest register number is 255 and fits in a byte.
	this->mParticleSize = size + 4;
	this->ReleaseStatesInUse ();

	// The product is taken in 64 bits: 100000000 particles of 256 registers need 25600000000,
	// which would wrap in 32 bits and pass as a smaller pool.
	uint64_t registers = ( uint64_t )count * this->mParticleSize;
	if ( registers > 0xffffffff || !this->mParticles.TryInit ( count ) || !this->mParticleData.TryInit (( uint32_t )registers )) {
		// One array may have been made before the other failed. Clearing both keeps the reserve at
		// 0, so that no particle is without registers.
		this->mParticles.Clear ();
		this->mParticleData.Clear ();
		return;
	}

	for ( uint32_t i = 0; i < count; ++i ) {
		VEXOParticle& particle = this->mParticles [ i ];
		// Every particle gets its own block of registers: with a size of 6, particle 2 owns
		// registers 12 to 17. The pointers hold until the next reserve.
		particle.mData = &this->mParticleData [ i * this->mParticleSize ];
		particle.mNext = this->mFree;
		this->mFree = &particle;
	}
}

//----------------------------------------------------------------//
// A smaller ring (or none) restarts the step's sprites, so that the draw
// never walks slots the new ring does not have.
void VEXOParticleSystem::ReserveSprites ( uint32_t count ) {

	uint32_t oldSize = this->mSprites.Size ();
	// If the ring cannot be made there is none, and PushSprite refuses every sprite.
	if ( !this->mSprites.TryInit ( count )) {
		this->mSprites.Clear ();
	}
	if ( this->mSprites.Size () < oldSize || !this->mSprites.Size ()) {
		this->mSpriteTop = 0;
	}
}

//----------------------------------------------------------------//
void VEXOParticleSystem::ReserveStates ( uint32_t count ) {

	// The holds are released while the array still has the pointers; the new slots replace them.
	this->ClearStates ();
	if ( !this->mStates.TryInit ( count )) {
		this->mStates.Clear ();
	}
}

//----------------------------------------------------------------//
void VEXOParticleSystem::RetainStateInUse ( VEXOParticleState* state ) {

	// Particles entering the same state one after another are settled by this test, without a
	// search. Each state is retained once, however many particles use it, and stays held after
	// they die, until ReleaseStatesInUse.
	if ( !state || state == this->mLastStateInUse ) return;
	this->mLastStateInUse = state;
	if ( std::find ( this->mStatesInUse.begin (), this->mStatesInUse.end (), state ) != this->mStatesInUse.end ()) return;
	this->LuaRetain ( state );
	this->mStatesInUse.push_back ( state );
}

//----------------------------------------------------------------//
void VEXOParticleSystem::SetState ( uint32_t slot, VEXOParticleState* state ) {

	// Setting the same state again changes nothing. Otherwise the new state is retained before the
	// old is released, in case the old one's end would take the new one with it. Particles in the
	// old state keep it through mStatesInUse.
	if ( slot >= this->mStates.Size () || this->mStates [ slot ] == state ) return;
	this->LuaRetain ( state );
	this->LuaRelease ( this->mStates [ slot ]);
	this->mStates [ slot ] = state;
}

//----------------------------------------------------------------//
void VEXOParticleSystem::SetTopSpriteColor ( float red, float green, float blue, float alpha ) {

	VXHParticleSprite* sprite = this->GetTopSprite ();
	if ( sprite ) {
		sprite->mRed	= red;
		sprite->mGreen	= green;
		sprite->mBlue	= blue;
		sprite->mAlpha	= alpha;
	}
}

//----------------------------------------------------------------//
void VEXOParticleSystem::SetTopSpriteDeckIdx ( int idx ) {

	VXHParticleSprite* sprite = this->GetTopSprite ();
	if ( sprite ) {
		sprite->mIdx = idx;
	}
}

//----------------------------------------------------------------//
// Past the reserve every push would recycle one of the surge's own
// particles: the same particles would be left, after a wait.
void VEXOParticleSystem::Surge ( uint32_t total, float x, float y, float dx, float dy, lua_State* L ) {

	// With a reserve of 200, a surge of 500 comes down to 200 pushes.
	total = VEXOLogMgr::CapCount ( total, this->GetParticleReserve (), VEXOParticleSystem_CountCapped_DD, L );
	for ( uint32_t i = 0; i < total; ++i ) {
		// Once a push fails the rest would too: nothing changes in between.
		if ( !this->PushParticle ( x, y, dx, dy )) break;
	}
}

//----------------------------------------------------------------//
VEXOParticleSystem::VEXOParticleSystem () {

	LuaBinding::SetType ( this );
	// Sprites carry their own deck index, which then addresses the deck as is.
	this->mIndex = 0;
	this->mParticleBounds.Init ( 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOParticleSystem::~VEXOParticleSystem () {

	// A state can be held twice, once by its slot and once for the particles in it, so both sets
	// of holds are released.
	this->ClearStates ();
	this->ReleaseStatesInUse ();
}
