// VEXOSurfaceSampler2D: the source prop and the rect and matrix that follow it.
#include "scene/VEXOSurfaceSampler2D.h"

#include "scene/VEXOProp.h"

//----------------------------------------------------------------//
VEXOSurfaceSampler2D::VEXOSurfaceSampler2D () {

	TQAffine3D identity;
	identity.Ident ();
	TQRect empty;
	empty.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
	this->Init ( empty, identity );
}

//----------------------------------------------------------------//
void VEXOSurfaceSampler2D::Init ( const TQRect& worldRect, const TQAffine3D& transform ) {

	this->mWorldRect = worldRect;
	this->mTransform = transform;
	// Comes last because SetSourcePrim works out the local rect and the work matrix from the two
	// members just written.
	this->SetSourcePrim ( nullptr );
}

//----------------------------------------------------------------//
void VEXOSurfaceSampler2D::SetSourcePrim ( VEXOProp* prop ) {

	this->mSourcePrim = prop;
	// Starts again from the world rect for every prop, so the previous prop's transform does not
	// carry over.
	this->mLocalRect = this->mWorldRect;
	if ( prop ) {
		// The prop's matrix goes first: model space to world, then world to the sampler's space.
		this->mWorkMatrix.Multiply ( prop->GetLocalToWorldMtx (), this->mTransform );
		prop->GetWorldToLocalMtx ().Transform ( this->mLocalRect );
	}
	else {
		this->mWorkMatrix = this->mTransform;
	}
}
