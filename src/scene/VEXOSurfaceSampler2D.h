// VEXOSurfaceSampler2D: collects surfaces from the props handed to it over
// a rect of the world. It holds the prop being sampled, the rect in that
// prop's model space and the matrix from the prop's model space into the
// sampler's own space.
#pragma once

#include "foundation/TQMetaAffine3D.h"
#include "foundation/TQMetaRect.h"

class VEXOProp;

class VEXOSurfaceSampler2D {
public:

	//----------------------------------------------------------------//
					VEXOSurfaceSampler2D	();

	TQRect			GetLocalRect			() const { return this->mLocalRect; }
	VEXOProp*		GetSourcePrim			() const { return this->mSourcePrim; }
	const TQAffine3D& GetWorkMatrix			() const { return this->mWorkMatrix; }
	// The world rect to sample and the transform from world space into the
	// sampler's space; no prop is the source afterwards.
	void			Init					( const TQRect& worldRect, const TQAffine3D& transform );
	// Null clears the source.
	void			SetSourcePrim			( VEXOProp* prop );

private:
	TQRect			mWorldRect;
	TQRect			mLocalRect;
	TQAffine3D		mTransform;
	TQAffine3D		mWorkMatrix;
	VEXOProp*		mSourcePrim = nullptr;
};
