// VEXOBox2DRopeJoint: the rope's length and whether it is taut.
#include "physics/VEXOBox2DRopeJoint.h"

#include "physics/VEXOBox2DWorld.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DRopeJoint, VEXOBox2DJoint ) {

	// Only setMaxLength can refuse its value, so it alone is a Command.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOBox2DRopeJoint::GetLimitState >( "getLimitState" ),
		Method < &VEXOBox2DRopeJoint::GetMaxLength >( "getMaxLength" ),
		Command < &VEXOBox2DRopeJoint::SetMaxLength >( "setMaxLength", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DRopeJoint
//================================================================//

//----------------------------------------------------------------//
// The solver lets a taut rope stretch by up to its slop.
uint32_t VEXOBox2DRopeJoint::GetLimitState () const {

	const b2DistanceJoint* joint = this->Physics < b2DistanceJoint >();
	// Both lengths are in meters, so no scale is needed. With a slop of 0.005, a rope of 2 meters
	// counts as taut from 1.995 on. The current length comes from the bodies' present positions,
	// so the state can change as soon as they move.
	return joint->GetCurrentLength () >= joint->GetMaxLength () - b2_linearSlop ? LIMIT_AT_UPPER : LIMIT_INACTIVE;
}

//----------------------------------------------------------------//
bool VEXOBox2DRopeJoint::SetMaxLength ( float length, lua_State* L ) {

	float meters;
	// A refused length leaves the rope as it was.
	if ( !VEXOBox2DWorld::ToLibrary ( "Length", length, this->GetUnitsToMeters (), VEXOBox2DWorld::MAX_METERS, meters, L )) return false;
	// Box2D raises a maximum below the joint's minimum length to that minimum, so GetMaxLength may
	// then return more than was asked for.
	this->Physics < b2DistanceJoint >()->SetMaxLength ( meters );
	return true;
}

//----------------------------------------------------------------//
VEXOBox2DRopeJoint::VEXOBox2DRopeJoint () {

	LuaBinding::SetType ( this );
}
