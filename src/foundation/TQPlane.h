// TQPlane: the points p with normal . p + d = 0; points with a positive
// value lie in front.
#pragma once

#include "foundation/TQMetaVec3D.h"

class TQPlane {
public:

	TQMetaVec3D < float > mNorm;
	float mDist;

	void		Flip		();
	// Normal along (p1 - p0) x (p2 - p0): counter-clockwise points face the viewer.
	void		Init		( const TQMetaVec3D < float >& p0, const TQMetaVec3D < float >& p1, const TQMetaVec3D < float >& p2 );
};
