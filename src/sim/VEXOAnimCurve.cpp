// VEXOAnimCurve: float samples as Lua numbers.
#include "sim/VEXOAnimCurve.h"

#include "core/VEXOLuaBinding.h"
#include "sim/VEXOAttrOp.h"

//----------------------------------------------------------------//
VEXO_LUA_FACTORY ( VEXOAnimCurve, VEXOAnimCurveBase ) {
	static void AddToInterface ( VEXOLuaState& state ) {
		AddSampleMethods ( state );
	}
};

//----------------------------------------------------------------//
// The last point is taken at the length itself, not at a step short of it.
void VEXOAnimCurve::Draw ( uint32_t resolution, const std::function < void ( float x, float y )>& sink ) {

	float length = this->GetLength ();
	VEXOAttrOp attrOp;
	// Length 2 at resolution 4 gives times 0, 0.5, 1 and 1.5, and the call after the loop adds 2.
	// At resolution 0 the loop and its division are skipped, leaving just that last point.
	for ( uint32_t i = 0; i < resolution; ++i ) {
		float time = ( length / ( float )resolution ) * ( float )i;
		// Qualified because the value classes' own GetValue, which takes a key span, hides the
		// base overload that takes a time. The base finds the span and calls back into that
		// override.
		this->VEXOAnimCurveBase::GetValue ( attrOp, time );
		sink ( time, attrOp.GetValue < float >( 0.0f ));
	}
	this->VEXOAnimCurveBase::GetValue ( attrOp, length );
	sink ( length, attrOp.GetValue < float >( 0.0f ));
}

//----------------------------------------------------------------//
int VEXOAnimCurve::PushSample ( VEXOLuaState& state, float sample ) {
	state.Push ( sample );
	// The count of Lua values pushed, one per float sample, in step with SAMPLE_ARGS.
	return 1;
}

//----------------------------------------------------------------//
float VEXOAnimCurve::ReadSample ( VEXOLuaState& state, int idx ) {
	return state.GetValue < float >( idx, 0.0f );
}

//----------------------------------------------------------------//
VEXOAnimCurve::VEXOAnimCurve () {
	LuaBinding::SetType ( this );
}
