/*
 * Exercises ray, box, plane and distance queries on simple shapes whose answers can be worked out
 * by hand. Particular attention goes to the boundaries: rays starting inside or running parallel,
 * boxes that just touch a plane, and distances small enough to be treated as zero.
 */
#include "foundation/TQDist.h"
#include "foundation/TQIntersect.h"

#include <gtest/gtest.h>

namespace {

TQMetaVec3D < float > Vec ( float x, float y, float z ) {
	TQMetaVec3D < float > vec;
	vec.Init ( x, y, z );
	return vec;
}

TQBox UnitBox () {
	TQBox box;
	box.mMin = Vec ( 0, 0, 0 );
	box.mMax = Vec ( 1, 1, 1 );
	return box;
}

} // namespace

TEST ( TQIntersect, RayToBox ) {
	struct Case { TQMetaVec3D < float > origin; TQMetaVec3D < float > direction; int result; float t; };
	// The hit parameter counts multiples of the direction, which need not have unit length: the
	// diagonal ray enters at (0, 0, 0.5) with t = 2, though it has travelled about 2.83.
	const Case cases [] = {
		{ Vec ( 0.5f, 0.5f, 0.5f ), Vec ( 0, 0, 1 ), TQIntersect::RAY_HIT, 0 },		// from inside
		{ Vec ( -2, 0.5f, 0.5f ), Vec ( 1, 0, 0 ), TQIntersect::RAY_HIT, 2 },
		{ Vec ( -2, -2, 0.5f ), Vec ( 1, 1, 0 ), TQIntersect::RAY_HIT, 2 },
		{ Vec ( -2, 0.5f, 0.5f ), Vec ( -1, 0, 0 ), TQIntersect::RAY_MISS, 0 },	// pointing away
		{ Vec ( -2, 2, 0.5f ), Vec ( 1, 0, 0 ), TQIntersect::RAY_MISS, 0 },		// parallel, outside the y slab
		{ Vec ( -2, 0.5f, 0.5f ), Vec ( 1, 1e-7f, 0 ), TQIntersect::RAY_HIT, 2 },	// nearly parallel counts as parallel
	};
	for ( const Case& c : cases ) {
		// Starts at a value no case expects, so the hit from inside passes only if RayToBox really
		// writes 0.
		float t = -1;
		EXPECT_EQ ( TQIntersect::RayToBox ( UnitBox (), c.origin, c.direction, t ), c.result ) << c.origin.mX << "," << c.origin.mY;
		if ( c.result == TQIntersect::RAY_HIT ) {
			EXPECT_FLOAT_EQ ( t, c.t );
		}
	}
}

TEST ( TQIntersect, BoxToPlaneSides ) {
	TQPlane plane;
	plane.mNorm = Vec ( 1, 0, 0 );
	plane.mDist = -2;	// x = 2
	struct Case { float offset; int side; };
	const Case cases [] = {
		{ 3, TQIntersect::BOX_IN_FRONT_OF_PLANE },
		{ -3, TQIntersect::BOX_BEHIND_PLANE },
		{ 1.5f, TQIntersect::BOX_ON_PLANE },
		{ 1, TQIntersect::BOX_ON_PLANE },	// touching
	};
	for ( const Case& c : cases ) {
		TQBox box = UnitBox ();
		// The box then spans offset to offset + 1 in x: 3 to 4 lies in front of x = 2, -3 to -2
		// behind, 1.5 to 2.5 across it, and 1 to 2 ends exactly on it.
		box.Offset ( Vec ( c.offset, 0, 0 ));
		EXPECT_EQ ( TQIntersect::BoxToPlane ( box, plane ), c.side ) << c.offset;
	}
}

TEST ( TQDist, TinyDistancesAreExactlyZero ) {
	// Together with the next check this places the cutoff between 1e-7 and 2e-6.
	EXPECT_EQ ( TQDist::VecToVec ( Vec ( 0, 0, 0 ), Vec ( 0, 0, 1e-7f )), 0.0f );
	EXPECT_GT ( TQDist::VecToVec ( Vec ( 0, 0, 0 ), Vec ( 0, 0, 2e-6f )), 0.0f );
	EXPECT_FLOAT_EQ ( TQDist::VecToVec ( Vec ( 0, 0, 0 ), Vec ( 3, 4, 0 )), 5.0f );

	TQPlane plane;
	plane.mNorm = Vec ( 0, 1, 0 );
	plane.mDist = -1;
	// The signed offset is added to the dot product: 3 - 1 = 2.
	EXPECT_FLOAT_EQ ( TQDist::VecToPlane ( Vec ( 7, 3, 7 ), plane ), 2.0f );
	plane.mDist = 0;
	EXPECT_EQ ( TQDist::VecToPlane ( Vec ( 7, 5e-7f, 7 ), plane ), 0.0f );
}
