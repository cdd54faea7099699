// TQDist: distances between points and from points to planes.
#pragma once

#include "foundation/TQMetaVec3D.h"
#include "foundation/TQPlane.h"

class TQDist {
public:

	// Both snap magnitudes below 1e-6 to exactly 0.
	static float	VecToPlane		( const TQMetaVec3D < float >& point, const TQPlane& plane );
	static float	VecToVec		( const TQMetaVec3D < float >& a, const TQMetaVec3D < float >& b );
};
