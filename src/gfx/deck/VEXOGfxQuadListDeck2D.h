// VEXOGfxQuadListDeck2D: a deck whose items are lists of (UV quad, quad)
// pairs taken from shared pools, so that one item draws as several pieces
// of geometry and texture, later pairs over earlier ones.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQQuad.h"
#include "gfx/deck/VEXODeck.h"

//================================================================//
// TQSpritePair
//================================================================//
struct TQSpritePair {
	uint32_t		mUVQuadID = 0;	// elements, from 0
	uint32_t		mQuadID = 0;
};

//================================================================//
// TQSprite
//================================================================//
struct TQSprite {
	uint32_t		mBasePair = 0;	// element, from 0
	uint32_t		mTotalPairs = 0;
};

//================================================================//
// VEXOGfxQuadListDeck2D
//================================================================//
class VEXOGfxQuadListDeck2D : public VEXODeck {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOGfxQuadListDeck2D	();
					~VEXOGfxQuadListDeck2D	() override;

	TQBox			ComputeMaxBounds	() override;
	void			DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) override;
	TQBox			GetItemBounds		( uint32_t item ) override;
	// Quad index of the UV quad pool or of the quad pool, for the quad setters.
	TQQuad&			GetQuad				( uint32_t index, bool uvs ) { return ( uvs ? this->mUVQuads : this->mQuads )[ index ]; }
	uint32_t		GetQuadCount		( bool uvs ) const { return ( uvs ? this->mUVQuads : this->mQuads ).Size (); }
	bool			Inside				( uint32_t index, VEXODeckRemapper* remapper, const TQVec3D& point ) override;

private:
	// The list of an item, or null without lists.
	const TQSprite*	GetList				( uint32_t item ) const;
	// The k-th pair of a list, its elements checked against the pools; null
	// when the pair names a quad the pools no longer hold (they may have
	// been reserved anew since).
	const TQSpritePair* GetPair			( const TQSprite& list, uint32_t k ) const;
	// How many pairs a list walks: its count, no more than the pairs held.
	uint32_t		GetPairCount		( const TQSprite& list ) const;
	// A pool made anew of count default elements; false, and the pool as
	// it was, when they cannot be had.
	template < auto POOL >
	bool			ReservePool			( uint32_t count ) { return ( this->*POOL ).TryInit ( count ); }

	TQLeanArray < TQQuad >			mUVQuads;
	TQLeanArray < TQQuad >			mQuads;
	TQLeanArray < TQSpritePair >	mPairs;
	TQLeanArray < TQSprite >		mLists;
};
