// VEXOAnimCurveQuat: rotation samples, their blend and their Euler angles.
#include "sim/VEXOAnimCurveQuat.h"

#include "core/VEXOLuaBinding.h"
//----------------------------------------------------------------//
VEXO_LUA_FACTORY ( VEXOAnimCurveQuat, VEXOAnimCurveBase ) {
	static void AddToInterface ( VEXOLuaState& state ) {
		AddSampleMethods ( state );
	}
};

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::FromEuler ( TQQuaternion& quat, float x, float y, float z ) {
	// Arguments go in heading, attitude, bank order, so angles x 10, y 20, z 30 are passed as 20,
	// 30, 10. ToEuler must list its outputs in the same order, or a key would read back with its
	// axes swapped.
	quat.Set ( y, z, x );
}

//----------------------------------------------------------------//
TQQuaternion VEXOAnimCurveQuat::Interpolate ( const TQQuaternion& from, const TQQuaternion& to, float position ) {

	TQQuaternion value;
	// Hides the base's component-wise blend, since GetValue calls CURVE::Interpolate. Only the
	// blend between two keys is spherical; the APPEND gain is still added by component.
	value.Slerp ( from, to, position );
	return value;
}

//----------------------------------------------------------------//
int VEXOAnimCurveQuat::PushSample ( VEXOLuaState& state, const TQQuaternion& sample ) {

	float x, y, z;
	ToEuler ( sample, x, y, z );
	return state.Push ( x, y, z );
}

//----------------------------------------------------------------//
TQQuaternion VEXOAnimCurveQuat::ReadSample ( VEXOLuaState& state, int idx ) {

	TQQuaternion sample;
	// setKey passes idx 4, so the angles come from arguments 4, 5 and 6 and the mode follows at 7.
	// An absent angle counts as 0.
	FromEuler ( sample, state.GetValue < float >( idx, 0.0f ), state.GetValue < float >( idx + 1, 0.0f ), state.GetValue < float >( idx + 2, 0.0f ));
	return sample;
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::ToEuler ( const TQQuaternion& quat, float& x, float& y, float& z ) {
	quat.Get ( y, z, x );
}

//----------------------------------------------------------------//
VEXOAnimCurveQuat::VEXOAnimCurveQuat () {

	LuaBinding::SetType ( this );
	// Makes a GET of the value before the first update answer "no rotation".
	this->mValue.Identity ();
}
