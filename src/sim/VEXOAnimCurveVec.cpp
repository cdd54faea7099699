// VEXOAnimCurveVec: vector samples and their interpolation.
#include "sim/VEXOAnimCurveVec.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQInterpolate.h"

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
// curve:getValueAtTime ( [ time ] ) -> x, y, z
int VEXOAnimCurveVec::_getValueAtTime ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOAnimCurveVec, "UN" )

	TQVec3D value = self->GetValue ( self->GetSpan ( state.GetValue < float >( 2, 0.0f )));
	state.Push ( value.mX );
	state.Push ( value.mY );
	state.Push ( value.mZ );
	return 3;
}

//----------------------------------------------------------------//
// curve:setKey ( index, time, x, y, z [, mode, weight ] )
int VEXOAnimCurveVec::_setKey ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOAnimCurveVec, "UNNNN" )

	uint32_t id = state.GetValue < uint32_t >( 2, 1 ) - 1;
	if ( !VEXOLogMgr::CheckIndex ( id, self->Size (), L )) return 0;

	self->SetKey ( id, state.GetValue < float >( 3, 0.0f ), state.GetValue < uint32_t >( 7, TQInterpolate::SMOOTH ), state.GetValue < float >( 8, 1.0f ));
	self->SetSample ( id, state.GetValue < float >( 4, 0.0f ), state.GetValue < float >( 5, 0.0f ), state.GetValue < float >( 6, 0.0f ));
	return 0;
}

//================================================================//
// VEXOAnimCurveVec
//================================================================//

//----------------------------------------------------------------//
bool VEXOAnimCurveVec::ApplyValueAttrOp ( VEXOAttrOp& attrOp, uint32_t op ) {

	attrOp.mFlags = VEXOAttrOp::ATTR_READ_WRITE;
	switch ( op ) {
		case VEXOAttrOp::GET:
			attrOp.SetValue < TQVec3D >( this->mValue );
			break;
		case VEXOAttrOp::SET:
			if ( attrOp.IsType < TQVec3D >()) {
				this->mValue = attrOp.GetValue < TQVec3D >( this->mValue );
			}
			break;
		case VEXOAttrOp::ADD:
			if ( attrOp.IsType < TQVec3D >()) {
				this->mValue.Add ( attrOp.GetValue < TQVec3D >( this->mValue ));
			}
			break;
		default:
			break;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOAnimCurveVec::GetDelta ( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span0, const VEXOAnimKeySpan& span1 ) {

	TQVec3D delta = this->GetValue ( span1 );
	delta.Sub ( this->GetValue ( span0 ));
	attrOp.SetValue < TQVec3D >( delta );
}

//----------------------------------------------------------------//
TQVec3D VEXOAnimCurveVec::GetValue ( const VEXOAnimKeySpan& span ) const {

	TQVec3D value;
	uint32_t total = this->mSamples.Size ();
	if ( !total ) {
		value.Init ( 0.0f, 0.0f, 0.0f );
		return value;
	}

	value = this->mSamples [ span.mKeyID ];
	float position = this->GetEasedPosition ( span );
	if ( position > 0.0f ) {
		TQVec3D change = this->mSamples [ span.mKeyID + 1 ];
		change.Sub ( value );
		change.Scale ( position );
		value.Add ( change );
	}
	if (( span.mCycle != 0.0f ) && ( total > 1 )) {
		TQVec3D gain = this->mSamples [ total - 1 ];
		gain.Sub ( this->mSamples [ 0 ]);
		gain.Scale ( span.mCycle );
		value.Add ( gain );
	}
	return value;
}

//----------------------------------------------------------------//
void VEXOAnimCurveVec::GetValue ( VEXOAttrOp& attrOp, const VEXOAnimKeySpan& span ) {
	attrOp.SetValue < TQVec3D >( this->GetValue ( span ));
}

//----------------------------------------------------------------//
void VEXOAnimCurveVec::GetZero ( VEXOAttrOp& attrOp ) {

	TQVec3D zero;
	zero.Init ( 0.0f, 0.0f, 0.0f );
	attrOp.SetValue < TQVec3D >( zero );
}

//----------------------------------------------------------------//
void VEXOAnimCurveVec::OnNodeUpdate () {
	this->mValue = this->GetValue ( this->GetSpan ( this->mTime ));
}

//----------------------------------------------------------------//
void VEXOAnimCurveVec::RegisterLuaClass ( VEXOLuaState& state ) {
	VEXOAnimCurveBase::RegisterLuaClass ( state );
}

//----------------------------------------------------------------//
void VEXOAnimCurveVec::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOAnimCurveBase::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getValueAtTime",		_getValueAtTime },
		{ "setKey",				_setKey },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
void VEXOAnimCurveVec::ReserveSamples ( uint32_t total ) {

	this->mSamples.Init ( total );
	for ( TQVec3D& sample : this->mSamples ) {
		sample.Init ( 0.0f, 0.0f, 0.0f );
	}
}

//----------------------------------------------------------------//
void VEXOAnimCurveVec::SetSample ( uint32_t id, float x, float y, float z ) {
	if ( id < this->mSamples.Size ()) {
		this->mSamples [ id ].Init ( x, y, z );
	}
}

//----------------------------------------------------------------//
VEXOAnimCurveVec::VEXOAnimCurveVec () {

	this->SetType < VEXOAnimCurveVec, VEXOAnimCurveBase >( this );
	this->mValue.Init ( 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOAnimCurveVec::~VEXOAnimCurveVec () {
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXOAnimCurveVec::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOAnimCurveVec > >();
}
