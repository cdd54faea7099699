// VEXOBox2DRotaryMotorJoint: the motor of a joint kind whose library joint
// (of type JOINT) turns body B by a motor, in script units: speeds in
// degrees per second, torques in units. BASE is the kind's other base.
#pragma once

#include "physics/VEXOBox2DJoint.h"
#include "physics/VEXOBox2DWorld.h"

template < typename JOINT, typename BASE >
class VEXOBox2DRotaryMotorJoint : public BASE {
public:

	using BASE::BASE;

	//----------------------------------------------------------------//
	float			GetMaxMotorTorque		() const;
	float			GetMotorSpeed			() const { return this->template Physics < JOINT >()->GetMotorSpeed () * VEXOBox2DWorld::RAD_TO_DEG; }
	// Over the simulation's fixed step.
	float			GetMotorTorque			() const;
	bool			IsMotorEnabled			() const { return this->template Physics < JOINT >()->IsMotorEnabled (); }
	// Refuses, logged, a torque beyond what the library holds.
	bool			SetMaxMotorTorque		( float torque, lua_State* L );
	// A speed other than 0 always turns the motor on; a refused torque
	// changes nothing.
	bool			SetMotor				( float speed, float maxTorque, bool forceEnable, lua_State* L );
	void			SetMotorEnabled			( bool enabled ) { this->template Physics < JOINT >()->EnableMotor ( enabled ); }
	void			SetMotorSpeed			( float speed ) { this->template Physics < JOINT >()->SetMotorSpeed ( speed * VEXOBox2DWorld::DEG_TO_RAD ); }
};

//----------------------------------------------------------------//
template < typename JOINT, typename BASE >
float VEXOBox2DRotaryMotorJoint < JOINT, BASE >::GetMaxMotorTorque () const {

	float unitsToMeters = this->GetUnitsToMeters ();
	return this->template Physics < JOINT >()->GetMaxMotorTorque () / ( unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
template < typename JOINT, typename BASE >
float VEXOBox2DRotaryMotorJoint < JOINT, BASE >::GetMotorTorque () const {

	float unitsToMeters = this->GetUnitsToMeters ();
	return this->template Physics < JOINT >()->GetMotorTorque ( BASE::GetInverseStep ()) / ( unitsToMeters * unitsToMeters );
}

//----------------------------------------------------------------//
template < typename JOINT, typename BASE >
bool VEXOBox2DRotaryMotorJoint < JOINT, BASE >::SetMaxMotorTorque ( float torque, lua_State* L ) {

	float unitsToMeters = this->GetUnitsToMeters ();
	return this->SetInLibrary ( &JOINT::SetMaxMotorTorque, "Motor torque", torque, unitsToMeters * unitsToMeters, VEXOBox2DWorld::MAX_FORCE, L );
}

//----------------------------------------------------------------//
template < typename JOINT, typename BASE >
bool VEXOBox2DRotaryMotorJoint < JOINT, BASE >::SetMotor ( float speed, float maxTorque, bool forceEnable, lua_State* L ) {

	if ( !this->SetMaxMotorTorque ( maxTorque, L )) return false;
	this->SetMotorSpeed ( speed );
	this->SetMotorEnabled ( forceEnable || ( speed != 0.0f ));
	return true;
}
