// VEXOAnimCurve: float samples as Lua numbers.
#include "sim/VEXOAnimCurve.h"

//----------------------------------------------------------------//
int VEXOAnimCurve::PushSample ( VEXOLuaState& state, float sample ) {
	state.Push ( sample );
	return 1;
}

//----------------------------------------------------------------//
float VEXOAnimCurve::ReadSample ( VEXOLuaState& state, int idx ) {
	return state.GetValue < float >( idx, 0.0f );
}

//----------------------------------------------------------------//
VEXOAnimCurve::VEXOAnimCurve () {
	this->SetType < VEXOAnimCurve, VEXOAnimCurveBase >( this );
}

//----------------------------------------------------------------//
VEXOAnimCurve::~VEXOAnimCurve () {
}
