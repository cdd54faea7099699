// VEXOAnimCurve: a key-framed float. Animations drive float attributes with
// it, timers report its keys as key frames, text boxes read its samples.
#pragma once

#include "sim/VEXOAnimCurveSampled.h"

class VEXOAnimCurve : public VEXOAnimCurveSampled < VEXOAnimCurve, float > {
	VEXO_LUA_CLASS
public:
	static const int			SAMPLE_ARGS		= 1;

	//----------------------------------------------------------------//
					VEXOAnimCurve		();

	void			Draw				( uint32_t resolution, const std::function < void ( float x, float y )>& sink ) override;
	static int		PushSample			( VEXOLuaState& state, float sample );
	static float	ReadSample			( VEXOLuaState& state, int idx );
};
