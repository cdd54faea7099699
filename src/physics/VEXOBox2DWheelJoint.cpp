// VEXOBox2DWheelJoint: the motor in degrees.
#include "physics/VEXOBox2DWheelJoint.h"

#include "physics/VEXOBox2DWorld.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DWheelJoint, VEXOBox2DJoint ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOBox2DWheelJoint::GetJointSpeed >( "getJointSpeed" ),
		Method < &VEXOBox2DWheelJoint::GetJointTranslation >( "getJointTranslation" ),
		Method < &VEXOBox2DWheelJoint::GetMaxMotorTorque >( "getMaxMotorTorque" ),
		Method < &VEXOBox2DWheelJoint::GetMotorSpeed >( "getMotorSpeed" ),
		Method < &VEXOBox2DWheelJoint::GetMotorTorque >( "getMotorTorque" ),
		Get < &VEXOBox2DWheelJoint::mDampingRatio >( "getSpringDampingRatio" ),
		Get < &VEXOBox2DWheelJoint::mFrequency >( "getSpringFrequencyHz" ),
		Method < &VEXOBox2DWheelJoint::IsMotorEnabled >( "isMotorEnabled" ),
		Method < &VEXOBox2DWheelJoint::SetMaxMotorTorque >( "setMaxMotorTorque", 0.0f ).Signature ( "U" ),
		Method < &VEXOBox2DWheelJoint::SetMotor >( "setMotor", 0.0f, 0.0f, false ).Signature ( "U" ),
		Method < &VEXOBox2DWheelJoint::SetMotorEnabled >( "setMotorEnabled", true ).Signature ( "U" ),
		Method < &VEXOBox2DWheelJoint::SetMotorSpeed >( "setMotorSpeed", 0.0f ).Signature ( "U" ),
		Method < &VEXOBox2DWheelJoint::SetDampingRatio >( "setSpringDampingRatio", 0.0f ).Signature ( "U" ),
		Method < &VEXOBox2DWheelJoint::SetFrequency >( "setSpringFrequencyHz", 0.0f ).Signature ( "U" ),
	};
};

//================================================================//
// VEXOBox2DWheelJoint
//================================================================//

//----------------------------------------------------------------//
float VEXOBox2DWheelJoint::GetMaxMotorTorque () const {

	float unitsToMeters = this->GetUnitsToMeters ();
	return this->Physics < b2WheelJoint >()->GetMaxMotorTorque () / ( unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
float VEXOBox2DWheelJoint::GetMotorSpeed () const {
	return this->Physics < b2WheelJoint >()->GetMotorSpeed () * VEXOBox2DWorld::RAD_TO_DEG;
}

//----------------------------------------------------------------//
float VEXOBox2DWheelJoint::GetMotorTorque () const {

	float unitsToMeters = this->GetUnitsToMeters ();
	return this->Physics < b2WheelJoint >()->GetMotorTorque ( GetInverseStep ()) / ( unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
void VEXOBox2DWheelJoint::SetMaxMotorTorque ( float torque ) {

	float unitsToMeters = this->GetUnitsToMeters ();
	this->Physics < b2WheelJoint >()->SetMaxMotorTorque ( torque * unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
void VEXOBox2DWheelJoint::SetMotor ( float speed, float maxTorque, bool forceEnable ) {

	this->SetMotorSpeed ( speed );
	this->SetMaxMotorTorque ( maxTorque );
	this->SetMotorEnabled ( forceEnable || ( speed != 0.0f ));
}

//----------------------------------------------------------------//
void VEXOBox2DWheelJoint::SetMotorSpeed ( float speed ) {
	this->Physics < b2WheelJoint >()->SetMotorSpeed ( speed * VEXOBox2DWorld::DEG_TO_RAD );
}

//----------------------------------------------------------------//
VEXOBox2DWheelJoint::VEXOBox2DWheelJoint () :
	VEXOBox2DSpringJoint ( 2.0f, 0.7f ) {

	LuaBinding::SetType ( this );
}
