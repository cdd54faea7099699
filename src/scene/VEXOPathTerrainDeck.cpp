// VEXOPathTerrainDeck: terrain masks and vectors and their Lua methods.
#include "scene/VEXOPathTerrainDeck.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOPathTerrainDeck, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// deck:getMask ( index )
	static int _getMask ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPathTerrainDeck, "UN" )
		uint32_t slot;
		// A refused index makes the call return no values at all, so the script reads nil instead
		// of a mask.
		if ( !self->CheckLuaIndex ( state.GetValue < uint32_t >( 2, 0 ), slot, L )) return 0;
		state.Push ( self->mMasks [ slot ]);
		return 1;
	}

	//----------------------------------------------------------------//
	// deck:getTerrainVec ( index )
	static int _getTerrainVec ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPathTerrainDeck, "UN" )
		uint32_t slot;
		if ( !self->CheckLuaIndex ( state.GetValue < uint32_t >( 2, 0 ), slot, L )) return 0;
		// Each component goes back as its own return value, so the Lua stack must have room for
		// the whole vector before the first push. If it cannot grow, the script gets nothing.
		if ( !lua_checkstack ( L, ( int )self->mVectorSize )) return 0;
		// GetVector counts from 1, hence slot + 1. The slot is already known to be in the deck, so
		// null comes back only for a vector size of 0, and then the loop does not run.
		const float* vector = self->GetVector ( slot + 1 );
		for ( uint32_t i = 0; i < self->mVectorSize; ++i ) {
			state.Push ( vector [ i ]);
		}
		return ( int )self->mVectorSize;
	}

	//----------------------------------------------------------------//
	// deck:setTerrainVec ( index, values... )
	static int _setTerrainVec ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOPathTerrainDeck, "UN" )
		uint32_t slot;
		if ( !self->CheckLuaIndex ( state.GetValue < uint32_t >( 2, 0 ), slot, L )) return 0;
		// The object and the index take the first two stack places. With a vector size of 2,
		// setTerrainVec ( 2, 5, 6, 7 ) has a top of 5, so 3 values are given and 2 are stored,
		// from mVectors [ 2 ] on. Fewer values than the size leave the remaining components as
		// they were.
		uint32_t given = ( uint32_t )( state.GetTop () - 2 );
		uint32_t total = given < self->mVectorSize ? given : self->mVectorSize;
		if ( !total ) return 0;
		float* vector = &self->mVectors [ slot * self->mVectorSize ];
		for ( uint32_t i = 0; i < total; ++i ) {
			vector [ i ] = state.GetValue < float >(( int )i + 3, 0.0f );
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getMask", _getMask ),
		Handler ( "getTerrainVec", _getTerrainVec ),
		Command < &VEXOPathTerrainDeck::Reserve >( "reserve", 0 ).Signature ( "UN" ),
		Command < &VEXOPathTerrainDeck::SetMask >( "setMask" ),
		Handler ( "setTerrainVec", _setTerrainVec ),
	};
};

//================================================================//
// VEXOPathTerrainDeck
//================================================================//

//----------------------------------------------------------------//
bool VEXOPathTerrainDeck::CheckLuaIndex ( uint32_t index, uint32_t& slot, lua_State* L ) const {

	// Index 0 wraps to 0xFFFFFFFF, which is below no possible deck size, so one range check covers
	// both ends. The slot is written even on failure, so use it only after true.
	slot = index - 1;
	return VEXOLogMgr::CheckIndex ( slot, this->mDeckSize, L );
}

//----------------------------------------------------------------//
bool VEXOPathTerrainDeck::GetMask ( uint32_t index, uint32_t& mask ) const {

	// Refuses without a log, unlike SetMask, and leaves the caller's mask untouched.
	if (( index < 1 ) || ( index > this->mDeckSize )) return false;
	mask = this->mMasks [ index - 1 ];
	return true;
}

//----------------------------------------------------------------//
const float* VEXOPathTerrainDeck::GetVector ( uint32_t index ) const {

	// A vector size of 0 also gives null, even for a valid index. The pointer leads into mVectors,
	// so it must not be kept across a Reserve.
	if (( index < 1 ) || ( index > this->mDeckSize ) || !this->mVectorSize ) return nullptr;
	return &this->mVectors [( index - 1 ) * this->mVectorSize ];
}

//----------------------------------------------------------------//
bool VEXOPathTerrainDeck::Reserve ( uint32_t deckSize, uint32_t vectorSize, lua_State* L ) {

	// The product is taken in 64 bits: 65536 by 65536 is 4294967296, which would wrap to 0 in 32
	// bits and pass as a tiny request.
	uint64_t components = ( uint64_t )deckSize * vectorSize;
	// Both arrays are built aside and moved in only once both exist. The two sizes change with
	// them, since every index and offset is worked out from those sizes.
	TQLeanArray < uint32_t > masks;
	TQLeanArray < float > vectors;
	if (( components > UINT32_MAX ) || !masks.TryInit ( deckSize ) || !vectors.TryInit (( uint32_t )components )) {
		VEXOLog ( L, VEXO_ParserError_SS, "VEXOPathTerrainDeck", "too large to reserve; the deck is left as it was" );
		return false;
	}

	// Fresh entries have every bit set; masks from before the call are not carried over.
	for ( uint32_t& mask : masks ) {
		mask = 0xFFFFFFFF;
	}
	this->mMasks = std::move ( masks );
	this->mVectors = std::move ( vectors );
	this->mDeckSize = deckSize;
	this->mVectorSize = vectorSize;
	return true;
}

//----------------------------------------------------------------//
bool VEXOPathTerrainDeck::SetMask ( uint32_t index, uint32_t mask, lua_State* L ) {

	uint32_t slot;
	if ( !this->CheckLuaIndex ( index, slot, L )) return false;
	this->mMasks [ slot ] = mask;
	return true;
}

//----------------------------------------------------------------//
VEXOPathTerrainDeck::VEXOPathTerrainDeck () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOPathTerrainDeck::~VEXOPathTerrainDeck () {
}
