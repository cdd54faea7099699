// VEXOAnimCurveQuat: rotation samples and their interpolation.
#include "sim/VEXOAnimCurveQuat.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQInterpolate.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// curve:getValueAtTime ( [ time ] ) -> x, y, z in degrees
int VEXOAnimCurveQuat::_getValueAtTime ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOAnimCurveQuat, "UN" )

	TQQuaternion value = self->GetValue ( self->GetSpan ( state.GetValue < float >( 2, 0.0f )));
	float x, y, z;
	ToEuler ( value, x, y, z );
	state.Push ( x );
	state.Push ( y );
	state.Push ( z );
	return 3;
}

//----------------------------------------------------------------//
// curve:setKey ( index, time, x, y, z [, mode, weight ] )
int VEXOAnimCurveQuat::_setKey ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOAnimCurveQuat, "UNNNN" )

	uint32_t id = state.GetValue < uint32_t >( 2, 1 ) - 1;
	if ( !VEXOLogMgr::CheckIndex ( id, self->Size (), L )) return 0;

	self->SetKey ( id, state.GetValue < float >( 3, 0.0f ), state.GetValue < uint32_t >( 7, TQInterpolate::SMOOTH ), state.GetValue < float >( 8, 1.0f ));
	self->SetSample ( id, state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ), state.GetValue < float >( 6, 0.0f ));
	return 0;
}

//================================================================//
// VEXOAnimCurveQuat
//================================================================//

//----------------------------------------------------------------//
bool VEXOAnimCurveQuat::ApplyValueAttrOp ( VEXOAttrOp& attrOp, uint32_t op ) {

	attrOp.mFlags = VEXOAttrOp::ATTR_READ_WRITE;
	switch ( op ) {
		case VEXOAttrOp::GET:
			attrOp.SetValue < TQQuaternion >( this->mValue );
			break;
		case VEXOAttrOp::SET:
			if ( attrOp.IsType < TQQuaternion >()) {
				this->mValue = attrOp.GetValue < TQQuaternion >( this->mValue );
			}
			break;
		case VEXOAttrOp::ADD:
			if ( attrOp.IsType < TQQuaternion >()) {
				this->mValue.Add ( attrOp.GetValue < TQQuaternion >( this->mValue ));
			}
			break;
		default:
			break;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::FromEuler ( TQQuaternion& quat, float x, float y, float z ) {
	quat.Set ( y, z, x );
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::GetDelta ( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span0, const VEXOAnimKeySpan& span1 ) {

	TQQuaternion delta = this->GetValue ( span1 );
	delta.Sub ( this->GetValue ( span0 ));
	attrOp.SetValue < TQQuaternion >( delta );
}

//----------------------------------------------------------------//
TQQuaternion VEXOAnimCurveQuat::GetValue ( const VEXOAnimKeySpan& span ) const {

	TQQuaternion value;
	uint32_t total = this->mSamples.Size ();
	if ( !total ) {
		value.Set ( 0.0f, 0.0f, 0.0f, 0.0f );
		return value;
	}

	value = this->mSamples [ span.mKeyID ];
	float position = this->GetEasedPosition ( span );
	if ( position > 0.0f ) {
		value.Slerp ( value, this->mSamples [ span.mKeyID + 1 ], position );
	}
	if (( span.mCycle != 0.0f ) && ( total > 1 )) {
		// Plain four-component arithmetic, as for the other value types.
		TQQuaternion gain = this->mSamples [ total - 1 ];
		gain.Sub ( this->mSamples [ 0 ]);
		gain.Scale ( span.mCycle );
		value.Add ( gain );
	}
	return value;
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::GetValue ( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span ) {
	attrOp.SetValue < TQQuaternion >( this->GetValue ( span ));
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::GetZero ( VEXOAttrOp& attrOp ) {

	TQQuaternion zero;
	zero.Set ( 0.0f, 0.0f, 0.0f, 0.0f );
	attrOp.SetValue < TQQuaternion >( zero );
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::OnNodeUpdate () {
	this->mValue = this->GetValue ( this->GetSpan ( this->mTime ));
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::RegisterLuaClass ( VEXOLuaState& state ) {
	VEXOAnimCurveBase::RegisterLuaClass ( state );
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOAnimCurveBase::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getValueAtTime",		_getValueAtTime },
		{ "setKey",				_setKey },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::ReserveSamples ( uint32_t total ) {

	this->mSamples.Init ( total );
	for ( TQQuaternion& sample : this->mSamples ) {
		sample.Set ( 0.0f, 0.0f, 0.0f, 0.0f );
	}
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::SetSample ( uint32_t id, float x, float y, float z ) {
	if ( id < this->mSamples.Size ()) {
		FromEuler ( this->mSamples [ id ], x, y, z );
	}
}

//----------------------------------------------------------------//
void VEXOAnimCurveQuat::ToEuler ( const TQQuaternion& quat, float& x, float& y, float& z ) {
	quat.Get ( y, z, x );
}

//----------------------------------------------------------------//
VEXOAnimCurveQuat::VEXOAnimCurveQuat () {

	this->SetType < VEXOAnimCurveQuat, VEXOAnimCurveBase >( this );
	this->mValue.Identity ();
}

//----------------------------------------------------------------//
VEXOAnimCurveQuat::~VEXOAnimCurveQuat () {
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXOAnimCurveQuat::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOAnimCurveQuat > >();
}
