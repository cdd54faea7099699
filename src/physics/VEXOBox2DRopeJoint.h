// VEXOBox2DRopeJoint: keeps two anchors no further apart than a maximum
// length. The library's distance joint serves it, slack from no length up
// to the rope's.
#pragma once

#include "physics/VEXOBox2DJoint.h"

#include <box2d/b2_distance_joint.h>

class VEXOBox2DRopeJoint : public VEXOBox2DJoint {
	VEXO_LUA_CLASS
public:

	enum {
		LIMIT_INACTIVE		= 0,
		LIMIT_AT_UPPER		= 2,
	};

	//----------------------------------------------------------------//
					VEXOBox2DRopeJoint		();

	// At the upper limit while stretched to the rope's length.
	uint32_t		GetLimitState			() const;
	float			GetMaxLength			() const { return this->Physics < b2DistanceJoint >()->GetMaxLength () / this->GetUnitsToMeters (); }
	bool			SetMaxLength			( float length, lua_State* L );
};
