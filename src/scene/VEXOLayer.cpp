// VEXOLayer: the layer pass, the view and window mappings and the Lua surface.
#include "scene/VEXOLayer.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOScopedRetain.h"
#include "foundation/TQFloat.h"
#include "foundation/TQPrefetch.h"
#include "gfx/deck/VEXODebugLines.h"
#include "gfx/deck/VEXODraw.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "scene/VEXOCamera.h"
#include "scene/VEXOLayerDebugDraw.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOPartitionResultMgr.h"
#include "scene/VEXOViewport.h"

#include <cmath>

namespace {

// With tens of thousands of props the draw waits on memory more than it
// computes: the props due a few draws later are asked for ahead.
const uint32_t PREFETCH_AHEAD = 4;

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOLayer, VEXOClearableView, VEXOProp ) {

	//----------------------------------------------------------------//
	// layer:clear ()
	static int _clear ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "U" )

		if ( self->mLayerPartition ) {
			self->mLayerPartition->Clear ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// layer:getFitting ( x0, y0, x1, y1 [, xPad, yPad ] )
	static int _getFitting ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "UNNNN" )

		TQMetaRect < float > rect;
		rect.Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ));
		rect.Bless ();

		float fitting = self->GetFitting ( rect, state.GetValue < float >( 6, 0.0f ), state.GetValue < float >( 7, 0.0f ));
		return state.Push (( rect.mXMin + rect.mXMax ) * 0.5f, ( rect.mYMin + rect.mYMax ) * 0.5f, fitting );
	}

	//----------------------------------------------------------------//
	// layer:getPartition ()
	static int _getPartition ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "U" )

		if ( !self->mLayerPartition ) return 0;
		self->mLayerPartition->PushLuaUserdata ( state );
		return 1;
	}

	//----------------------------------------------------------------//
	// layer:getSortScale (): x, y and priority; z is kept but not reported
	static int _getSortScale ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "U" )
		return state.Push ( self->mSortScale [ 0 ], self->mSortScale [ 1 ], self->mSortScale [ 3 ]);
	}

	//----------------------------------------------------------------//
	// layer:insertProp ( prop )
	static int _insertProp ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "UU" )

		VEXOProp* prop = state.GetLuaObject < VEXOProp >( 2, true );
		if ( !prop || ( prop == self )) return 0;

		self->AffirmPartition ();
		if ( !self->mLayerPartition->InsertProp ( *prop )) {
			VEXOLog ( L, VEXOLayer_PartitionLoop );
			return 0;
		}
		prop->ScheduleUpdate ();
		// A layer left out of the render passes, and a plain prop without a
		// deck, draw nothing and would say nothing; the next frame tells of
		// the prop, a later one of the layer.
		if ( !self->mDrawn ) {
			self->AwaitFirstFrame ( UNDRAWN_GRACE_FRAMES );
		}
		if ( prop->GetTypeRecord () == &RTTIRecord::Get < VEXOProp >() && !prop->GetDeck ()) {
			prop->AwaitFirstFrame ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// layer:removeProp ( prop )
	static int _removeProp ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "UU" )

		VEXOProp* prop = state.GetLuaObject < VEXOProp >( 2, true );
		if ( !prop || ( prop == self ) || !self->mLayerPartition ) return 0;

		// The partition's release may be the prop's last hold.
		prop->ScheduleUpdate ();
		self->mLayerPartition->RemoveProp ( *prop );
		return 0;
	}

	//----------------------------------------------------------------//
	// layer:setBox2DWorld ( world ): any object that draws physics debug shapes
	static int _setBox2DWorld ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "UU" )

		VEXOLuaObject* world = state.GetLuaObject < VEXOLuaObject >( 2, false );
		if ( world && !dynamic_cast < VEXOLayerDebugDraw* >( world )) {
			VEXOLog ( L, VEXO_BadCast_DS, 2, world->TypeName (), "VEXOBox2DWorld" );
			return 0;
		}
		self->ReplaceMember ( self->mBox2DWorld, world );
		return 0;
	}

	//----------------------------------------------------------------//
	// layer:setCpSpace ( space ): kept for scripts written for another physics library
	static int _setCpSpace ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "UU" )
		return 0;
	}

	//----------------------------------------------------------------//
	// layer:setParallax ( [ x, y, z ] )
	static int _setParallax ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "U" )
		self->mParallax.Init ( state.GetValue < float >( 2, 1.0f ), state.GetValue < float >( 3, 1.0f ), state.GetValue < float >( 4, 1.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// layer:setPartition ( partition )
	static int _setPartition ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "UU" )
		VEXOPartition* partition = nullptr;
		if ( !VEXOLuaBinder::ReadObject ( state, 2, partition )) return 0;
		if ( !self->SetLayerPartition ( partition )) {
			VEXOLog ( L, VEXOLayer_PartitionLoop );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// layer:setSortScale ( [ x, y, z, priority ] )
	static int _setSortScale ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "U" )

		self->mSortScale [ 0 ] = state.GetValue < float >( 2, 0.0f );
		self->mSortScale [ 1 ] = state.GetValue < float >( 3, 0.0f );
		self->mSortScale [ 2 ] = state.GetValue < float >( 4, 0.0f );
		self->mSortScale [ 3 ] = state.GetValue < float >( 5, 1.0f );
		return 0;
	}

	//----------------------------------------------------------------//
	// layer:wndToWorld ( x, y [, z ] ): the world point and the unit direction of
	// the view ray through it
	static int _wndToWorld ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "UNN" )

		TQMatrix4x4 wndToWorld;
		wndToWorld.Inverse ( self->GetWorldToWndMtx ());

		float x = state.GetValue < float >( 2, 0.0f );
		float y = state.GetValue < float >( 3, 0.0f );
		float z = state.GetValue < float >( 4, 0.0f );

		TQVec3D p;
		p.Init ( x, y, z );
		wndToWorld.Project ( p );

		TQVec3D q;
		q.Init ( x, y, z + 0.1f );
		wndToWorld.Project ( q );

		TQVec3D d;
		d.Init ( q.mX - p.mX, q.mY - p.mY, q.mZ - p.mZ );
		float length = sqrtf (( d.mX * d.mX ) + ( d.mY * d.mY ) + ( d.mZ * d.mZ ));
		if ( length > 0.0f ) {
			d.Init ( d.mX / length, d.mY / length, d.mZ / length );
		}
		return state.Push ( p.mX, p.mY, p.mZ, d.mX, d.mY, d.mZ );
	}

	//----------------------------------------------------------------//
	// layer:worldToWnd ( x, y [, z ] )
	static int _worldToWnd ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOLayer, "UNN" )

		TQVec3D p;
		p.Init ( state.GetValue < float >( 2, 0.0f ), state.GetValue < float >( 3, 0.0f ), state.GetValue < float >( 4, 0.0f ));
		self->GetWorldToWndMtx ().Project ( p );
		return state.Push ( p.mX, p.mY, p.mZ );
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( SORT_ISO ),
		VEXO_CONST ( SORT_NONE ),
		VEXO_CONST ( SORT_PRIORITY_ASCENDING ),
		VEXO_CONST ( SORT_PRIORITY_DESCENDING ),
		VEXO_CONST ( SORT_VECTOR_ASCENDING ),
		VEXO_CONST ( SORT_VECTOR_DESCENDING ),
		VEXO_CONST ( SORT_X_ASCENDING ),
		VEXO_CONST ( SORT_X_DESCENDING ),
		VEXO_CONST ( SORT_Y_ASCENDING ),
		VEXO_CONST ( SORT_Y_DESCENDING ),
		VEXO_CONST ( SORT_Z_ASCENDING ),
		VEXO_CONST ( SORT_Z_DESCENDING ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "clear", _clear ),
		Handler ( "getFitting", _getFitting ),
		Handler ( "getPartition", _getPartition ),
		Get < &VEXOLayer::mSortMode >( "getSortMode" ),
		Handler ( "getSortScale", _getSortScale ),
		Handler ( "insertProp", _insertProp ),
		Handler ( "removeProp", _removeProp ),
		Handler ( "setBox2DWorld", _setBox2DWorld ),
		Method < &VEXOLayer::SetCamera >( "setCamera", nullptr ).CheckSelfOnly (),
		Handler ( "setCpSpace", _setCpSpace ),
		Handler ( "setParallax", _setParallax ),
		Handler ( "setPartition", _setPartition ),
		Set < &VEXOLayer::mPartitionCull2D >( "setPartitionCull2D", false ).CheckSelfOnly (),
		Set < &VEXOLayer::mSortMode >( "setSortMode", SORT_PRIORITY_ASCENDING ).CheckSelfOnly (),
		Handler ( "setSortScale", _setSortScale ),
		Method < &VEXOLayer::SetViewport >( "setViewport" ),
		Set < &VEXOLayer::mShowDebugLines >( "showDebugLines", true ).CheckSelfOnly (),
		Handler ( "wndToWorld", _wndToWorld ),
		Handler ( "worldToWnd", _worldToWnd ),
	};
};

