// VEXOBox2DPrismaticJoint: limits and motor in units.
#include "physics/VEXOBox2DPrismaticJoint.h"

#include "core/VEXOLog.h"
#include "physics/VEXOBox2DWorld.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DPrismaticJoint, VEXOBox2DJoint ) {

	// Setters that can refuse a value take the Lua state, return a bool and are bound with
	// Command; the two enable switches can't fail and use Method.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOBox2DPrismaticJoint::GetJointSpeed >( "getJointSpeed" ),
		Method < &VEXOBox2DPrismaticJoint::GetJointTranslation >( "getJointTranslation" ),
		Method < &VEXOBox2DPrismaticJoint::GetLowerLimit >( "getLowerLimit" ),
		Method < &VEXOBox2DPrismaticJoint::GetMotorForce >( "getMotorForce" ),
		Method < &VEXOBox2DPrismaticJoint::GetMotorSpeed >( "getMotorSpeed" ),
		Method < &VEXOBox2DPrismaticJoint::GetUpperLimit >( "getUpperLimit" ),
		Method < &VEXOBox2DPrismaticJoint::IsLimitEnabled >( "isLimitEnabled" ),
		Method < &VEXOBox2DPrismaticJoint::IsMotorEnabled >( "isMotorEnabled" ),
		Command < &VEXOBox2DPrismaticJoint::SetLimit >( "setLimit", 0.0f, 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DPrismaticJoint::SetLimitEnabled >( "setLimitEnabled", true ).CheckSelfOnly (),
		Command < &VEXOBox2DPrismaticJoint::SetMaxMotorForce >( "setMaxMotorForce", 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DPrismaticJoint::SetMotor >( "setMotor", 0.0f, 0.0f, false ).CheckSelfOnly (),
		Method < &VEXOBox2DPrismaticJoint::SetMotorEnabled >( "setMotorEnabled", true ).CheckSelfOnly (),
		Command < &VEXOBox2DPrismaticJoint::SetMotorSpeed >( "setMotorSpeed", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DPrismaticJoint
//================================================================//

//----------------------------------------------------------------//
bool VEXOBox2DPrismaticJoint::SetLimit ( float lower, float upper, lua_State* L ) {

	// Written as a negated comparison so that a NaN limit is refused too, since it fails every
	// ordering test. Equal limits pass and hold the slide at one translation.
	if ( !( lower <= upper )) {
		VEXOLog ( L, VEXOBox2DJoint_InvalidLimits_FF, ( double )lower, ( double )upper );
		return false;
	}
	float unitsToMeters = this->GetUnitsToMeters ();
	float lowerMeters, upperMeters;
	// Both limits are converted before the joint is touched, so a refusal of either keeps the old
	// pair. The test stops at the first refusal, so the upper limit isn't tried once the lower one
	// fails. At 0.5 meters per unit, -10 and 20 become -5 and 10.
	if ( !VEXOBox2DWorld::ToLibrary ( "Limit", lower, unitsToMeters, VEXOBox2DWorld::MAX_METERS, lowerMeters, L ) ||
		!VEXOBox2DWorld::ToLibrary ( "Limit", upper, unitsToMeters, VEXOBox2DWorld::MAX_METERS, upperMeters, L )) return false;
	b2PrismaticJoint* joint = this->Physics < b2PrismaticJoint >();
	joint->SetLimits ( lowerMeters, upperMeters );
	// Setting limits also switches them on, even after setLimitEnabled ( false ).
	joint->EnableLimit ( true );
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DPrismaticJoint::SetMaxMotorForce ( float force, lua_State* L ) {
	// Changes only the maximum; whether the motor runs stays as it was.
	return this->SetInLibrary ( &b2PrismaticJoint::SetMaxMotorForce, "Motor force", force, this->GetUnitsToMeters (), VEXOBox2DWorld::MAX_FORCE, L );
}

//----------------------------------------------------------------//
bool VEXOBox2DPrismaticJoint::SetMotor ( float speed, float maxForce, bool forceEnable, lua_State* L ) {

	float unitsToMeters = this->GetUnitsToMeters ();
	float librarySpeed, libraryForce;
	// The speed is a length per second, so it shares the length bound MAX_METERS, while the force
	// has its own. Both are checked before either is set, which keeps a refused call from leaving
	// a new speed with an old force.
	if ( !VEXOBox2DWorld::ToLibrary ( "Motor speed", speed, unitsToMeters, VEXOBox2DWorld::MAX_METERS, librarySpeed, L ) ||
		!VEXOBox2DWorld::ToLibrary ( "Motor force", maxForce, unitsToMeters, VEXOBox2DWorld::MAX_FORCE, libraryForce, L )) return false;
	b2PrismaticJoint* joint = this->Physics < b2PrismaticJoint >();
	joint->SetMotorSpeed ( librarySpeed );
	joint->SetMaxMotorForce ( libraryForce );
	// A speed of 0 with forceEnable leaves the motor on as a brake that resists sliding up to the
	// maximum force; a speed of 0 without it turns the motor off. So ( 0, 50, true ) brakes and (
	// 0, 50, false ) slides freely.
	joint->EnableMotor ( forceEnable || ( speed != 0.0f ));
	return true;
}

//----------------------------------------------------------------//
bool VEXOBox2DPrismaticJoint::SetMotorSpeed ( float speed, lua_State* L ) {
	// Unlike SetMotor, this never switches the motor: a speed given while it is off has no effect
	// until it is enabled, and a speed of 0 leaves a running motor on.
	return this->SetInLibrary ( &b2PrismaticJoint::SetMotorSpeed, "Motor speed", speed, this->GetUnitsToMeters (), VEXOBox2DWorld::MAX_METERS, L );
}

//----------------------------------------------------------------//
VEXOBox2DPrismaticJoint::VEXOBox2DPrismaticJoint () {

	LuaBinding::SetType ( this );
}
