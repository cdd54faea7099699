// TQIntersect: the ray and box tests that picking and culling use.
#pragma once

#include "foundation/TQBox.h"
#include "foundation/TQMetaVec3D.h"
#include "foundation/TQPlane.h"

class TQIntersect {
public:

	enum {
		BOX_BEHIND_PLANE	= -1,
		BOX_ON_PLANE		= 0,
		BOX_IN_FRONT_OF_PLANE	= 1,
	};

	enum {
		RAY_HIT		= 0,
		RAY_MISS	= 1,
	};

	// -1 wholly behind, 1 wholly in front, 0 straddling or touching.
	static int		BoxToPlane		( const TQBox& box, const TQPlane& plane );
	// The same for a box given by its centre and half extents, for callers
	// that test one box against several planes.
	static int		BoxToPlane		( const TQMetaVec3D < float >& center, const TQMetaVec3D < float >& halfSize, const TQPlane& plane );
	// RAY_HIT with t the entry distance (0 from inside), or RAY_MISS.
	static int		RayToBox		( const TQBox& box, const TQMetaVec3D < float >& origin, const TQMetaVec3D < float >& direction, float& t );
	// One axis of the slab test: narrows [near, far]; false on a miss.
	static bool		RayToSlab		( float min, float max, float origin, float direction, float& near, float& far );
};