//================================================================//
// VEXOLayer
//================================================================//

//----------------------------------------------------------------//
VEXOLayer::VEXOLayer () {

	LuaBinding::SetType ( this );
	this->mParallax.Init ( 1.0f, 1.0f, 1.0f );
	this->mMask = LAYER_MASK;
	this->SetClearFlags ( 0 );
}

//----------------------------------------------------------------//
VEXOLayer::~VEXOLayer () {

	this->ReplaceMember ( this->mCamera, ( VEXOCamera* )nullptr );
	this->ReplaceMember ( this->mViewport, ( VEXOViewport* )nullptr );
	this->ReplaceMember ( this->mLayerPartition, ( VEXOPartition* )nullptr );
	this->ReplaceMember ( this->mBox2DWorld, ( VEXOLuaObject* )nullptr );
}

//----------------------------------------------------------------//
void VEXOLayer::AffirmPartition () {

	if ( this->mLayerPartition ) return;

	VEXOPartition* partition = new VEXOPartition ();
	this->ReplaceMember ( this->mLayerPartition, partition );
	// Scripts reach the partition through getPartition; its userdata exists
	// from now on.
	partition->PushLuaUserdata ();
}

//----------------------------------------------------------------//
// The pass gathers into a buffer no other gather fills until it ends (a
// query from a prop's draw, or a layer drawn inside this one, takes another).
void VEXOLayer::Draw ( VEXODrawContext& context, int subPrimID ) {
	( void )subPrimID;

	this->mDrawn = true;
	if ( !this->IsVisible () || this->mDrawing ) return;
	if ( !this->mViewport ) {
		if ( this->mLayerPartition && !this->mNoViewportSaid ) {
			this->mNoViewportSaid = true;
			VEXOLog ( nullptr, VEXOLayer_NoViewport_P, ( void* )this );
		}
		return;
	}

	VEXOGfxDevice& device = context.GetDevice ();
	// Held for the whole pass: a script run by a prop's draw may give the
	// layer another viewport, which the next pass draws through.
	VEXOScopedRetain < VEXOViewport > viewport ( this->mViewport );

	// Whatever an outer pass has batched goes out before the reset drops it.
	device.Flush ();
	device.ResetState ();
	context.CountLayerPass ();

	TQMetaRect < float > viewRect = this->GetViewRect ( *viewport );
	device.SetViewport ( viewRect );
	device.SetScissorRect ( viewRect );
	this->ClearSurface ();
	this->LoadDeviceState ( device, viewRect, *viewport );

	if ( this->mShowDebugLines && this->mBox2DWorld ) {
		dynamic_cast < VEXOLayerDebugDraw* >( this->mBox2DWorld )->DrawDebug ();
		device.Flush ();
		this->LoadDeviceState ( device, viewRect, *viewport );
	}

	if ( !this->mLayerPartition ) {
		device.Flush ();
		return;
	}

	this->mDrawing = true;
	// The gathered props are the partition's: a script run by the gather or
	// a draw may give the layer another one, or take props out of it and
	// collect them while the pass has yet to reach them. The hold keeps the
	// partition and every prop that leaves it until the pass is done, which
	// costs nothing per prop that stays.
	VEXOPartition& partition = *this->mLayerPartition;
	VEXOPartition::Hold hold ( partition );
	VEXOPartitionResultMgr::Lease lease ( *GetGlobal < VEXOPartitionResultMgr >());
	VEXOPartitionResultBuffer& buffer = *lease;
	const TQFrustum& viewVolume = device.GetViewVolume ();
	uint32_t total = this->mPartitionCull2D ?
		partition.GatherProps ( buffer, nullptr, viewVolume.mAABB, LAYER_MASK ) :
		partition.GatherProps ( buffer, nullptr, viewVolume, LAYER_MASK );

	if ( total ) {
		buffer.PrepareResults ( this->mSortMode, this->mSortScale [ 0 ], this->mSortScale [ 1 ], this->mSortScale [ 2 ], this->mSortScale [ 3 ]);
		total = buffer.Sort ( this->mSortMode );

		// Debug lines draw over the scene, in the same order. With no style
		// shown no prop would draw a line, so the pass costs nothing then. It
		// is decided before the props draw: a style a script shows from a
		// prop's draw is drawn from the next pass on.
		VEXODebugLines* debugLines = GetGlobal < VEXODebugLines >();
		bool drawDebug = this->mShowDebugLines && debugLines && debugLines->IsAnyVisible ();

		const VEXOPartitionResult* results = buffer.GetResults ();
		for ( uint32_t i = 0; i < total; ++i ) {
			// A few props ahead, as the draw wants them from memory.
			if (( i + PREFETCH_AHEAD ) < total ) {
				TQPrefetch ( results [ i + PREFETCH_AHEAD ].mProp, sizeof ( VEXOProp ));
			}
			uint32_t passes = context.GetLayerPasses ();
			results [ i ].mProp->Draw ( context, results [ i ].mSubPrimID );
			if ( passes != context.GetLayerPasses ()) {
				this->LoadDeviceState ( device, viewRect, *viewport );
			}
		}

		if ( drawDebug ) {
			device.SetAmbientColor ( 1.0f, 1.0f, 1.0f, 1.0f );
			VEXODraw::Bind ();
			for ( uint32_t i = 0; i < total; ++i ) {
				results [ i ].mProp->DrawDebug ( context, results [ i ].mSubPrimID );
			}
		}
		device.Flush ();
	}

	this->mDrawing = false;
}

