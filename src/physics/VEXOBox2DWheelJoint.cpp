// VEXOBox2DWheelJoint: the wheel's Lua face; its motor and its suspension
// are its bases'.
#include "physics/VEXOBox2DWheelJoint.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DWheelJoint, VEXOBox2DJoint ) {

	// The speed and translation rows are linear, along the axis, and divide by the units-to-meters
	// factor: with a factor of 0.5, a translation of 2 m in the library reads as 4 units. The two
	// spring getters read the fields mDampingRatio and mFrequency directly and never ask the
	// library joint.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOBox2DWheelJoint::GetJointSpeed >( "getJointSpeed" ),
		Method < &VEXOBox2DWheelJoint::GetJointTranslation >( "getJointTranslation" ),
		Method < &VEXOBox2DWheelJoint::GetMaxMotorTorque >( "getMaxMotorTorque" ),
		Method < &VEXOBox2DWheelJoint::GetMotorSpeed >( "getMotorSpeed" ),
		Method < &VEXOBox2DWheelJoint::GetMotorTorque >( "getMotorTorque" ),
		Get < &VEXOBox2DWheelJoint::mDampingRatio >( "getSpringDampingRatio" ),
		Get < &VEXOBox2DWheelJoint::mFrequency >( "getSpringFrequencyHz" ),
		Method < &VEXOBox2DWheelJoint::IsMotorEnabled >( "isMotorEnabled" ),
		Command < &VEXOBox2DWheelJoint::SetMaxMotorTorque >( "setMaxMotorTorque", 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DWheelJoint::SetMotor >( "setMotor", 0.0f, 0.0f, false ).CheckSelfOnly (),
		Method < &VEXOBox2DWheelJoint::SetMotorEnabled >( "setMotorEnabled", true ).CheckSelfOnly (),
		Method < &VEXOBox2DWheelJoint::SetMotorSpeed >( "setMotorSpeed", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DWheelJoint::SetDampingRatio >( "setSpringDampingRatio", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DWheelJoint::SetFrequency >( "setSpringFrequencyHz", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DWheelJoint
//================================================================//

//----------------------------------------------------------------//
VEXOBox2DWheelJoint::VEXOBox2DWheelJoint () :
	VEXOBox2DRotaryMotorJoint ( 2.0f, 0.7f ) {

	// The joint has no library joint or world yet, so methods that go through Physics must wait
	// until AdoptJoint has run. The world calls UpdateSpring there and again before each step.
	LuaBinding::SetType ( this );
}
