// VEXODeck: the base of every set of numbered drawable items (quads, tiles,
// meshes, patches, scripted items) that props, particle systems and grid
// decks draw. It decodes the item index (number, flip and hide bits), hands
// its shader and texture to the prop that draws it, lets a bounds deck stand
// in for its item bounds, and caches the bounds of all its items mirrored
// through the origin, so that they hold for every flip.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaSetup.h"
#include "core/VEXOLuaState.h"
#include "foundation/TQBox.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMetaVec3D.h"

#include <cstdint>

class VEXOBoundsDeck;
class VEXODeckGfxState;
class VEXODeckRemapper;
class VEXOGfxDevice;
class VEXOGfxState;
class VEXOShader;

class VEXODeck : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:

	// Bits of a deck index; grid tile values use the same encoding.
	static constexpr uint32_t ITEM_MASK		= 0x0FFFFFFF;	// 1-based item number; 0 is no item
	static constexpr uint32_t TILE_X_FLIP	= 0x20000000;
	static constexpr uint32_t TILE_Y_FLIP	= 0x40000000;
	static constexpr uint32_t TILE_XY_FLIP	= 0x60000000;
	static constexpr uint32_t TILE_HIDE		= 0x80000000;

	// Content masks: the bits a prop carries into its partition from its
	// deck. A gather finds a prop that shares a bit with the mask it asks
	// for (VEXOLayer::LAYER_MASK for a layer's drawing).
	static constexpr uint32_t CONTENT_ALL		= 0xFFFFFFFF;	// a deck that tells nothing of its items
	static constexpr uint32_t CONTENT_DRAWN		= 0x00000001;	// items that draw
	// Items that draw nothing (surfaces): bit 1, which a layer's drawing
	// gathers too, and bit 2.
	static constexpr uint32_t CONTENT_SURFACE	= 0x00000006;

	//----------------------------------------------------------------//
					VEXODeck			();
					~VEXODeck			() override;

	// Draws one item at the offset, its geometry scaled; flips are negative
	// scales about the item's own origin.
	void			Draw				( VEXOGfxDevice& device, uint32_t index, VEXODeckRemapper* remapper );
	void			Draw				( VEXOGfxDevice& device, uint32_t index, VEXODeckRemapper* remapper, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale );
	// The item's bounds as drawn, flips included; hidden items have bounds too.
	TQBox			GetBounds			( uint32_t index, VEXODeckRemapper* remapper );
	uint32_t		GetContentMask		() const { return this->mContentMask; }
	// Whether an index draws anything: not hidden, and an item number
	// besides any flip bits.
	static bool		HasItem				( uint32_t index ) { return (( int32_t )index > 0 ) && ( index & ITEM_MASK ); }
	TQBox			GetMaxBounds		();
	VEXOShader*		GetShader			() const { return this->mShader; }
	VEXOGfxState*	GetTexture			() const { return this->mTexture; }
	// Retains the new texture and releases the old.
	void			SetTexture			( VEXOGfxState* texture );
	// Deck operations that change item geometry call this.
	void			SetBoundsDirty		() { this->mMaxBoundsDirty = true; }

	virtual TQBox	ComputeMaxBounds	() = 0;
	// The item number arrives with the flag bits cleared.
	virtual void	DrawIndex			( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale );
	virtual TQBox	GetItemBounds		( uint32_t item ) = 0;
	virtual bool	Inside				( uint32_t index, VEXODeckRemapper* remapper, const TQVec3D& point );
	virtual void	GetGfxState			( VEXODeckGfxState& gfxState );
	// Whether the deck is this one or one this deck draws or measures
	// through. Links that would close a loop are refused, so the walk ends.
	virtual bool	Reaches				( const VEXODeck& deck ) const;
	// True, logged, when this deck drawing or measuring through deck would
	// close a loop.
	bool			RefusesLink			( VEXOLuaState& state, const VEXODeck* deck ) const;

protected:
	// What the decks' reserve setters share: the count at idx, checked, makes
	// the array anew of value-initialised elements; false, logged, with the
	// array as it was, for a count that is negative or cannot be had.
	template < typename TYPE >
	static bool		ReserveLua			( VEXOLuaState& state, int idx, TQLeanArray < TYPE >& array ) {
		return VEXOLuaReserve ( state, idx, sizeof ( TYPE ), [ &array ]( uint32_t count ) { return array.TryInit ( count ); });
	}
	// What the decks' bound reserves share: the array made anew of count
	// copies of value; false, with the array as it was, when they cannot be had.
	template < typename TYPE >
	static bool		ReserveFilled		( TQLeanArray < TYPE >& array, uint32_t count, const TYPE& value ) {
		if ( !array.TryInit ( count )) return false;
		for ( TYPE& element : array ) {
			element = value;
		}
		return true;
	}

	// Deck classes set their own in their constructors.
	uint32_t		mContentMask = CONTENT_ALL;
	uint32_t		mDefaultShaderID = 0;	// a VEXOShaderMgr preset

private:
	VEXOBoundsDeck*	mBoundsDeck = nullptr;
	VEXOShader*		mShader = nullptr;
	VEXOGfxState*	mTexture = nullptr;
	TQBox			mMaxBounds;
	bool			mMaxBoundsDirty = true;
};
