// VEXOBox2DPulleyJoint: hangs two bodies from two ground points on one rope
// whose two segments trade length by a ratio.
#pragma once

#include "foundation/TQMetaVec2D.h"
#include "physics/VEXOBox2DJoint.h"

#include <box2d/b2_pulley_joint.h>

class VEXOBox2DPulleyJoint : public VEXOBox2DJoint {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DPulleyJoint	();

	TQVec2D			GetGroundAnchorA		() const;
	TQVec2D			GetGroundAnchorB		() const;
	// The segments' current lengths.
	float			GetLength1				() const { return this->Physics < b2PulleyJoint >()->GetCurrentLengthA () / this->GetUnitsToMeters (); }
	float			GetLength2				() const { return this->Physics < b2PulleyJoint >()->GetCurrentLengthB () / this->GetUnitsToMeters (); }
	float			GetRatio				() const { return this->Physics < b2PulleyJoint >()->GetRatio (); }
};
