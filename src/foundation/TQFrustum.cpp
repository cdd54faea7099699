// TQFrustum: view volumes.
#include "foundation/TQFrustum.h"

#include "foundation/TQIntersect.h"

#include <cmath>

namespace {

// A frustum whose volume comes this close to its bounding box's is treated
// as a box: the planes would reject nothing the bounds accept.
const double BOX_LIKE_RATIO = 0.95;
const double LENGTH_EPSILON = 1e-6;

// Each face's corners in order around it; the first three give its plane.
const unsigned int FACE_CORNERS [ TQFrustum::TOTAL_PLANES ][ 4 ] = {
	{ 0, 4, 7, 3 },		// left
	{ 2, 6, 5, 1 },		// right
	{ 1, 5, 4, 0 },		// top
	{ 3, 7, 6, 2 },		// bottom
	{ 1, 0, 3, 2 },		// near
	{ 4, 5, 6, 7 },		// far
};

const unsigned int CULL_ORDER [ TQFrustum::TOTAL_PLANES ] = {
	TQFrustum::NEAR_PLANE,
	TQFrustum::FAR_PLANE,
	TQFrustum::LEFT_PLANE,
	TQFrustum::RIGHT_PLANE,
	TQFrustum::TOP_PLANE,
	TQFrustum::BOTTOM_PLANE,
};

const unsigned int EDGES [ 12 ][ 2 ] = {
	{ 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 0 },
	{ 4, 5 }, { 5, 6 }, { 6, 7 }, { 7, 4 },
	{ 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 },
};

//----------------------------------------------------------------//
double Distance ( const TQMetaVec3D < float >& a, const TQMetaVec3D < float >& b ) {
	double dx = ( double )b.mX - ( double )a.mX;
	double dy = ( double )b.mY - ( double )a.mY;
	double dz = ( double )b.mZ - ( double )a.mZ;
	double length = sqrt (( dx * dx ) + ( dy * dy ) + ( dz * dz ));
	return ( length < LENGTH_EPSILON ) ? 0.0 : length;
}

//----------------------------------------------------------------//
// Bretschneider's formula: the area of a quadrilateral from its four sides
// and two diagonals, valid for faces that are not planar rectangles too.
double QuadArea ( const TQMetaVec3D < float >* points, const unsigned int* corners ) {

	const TQMetaVec3D < float >& v0 = points [ corners [ 0 ]];
	const TQMetaVec3D < float >& v1 = points [ corners [ 1 ]];
	const TQMetaVec3D < float >& v2 = points [ corners [ 2 ]];
	const TQMetaVec3D < float >& v3 = points [ corners [ 3 ]];

	double a = Distance ( v0, v1 );
	double b = Distance ( v1, v2 );
	double c = Distance ( v2, v3 );
	double d = Distance ( v3, v0 );
	double p = Distance ( v0, v2 );
	double q = Distance ( v1, v3 );

	double skew = ( a * a ) + ( c * c ) - ( b * b ) - ( d * d );
	double square = ( 4.0 * p * p * q * q ) - ( skew * skew );
	return ( square > 0.0 ) ? ( 0.25 * sqrt ( square )) : 0.0;
}

//----------------------------------------------------------------//
bool IntersectEdgeWithXYPlane ( const TQMetaVec3D < float >& a, const TQMetaVec3D < float >& b, TQMetaVec2D < float >& hit ) {

	if ( b.mZ == a.mZ ) return false;

	float t = -a.mZ / ( b.mZ - a.mZ );
	if (( t <= 0.0f ) || ( t > 1.0f )) return false;

	hit.Init ( a.mX + (( b.mX - a.mX ) * t ), a.mY + (( b.mY - a.mY ) * t ));
	return true;
}

} // namespace

//----------------------------------------------------------------//
bool TQFrustum::Cull ( const TQBox& box ) const {

	if ( !box.Overlap ( mAABB )) return true;

	if ( mUsePlanes ) {
		TQMetaVec3D < float > halfSize = box.mMax;
		halfSize.Sub ( box.mMin );
		halfSize.Scale ( 0.5f );
		TQMetaVec3D < float > center = box.GetCenter ();

		for ( unsigned int plane : CULL_ORDER ) {
			if ( TQIntersect::BoxToPlane ( center, halfSize, mPlanes [ plane ]) == TQIntersect::BOX_IN_FRONT_OF_PLANE ) return true;
		}
	}
	return false;
}

//----------------------------------------------------------------//
bool TQFrustum::GetXYSectRect ( const TQMetaAffine3D < float >& mtx, TQMetaRect < float >& rect ) const {

	TQMetaVec3D < float > points [ TOTAL_POINTS ];
	for ( unsigned int i = 0; i < TOTAL_POINTS; ++i ) {
		points [ i ] = mPoints [ i ];
		mtx.Transform ( points [ i ]);
	}

	unsigned int hitCount = 0;
	TQMetaVec2D < float > hit;

	for ( const unsigned int* edge : EDGES ) {
		if ( IntersectEdgeWithXYPlane ( points [ edge [ 0 ]], points [ edge [ 1 ]], hit )) {
			if ( hitCount++ == 0 ) {
				rect.Init ( hit );
			}
			else {
				rect.Grow ( hit );
			}
		}
	}
	return hitCount > 0;
}

//----------------------------------------------------------------//
void TQFrustum::Init ( const TQMetaMatrix4x4 < float >& invViewProjMtx ) {

	static const float CLIP_CORNERS [ 4 ][ 2 ] = {{ -1.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, -1.0f }, { -1.0f, -1.0f }};

	for ( unsigned int i = 0; i < 4; ++i ) {
		mPoints [ i ].Init ( CLIP_CORNERS [ i ][ 0 ], CLIP_CORNERS [ i ][ 1 ], -1.0f );
		mPoints [ i + 4 ].Init ( CLIP_CORNERS [ i ][ 0 ], CLIP_CORNERS [ i ][ 1 ], 1.0f );
	}
	for ( TQMetaVec3D < float >& point : mPoints ) {
		invViewProjMtx.Project ( point );
	}

	mAABB.Init ( mPoints [ 0 ]);
	for ( unsigned int i = 1; i < TOTAL_POINTS; ++i ) {
		mAABB.Grow ( mPoints [ i ]);
	}

	// Every plane is turned away from the centre of the corners, so all the
	// normals point out of the volume whatever the winding (a mirrored
	// projection reverses it). The matrix's translation is no good for this:
	// for a perspective projection it lies on the near plane, and rounding
	// would decide which way that plane faces.
	TQMetaVec3D < float > inside;
	inside.Init ( 0.0f, 0.0f, 0.0f );
	for ( const TQMetaVec3D < float >& point : mPoints ) {
		inside.Add ( point );
	}
	inside.Scale ( 1.0f / ( float )TOTAL_POINTS );

	double volume = 0.0;
	for ( unsigned int i = 0; i < TOTAL_PLANES; ++i ) {

		const unsigned int* corners = FACE_CORNERS [ i ];
		TQPlane& plane = mPlanes [ i ];

		plane.Init ( mPoints [ corners [ 0 ]], mPoints [ corners [ 1 ]], mPoints [ corners [ 2 ]]);
		if (( plane.mNorm.Dot ( inside ) + plane.mDist ) > 0.0f ) {
			plane.Flip ();
		}
		volume += QuadArea ( mPoints, corners ) * ( double )plane.mNorm.Dot ( mPoints [ corners [ 0 ]]);
	}
	volume /= 3.0;

	mUsePlanes = volume < ( BOX_LIKE_RATIO * ( double )mAABB.Volume ());
}
