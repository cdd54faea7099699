// VEXOQuadBrush: device set-up, the corner setters, and quads read from Lua.
#include "gfx/deck/VEXOQuadBrush.h"

#include "core/VEXOLuaObject.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXOVertexFormatMgr.h"
#include "sim/VEXOTransform.h"

namespace {

//----------------------------------------------------------------//
void SetCorners ( TQQuad& quad, float x0, float y0, float x1, float y1 ) {
	// The second y goes to the first two corners: (-1, -2, 1, 2) gives (-1, 2), (1, 2), (1, -2),
	// (-1, -2). Nothing is sorted, so swapping y0 and y1 turns the quad upside down.
	quad.mV [ 0 ].Init ( x0, y1 );
	quad.mV [ 1 ].Init ( x1, y1 );
	quad.mV [ 2 ].Init ( x1, y0 );
	quad.mV [ 3 ].Init ( x0, y0 );
}

//----------------------------------------------------------------//
void SetCorners ( TQQuad& quad, const TQMetaVec2D < float >& v0, const TQMetaVec2D < float >& v1, const TQMetaVec2D < float >& v2, const TQMetaVec2D < float >& v3 ) {
	quad.mV [ 0 ] = v0;
	quad.mV [ 1 ] = v1;
	quad.mV [ 2 ] = v2;
	quad.mV [ 3 ] = v3;
}

} // namespace

//----------------------------------------------------------------//
TQQuad VEXOQuadBrush::GetLuaQuad ( VEXOLuaState& state, int idx, bool fromRect ) {

	TQQuad quad;
	if ( fromRect ) {
		TQMetaRect < float > rect;
		// A missing number reads as 0, so a short argument list still yields a quad, possibly one
		// without area.
		rect.Init ( state.GetValue < float >( idx, 0.0f ), state.GetValue < float >( idx + 1, 0.0f ), state.GetValue < float >( idx + 2, 0.0f ), state.GetValue < float >( idx + 3, 0.0f ));
		quad.Init ( rect );
		return quad;
	}
	for ( int i = 0; i < 4; ++i ) {
		// Corner i takes its x from idx + 2i and its y from the slot after: with idx 2, corner 2
		// reads slots 6 and 7. The order is kept as given, so the script has to follow the brush's
		// corner order.
		quad.mV [ i ].Init ( state.GetValue < float >( idx + ( i * 2 ), 0.0f ), state.GetValue < float >( idx + ( i * 2 ) + 1, 0.0f ));
	}
	return quad;
}

//----------------------------------------------------------------//
bool VEXOQuadBrush::GetLuaTransform ( VEXOLuaState& state, int idx, TQMetaAffine3D < float >& mtx ) {

	VEXOTransform* transform = state.GetLuaObject < VEXOTransform >( idx, true );
	// On failure mtx is left untouched, so the caller must test the result before using it.
	if ( !transform ) return false;
	// The update has to come before the matrix is read, or changes still pending on the transform
	// would be missed.
	transform->ForceUpdate ();
	mtx = transform->GetLocalToWorldMtx ();
	return true;
}

//----------------------------------------------------------------//
void VEXOQuadBrush::PrepareDeckDraw ( VEXOGfxDevice& device ) {

	PrepareGfxDevice ( device );
	device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	device.SetUVTransformSpaces ( VEXOGfxDevice::UV_STAGE_MODEL, VEXOGfxDevice::UV_STAGE_TEXTURE );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::PrepareGfxDevice ( VEXOGfxDevice& device ) {

	// Only the vertex format and primitive are set here. The transform spaces stay as they were,
	// so a caller that does not go through PrepareDeckDraw must set its own.
	device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	device.SetPrimType ( TQGL_TRIANGLES );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::SetUVs ( float x0, float y0, float x1, float y1 ) {

	// As y1 lands on the top corners, (0, 1, 1, 0) puts UV (0, 0) at left-top and (1, 1) at
	// right-bottom.
	SetCorners ( this->mUVQuad, x0, y0, x1, y1 );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::SetUVs ( const TQMetaVec2D < float >& v0, const TQMetaVec2D < float >& v1, const TQMetaVec2D < float >& v2, const TQMetaVec2D < float >& v3 ) {

	SetCorners ( this->mUVQuad, v0, v1, v2, v3 );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::SetVerts ( float x0, float y0, float x1, float y1 ) {

	SetCorners ( this->mModelQuad, x0, y0, x1, y1 );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::SetVerts ( const TQMetaVec2D < float >& v0, const TQMetaVec2D < float >& v1, const TQMetaVec2D < float >& v2, const TQMetaVec2D < float >& v3 ) {

	// The corners are stored as given and need not form a rectangle; each pairs with the UV point
	// of the same index.
	SetCorners ( this->mModelQuad, v0, v1, v2, v3 );
}
