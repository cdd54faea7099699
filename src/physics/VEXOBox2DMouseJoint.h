// VEXOBox2DMouseJoint: pulls a point of body B towards a target with a
// spring of a frequency and damping ratio, up to a maximum force.
#pragma once

#include "foundation/TQMetaVec2D.h"
#include "physics/VEXOBox2DJoint.h"

#include <box2d/b2_mouse_joint.h>

class VEXOBox2DMouseJoint : public VEXOBox2DJoint {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DMouseJoint		();

	float			GetMaxForce				() const { return this->Physics < b2MouseJoint >()->GetMaxForce () / this->GetUnitsToMeters (); }
	TQVec2D			GetTarget				() const;
	void			SetDampingRatio			( float ratio );
	void			SetFrequency			( float hertz );
	void			SetMaxForce				( float force ) { this->Physics < b2MouseJoint >()->SetMaxForce ( force * this->GetUnitsToMeters ()); }
	void			SetTarget				( float x, float y );
	void			UpdateSpring			() override;

private:
	float			mFrequency = 5.0f;
	float			mDampingRatio = 0.7f;
};
