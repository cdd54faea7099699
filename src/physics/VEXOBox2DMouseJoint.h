// VEXOBox2DMouseJoint: pulls a point of body B towards a target with a
// spring of a frequency and damping ratio, up to a maximum force.
#pragma once

#include "foundation/TQMetaVec2D.h"
#include "physics/VEXOBox2DSpringJoint.h"

#include <box2d/b2_mouse_joint.h>

class VEXOBox2DMouseJoint : public VEXOBox2DSpringJoint < b2MouseJoint > {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DMouseJoint		();

	float			GetMaxForce				() const { return this->Physics < b2MouseJoint >()->GetMaxForce () / this->GetUnitsToMeters (); }
	TQVec2D			GetTarget				() const;
	// Refuses, logged, a force beyond what the library holds once converted.
	bool			SetMaxForce				( float force, lua_State* L );
	bool			SetTarget				( float x, float y, lua_State* L );
};
