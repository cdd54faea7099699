// VEXOLayer: the renderable that draws a scene. It gathers the props of its
// partition that its camera sees inside its viewport, sorts them and has
// each draw itself. A layer is itself a prop (it can be moved, coloured,
// hidden and placed in another layer) and a clearable view.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"
#include "gfx/device/VEXOClearableView.h"
#include "scene/VEXOPartitionResultBuffer.h"
#include "scene/VEXOProp.h"

class VEXOCamera;
class VEXOViewport;

// Log messages of layers, registered by VXHSceneContextInit: a layer set
// up to draw nothing, said once.
enum {
	VEXOLayer_NotPushed_P			= 131,
	VEXOLayer_NoViewport_P			= 132,
};

class VEXOLayer : public VEXOClearableView, public VEXOProp {
	VEXO_LUA_CLASS
public:

	// How long a layer given props may go undrawn before it says so: a game
	// may fill a layer at its start and push it a little later.
	static const uint32_t UNDRAWN_GRACE_FRAMES = 60;

	enum : uint32_t {
		SORT_NONE					= VEXOPartitionResultBuffer::SORT_NONE,
		SORT_ISO					= VEXOPartitionResultBuffer::SORT_ISO,
		SORT_PRIORITY_ASCENDING		= VEXOPartitionResultBuffer::SORT_PRIORITY_ASCENDING,
		SORT_PRIORITY_DESCENDING	= VEXOPartitionResultBuffer::SORT_PRIORITY_ASCENDING | VEXOPartitionResultBuffer::SORT_DESCENDING,
		SORT_X_ASCENDING			= VEXOPartitionResultBuffer::SORT_X_ASCENDING,
		SORT_X_DESCENDING			= VEXOPartitionResultBuffer::SORT_X_ASCENDING | VEXOPartitionResultBuffer::SORT_DESCENDING,
		SORT_Y_ASCENDING			= VEXOPartitionResultBuffer::SORT_Y_ASCENDING,
		SORT_Y_DESCENDING			= VEXOPartitionResultBuffer::SORT_Y_ASCENDING | VEXOPartitionResultBuffer::SORT_DESCENDING,
		SORT_Z_ASCENDING			= VEXOPartitionResultBuffer::SORT_Z_ASCENDING,
		SORT_Z_DESCENDING			= VEXOPartitionResultBuffer::SORT_Z_ASCENDING | VEXOPartitionResultBuffer::SORT_DESCENDING,
		SORT_VECTOR_ASCENDING		= VEXOPartitionResultBuffer::SORT_VECTOR_ASCENDING,
		SORT_VECTOR_DESCENDING		= VEXOPartitionResultBuffer::SORT_VECTOR_ASCENDING | VEXOPartitionResultBuffer::SORT_DESCENDING,
	};

	// The gather mask of layers' drawing, which is also a layer's own mask:
	// VEXODeck::CONTENT_DRAWN and the lower bit of VEXODeck::CONTENT_SURFACE,
	// so that props of surfaces are found though they draw nothing.
	static constexpr uint32_t LAYER_MASK = 0x00000003;

	//----------------------------------------------------------------//
					VEXOLayer			();
					~VEXOLayer			() override;

	// Gives the layer a partition, bound to Lua, when it has none.
	void			AffirmPartition		();
	void			Draw				( VEXODrawContext& context, int subPrimID ) override;
	TQMatrix4x4		GetBillboardMtx		() const;
	VEXOCamera*		GetCamera			() const { return this->mCamera; }
	// The scale at which rect fills the viewport less the padding on each side.
	float			GetFitting			( TQMetaRect < float > rect, float xPad, float yPad ) const;
	VEXOPartition*	GetLayerPartition	() const { return this->mLayerPartition; }
	// Through the camera, when there is one, for the viewport given.
	TQMatrix4x4		GetProjectionMtx	( const VEXOViewport& viewport ) const;
	uint32_t		GetPropBounds		( TQBox& bounds ) override;
	TQMatrix4x4		GetViewMtx			() const;
	VEXOViewport*	GetViewport			() const { return this->mViewport; }
	TQMatrix4x4		GetWorldToWndMtx	() const;
	void			Render				( VEXODrawContext& context ) override { this->Draw ( context, -1 ); }
	void			SetCamera			( VEXOCamera* camera );
	// False, changing nothing, when drawing the partition would reach this layer.
	bool			SetLayerPartition	( VEXOPartition* partition );
	void			SetSortMode			( uint32_t mode ) { this->mSortMode = mode; }
	void			SetViewport			( VEXOViewport* viewport );
	// Says the layer was in no render pass and its partition was never
	// queried, over the frames awaited since it was first given a prop.
	void			ReportFirstFrame	() override;

private:
	// The viewport, scissor, transforms and ambient colour the pass draws
	// under; the pass keeps the viewport it began with.
	void			LoadDeviceState		( VEXOGfxDevice& device, const TQMetaRect < float >& viewRect, const VEXOViewport& viewport );
	// The window rect of the viewport under the layer's own transform.
	TQMetaRect < float > GetViewRect	( const VEXOViewport& viewport ) const;
	// Lua-retains the new object and releases the old.
	template < typename TYPE >
	void			ReplaceMember		( TYPE*& member, TYPE* object );

	VEXOCamera*		mCamera = nullptr;
	VEXOViewport*	mViewport = nullptr;
	VEXOPartition*	mLayerPartition = nullptr;
	VEXOLuaObject*	mBox2DWorld = nullptr;
	TQVec3D			mParallax;
	bool			mShowDebugLines = true;
	uint32_t		mSortMode = SORT_PRIORITY_ASCENDING;
	float			mSortScale [ 4 ] = { 0.0f, 0.0f, 0.0f, 1.0f };
	bool			mPartitionCull2D = true;

	// A layer met again while it draws is skipped.
	bool			mDrawing = false;
	// Whether any render pass has reached the layer, viewport or not.
	bool			mDrawn = false;
	bool			mNoViewportSaid = false;
};
