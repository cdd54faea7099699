// TQPrism: a parallelepiped {origin, x axis, y axis, z axis}, what a box
// becomes under an affine transform before it is bounded again.
#pragma once

#include "foundation/TQBox.h"
#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaVec3D.h"

class TQPrism {
public:

	TQMetaVec3D < float > mLoc;
	TQMetaVec3D < float > mXAxis;
	TQMetaVec3D < float > mYAxis;
	TQMetaVec3D < float > mZAxis;

	// Inline: every prop's bounds pass through here once per node update.
	void		Init			( const TQBox& box );
	void		Transform		( const TQMetaAffine3D < float >& mtx );
};

//----------------------------------------------------------------//
inline void TQPrism::Init ( const TQBox& box ) {
	mLoc = box.mMin;
	mXAxis.Init ( box.mMax.mX - box.mMin.mX, 0.0f, 0.0f );
	mYAxis.Init ( 0.0f, box.mMax.mY - box.mMin.mY, 0.0f );
	mZAxis.Init ( 0.0f, 0.0f, box.mMax.mZ - box.mMin.mZ );
}

//----------------------------------------------------------------//
inline void TQPrism::Transform ( const TQMetaAffine3D < float >& mtx ) {
	mtx.Transform ( mLoc );
	mtx.TransformVec ( mXAxis );
	mtx.TransformVec ( mYAxis );
	mtx.TransformVec ( mZAxis );
}
