// VEXOBox2DRevoluteJoint: pins two bodies at a point about which they turn,
// with optional limits and a motor, in degrees.
#pragma once

#include "physics/VEXOBox2DRotaryMotorJoint.h"

#include <box2d/b2_revolute_joint.h>

class VEXOBox2DRevoluteJoint : public VEXOBox2DRotaryMotorJoint < b2RevoluteJoint, VEXOBox2DJoint > {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DRevoluteJoint	();

	float			GetJointAngle			() const;
	float			GetJointSpeed			() const;
	float			GetLowerLimit			() const;
	float			GetUpperLimit			() const;
	bool			IsLimitEnabled			() const { return this->Physics < b2RevoluteJoint >()->IsLimitEnabled (); }
	// In degrees. False, with the limits logged, for a lower limit above the upper.
	bool			SetLimit				( float lower, float upper, lua_State* L );
	void			SetLimitEnabled			( bool enabled ) { this->Physics < b2RevoluteJoint >()->EnableLimit ( enabled ); }
};
