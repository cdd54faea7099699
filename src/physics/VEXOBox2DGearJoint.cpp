// VEXOBox2DGearJoint: the coupled joints and the ratio.
#include "physics/VEXOBox2DGearJoint.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DGearJoint, VEXOBox2DJoint ) {

	//----------------------------------------------------------------//
	// Nothing for a gear joint made with new.
	static int PushJoint ( VEXOLuaState& state, VEXOBox2DJoint* joint ) {
		if ( !joint ) return 0;
		state.Push ( joint );
		return 1;
	}

	//----------------------------------------------------------------//
	// gear:getJointA ()
	static int _getJointA ( lua_State* L ) {
		// Not guarded, since only this object's own field is read and the library joint is not
		// touched.
		VEXO_LUA_SETUP ( VEXOBox2DGearJoint, "U" )
		return PushJoint ( state, self->mJointA );
	}

	//----------------------------------------------------------------//
	// gear:getJointB ()
	static int _getJointB ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOBox2DGearJoint, "U" )
		return PushJoint ( state, self->mJointB );
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getJointA", _getJointA ),
		Handler ( "getJointB", _getJointB ),
		Method < &VEXOBox2DGearJoint::GetRatio >( "getRatio" ),
		Method < &VEXOBox2DGearJoint::SetRatio >( "setRatio", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DGearJoint
//================================================================//

//----------------------------------------------------------------//
void VEXOBox2DGearJoint::SetJoints ( VEXOBox2DJoint& jointA, VEXOBox2DJoint& jointB ) {

	// The order matters: the library holds the first joint's coordinate plus the ratio times the
	// second's constant, so swapping the two changes what the ratio means. Both fields are changed
	// through LuaReplace to pair with the LuaRelease calls in the destructor; a plain assignment
	// would break that pairing.
	this->LuaReplace ( this->mJointA, &jointA );
	this->LuaReplace ( this->mJointB, &jointB );
}

//----------------------------------------------------------------//
VEXOBox2DGearJoint::VEXOBox2DGearJoint () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBox2DGearJoint::~VEXOBox2DGearJoint () {

	// The library's gear joint points at both joints and must be destroyed before either of them,
	// which is why they are held until this object ends. The fields are cleared only after the
	// release, which needs their values.
	this->LuaRelease ( this->mJointA );
	this->LuaRelease ( this->mJointB );
	this->mJointA = nullptr;
	this->mJointB = nullptr;
}
