// VEXOBox2DPrismaticJoint: lets body B slide along an axis of body A, with
// optional limits and a motor, in units.
#pragma once

#include "physics/VEXOBox2DJoint.h"

#include <box2d/b2_prismatic_joint.h>

class VEXOBox2DPrismaticJoint : public VEXOBox2DJoint {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DPrismaticJoint	();

	float			GetJointSpeed			() const { return this->Physics < b2PrismaticJoint >()->GetJointSpeed () / this->GetUnitsToMeters (); }
	float			GetJointTranslation		() const { return this->Physics < b2PrismaticJoint >()->GetJointTranslation () / this->GetUnitsToMeters (); }
	float			GetLowerLimit			() const { return this->Physics < b2PrismaticJoint >()->GetLowerLimit () / this->GetUnitsToMeters (); }
	float			GetMotorForce			() const { return this->Physics < b2PrismaticJoint >()->GetMotorForce ( GetInverseStep ()) / this->GetUnitsToMeters (); }
	float			GetMotorSpeed			() const { return this->Physics < b2PrismaticJoint >()->GetMotorSpeed () / this->GetUnitsToMeters (); }
	float			GetUpperLimit			() const { return this->Physics < b2PrismaticJoint >()->GetUpperLimit () / this->GetUnitsToMeters (); }
	bool			IsLimitEnabled			() const { return this->Physics < b2PrismaticJoint >()->IsLimitEnabled (); }
	bool			IsMotorEnabled			() const { return this->Physics < b2PrismaticJoint >()->IsMotorEnabled (); }
	// False, with the limits logged, for a lower limit above the upper.
	bool			SetLimit				( float lower, float upper, lua_State* L );
	void			SetLimitEnabled			( bool enabled ) { this->Physics < b2PrismaticJoint >()->EnableLimit ( enabled ); }
	// The motor's setters refuse, logged, a speed or force beyond what the
	// library holds once converted; a refused setMotor changes nothing.
	bool			SetMaxMotorForce		( float force, lua_State* L );
	// A speed other than 0 always turns the motor on.
	bool			SetMotor				( float speed, float maxForce, bool forceEnable, lua_State* L );
	void			SetMotorEnabled			( bool enabled ) { this->Physics < b2PrismaticJoint >()->EnableMotor ( enabled ); }
	bool			SetMotorSpeed			( float speed, lua_State* L );
};
