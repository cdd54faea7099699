// VEXOBox2DWeldJoint: the joint base's methods only.
#include "physics/VEXOBox2DWeldJoint.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DWeldJoint, VEXOBox2DJoint ) {
};

//================================================================//
// VEXOBox2DWeldJoint
//================================================================//

//----------------------------------------------------------------//
VEXOBox2DWeldJoint::VEXOBox2DWeldJoint () {

	// Base constructors have already run when this body starts, so this call has the last word on
	// the type. The library joint comes later, when the world's AdoptJoint sets it.
	LuaBinding::SetType ( this );
}
