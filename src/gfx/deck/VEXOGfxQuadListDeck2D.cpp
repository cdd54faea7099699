// VEXOGfxQuadListDeck2D: drawing, measuring and hit-testing lists of pairs,
// and the deck's Lua setters.
#include "gfx/deck/VEXOGfxQuadListDeck2D.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/deck/VEXODeckRemapper.h"
#include "gfx/deck/VEXOQuadBrush.h"
#include "gfx/deck/VEXOQuadSetters.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <lauxlib.h>

#include <algorithm>

namespace {

//----------------------------------------------------------------//
TQBox ToBox ( const TQMetaRect < float >& rect ) {
	TQBox box;
	// The upper y comes before the lower one, and both depths are 0 because quads are flat.
	box.Init ( rect.mXMin, rect.mYMax, rect.mXMax, rect.mYMin, 0.0f, 0.0f );
	return box;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOGfxQuadListDeck2D, VEXODeck ) {

	//----------------------------------------------------------------//
	// deck:setList ( list, firstPair, pairCount ): numbers wrap round the lists
	// and pairs; nothing without either. A list takes each pair once at most.
	static int _setList ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGfxQuadListDeck2D, "UNNN" )

		uint32_t lists = self->mLists.Size ();
		uint32_t pairs = self->mPairs.Size ();
		// Both sizes are divisors below, so an empty pool has to end the call first.
		if ( !lists || !pairs ) return 0;

		TQSprite& list = self->mLists [( state.GetValue < uint32_t >( 2, 1 ) - 1 ) % lists ];
		// Stored from 0 and wrapped: with 4 pairs, firstPair 6 becomes (6 - 1) % 4 = 1, the second
		// pair.
		list.mBasePair = ( state.GetValue < uint32_t >( 3, 1 ) - 1 ) % pairs;
		// The cap is the number of pairs held now. GetPairCount applies it again at each use,
		// because the pair pool can shrink later.
		list.mTotalPairs = VEXOLogMgr::CapCount ( state.GetValue < uint32_t >( 4, 0 ), pairs, VEXOGfxQuadListDeck2D_PairsCapped_DD, L );
		return 0;
	}

	//----------------------------------------------------------------//
	// deck:setPair ( pair, uvQuad, quad )
	static int _setPair ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOGfxQuadListDeck2D, "UNNN" )

		uint32_t pairID = state.GetValue < uint32_t >( 2, 1 ) - 1;
		uint32_t uvQuadID = state.GetValue < uint32_t >( 3, 1 ) - 1;
		uint32_t quadID = state.GetValue < uint32_t >( 4, 1 ) - 1;
		// All three numbers are checked before anything is written, so a refused call leaves the
		// pair as it was. Unlike setList, nothing wraps. The pools must be reserved before pairs
		// can name their elements.
		if ( !VEXOLogMgr::CheckIndex ( pairID, self->mPairs.Size (), L )) return 0;
		if ( !VEXOLogMgr::CheckIndex ( uvQuadID, self->mUVQuads.Size (), L )) return 0;
		if ( !VEXOLogMgr::CheckIndex ( quadID, self->mQuads.Size (), L )) return 0;

		self->mPairs [ pairID ].mUVQuadID = uvQuadID;
		self->mPairs [ pairID ].mQuadID = quadID;
		return 0;
	}

	// Each reserve call replaces its own pool only. Lists keep their pair numbers and pairs keep
	// their quad numbers, which may then point past a smaller pool; GetPair and GetPairCount deal
	// with that when the deck is used.
	static constexpr VEXOLuaRow METHODS [] = {
		Reserve < &VEXOGfxQuadListDeck2D::ReservePool < &VEXOGfxQuadListDeck2D::mLists >, sizeof ( TQSprite ) >( "reserveLists" ),
		Reserve < &VEXOGfxQuadListDeck2D::ReservePool < &VEXOGfxQuadListDeck2D::mPairs >, sizeof ( TQSpritePair ) >( "reservePairs" ),
		Reserve < &VEXOGfxQuadListDeck2D::ReservePool < &VEXOGfxQuadListDeck2D::mQuads >, sizeof ( TQQuad ) >( "reserveQuads" ),
		Reserve < &VEXOGfxQuadListDeck2D::ReservePool < &VEXOGfxQuadListDeck2D::mUVQuads >, sizeof ( TQQuad ) >( "reserveUVQuads" ),
		Handler ( "setList", _setList ),
		Handler ( "setPair", _setPair ),
	};

	static void AddToInterface ( VEXOLuaState& state ) {
		VEXOQuadSetters < VEXOGfxQuadListDeck2D, true >::AddMethods ( state );
	}
};

//----------------------------------------------------------------//
// The origin is always inside.
TQBox VEXOGfxQuadListDeck2D::ComputeMaxBounds () {

	TQBox bounds = TQBox::Origin ();
	// Walks the whole quad pool without looking at lists or pairs, so a quad that no list uses
	// still widens the result, and setPair or setList cannot change it.
	for ( const TQQuad& quad : this->mQuads ) {
		bounds.Grow ( ToBox ( quad.GetBounds ()));
	}
	return bounds;
}

