// VEXOProp: the object scripts place in layers. A transform with a colour
// that draws one item of a deck (or, with a grid, one item per cell) under
// its own shader, texture, UV transform, blend, depth, cull and scissor
// settings. It keeps its world bounds current for the partition that holds
// it; layers, particle systems, skeletons and text boxes derive from it.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQBox.h"
#include "foundation/TQLeanList.h"
#include "foundation/TQMetaVec2D.h"
#include "gfx/deck/VEXOGridSpace.h"
#include "gfx/device/VEXOBlendMode.h"
#include "gfx/device/VEXORenderable.h"
#include "sim/VEXOColor.h"
#include "sim/VEXOTransform.h"

class VEXODeck;
class VEXODeckRemapper;
class VEXODrawContext;
class VEXOGfxDevice;
class VEXOGfxState;
class VEXOGrid;
class VEXOPartition;
class VEXOPartitionCell;
class VEXOPartitionLevel;
class VEXOPartitionResultBuffer;
class VEXOScissorRect;
class VEXOShader;
class VEXOSurfaceSampler2D;

// Log messages of props, registered by VXHSceneContextInit: a prop drawn
// with no deck, said once.
enum {
	VEXOProp_NoDeck_P				= 130,
};

class VEXOProp : public VEXOTransform, public VEXOColor, public VEXORenderable {
	VEXO_LUA_CLASS
public:

	enum {
		ATTR_INDEX,
		ATTR_PARTITION,
		ATTR_SHADER,
		ATTR_BLEND_MODE,
		ATTR_LOCAL_VISIBLE,
		ATTR_VISIBLE,
		INHERIT_VISIBLE,
		INHERIT_FRAME,
		FRAME_TRAIT,
		TOTAL_ATTR,
	};

	enum {
		FLAG_BOUNDS_OVERRIDE	= 0x01,
		FLAG_EXPAND_FOR_SORT	= 0x02,
		FLAG_BILLBOARD			= 0x04,
		FLAG_LOCAL_VISIBLE		= 0x08,
		FLAG_VISIBLE			= 0x10,	// local and inherited; set by the node update
	};

	enum {
		BOUNDS_EMPTY,
		BOUNDS_GLOBAL,
		BOUNDS_FINITE,
	};

	static constexpr int32_t PRIORITY_UNSET = ( int32_t )0x80000000;

	//----------------------------------------------------------------//
					VEXOProp			();
					~VEXOProp			() override;

	// One result for the prop, or with FLAG_EXPAND_FOR_SORT one per drawn
	// grid cell in view.
	void			AddToResults		( VEXOPartitionResultBuffer& buffer, uint32_t key );
	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	// Whether AddToResults adds one result per grid cell, asking the deck
	// for each cell's bounds (which a script deck answers from a script).
	bool			ExpandsForSort		() const { return ( this->mFlags & FLAG_EXPAND_FOR_SORT ) && this->mGrid && this->mDeck; }
	VEXODeck*		GetDeck				() const { return this->mDeck; }
	VEXOGrid*		GetGrid				() const { return this->mGrid; }
	uint32_t		GetIndex			() const { return this->mIndex; }
	uint32_t		GetMask				() const { return this->mMask; }
	VEXOPartition*	GetPartition		() const { return this->mPartition; }
	int32_t			GetPriority			() const { return this->mPriority; }
	// As last worked out: they stay as they were while the bounds are empty.
	const TQBox&	GetWorldBounds		() const { return this->mWorldBounds; }
	bool			IsVisible			() const { return ( this->mFlags & ( FLAG_LOCAL_VISIBLE | FLAG_VISIBLE )) == ( FLAG_LOCAL_VISIBLE | FLAG_VISIBLE ); }
	// Loads the shader, texture, colour, depth, cull, blend and scissor.
	void			LoadGfxState		( VEXOGfxDevice& device );
	void			LoadUVTransform		( VEXOGfxDevice& device );
	void			SetDeck				( VEXODeck* deck );
	void			SetIndex			( uint32_t index ) { this->mIndex = index; }
	// Null takes the prop out of its partition.
	void			SetPartition		( VEXOPartition* partition );
	// Links colour, transform and visibility to the parent; null unlinks.
	void			SetParent			( VEXONode* parent );
	// The world bounds from the model bounds and the local-to-world matrix.
	void			UpdateBounds		( const TQBox& modelBounds, uint32_t status );

