// TQIntersect: slab and plane tests.
#include "foundation/TQIntersect.h"

#include <cfloat>
#include <cmath>

namespace {

// Directions this close to zero are treated as parallel to the slab, so the
// divisions below never blow up.
const float PARALLEL_EPSILON = 1e-5f;
// A centre nearer the plane than this counts as lying on it, so rounding cannot push a box of no
// thickness to one side.
const float PLANE_EPSILON = 1e-6f;

} // namespace

//----------------------------------------------------------------//
int TQIntersect::BoxToPlane ( const TQBox& box, const TQPlane& plane ) {

	TQMetaVec3D < float > halfSize = box.mMax;
	halfSize.Sub ( box.mMin );
	halfSize.Scale ( 0.5f );

	return TQIntersect::BoxToPlane ( box.GetCenter (), halfSize, plane );
}

//----------------------------------------------------------------//
int TQIntersect::BoxToPlane ( const TQMetaVec3D < float >& center, const TQMetaVec3D < float >& halfSize, const TQPlane& plane ) {

	const TQMetaVec3D < float >& norm = plane.mNorm;

	// The box's reach along the normal, from its centre to its farthest corner. Half extents (1,
	// 2, 3) against the normal (0, 1, 0) give 2, so a centre 3 in front is wholly clear and one 2
	// in front still touches.
	float radius = fabsf ( halfSize.mX * norm.mX ) + fabsf ( halfSize.mY * norm.mY ) + fabsf ( halfSize.mZ * norm.mZ );
	float distance = norm.Dot ( center ) + plane.mDist;
	if ( fabsf ( distance ) < PLANE_EPSILON ) {
		distance = 0.0f;
	}

	if ( distance > radius ) return BOX_IN_FRONT_OF_PLANE;
	if ( distance < -radius ) return BOX_BEHIND_PLANE;
	return BOX_ON_PLANE;
}

//----------------------------------------------------------------//
int TQIntersect::RayToBox ( const TQBox& box, const TQMetaVec3D < float >& origin, const TQMetaVec3D < float >& direction, float& t ) {

	// Starting at 0 rejects boxes behind the origin and makes t 0 for an origin inside. The three
	// axes narrow this one interval in turn; on a miss t is left unwritten.
	float near = 0.0f;
	float far = FLT_MAX;

	if ( !RayToSlab ( box.mMin.mX, box.mMax.mX, origin.mX, direction.mX, near, far )) return RAY_MISS;
	if ( !RayToSlab ( box.mMin.mY, box.mMax.mY, origin.mY, direction.mY, near, far )) return RAY_MISS;
	if ( !RayToSlab ( box.mMin.mZ, box.mMax.mZ, origin.mZ, direction.mZ, near, far )) return RAY_MISS;

	t = near;
	return RAY_HIT;
}

//----------------------------------------------------------------//
bool TQIntersect::RayToSlab ( float min, float max, float origin, float direction, float& near, float& far ) {

	// A parallel ray never crosses this slab's faces, so the axis only decides hit or miss and
	// leaves the interval alone.
	if ( fabsf ( direction ) < PARALLEL_EPSILON ) {
		return ( min <= origin ) && ( origin <= max );
	}

	float t1 = ( min - origin ) / direction;
	float t2 = ( max - origin ) / direction;
	// A negative direction meets max first: for the slab 2 to 4, origin 6 and direction -1, t1 is
	// 4 and t2 is 2.
	float tMin = ( t1 < t2 ) ? t1 : t2;
	float tMax = ( t1 < t2 ) ? t2 : t1;

	if (( tMax < near ) || ( tMin > far )) return false;

	if ( tMin > near ) near = tMin;
	if ( tMax < far ) far = tMax;
	return near <= far;
}
