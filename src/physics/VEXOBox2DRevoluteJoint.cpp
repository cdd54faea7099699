// VEXOBox2DRevoluteJoint: angles in degrees, torques in script units.
#include "physics/VEXOBox2DRevoluteJoint.h"

#include "core/VEXOLog.h"
#include "physics/VEXOBox2DWorld.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DRevoluteJoint, VEXOBox2DJoint ) {

	// The motor rows reach members inherited from VEXOBox2DRotaryMotorJoint. Here setMotorSpeed is
	// a Method, not a Command as on the prismatic joint: an angular speed needs no length scale
	// and its setter has no refusal to report.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOBox2DRevoluteJoint::GetJointAngle >( "getJointAngle" ),
		Method < &VEXOBox2DRevoluteJoint::GetJointSpeed >( "getJointSpeed" ),
		Method < &VEXOBox2DRevoluteJoint::GetLowerLimit >( "getLowerLimit" ),
		Method < &VEXOBox2DRevoluteJoint::GetMotorSpeed >( "getMotorSpeed" ),
		Method < &VEXOBox2DRevoluteJoint::GetMotorTorque >( "getMotorTorque" ),
		Method < &VEXOBox2DRevoluteJoint::GetUpperLimit >( "getUpperLimit" ),
		Method < &VEXOBox2DRevoluteJoint::IsLimitEnabled >( "isLimitEnabled" ),
		Method < &VEXOBox2DRevoluteJoint::IsMotorEnabled >( "isMotorEnabled" ),
		Command < &VEXOBox2DRevoluteJoint::SetLimit >( "setLimit", 0.0f, 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DRevoluteJoint::SetLimitEnabled >( "setLimitEnabled", true ).CheckSelfOnly (),
		Command < &VEXOBox2DRevoluteJoint::SetMaxMotorTorque >( "setMaxMotorTorque", 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DRevoluteJoint::SetMotor >( "setMotor", 0.0f, 0.0f, false ).CheckSelfOnly (),
		Method < &VEXOBox2DRevoluteJoint::SetMotorEnabled >( "setMotorEnabled", true ).CheckSelfOnly (),
		Method < &VEXOBox2DRevoluteJoint::SetMotorSpeed >( "setMotorSpeed", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DRevoluteJoint
//================================================================//

//----------------------------------------------------------------//
float VEXOBox2DRevoluteJoint::GetJointAngle () const {
	// Box2D takes the difference of the bodies' angles without wrapping it, so two full turns from
	// the start read as 720, not 0. Angles don't depend on the unit scale, so only the degree
	// factor applies.
	return this->Physics < b2RevoluteJoint >()->GetJointAngle () * VEXOBox2DWorld::RAD_TO_DEG;
}

//----------------------------------------------------------------//
float VEXOBox2DRevoluteJoint::GetJointSpeed () const {
	// The speed is that of body B relative to body A: two bodies turning together at the same rate
	// read as 0.
	return this->Physics < b2RevoluteJoint >()->GetJointSpeed () * VEXOBox2DWorld::RAD_TO_DEG;
}

//----------------------------------------------------------------//
float VEXOBox2DRevoluteJoint::GetLowerLimit () const {
	// The stored limit is returned whether or not limits are enabled; IsLimitEnabled tells which.
	// It went through radians, so it may differ from the value set by a rounding error.
	return this->Physics < b2RevoluteJoint >()->GetLowerLimit () * VEXOBox2DWorld::RAD_TO_DEG;
}

//----------------------------------------------------------------//
float VEXOBox2DRevoluteJoint::GetUpperLimit () const {
	return this->Physics < b2RevoluteJoint >()->GetUpperLimit () * VEXOBox2DWorld::RAD_TO_DEG;
}

//----------------------------------------------------------------//
bool VEXOBox2DRevoluteJoint::SetLimit ( float lower, float upper, lua_State* L ) {

	// The negated test also refuses NaN limits. Equal limits are accepted and hold the joint at a
	// single angle.
	if ( !( lower <= upper )) {
		VEXOLog ( L, VEXOBox2DJoint_InvalidLimits_FF, ( double )lower, ( double )upper );
		return false;
	}
	b2RevoluteJoint* joint = this->Physics < b2RevoluteJoint >();
	// Limits of -45 and 90 become about -0.785 and 1.571 radians. No range check follows as it
	// does for lengths, so the order test above is the only ground for refusal.
	joint->SetLimits ( lower * VEXOBox2DWorld::DEG_TO_RAD, upper * VEXOBox2DWorld::DEG_TO_RAD );
	// A successful call leaves the limits active, even if they had been switched off; a refused
	// one returns earlier and changes neither the limits nor the switch.
	joint->EnableLimit ( true );
	return true;
}

//----------------------------------------------------------------//
VEXOBox2DRevoluteJoint::VEXOBox2DRevoluteJoint () {

	LuaBinding::SetType ( this );
}
