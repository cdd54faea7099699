// VEXOQuadBrush: one textured quad (four model corners and their four UV
// points) as the quad-drawing decks, glyphs and attachments write it into
// the graphics device's vertex batch. Corner order: left-top, right-top,
// right-bottom, left-bottom, for the corners and the UV points alike.
#pragma once

#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec2D.h"
#include "foundation/TQQuad.h"
#include "gfx/device/VEXOGfxDevice.h"

class VEXOLuaState;

class VEXOQuadBrush {
public:

	TQQuad			mModelQuad;
	TQQuad			mUVQuad;

	//----------------------------------------------------------------//
	// Vertex preset 1 (position, UV, colour) over the device's own batch,
	// drawn as triangles. Call once before a run of Draw calls.
	static void		PrepareGfxDevice	( VEXOGfxDevice& device );
	// PrepareGfxDevice, and the transform spaces decks write in: vertices
	// from model to clip space and UVs through the device's UV transform,
	// both on the CPU.
	static void		PrepareDeckDraw		( VEXOGfxDevice& device );

	// What the quad decks' Lua setters read: eight numbers from idx as four
	// corners or, fromRect, four as a rect (xMin, yMin, xMax, yMax); or the
	// local-to-world matrix of the VEXOTransform at idx, brought up to date
	// (false for anything else, logged as a bad cast).
	static TQQuad	GetLuaQuad			( VEXOLuaState& state, int idx, bool fromRect );
	static bool		GetLuaTransform		( VEXOLuaState& state, int idx, TQMetaAffine3D < float >& mtx );

	TQMetaRect < float > GetModelBounds	() const { return this->mModelQuad.GetBounds (); }
	TQQuad&			GetQuad				( bool uvs ) { return uvs ? this->mUVQuad : this->mModelQuad; }
	// From two opposite corners: (x0, y1), (x1, y1), (x1, y0), (x0, y0).
	void			SetUVs				( float x0, float y0, float x1, float y1 );
	void			SetUVs				( const TQMetaVec2D < float >& v0, const TQMetaVec2D < float >& v1, const TQMetaVec2D < float >& v2, const TQMetaVec2D < float >& v3 );
	void			SetUVs				( const TQQuad& quad ) { this->mUVQuad = quad; }
	void			SetVerts			( float x0, float y0, float x1, float y1 );
	void			SetVerts			( const TQMetaVec2D < float >& v0, const TQMetaVec2D < float >& v1, const TQMetaVec2D < float >& v2, const TQMetaVec2D < float >& v3 );
	void			SetVerts			( const TQQuad& quad ) { this->mModelQuad = quad; }
	// The x and y part of the affine; z is ignored.
	void			TransformUVs		( const TQMetaAffine3D < float >& mtx ) { this->mUVQuad.Transform ( mtx ); }
	void			TransformVerts		( const TQMetaAffine3D < float >& mtx ) { this->mModelQuad.Transform ( mtx ); }

	// The device is passed in, as decks draw many quads for one look-up.
	void Draw ( VEXOGfxDevice& device ) const {
		device.WriteQuad ( this->mModelQuad.mV, this->mUVQuad.mV );
	}

	// Corners (xOff + xScale x, yOff + yScale y, zOff); a negative scale mirrors.
	void Draw ( VEXOGfxDevice& device, float xOff, float yOff, float zOff, float xScale, float yScale ) const {
		device.WriteQuad ( this->mModelQuad.mV, this->mUVQuad.mV, xOff, yOff, zOff, xScale, yScale );
	}

	// The same, with UV points (uOff + uScale u, vOff + vScale v).
	void Draw ( VEXOGfxDevice& device, float xOff, float yOff, float zOff, float xScale, float yScale, float uOff, float vOff, float uScale, float vScale ) const {
		device.WriteQuad ( this->mModelQuad.mV, this->mUVQuad.mV, xOff, yOff, zOff, xScale, yScale, uOff, vOff, uScale, vScale );
	}
};
