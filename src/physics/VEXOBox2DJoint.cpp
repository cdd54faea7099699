// VEXOBox2DJoint: the joint base's methods in script units.
#include "physics/VEXOBox2DJoint.h"

#include "core/VEXOLog.h"
#include "physics/VEXOBox2DBody.h"
#include "physics/VEXOBox2DWorld.h"
#include "sim/VEXOSim.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOBox2DJoint, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// joint:destroy ()
	static int _destroy ( lua_State* L ) {
		// Uses the plain setup, not the guarded one of getBodyA and getBodyB: nothing here reads
		// the library joint, so the handler needs only the object and its world.
		VEXO_LUA_SETUP ( VEXOBox2DJoint, "U" )

		if ( self->GetWorld ()) {
			// Goes through the world's schedule instead of calling Destroy directly, because Box2D
			// doesn't allow a joint to be destroyed while its world is stepping, and a script may
			// run from a contact callback. Without a world the call does nothing.
			self->GetWorld ()->ScheduleDestruction ( *self );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// joint:getBodyA ()
	static int _getBodyA ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DJoint, "U" )
		state.Push ( self->GetBodyA ());
		return 1;
	}

	//----------------------------------------------------------------//
	// joint:getBodyB ()
	static int _getBodyB ( lua_State* L ) {
		VEXO_LUA_SETUP_GUARDED ( VEXOBox2DJoint, "U" )
		state.Push ( self->GetBodyB ());
		return 1;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "destroy", _destroy ),
		Method < &VEXOBox2DJoint::GetAnchorA >( "getAnchorA" ),
		Method < &VEXOBox2DJoint::GetAnchorB >( "getAnchorB" ),
		Handler ( "getBodyA", _getBodyA ),
		Handler ( "getBodyB", _getBodyB ),
		Method < &VEXOBox2DJoint::GetReactionForce >( "getReactionForce" ),
		Method < &VEXOBox2DJoint::GetReactionTorque >( "getReactionTorque" ),
	};
};

//================================================================//
// VEXOBox2DJoint
//================================================================//

//----------------------------------------------------------------//
// Gear joints coupling this one go first: they read its bodies and state.
void VEXOBox2DJoint::Destroy () {

	// Makes a repeated call harmless: the destructor calls Destroy again after an earlier explicit
	// one. Past this test the world is used unchecked, so a bound joint must still have its world.
	if ( this->mJoint ) {
		VEXOBox2DWorld* world = this->GetWorld ();
		world->DestroyGearsOf ( *this->mJoint );
		world->GetPhysicsWorld ().DestroyJoint ( this->mJoint );
		// Cleared so that HasJoint and IsLuaReady turn false and a later Destroy can't free the
		// same library joint twice.
		this->mJoint = nullptr;
	}
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DJoint::GetAnchorA () const {
	return VEXOBox2DWorld::ToUnits ( this->mJoint->GetAnchorA (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DJoint::GetAnchorB () const {
	return VEXOBox2DWorld::ToUnits ( this->mJoint->GetAnchorB (), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
VEXOBox2DBody* VEXOBox2DJoint::GetBodyA () const {
	return VEXOBox2DBody::FromPhysics ( this->mJoint->GetBodyA ());
}

//----------------------------------------------------------------//
VEXOBox2DBody* VEXOBox2DJoint::GetBodyB () const {
	return VEXOBox2DBody::FromPhysics ( this->mJoint->GetBodyB ());
}

//----------------------------------------------------------------//
float VEXOBox2DJoint::GetInverseStep () {

	VEXOSim* sim = GetGlobal < VEXOSim >();
	// A step of 0.02 gives 50. Without a simulation the result is 0, which makes the reactions
	// read as 0, since Box2D multiplies its stored impulse by this value.
	return sim ? ( float )( 1.0 / sim->GetStep ()) : 0.0f;
}

//----------------------------------------------------------------//
TQVec2D VEXOBox2DJoint::GetReactionForce () const {
	// Force holds length to the first power, so it converts with the same single scale as a point.
	return VEXOBox2DWorld::ToUnits ( this->mJoint->GetReactionForce ( GetInverseStep ()), this->GetUnitsToMeters ());
}

//----------------------------------------------------------------//
float VEXOBox2DJoint::GetReactionTorque () const {

	float unitsToMeters = this->GetUnitsToMeters ();
	// Torque holds length squared, hence the scale applied twice: at 0.5 meters per unit, a
	// library torque of 10 reads as 10 / 0.25 = 40.
	return this->mJoint->GetReactionTorque ( GetInverseStep ()) / ( unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
bool VEXOBox2DJoint::IsLuaReady ( lua_State* L ) const {

	if ( this->mJoint ) return true;
	VEXOLog ( L, VEXOBox2DJoint_MissingInstance );
	return false;
}

//----------------------------------------------------------------//
void VEXOBox2DJoint::SetJoint ( b2Joint* joint ) {

	this->mJoint = joint;
	if ( joint ) {
		// FromPhysics reads this raw address back, so the object must stay in place while the
		// library joint lives; the destructor keeps to that by destroying the joint. A null joint
		// only clears the member.
		joint->GetUserData ().pointer = reinterpret_cast < uintptr_t >( this );
	}
}

//----------------------------------------------------------------//
VEXOBox2DJoint::VEXOBox2DJoint () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOBox2DJoint::~VEXOBox2DJoint () {

	// Derived parts are already gone here, so this runs the base Destroy whatever the joint kind.
	this->Destroy ();
}
