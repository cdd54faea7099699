// TQPrism: a parallelepiped {origin, x axis, y axis, z axis}, what a box
// becomes under an affine transform before it is bounded again.
#pragma once

#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaVec3D.h"

class TQBox;

class TQPrism {
public:

	TQMetaVec3D < float > mLoc;
	TQMetaVec3D < float > mXAxis;
	TQMetaVec3D < float > mYAxis;
	TQMetaVec3D < float > mZAxis;

	void		Init			( const TQBox& box );
	void		Transform		( const TQMetaAffine3D < float >& mtx );
};