	// Model-space bounds and their status.
	virtual uint32_t GetPropBounds		( TQBox& bounds );
	// -1 draws the whole prop, any other value one grid cell (its address).
	virtual void	Draw				( VEXODrawContext& context, int subPrimID );
	// The debug lines of the styles shown: model and world bounds, the
	// partition cell the prop sits in and that cell padded.
	virtual void	DrawDebug			( VEXODrawContext& context, int subPrimID );
	// Hands the prop to the sampler when it has a deck.
	virtual void	GatherSurfaces		( VEXOSurfaceSampler2D& sampler );
	// The point is in world space and is rewritten to model space.
	virtual bool	Inside				( TQVec3D& point, float pad );
	void			Render				( VEXODrawContext& context ) override { this->Draw ( context, -1 ); }

	// Has the render manager call ReportFirstFrame once that many more
	// frames are rendered; once in the prop's life.
	void			AwaitFirstFrame		( uint32_t frames = 1 );
	// After the frames awaited: says a plain prop still without a deck draws
	// nothing (the partition never gathers it, so it never tries), unless it
	// is there for other props to follow (a group's parent).
	virtual void	ReportFirstFrame	();

	// Only the deck and the grid are saved.
	void			SerializeIn			( VEXOLuaState& state, VEXODeserializer& serializer ) override;
	void			SerializeOut		( VEXOLuaState& state, VEXOSerializer& serializer ) override;

protected:
	void			OnNodeUpdate		() override;
	void			DrawGrid			( VEXOGfxDevice& device, int subPrimID );
	void			DrawItem			( VEXOGfxDevice& device );
	// The rect of the partition cell the prop's world bounds centre on and
	// that rect padded by half the level's cell size; either may be null.
	// False outside the partition's levels, with the given rects zeroed.
	bool			GetCellRect			( TQRect* cellRect, TQRect* paddedRect ) const;
	// The world matrix drawing uses, billboarded when the flag is set.
	TQAffine3D		GetDrawingMtx		( const VEXOGfxDevice& device ) const;
	// The cells whose tiles can reach the view volume's cut with the prop's
	// z = 0 plane; the single cell (0, 0) when the view misses the plane.
	void			GetGridBoundsInView	( const VEXOGfxDevice& device, VEXOGridCoord& c0, VEXOGridCoord& c1 ) const;
	// Logs, once in the prop's life, that it drew nothing for want of a deck.
	void			ReportNoDeck		();

	// Written by the partition that holds the prop.
	friend class VEXOPartition;
	friend class VEXOPartitionCell;
	friend class VEXOPartitionLevel;
	VEXOPartition*		mPartition = nullptr;
	VEXOPartitionCell*	mCell = nullptr;
	VEXOPartitionLevel*	mLevel = nullptr;	// null in the partition's side lists
	TQLeanLink < VEXOProp* > mLinkInCell;

	uint32_t		mMask = 0xFFFFFFFF;
	TQBox			mWorldBounds;
	int32_t			mPriority = PRIORITY_UNSET;
	uint32_t		mFlags = FLAG_LOCAL_VISIBLE | FLAG_VISIBLE;

	VEXODeck*		mDeck = nullptr;
	VEXODeckRemapper* mRemapper = nullptr;
	uint32_t		mIndex = 1;
	VEXOGrid*		mGrid = nullptr;
	TQVec2D			mGridScale;

	VEXOShader*		mShader = nullptr;
	VEXOGfxState*	mTexture = nullptr;
	VEXOTransformBase* mUVTransform = nullptr;
	VEXOScissorRect* mScissorRect = nullptr;

	int32_t			mCullMode = 0;
	int32_t			mDepthTest = 0;
	bool			mDepthMask = true;
	VEXOBlendMode	mBlendMode;
	TQBox			mBoundsOverride;
	// Drawn with no deck, which draws nothing, and said so once.
	bool			mNoDeckSaid = false;
	bool			mFirstFrameAwaited = false;
};
