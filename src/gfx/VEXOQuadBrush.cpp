// VEXOQuadBrush: device set-up and the corner setters.
#include "gfx/VEXOQuadBrush.h"

#include "foundation/TQGL.h"
#include "gfx/VEXOVertexFormatMgr.h"

namespace {

//----------------------------------------------------------------//
void SetCorners ( TQQuad& quad, float x0, float y0, float x1, float y1 ) {
	// Corners run around the edge starting at (x0, y1): the rect 0, 0, 1, 1 gives (0, 1), (1, 1),
	// (1, 0), (0, 0). Verts and UVs share this order, so corner n of one belongs to corner n of
	// the other.
	quad.mV [ 0 ].Init ( x0, y1 );
	quad.mV [ 1 ].Init ( x1, y1 );
	quad.mV [ 2 ].Init ( x1, y0 );
	quad.mV [ 3 ].Init ( x0, y0 );
}

//----------------------------------------------------------------//
void SetCorners ( TQQuad& quad, const TQMetaVec2D < float >& v0, const TQMetaVec2D < float >& v1, const TQMetaVec2D < float >& v2, const TQMetaVec2D < float >& v3 ) {
	// The four points are taken in the order given, without sorting, so the caller must follow the
	// same corner order as the rect form.
	quad.mV [ 0 ] = v0;
	quad.mV [ 1 ] = v1;
	quad.mV [ 2 ] = v2;
	quad.mV [ 3 ] = v3;
}

} // namespace

//----------------------------------------------------------------//
void VEXOQuadBrush::PrepareGfxDevice ( VEXOGfxDevice& device ) {

	// The preset and the primitive type have to agree with the vertices written afterwards.
	// Separate triangles let consecutive quads share one batch, as no quad depends on the one
	// before it.
	device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	device.SetPrimType ( TQGL_TRIANGLES );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::SetUVs ( float x0, float y0, float x1, float y1 ) {

	SetCorners ( this->mUVQuad, x0, y0, x1, y1 );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::SetUVs ( const TQMetaVec2D < float >& v0, const TQMetaVec2D < float >& v1, const TQMetaVec2D < float >& v2, const TQMetaVec2D < float >& v3 ) {

	// These points must match the model corners one for one, or the texture appears turned or
	// mirrored.
	SetCorners ( this->mUVQuad, v0, v1, v2, v3 );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::SetVerts ( float x0, float y0, float x1, float y1 ) {

	SetCorners ( this->mModelQuad, x0, y0, x1, y1 );
}

//----------------------------------------------------------------//
void VEXOQuadBrush::SetVerts ( const TQMetaVec2D < float >& v0, const TQMetaVec2D < float >& v1, const TQMetaVec2D < float >& v2, const TQMetaVec2D < float >& v3 ) {

	SetCorners ( this->mModelQuad, v0, v1, v2, v3 );
}
