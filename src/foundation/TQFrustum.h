// TQFrustum: a view volume built from an inverse view-projection matrix,
// for culling boxes and for cutting the view with a layer's z = 0 plane.
#pragma once

#include "foundation/TQBox.h"
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaMatrix4x4.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec3D.h"
#include "foundation/TQPlane.h"

class TQFrustum {
public:

	// Corners 0-3 on the near face, 4-7 on the far face, each face in the
	// order (-1, 1), (1, 1), (1, -1), (-1, -1) of clip space.
	enum {
		TOTAL_POINTS = 8,
	};

	enum {
		LEFT_PLANE,
		RIGHT_PLANE,
		TOP_PLANE,
		BOTTOM_PLANE,
		NEAR_PLANE,
		FAR_PLANE,
		TOTAL_PLANES,
	};

	TQBox					mAABB;		// bounds of the corners; first, so it reads as the frustum's box
	TQMetaVec3D < float >	mPoints [ TOTAL_POINTS ];
	TQPlane					mPlanes [ TOTAL_PLANES ];	// normals point out of the volume
	bool					mUsePlanes;	// false for box-like volumes, which the bounds decide alone

	// True when the box lies outside the volume.
	bool		Cull			( const TQBox& box ) const;
	// The rect over the points where the edges, transformed by mtx, cross
	// z = 0; false when no edge crosses it.
	bool		GetXYSectRect	( const TQMetaAffine3D < float >& mtx, TQMetaRect < float >& rect ) const;
	void		Init			( const TQMetaMatrix4x4 < float >& invViewProjMtx );
};