//----------------------------------------------------------------//
// A layer kept for picking alone is read through its partition instead.
void VEXOLayer::ReportFirstFrame () {

	if ( !this->mDrawn && !( this->mLayerPartition && this->mLayerPartition->WasQueried ())) {
		VEXOLog ( nullptr, VEXOLayer_NotPushed_P, ( void* )this );
	}
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOLayer::GetBillboardMtx () const {

	if ( this->mCamera ) return this->mCamera->GetBillboardMtx ();
	TQMatrix4x4 mtx;
	mtx.Ident ();
	return mtx;
}

//----------------------------------------------------------------//
float VEXOLayer::GetFitting ( TQMetaRect < float > rect, float xPad, float yPad ) const {

	if ( !( this->mCamera && this->mViewport )) return 1.0f;

	rect.Bless ();
	float width = rect.Width ();
	float height = rect.Height ();
	TQMetaRect < float > viewRect = this->mViewport->GetRect ();
	float viewWidth = fabsf ( viewRect.Width ());
	float viewHeight = fabsf ( viewRect.Height ());

	// An axis the rect has no extent on sets no limit; a rect with none at
	// all fits at any scale, which reads as 1 rather than infinity.
	float xFit = ( width > 0.0f ) ? (( viewWidth - ( 2.0f * xPad )) / width ) : INFINITY;
	float yFit = ( height > 0.0f ) ? (( viewHeight - ( 2.0f * yPad )) / height ) : INFINITY;
	float fitting = ( xFit < yFit ) ? xFit : yFit;
	return std::isfinite ( fitting ) ? fitting : 1.0f;
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOLayer::GetProjectionMtx ( const VEXOViewport& viewport ) const {

	if ( this->mCamera ) return this->mCamera->GetProjMtx ( viewport );
	return viewport.GetProjMtx ();
}

//----------------------------------------------------------------//
uint32_t VEXOLayer::GetPropBounds ( TQBox& bounds ) {

	if ( !this->mViewport ) return BOUNDS_EMPTY;
	TQMetaRect < float > rect = this->mViewport->GetRect ();
	bounds.Init ( rect.mXMin, rect.mYMax, rect.mXMax, rect.mYMin, 0.0f, 0.0f );
	return BOUNDS_FINITE;
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOLayer::GetViewMtx () const {

	TQMatrix4x4 mtx;
	if ( !this->mCamera ) {
		mtx.Ident ();
		return mtx;
	}
	mtx = this->mCamera->GetViewMtx ();
	mtx.m [ 12 ] *= this->mParallax.mX;
	mtx.m [ 13 ] *= this->mParallax.mY;
	mtx.m [ 14 ] *= this->mParallax.mZ;
	return mtx;
}

//----------------------------------------------------------------//
TQMetaRect < float > VEXOLayer::GetViewRect ( const VEXOViewport& viewport ) const {

	TQMatrix4x4 localToWorld;
	localToWorld.Init ( this->GetLocalToWorldMtx ());
	TQMetaRect < float > rect = viewport.GetRect ();
	localToWorld.Transform ( rect );
	return rect;
}

//----------------------------------------------------------------//
TQMatrix4x4 VEXOLayer::GetWorldToWndMtx () const {

	TQMatrix4x4 mtx;
	if ( this->mViewport ) {
		TQMatrix4x4 viewProj;
		viewProj.Multiply ( this->GetViewMtx (), this->GetProjectionMtx ( *this->mViewport ));
		mtx.Multiply ( viewProj, this->mViewport->GetNormToWndMtx ());
	}
	else {
		mtx.Ident ();
	}

	TQMatrix4x4 localToWorld;
	localToWorld.Init ( this->GetLocalToWorldMtx ());
	TQMatrix4x4 result;
	result.Multiply ( mtx, localToWorld );
	return result;
}

//----------------------------------------------------------------//
void VEXOLayer::LoadDeviceState ( VEXOGfxDevice& device, const TQMetaRect < float >& viewRect, const VEXOViewport& viewport ) {

	device.SetViewport ( viewRect );
	device.SetScissorRect ( viewRect );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM );
	device.SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM, this->GetViewMtx ());
	device.SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, this->GetProjectionMtx ( viewport ));
	device.SetBillboardMtx ( this->GetBillboardMtx ());
	device.UpdateViewVolume ();
	// The layer's colour tints every prop it draws.
	device.SetAmbientColor ( this->GetFinalColor ());
}

//----------------------------------------------------------------//
template < typename TYPE >
void VEXOLayer::ReplaceMember ( TYPE*& member, TYPE* object ) {

	if ( member == object ) return;
	this->LuaRetain ( object );
	TYPE* old = member;
	member = object;
	// Last, as it may destroy the old object.
	this->LuaRelease ( old );
}

//----------------------------------------------------------------//
void VEXOLayer::SetCamera ( VEXOCamera* camera ) {

	this->ReplaceMember ( this->mCamera, camera );
}

//----------------------------------------------------------------//
bool VEXOLayer::SetLayerPartition ( VEXOPartition* partition ) {

	// The partition this layer sits in would draw it again.
	if ( partition && this->mPartition && partition->Reaches ( *this->mPartition )) return false;
	this->ReplaceMember ( this->mLayerPartition, partition );
	return true;
}

//----------------------------------------------------------------//
void VEXOLayer::SetViewport ( VEXOViewport* viewport ) {

	this->ReplaceMember ( this->mViewport, viewport );
}
