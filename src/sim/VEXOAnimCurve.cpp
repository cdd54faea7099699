// VEXOAnimCurve: float samples and their interpolation.
#include "sim/VEXOAnimCurve.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQInterpolate.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// curve:getValueAtTime ( [ time ] )
int VEXOAnimCurve::_getValueAtTime ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOAnimCurve, "UN" )
	state.Push ( self->GetValue ( state.GetValue < float >( 2, 0.0f )));
	return 1;
}

//----------------------------------------------------------------//
// curve:setKey ( index, time, value [, mode, weight ] )
int VEXOAnimCurve::_setKey ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOAnimCurve, "UNN" )

	uint32_t id = state.GetValue < uint32_t >( 2, 1 ) - 1;
	if ( !VEXOLogMgr::CheckIndex ( id, self->Size (), L )) return 0;

	self->SetKey ( id, state.GetValue < float >( 3, 0.0f ), state.GetValue < uint32_t >( 5, TQInterpolate::SMOOTH ), state.GetValue < float >( 6, 1.0f ));
	self->SetSample ( id, state.GetValue < float >( 4, 0.0f ));
	return 0;
}

//================================================================//
// VEXOAnimCurve
//================================================================//

//----------------------------------------------------------------//
bool VEXOAnimCurve::ApplyValueAttrOp ( VEXOAttrOp& attrOp, uint32_t op ) {
	return attrOp.Apply ( this->mValue, op, VEXOAttrOp::ATTR_READ_WRITE );
	return true;
}

//----------------------------------------------------------------//
void VEXOAnimCurve::GetDelta ( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span0, const VEXOAnimKeySpan& span1 ) {
	attrOp.SetValue < float >( this->GetValue ( span1 ) - this->GetValue ( span0 ));
}

//----------------------------------------------------------------//
float VEXOAnimCurve::GetSample ( uint32_t id ) const {
	return ( id < this->mSamples.Size ()) ? this->mSamples [ id ] : 0.0f;
}

//----------------------------------------------------------------//
float VEXOAnimCurve::GetValue ( float time ) const {
	return this->GetValue ( this->GetSpan ( time ));
}

//----------------------------------------------------------------//
float VEXOAnimCurve::GetValue ( const VEXOAnimKeySpan& span ) const {

	uint32_t total = this->mSamples.Size ();
	if ( !total ) return 0.0f;

	float value = this->mSamples [ span.mKeyID ];
	float position = this->GetEasedPosition ( span );
	if ( position > 0.0f ) {
		value += ( this->mSamples [ span.mKeyID + 1 ] - value ) * position;
	}
	if (( span.mCycle != 0.0f ) && ( total > 1 )) {
		value += span.mCycle * ( this->mSamples [ total - 1 ] - this->mSamples [ 0 ]);
	}
	return value;
}

//----------------------------------------------------------------//
void VEXOAnimCurve::GetValue ( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span ) {
	attrOp.SetValue < float >( this->GetValue ( span ));
}

//----------------------------------------------------------------//
void VEXOAnimCurve::GetZero ( VEXOAttrOp& attrOp ) {
	attrOp.SetValue < float >( 0.0f );
}

//----------------------------------------------------------------//
void VEXOAnimCurve::OnNodeUpdate () {
	this->mValue = this->GetValue ( this->mTime );
}

//----------------------------------------------------------------//
void VEXOAnimCurve::RegisterLuaClass ( VEXOLuaState& state ) {
	VEXOAnimCurveBase::RegisterLuaClass ( state );
}

//----------------------------------------------------------------//
void VEXOAnimCurve::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOAnimCurveBase::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getValueAtTime",		_getValueAtTime },
		{ "setKey",				_setKey },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
void VEXOAnimCurve::ReserveSamples ( uint32_t total ) {
	this->mSamples.Init ( total );
}

//----------------------------------------------------------------//
void VEXOAnimCurve::SetSample ( uint32_t id, float value ) {
	if ( id < this->mSamples.Size ()) {
		this->mSamples [ id ] = value;
	}
}

//----------------------------------------------------------------//
VEXOAnimCurve::VEXOAnimCurve () {
	this->SetType < VEXOAnimCurve, VEXOAnimCurveBase >( this );
}

//----------------------------------------------------------------//
VEXOAnimCurve::~VEXOAnimCurve () {
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXOAnimCurve::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOAnimCurve > >();
}
