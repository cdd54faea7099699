// VEXOBox2DMouseJoint: the target in units.
#include "physics/VEXOBox2DMouseJoint.h"

#include "physics/VEXOBox2DWorld.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DMouseJoint, VEXOBox2DJoint ) {

	// Frequency and damping ratio are read from the object's own fields, because the library joint
	// holds only the stiffness and damping worked out from them.
	static constexpr VEXOLuaRow METHODS [] = {
		Get < &VEXOBox2DMouseJoint::mDampingRatio >( "getDampingRatio" ),
		Get < &VEXOBox2DMouseJoint::mFrequency >( "getFrequency" ),
		Method < &VEXOBox2DMouseJoint::GetMaxForce >( "getMaxForce" ),
		Method < &VEXOBox2DMouseJoint::GetTarget >( "getTarget" ),
		Method < &VEXOBox2DMouseJoint::SetDampingRatio >( "setDampingRatio", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DMouseJoint::SetFrequency >( "setFrequency", 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DMouseJoint::SetMaxForce >( "setMaxForce", 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DMouseJoint::SetTarget >( "setTarget", 0.0f, 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DMouseJoint
//================================================================//

//----------------------------------------------------------------//
TQVec2D VEXOBox2DMouseJoint::GetTarget () const {
	return VEXOBox2DWorld::ToUnits ( this->Physics < b2MouseJoint >()->GetTarget (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
bool VEXOBox2DMouseJoint::SetMaxForce ( float force, lua_State* L ) {
	// At 0.5 meters per unit a force of 10 is stored as 5, and GetMaxForce divides it back to 10.
	// A refused force leaves the old maximum in place.
	return this->SetInLibrary ( &b2MouseJoint::SetMaxForce, "Force", force, this->GetUnitsToMeters (), VEXOBox2DWorld::MAX_FORCE, L );
}

//----------------------------------------------------------------//
bool VEXOBox2DMouseJoint::SetTarget ( float x, float y, lua_State* L ) {

	b2Vec2 target;
	// Both coordinates are converted into a local first, so a refused target leaves the joint
	// pulling towards its previous one.
	if ( !VEXOBox2DWorld::ToMeters ( "Target", x, y, this->GetUnitsToMeters (), target, L )) return false;
	// Box2D also wakes body B when the target changes, so a sleeping body starts to follow it.
	this->Physics < b2MouseJoint >()->SetTarget ( target );
	return true;
}

//----------------------------------------------------------------//
VEXOBox2DMouseJoint::VEXOBox2DMouseJoint () :
	VEXOBox2DSpringJoint ( 5.0f, 0.7f ) {

	// By now the base has stored 5 hertz and a damping ratio of 0.7. They reach a library joint
	// only through UpdateSpring, which does nothing until one is bound.
	LuaBinding::SetType ( this );
}
