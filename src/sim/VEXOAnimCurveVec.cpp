// VEXOAnimCurveVec: vector samples as three Lua numbers.
#include "sim/VEXOAnimCurveVec.h"

#include "core/VEXOLuaBinding.h"

//----------------------------------------------------------------//
VEXO_LUA_FACTORY ( VEXOAnimCurveVec, VEXOAnimCurveBase ) {
	static void AddToInterface ( VEXOLuaState& state ) {
		// The body is in VEXOAnimCurveSampled.cpp, which instantiates it explicitly for each
		// curve; a new curve type needs its own line there to link.
		AddSampleMethods ( state );
	}
};

//----------------------------------------------------------------//
int VEXOAnimCurveVec::PushSample ( VEXOLuaState& state, const TQVec3D& sample ) {
	return state.Push ( sample );
}

//----------------------------------------------------------------//
TQVec3D VEXOAnimCurveVec::ReadSample ( VEXOLuaState& state, int idx ) {

	TQVec3D sample;
	// Three consecutive arguments from idx, matching SAMPLE_ARGS: setKey looks for its mode at 4 +
	// 3 = 7, right after them. An absent component becomes 0.
	sample.Init ( state.GetValue < float >( idx, 0.0f ), state.GetValue < float >( idx + 1, 0.0f ), state.GetValue < float >( idx + 2, 0.0f ));
	return sample;
}

//----------------------------------------------------------------//
VEXOAnimCurveVec::VEXOAnimCurveVec () {
	LuaBinding::SetType ( this );
}
