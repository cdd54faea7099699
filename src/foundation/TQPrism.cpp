// TQPrism: boxes under affine transforms.
#include "foundation/TQPrism.h"

#include "foundation/TQBox.h"

//----------------------------------------------------------------//
void TQPrism::Init ( const TQBox& box ) {
	// The minimum corner plus any choice of the axes reaches each corner; x from 2 to 5 gives the
	// x axis (3, 0, 0).
	mLoc = box.mMin;
	mXAxis.Init ( box.mMax.mX - box.mMin.mX, 0.0f, 0.0f );
	mYAxis.Init ( 0.0f, box.mMax.mY - box.mMin.mY, 0.0f );
	mZAxis.Init ( 0.0f, 0.0f, box.mMax.mZ - box.mMin.mZ );
}

//----------------------------------------------------------------//
void TQPrism::Transform ( const TQMetaAffine3D < float >& mtx ) {
	// Only the origin is a position; the axes are differences between corners.
	mtx.Transform ( mLoc );
	mtx.TransformVec ( mXAxis );
	mtx.TransformVec ( mYAxis );
	mtx.TransformVec ( mZAxis );
}
