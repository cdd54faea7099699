// VEXOAnimCurveVec: a key-framed three-component vector, interpolated
// component by component.
#pragma once

#include "foundation/TQMetaVec3D.h"
#include "sim/VEXOAnimCurveSampled.h"

class VEXOAnimCurveVec : public VEXOAnimCurveSampled < VEXOAnimCurveVec, TQVec3D > {
	VEXO_LUA_CLASS
public:
	static const int			SAMPLE_ARGS		= 3;

	//----------------------------------------------------------------//
					VEXOAnimCurveVec	();

	// x, y, z
	static int		PushSample			( VEXOLuaState& state, const TQVec3D& sample );
	static TQVec3D	ReadSample			( VEXOLuaState& state, int idx );
};
