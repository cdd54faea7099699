// VEXOBox2DFrictionJoint: maximum force and torque in script units.
#include "physics/VEXOBox2DFrictionJoint.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DFrictionJoint, VEXOBox2DJoint ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOBox2DFrictionJoint::GetMaxForce >( "_getMaxForce" ),
		Method < &VEXOBox2DFrictionJoint::GetMaxTorque >( "_getMaxTorque" ),
		Method < &VEXOBox2DFrictionJoint::SetMaxForce >( "_setMaxForce", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DFrictionJoint::SetMaxTorque >( "_setMaxTorque", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DFrictionJoint
//================================================================//

//----------------------------------------------------------------//
float VEXOBox2DFrictionJoint::GetMaxTorque () const {

	float unitsToMeters = this->GetUnitsToMeters ();
	return this->Physics < b2FrictionJoint >()->GetMaxTorque () / ( unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
void VEXOBox2DFrictionJoint::SetMaxTorque ( float torque ) {

	float unitsToMeters = this->GetUnitsToMeters ();
	this->Physics < b2FrictionJoint >()->SetMaxTorque ( torque * unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
VEXOBox2DFrictionJoint::VEXOBox2DFrictionJoint () {

	LuaBinding::SetType ( this );
}
