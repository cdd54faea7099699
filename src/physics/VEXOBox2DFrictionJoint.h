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
	// Both refuse, logged, a value beyond what the library holds once converted.
	bool			SetMaxForce				( float force, lua_State* L );
	bool			SetMaxTorque			( float torque, lua_State* L );
};
