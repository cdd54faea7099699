// VEXOBox2DDistanceJoint: keeps two anchors at a length, rigidly or as a
// spring of a frequency and damping ratio.
#pragma once

#include "physics/VEXOBox2DJoint.h"

#include <box2d/b2_distance_joint.h>

class VEXOBox2DDistanceJoint : public VEXOBox2DJoint {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBox2DDistanceJoint	();

	float			GetLength				() const { return this->Physics < b2DistanceJoint >()->GetLength () / this->GetUnitsToMeters (); }
	void			SetDampingRatio			( float ratio );
	// In hertz; 0 makes the joint rigid.
	void			SetFrequency			( float hertz );
	void			SetLength				( float length );
	void			UpdateSpring			() override;

private:
	float			mFrequency = 0.0f;
	float			mDampingRatio = 0.0f;
};
