// VEXOBox2DDistanceJoint: keeps two anchors at a length, rigidly or as a
// spring of a frequency and damping ratio.
#pragma once

#include "physics/VEXOBox2DSpringJoint.h"

#include <box2d/b2_distance_joint.h>

// A frequency of 0 makes the joint rigid.
class VEXOBox2DDistanceJoint : public VEXOBox2DSpringJoint < b2DistanceJoint > {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DDistanceJoint	();

	float			GetLength				() const { return this->Physics < b2DistanceJoint >()->GetLength () / this->GetUnitsToMeters (); }
	bool			SetLength				( float length, lua_State* L );
	void			UpdateSpring			() override;
};
