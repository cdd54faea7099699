// VEXOBox2DJoint: what the ten joint kinds share: the library joint they
// are bound to, its bodies, anchors and reactions in script units, and the
// spring a kind may keep in frequency and damping ratio.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "foundation/TQMetaVec2D.h"
#include "physics/VEXOBox2DWorld.h"
#include "physics/VEXOBox2DWorldItem.h"

#include <box2d/b2_joint.h>

class VEXOBox2DBody;

class VEXOBox2DJoint : public VEXOBox2DWorldItem {
	VEXO_LUA_BASE_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DJoint		();
					~VEXOBox2DJoint		() override;

	void			Destroy				() override;
	// The engine joint a library joint is bound to.
	static VEXOBox2DJoint* FromPhysics	( b2Joint* joint ) { return reinterpret_cast < VEXOBox2DJoint* >( joint->GetUserData ().pointer ); }
	b2Joint*		GetJoint			() { return this->mJoint; }
	bool			HasJoint			() const { return this->mJoint != nullptr; }
	// True with a library joint; logs message 13 without one. It guards the
	// Lua methods of every joint kind.
	bool			IsLuaReady			( lua_State* L ) const;
	// Binds the library joint, which then leads back to this one.
	void			SetJoint			( b2Joint* joint );
	// Sets the library's spring stiffness and damping from what the kind
	// keeps in frequency and damping ratio; the world calls it before each
	// step, as the bodies' masses may have changed.
	virtual void	UpdateSpring		() {}

	// These require a library joint.
	TQVec2D			GetAnchorA			() const;
	TQVec2D			GetAnchorB			() const;
	VEXOBox2DBody*	GetBodyA			() const;
	VEXOBox2DBody*	GetBodyB			() const;
	// Over the simulation's fixed step, not the step the world last took.
	TQVec2D			GetReactionForce	() const;
	float			GetReactionTorque	() const;

	// 1 over the simulation's fixed step.
	static float	GetInverseStep		();

protected:
	template < typename JOINT >
	JOINT*			Physics				() const { return static_cast < JOINT* >( this->mJoint ); }
	// Hands value times factor to a setter of the library joint when it lies
	// within limit (MAX_METERS or MAX_FORCE of VEXOBox2DWorld); false, and
	// logged under what names it, beyond.
	template < typename JOINT >
	bool			SetInLibrary		( void ( JOINT::*setter )( float ), const char* what, float value, float factor, float limit, lua_State* L );
	// The library joint's stiffness and damping for a spring of that
	// frequency and damping ratio between its bodies as they weigh now.
	template < typename JOINT >
	static void		SetSpring			( JOINT& joint, float hertz, float dampingRatio );

private:
	b2Joint*		mJoint = nullptr;
};

//----------------------------------------------------------------//
template < typename JOINT >
bool VEXOBox2DJoint::SetInLibrary ( void ( JOINT::*setter )( float ), const char* what, float value, float factor, float limit, lua_State* L ) {

	float converted;
	if ( !VEXOBox2DWorld::ToLibrary ( what, value, factor, limit, converted, L )) return false;
	( this->Physics < JOINT >()->*setter )( converted );
	return true;
}

//----------------------------------------------------------------//
template < typename JOINT >
void VEXOBox2DJoint::SetSpring ( JOINT& joint, float hertz, float dampingRatio ) {

	float stiffness, damping;
	b2LinearStiffness ( stiffness, damping, hertz, dampingRatio, joint.GetBodyA (), joint.GetBodyB ());
	joint.SetStiffness ( stiffness );
	joint.SetDamping ( damping );
}
