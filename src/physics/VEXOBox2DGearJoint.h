// VEXOBox2DGearJoint: couples two revolute or prismatic joints by a ratio.
// It holds the two joint objects; the world destroys it before either of
// their library joints goes.
#pragma once

#include "physics/VEXOBox2DJoint.h"

#include <box2d/b2_gear_joint.h>

class VEXOBox2DGearJoint : public VEXOBox2DJoint {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DGearJoint		();
					~VEXOBox2DGearJoint		() override;

	float			GetRatio				() const { return this->Physics < b2GearJoint >()->GetRatio (); }
	// Retained until this object goes.
	void			SetJoints				( VEXOBox2DJoint& jointA, VEXOBox2DJoint& jointB );
	void			SetRatio				( float ratio ) { this->Physics < b2GearJoint >()->SetRatio ( ratio ); }

private:
	VEXOBox2DJoint*	mJointA = nullptr;
	VEXOBox2DJoint*	mJointB = nullptr;
};
