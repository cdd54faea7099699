// TQPlane: planes through three points.
#include "foundation/TQPlane.h"

//----------------------------------------------------------------//
void TQPlane::Flip () {
	// Both parts change sign together: the same points still solve the equation, but front and
	// back trade places.
	mNorm.Scale ( -1.0f );
	mDist = -mDist;
}

//----------------------------------------------------------------//
void TQPlane::Init ( const TQMetaVec3D < float >& p0, const TQMetaVec3D < float >& p1, const TQMetaVec3D < float >& p2 ) {

	TQMetaVec3D < float > edge0 = p1;
	edge0.Sub ( p0 );
	TQMetaVec3D < float > edge1 = p2;
	edge1.Sub ( p0 );

	mNorm.Cross ( edge0, edge1 );
	mNorm.Norm ();
	// Taken after Norm so that the distance matches the unit normal. Points on one line give a
	// zero normal.
	mDist = -mNorm.Dot ( p0 );
}