//----------------------------------------------------------------//
void VEXOGfxQuadListDeck2D::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	const TQSprite* list = this->GetList ( item );
	// Leaves before the device is touched when the deck has no lists.
	if ( !list ) return;

	VEXOQuadBrush::PrepareDeckDraw ( device );
	// One scratch brush is refilled for each pair, joining a UV quad from one pool to the corners
	// from the other.
	VEXOQuadBrush brush;
	uint32_t count = this->GetPairCount ( *list );
	for ( uint32_t k = 0; k < count; ++k ) {
		const TQSpritePair* pair = this->GetPair ( *list, k );
		// A pair whose quads are gone is passed over and the rest of the list still draws.
		if ( !pair ) continue;
		brush.mUVQuad = this->mUVQuads [ pair->mUVQuadID ];
		brush.mModelQuad = this->mQuads [ pair->mQuadID ];
		brush.Draw ( device, xOff, yOff, zOff, xScale, yScale );
	}
}

//----------------------------------------------------------------//
TQBox VEXOGfxQuadListDeck2D::GetItemBounds ( uint32_t item ) {

	TQBox bounds = TQBox::Origin ();
	const TQSprite* list = this->GetList ( item );
	if ( !list ) return bounds;

	// Tracks whether a usable pair has been met, not whether k is 0, so a skipped first pair does
	// no harm. The first box replaces the origin instead of growing it: pieces spanning x 1 to 2
	// and 3 to 4 give 1 to 4. A list with no usable pair keeps the origin.
	bool first = true;
	uint32_t count = this->GetPairCount ( *list );
	for ( uint32_t k = 0; k < count; ++k ) {
		const TQSpritePair* pair = this->GetPair ( *list, k );
		if ( !pair ) continue;
		TQBox box = ToBox ( this->mQuads [ pair->mQuadID ].GetBounds ());
		if ( first ) {
			bounds = box;
			first = false;
		}
		else {
			bounds.Grow ( box );
		}
	}
	return bounds;
}

//----------------------------------------------------------------//
const TQSprite* VEXOGfxQuadListDeck2D::GetList ( uint32_t item ) const {

	uint32_t count = this->mLists.Size ();
	// Items wrap as in the other quad decks: with 3 lists, item 4 is list 0. The pointer goes into
	// the pool's own storage, so it must not be kept across a reserveLists call.
	return count ? &this->mLists [( item - 1 ) % count ] : nullptr;
}

//----------------------------------------------------------------//
const TQSpritePair* VEXOGfxQuadListDeck2D::GetPair ( const TQSprite& list, uint32_t k ) const {

	uint32_t count = this->mPairs.Size ();
	if ( !count ) return nullptr;
	// The sum is made in 64 bits so that it cannot overflow before the modulo. A list runs on from
	// the last pair to the first: base 3, k 2 and 4 pairs give 5 % 4 = 1. The modulo also brings
	// back a base set when the pool was larger.
	const TQSpritePair& pair = this->mPairs [( uint32_t )((( uint64_t )list.mBasePair + k ) % count )];
	// Both numbers are tested here so that callers can index the quad pools without checks of
	// their own, even where they read only one of the two.
	return (( pair.mUVQuadID < this->mUVQuads.Size ()) && ( pair.mQuadID < this->mQuads.Size ())) ? &pair : nullptr;
}

//----------------------------------------------------------------//
// The pairs may have been reserved anew, fewer, since the list was set.
uint32_t VEXOGfxQuadListDeck2D::GetPairCount ( const TQSprite& list ) const {
	// Without this limit the wrap in GetPair would visit pairs twice: a total of 6 with 4 pairs
	// left walks 4.
	return std::min ( list.mTotalPairs, this->mPairs.Size ());
}

//----------------------------------------------------------------//
// The quads themselves, not their bounds, and unmirrored by flip bits.
bool VEXOGfxQuadListDeck2D::Inside ( uint32_t index, VEXODeckRemapper* remapper, const TQVec3D& point ) {

	// GetList returns null only for an empty list pool, so this test is what allows the list to be
	// dereferenced below without another.
	if ( !this->mLists.Size ()) return false;
	if ( remapper ) {
		// The remapper gets the number with its flag bits still on; the mask is applied to what it
		// returns.
		index = remapper->Remap ( index );
	}
	const TQSprite* list = this->GetList ( index & ITEM_MASK );
	uint32_t count = this->GetPairCount ( *list );
	for ( uint32_t k = 0; k < count; ++k ) {
		const TQSpritePair* pair = this->GetPair ( *list, k );
		// The first quad that contains the point settles it, so pair order does not affect the
		// answer. The point's z is ignored.
		if ( pair && this->mQuads [ pair->mQuadID ].Contains ( point.mX, point.mY )) return true;
	}
	return false;
}

//----------------------------------------------------------------//
VEXOGfxQuadListDeck2D::VEXOGfxQuadListDeck2D () {

	// The pools start empty, so nothing is drawn or hit until a script has reserved and filled
	// them.
	LuaBinding::SetType ( this );
	this->mContentMask = CONTENT_DRAWN;
}

//----------------------------------------------------------------//
VEXOGfxQuadListDeck2D::~VEXOGfxQuadListDeck2D () {
}
