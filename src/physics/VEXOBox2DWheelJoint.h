// VEXOBox2DWheelJoint: a wheel on a suspension: body B slides on a spring
// along an axis of body A and turns freely or by a motor.
#pragma once

#include "physics/VEXOBox2DRotaryMotorJoint.h"
#include "physics/VEXOBox2DSpringJoint.h"

#include <box2d/b2_wheel_joint.h>

// The spring is the suspension's.
class VEXOBox2DWheelJoint : public VEXOBox2DRotaryMotorJoint < b2WheelJoint, VEXOBox2DSpringJoint < b2WheelJoint > > {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DWheelJoint		();

	// Along the axis, in units per second.
	float			GetJointSpeed			() const { return this->Physics < b2WheelJoint >()->GetJointLinearSpeed () / this->GetUnitsToMeters (); }
	float			GetJointTranslation		() const { return this->Physics < b2WheelJoint >()->GetJointTranslation () / this->GetUnitsToMeters (); }
};
