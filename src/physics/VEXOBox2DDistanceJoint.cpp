// VEXOBox2DDistanceJoint: the length, and the spring set between the
// joint's lower and upper lengths.
#include "physics/VEXOBox2DDistanceJoint.h"

#include "physics/VEXOBox2DWorld.h"

namespace {

// A spring's upper length, in metres: far beyond any a spring reaches, and
// finite, as the solver divides by the step the distance to it.
const float SPRING_MAX_LENGTH = 1.0e5f;

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOBox2DDistanceJoint, VEXOBox2DJoint ) {

	static constexpr VEXOLuaRow METHODS [] = {
		Get < &VEXOBox2DDistanceJoint::mDampingRatio >( "getDampingRatio" ),
		Get < &VEXOBox2DDistanceJoint::mFrequency >( "getFrequency" ),
		Method < &VEXOBox2DDistanceJoint::GetLength >( "getLength" ),
		Method < &VEXOBox2DDistanceJoint::SetDampingRatio >( "setDampingRatio", 0.0f ).CheckSelfOnly (),
		Method < &VEXOBox2DDistanceJoint::SetFrequency >( "setFrequency", 0.0f ).CheckSelfOnly (),
		Command < &VEXOBox2DDistanceJoint::SetLength >( "setLength", 0.0f ).CheckSelfOnly (),
	};
};

//================================================================//
// VEXOBox2DDistanceJoint
//================================================================//

//----------------------------------------------------------------//
bool VEXOBox2DDistanceJoint::SetLength ( float length, lua_State* L ) {

	float meters;
	if ( !VEXOBox2DWorld::ToLibrary ( "Length", length, this->GetUnitsToMeters (), VEXOBox2DWorld::MAX_METERS, meters, L )) return false;
	this->Physics < b2DistanceJoint >()->SetLength ( meters );
	this->UpdateSpring ();
	return true;
}

//----------------------------------------------------------------//
// A spring acts between the joint's lower and upper lengths: the whole
// range for a spring, none for a rigid joint.
void VEXOBox2DDistanceJoint::UpdateSpring () {

	b2DistanceJoint* joint = this->Physics < b2DistanceJoint >();
	if ( !joint ) return;

	if ( this->mFrequency > 0.0f ) {
		SetSpring ( *joint, this->mFrequency, this->mDampingRatio );
		joint->SetMaxLength ( SPRING_MAX_LENGTH );
		joint->SetMinLength ( 0.0f );
	}
	else {
		float length = joint->GetLength ();
		joint->SetStiffness ( 0.0f );
		joint->SetDamping ( 0.0f );
		// The lower length first, which the upper one may not go below.
		joint->SetMinLength ( 0.0f );
		joint->SetMaxLength ( length );
		joint->SetMinLength ( length );
	}
}

//----------------------------------------------------------------//
VEXOBox2DDistanceJoint::VEXOBox2DDistanceJoint () :
	VEXOBox2DSpringJoint ( 0.0f, 0.0f ) {

	LuaBinding::SetType ( this );
}
