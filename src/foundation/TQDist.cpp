// TQDist: distances.
#include "foundation/TQDist.h"

#include <cmath>

namespace {

const float DIST_EPSILON = 1e-6f;

//----------------------------------------------------------------//
float SnapToZero ( float distance ) {
	// The comparison is strict and larger magnitudes keep their sign.
	return ( fabsf ( distance ) < DIST_EPSILON ) ? 0.0f : distance;
}

} // namespace

//----------------------------------------------------------------//
float TQDist::VecToPlane ( const TQMetaVec3D < float >& point, const TQPlane& plane ) {
	// Signed: negative behind the plane, and a true distance only when the normal has unit length.
	// With normal (0, 1, 0) and mDist -2, a point at y = 5 gives 3.
	return SnapToZero ( plane.mNorm.Dot ( point ) + plane.mDist );
}

//----------------------------------------------------------------//
float TQDist::VecToVec ( const TQMetaVec3D < float >& a, const TQMetaVec3D < float >& b ) {
	TQMetaVec3D < float > delta = b;
	delta.Sub ( a );
	return SnapToZero ( delta.Length ());
}
