// VEXOPathTerrainDeck: terrain by tile index for path finding: a bit mask
// the finder tests for passability, and a vector of terrain values whose
// differences and averages add weighted cost to a step.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanArray.h"

#include <cstdint>

class VEXOPathTerrainDeck : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOPathTerrainDeck	();
					~VEXOPathTerrainDeck	() override;

	// Indices count from 1, as tile values do; false outside the deck.
	bool			GetMask				( uint32_t index, uint32_t& mask ) const;
	// The vector of an index, or null outside the deck.
	const float*	GetVector			( uint32_t index ) const;
	uint32_t		GetVectorSize		() const { return this->mVectorSize; }
	// False, with the deck left as it was and a log, when the storage cannot be had.
	bool			Reserve				( uint32_t deckSize, uint32_t vectorSize, lua_State* L );
	// False, with a log, outside the deck.
	bool			SetMask				( uint32_t index, uint32_t mask, lua_State* L );

private:
	// The 0-based slot of a script's index, or false with a log.
	bool			CheckLuaIndex		( uint32_t index, uint32_t& slot, lua_State* L ) const;

	TQLeanArray < uint32_t >	mMasks;
	TQLeanArray < float >		mVectors;
	uint32_t		mDeckSize = 0;
	uint32_t		mVectorSize = 0;
};
