// VEXOAnimCurveQuat: a key-framed rotation, keyed and read as Euler angles
// in degrees and blended by spherical interpolation.
#pragma once

#include "foundation/TQQuaternion.h"
#include "sim/VEXOAnimCurveSampled.h"

class VEXOAnimCurveQuat : public VEXOAnimCurveSampled < VEXOAnimCurveQuat, TQQuaternion > {
	VEXO_LUA_CLASS
public:
	static const int			SAMPLE_ARGS		= 3;

	//----------------------------------------------------------------//
					VEXOAnimCurveQuat	();

	static TQQuaternion	Interpolate		( const TQQuaternion& from, const TQQuaternion& to, float position );
	// Angles in degrees about the x, y and z axes.
	static int		PushSample			( VEXOLuaState& state, const TQQuaternion& sample );
	static TQQuaternion	ReadSample		( VEXOLuaState& state, int idx );

	// The quaternion's heading turns about y, its attitude about z and its
	// bank about x; these keep that mapping in one place.
	static void		FromEuler			( TQQuaternion& quat, float x, float y, float z );
	static void		ToEuler				( const TQQuaternion& quat, float& x, float& y, float& z );
};
