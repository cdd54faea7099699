// VEXOBox2DWheelJoint: a wheel on a suspension: body B slides on a spring
// along an axis of body A and turns freely or by a motor.
#pragma once

#include "physics/VEXOBox2DSpringJoint.h"

#include <box2d/b2_wheel_joint.h>

// The spring is the suspension's.
class VEXOBox2DWheelJoint : public VEXOBox2DSpringJoint < b2WheelJoint > {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DWheelJoint		();

	// Along the axis, in units per second.
	float			GetJointSpeed			() const { return this->Physics < b2WheelJoint >()->GetJointLinearSpeed () / this->GetUnitsToMeters (); }
	float			GetJointTranslation		() const { return this->Physics < b2WheelJoint >()->GetJointTranslation () / this->GetUnitsToMeters (); }
	float			GetMaxMotorTorque		() const;
	float			GetMotorSpeed			() const;
	float			GetMotorTorque			() const;
	bool			IsMotorEnabled			() const { return this->Physics < b2WheelJoint >()->IsMotorEnabled (); }
	void			SetMaxMotorTorque		( float torque );
	// In degrees per second; a speed other than 0 always turns the motor on.
	void			SetMotor				( float speed, float maxTorque, bool forceEnable );
	void			SetMotorEnabled			( bool enabled ) { this->Physics < b2WheelJoint >()->EnableMotor ( enabled ); }
	void			SetMotorSpeed			( float speed );
};
