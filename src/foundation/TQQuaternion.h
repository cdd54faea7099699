// TQQuaternion: a rotation {scalar mS, vector mV}, scalar first, built from
// and read back as Euler angles in degrees, and blended by Slerp.
#pragma once

#include "foundation/TQMetaVec3D.h"

class TQQuaternion {
public:

	float mS;
	TQMetaVec3D < float > mV;

	void		Add				( const TQQuaternion& other );
	float		Dot				( const TQQuaternion& other ) const;
	// Heading about y, attitude about z, bank about x, in degrees, composed as
	// a transform composes its rotation: bank first, then heading, then
	// attitude. The heading stays within [-90, 90]; at its poles the bank is 0.
	// Any rotation reads back as angles that build it again through Set.
	void		Get				( float& heading, float& attitude, float& bank ) const;
	void		Identity		();
	void		Scale			( float factor );
	// The rotation by bank about x, then heading about y, then attitude about z.
	void		Set				( float heading, float attitude, float bank );
	void		Set				( float s, float x, float y, float z );
	// Takes copies, so q0 or q1 may be this quaternion.
	void		Slerp			( TQQuaternion q0, TQQuaternion q1, float t );
	void		Sub				( const TQQuaternion& other );
};
