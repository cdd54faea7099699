// VEXOBox2DFrictionJoint: slows the relative motion of two bodies up to a
// maximum force and torque, as friction on a surface seen from above.
#pragma once

#include "physics/VEXOBox2DJoint.h"

#include <box2d/b2_friction_joint.h>

class VEXOBox2DFrictionJoint : public VEXOBox2DJoint {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DFrictionJoint	();

	float			GetMaxForce				() const { return this->Physics < b2FrictionJoint >()->GetMaxForce () / this->GetUnitsToMeters (); }
	float			GetMaxTorque			() const;
	void			SetMaxForce				( float force ) { this->Physics < b2FrictionJoint >()->SetMaxForce ( force * this->GetUnitsToMeters ()); }
	void			SetMaxTorque			( float torque );
};
