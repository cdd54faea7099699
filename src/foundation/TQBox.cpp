// TQBox: axis-aligned bounds.
#include "foundation/TQBox.h"

#include "foundation/TQFloat4.h"
#include "foundation/TQPrism.h"

#include <cmath>

namespace {

//----------------------------------------------------------------//
// Each axis component goes to the side of the box it extends.
void GrowByAxis ( TQBox& box, const TQMetaVec3D < float >& axis ) {
	( axis.mX > 0.0f ? box.mMax.mX : box.mMin.mX ) += axis.mX;
	( axis.mY > 0.0f ? box.mMax.mY : box.mMin.mY ) += axis.mY;
	( axis.mZ > 0.0f ? box.mMax.mZ : box.mMin.mZ ) += axis.mZ;
}

//----------------------------------------------------------------//
// Local, so that Transform takes it in whole rather than calling Init.
void BoundPrism ( TQBox& box, const TQPrism& prism ) {
	box.mMin = prism.mLoc;
	box.mMax = prism.mLoc;
	GrowByAxis ( box, prism.mXAxis );
	GrowByAxis ( box, prism.mYAxis );
	GrowByAxis ( box, prism.mZAxis );
}

//----------------------------------------------------------------//
void GrowSpan ( float value, float& min, float& max ) {
	if ( value < min ) {
		min = value;
	}
	else if ( value > max ) {
		max = value;
	}
}

} // namespace

//----------------------------------------------------------------//
bool TQBox::Contains ( const TQMetaVec3D < float >& point ) const {
	return
		( point.mX >= mMin.mX ) && ( point.mX <= mMax.mX ) &&
		( point.mY >= mMin.mY ) && ( point.mY <= mMax.mY ) &&
		( point.mZ >= mMin.mZ ) && ( point.mZ <= mMax.mZ );
}

//----------------------------------------------------------------//
TQMetaVec3D < float > TQBox::GetCenter () const {
	TQMetaVec3D < float > center;
	center.Init (
		mMin.mX + (( mMax.mX - mMin.mX ) * 0.5f ),
		mMin.mY + (( mMax.mY - mMin.mY ) * 0.5f ),
		mMin.mZ + (( mMax.mZ - mMin.mZ ) * 0.5f )
	);
	return center;
}

//----------------------------------------------------------------//
// The largest distance of any face from the origin along its axis.
float TQBox::GetMaxExtent () const {
	const float coordinates [ 6 ] = { mMin.mX, mMin.mY, mMin.mZ, mMax.mX, mMax.mY, mMax.mZ };
	float extent = 0.0f;
	for ( float coordinate : coordinates ) {
		float size = fabsf ( coordinate );
		if ( size > extent ) {
			extent = size;
		}
	}
	return extent;
}

//----------------------------------------------------------------//
void TQBox::Grow ( const TQBox& box ) {
	if ( box.mMin.mX < mMin.mX ) mMin.mX = box.mMin.mX;
	if ( box.mMin.mY < mMin.mY ) mMin.mY = box.mMin.mY;
	if ( box.mMin.mZ < mMin.mZ ) mMin.mZ = box.mMin.mZ;
	if ( box.mMax.mX > mMax.mX ) mMax.mX = box.mMax.mX;
	if ( box.mMax.mY > mMax.mY ) mMax.mY = box.mMax.mY;
	if ( box.mMax.mZ > mMax.mZ ) mMax.mZ = box.mMax.mZ;
}

//----------------------------------------------------------------//
void TQBox::Grow ( const TQMetaVec3D < float >& point ) {
	GrowSpan ( point.mX, mMin.mX, mMax.mX );
	GrowSpan ( point.mY, mMin.mY, mMax.mY );
	GrowSpan ( point.mZ, mMin.mZ, mMax.mZ );
}

//----------------------------------------------------------------//
void TQBox::Inflate ( float size ) {
	mMin.mX -= size;
	mMin.mY -= size;
	mMin.mZ -= size;
	mMax.mX += size;
	mMax.mY += size;
	mMax.mZ += size;
}

