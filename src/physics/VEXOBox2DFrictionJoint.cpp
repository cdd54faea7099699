// VEXOBox2DFrictionJoint: maximum force and torque in script units.
#include "physics/VEXOBox2DFrictionJoint.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DFrictionJoint, VEXOBox2DJoint ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOBox2DFrictionJoint::GetMaxForce >( "_getMaxForce" ),
		Method < &VEXOBox2DFrictionJoint::GetMaxTorque >( "_getMaxTorque" ),
		Command < &VEXOBox2DFrictionJoint::SetMaxForce >( "_setMaxForce", 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DFrictionJoint::SetMaxTorque >( "_setMaxTorque", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DFrictionJoint
//================================================================//

//----------------------------------------------------------------//
float VEXOBox2DFrictionJoint::GetMaxTorque () const {

	// A torque is a force times a length, so it carries the length factor twice where a force
	// carries it once. With 0.1 metres to a unit, 5 in the library reads as 5 / 0.01 = 500. A
	// library joint must exist, as the pointer is not tested.
	float unitsToMeters = this->GetUnitsToMeters ();
	return this->Physics < b2FrictionJoint >()->GetMaxTorque () / ( unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
bool VEXOBox2DFrictionJoint::SetMaxForce ( float force, lua_State* L ) {
	// With 0.1 metres to a unit, a force of 50 is stored as 5, and the getter divides by the same
	// factor to return 50.
	return this->SetInLibrary ( &b2FrictionJoint::SetMaxForce, "Force", force, this->GetUnitsToMeters (), VEXOBox2DWorld::MAX_FORCE, L );
}

//----------------------------------------------------------------//
bool VEXOBox2DFrictionJoint::SetMaxTorque ( float torque, lua_State* L ) {

	float unitsToMeters = this->GetUnitsToMeters ();
	// The exact inverse of GetMaxTorque: 500 becomes 5 at the same scale. Both must keep the
	// squared factor, or a value read back would differ from the one set.
	return this->SetInLibrary ( &b2FrictionJoint::SetMaxTorque, "Torque", torque, unitsToMeters * unitsToMeters, VEXOBox2DWorld::MAX_FORCE, L );
}

//----------------------------------------------------------------//
VEXOBox2DFrictionJoint::VEXOBox2DFrictionJoint () {

	LuaBinding::SetType ( this );
}
