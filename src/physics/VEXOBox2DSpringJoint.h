// VEXOBox2DSpringJoint: a joint kind that keeps a spring in frequency and
// damping ratio, as scripts give it, and sets it on its library joint (of
// type JOINT) in the library's stiffness and damping.
#pragma once

#include "physics/VEXOBox2DJoint.h"

template < typename JOINT >
class VEXOBox2DSpringJoint : public VEXOBox2DJoint {
public:

	//----------------------------------------------------------------//
	void			SetDampingRatio			( float ratio );
	// In hertz.
	void			SetFrequency			( float hertz );
	void			UpdateSpring			() override;

protected:
	//----------------------------------------------------------------//
					VEXOBox2DSpringJoint	( float hertz, float dampingRatio ) : mFrequency ( hertz ), mDampingRatio ( dampingRatio ) {}

	float			mFrequency;
	float			mDampingRatio;
};

//----------------------------------------------------------------//
template < typename JOINT >
void VEXOBox2DSpringJoint < JOINT >::SetDampingRatio ( float ratio ) {

	this->mDampingRatio = ratio;
	this->UpdateSpring ();
}

//----------------------------------------------------------------//
template < typename JOINT >
void VEXOBox2DSpringJoint < JOINT >::SetFrequency ( float hertz ) {

	this->mFrequency = hertz;
	this->UpdateSpring ();
}

//----------------------------------------------------------------//
template < typename JOINT >
void VEXOBox2DSpringJoint < JOINT >::UpdateSpring () {

	JOINT* joint = this->template Physics < JOINT >();
	if ( joint ) {
		SetSpring ( *joint, this->mFrequency, this->mDampingRatio );
	}
}
