// VEXOAnimCurveSampled: the Lua methods every curve has over its samples,
// written once and made for each curve type there is.
#include "sim/VEXOAnimCurve.h"
#include "sim/VEXOAnimCurveQuat.h"
#include "sim/VEXOAnimCurveVec.h"

#include "core/VEXOLogMgr.h"
#include "foundation/TQInterpolate.h"

namespace {

template < typename CURVE >
struct VEXOAnimCurveSampleMethods {

	// setKey's check: self, index, time and all of a sample's numbers but
	// its last ("UNN" for a float).
	struct KeySignature {
		char mText [ CURVE::SAMPLE_ARGS + 3 ] = {};
		constexpr KeySignature () {
			mText [ 0 ] = 'U';
			for ( int i = 1; i < CURVE::SAMPLE_ARGS + 2; ++i ) {
				mText [ i ] = 'N';
			}
		}
	};
	static constexpr KeySignature KEY_SIGNATURE {};

	//----------------------------------------------------------------//
	// curve:getValueAtTime ( [ time ] ) -> the sample's numbers
	static int _getValueAtTime ( lua_State* L ) {
		VEXO_LUA_SETUP ( CURVE, "Un" )
		return CURVE::PushSample ( state, self->GetValue ( state.GetValue < float >( 2, 0.0f )));
	}

	//----------------------------------------------------------------//
	// curve:setKey ( index, time, <the sample's numbers> [, mode, weight ] )
	static int _setKey ( lua_State* L ) {
		VEXO_LUA_SETUP ( CURVE, KEY_SIGNATURE.mText )

		uint32_t id = state.GetValue < uint32_t >( 2, 1 ) - 1;
		if ( !VEXOLogMgr::CheckIndex ( id, self->Size (), L )) return 0;

		const int modeIdx = 4 + CURVE::SAMPLE_ARGS;
		self->SetKey ( id, state.GetValue < float >( 3, 0.0f ), state.GetValue < uint32_t >( modeIdx, TQInterpolate::SMOOTH ), state.GetValue < float >( modeIdx + 1, 1.0f ));
		self->SetSample ( id, CURVE::ReadSample ( state, 4 ));
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		{ "getValueAtTime", _getValueAtTime },
		{ "setKey", _setKey },
	};
};

} // namespace

//----------------------------------------------------------------//
template < typename CURVE, typename SAMPLE >
void VEXOAnimCurveSampled < CURVE, SAMPLE >::AddSampleMethods ( VEXOLuaState& state ) {
	VEXOLuaBinder::RegisterRows ( state, VEXOAnimCurveSampleMethods < CURVE >::METHODS );
}

template class VEXOAnimCurveSampled < VEXOAnimCurve, float >;
template class VEXOAnimCurveSampled < VEXOAnimCurveQuat, TQQuaternion >;
template class VEXOAnimCurveSampled < VEXOAnimCurveVec, TQVec3D >;
