// VEXOBox2DWeldJoint: holds two bodies together at a point, at the angle
// they had when it was made.
#pragma once

#include "physics/VEXOBox2DJoint.h"

class VEXOBox2DWeldJoint : public VEXOBox2DJoint {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DWeldJoint		();
};
