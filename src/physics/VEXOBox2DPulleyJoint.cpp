// VEXOBox2DPulleyJoint: ground anchors and segment lengths in units.
#include "physics/VEXOBox2DPulleyJoint.h"

#include "physics/VEXOBox2DWorld.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DPulleyJoint, VEXOBox2DJoint ) {

	// Scripts can only read a pulley through these rows. The ratio passes through unscaled because
	// it has no unit, while the lengths and anchors are converted from meters.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOBox2DPulleyJoint::GetGroundAnchorA >( "getGroundAnchorA" ),
		Method < &VEXOBox2DPulleyJoint::GetGroundAnchorB >( "getGroundAnchorB" ),
		Method < &VEXOBox2DPulleyJoint::GetLength1 >( "getLength1" ),
		Method < &VEXOBox2DPulleyJoint::GetLength2 >( "getLength2" ),
		Method < &VEXOBox2DPulleyJoint::GetRatio >( "getRatio" ),
	};
};

//================================================================//
// VEXOBox2DPulleyJoint
//================================================================//

//----------------------------------------------------------------//
TQVec2D VEXOBox2DPulleyJoint::GetGroundAnchorA () const {
	// This is the fixed world point the rope hangs from, unlike GetAnchorA of the base, which
	// gives the point on body A and moves with it.
	return VEXOBox2DWorld::ToUnits ( this->Physics < b2PulleyJoint >()->GetGroundAnchorA (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DPulleyJoint::GetGroundAnchorB () const {
	// The counterpart for body B's segment; GetLength2 measures from this point to body B's
	// anchor.
	return VEXOBox2DWorld::ToUnits ( this->Physics < b2PulleyJoint >()->GetGroundAnchorB (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
VEXOBox2DPulleyJoint::VEXOBox2DPulleyJoint () {

	LuaBinding::SetType ( this );
}