//----------------------------------------------------------------//
void TQBox::Init ( const TQBox& box ) {
	*this = box;
}

//----------------------------------------------------------------//
void TQBox::Init ( const TQMetaVec3D < float >& point ) {
	mMin = point;
	mMax = point;
}

//----------------------------------------------------------------//
void TQBox::Init ( const TQPrism& prism ) {
	BoundPrism ( *this, prism );
}

//----------------------------------------------------------------//
void TQBox::Offset ( const TQMetaVec3D < float >& offset ) {
	mMin.Add ( offset );
	mMax.Add ( offset );
}

//----------------------------------------------------------------//
// Touching boxes overlap.
bool TQBox::Overlap ( const TQBox& box ) const {
	if (( mMin.mX > box.mMax.mX ) || ( mMax.mX < box.mMin.mX )) return false;
	if (( mMin.mY > box.mMax.mY ) || ( mMax.mY < box.mMin.mY )) return false;
	if (( mMin.mZ > box.mMax.mZ ) || ( mMax.mZ < box.mMin.mZ )) return false;
	return true;
}

//----------------------------------------------------------------//
void TQBox::Scale ( float scale ) {
	mMin.Scale ( scale );
	mMax.Scale ( scale );
}

//----------------------------------------------------------------//
void TQBox::Scale ( const TQMetaVec3D < float >& scale ) {
	mMin.Scale ( scale );
	mMax.Scale ( scale );
}

//----------------------------------------------------------------//
// Through a prism: transforming the eight corners would cost more for the
// same bounds.
void TQBox::Transform ( const TQMetaAffine3D < float >& mtx ) {
	this->Transform ( *this, mtx );
}

//----------------------------------------------------------------//
// The box as a prism (its min corner and its three edges) transformed and
// bounded again, as TQPrism and BoundPrism do it: every prop's node update
// takes this, so the corner and the edges are transformed x, y and z at
// once. The products by the edges' zeros stay, as they decide a zero's sign
// and carry an infinite or NaN matrix into the box. The bounding is
// BoundPrism's, an axis at a time and scalar: a compiler may fold a
// lane-wise choice between sums in a way that loses a zero's sign.
void TQBox::Transform ( const TQBox& box, const TQMetaAffine3D < float >& mtx ) {

	typedef TQFloat4::Lanes Lanes;
	const float* m = mtx.m;
	Lanes x = TQFloat4::Load4 ( m );
	Lanes y = TQFloat4::Load4 ( m + 3 );
	Lanes z = TQFloat4::Load4 ( m + 6 );

	const TQMetaVec3D < float >& corner = box.mMin;
	Lanes loc = ((( x * corner.mX ) + ( y * corner.mY )) + ( z * corner.mZ )) + TQFloat4::Load3 ( m + 9 );
	Lanes edges [ 3 ] = {
		(( x * ( box.mMax.mX - corner.mX )) + ( y * 0.0f )) + ( z * 0.0f ),
		(( x * 0.0f ) + ( y * ( box.mMax.mY - corner.mY ))) + ( z * 0.0f ),
		(( x * 0.0f ) + ( y * 0.0f )) + ( z * ( box.mMax.mZ - corner.mZ )),
	};

	this->mMin.Init ( loc [ 0 ], loc [ 1 ], loc [ 2 ]);
	this->mMax = this->mMin;
	for ( const Lanes& edge : edges ) {
		TQMetaVec3D < float > axis;
		axis.Init ( edge [ 0 ], edge [ 1 ], edge [ 2 ]);
		GrowByAxis ( *this, axis );
	}
}

//----------------------------------------------------------------//
float TQBox::Volume () const {
	return ( mMax.mX - mMin.mX ) * ( mMax.mY - mMin.mY ) * ( mMax.mZ - mMin.mZ );
}
