// VEXOCompassSensor: heading records and the heading query.
#include "sim/VEXOCompassSensor.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQStream.h"

//----------------------------------------------------------------//
VEXOLuaClass* VEXOCompassSensor::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOCompassSensor > >();
}

//----------------------------------------------------------------//
void VEXOCompassSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	this->mHeading = eventStream.Read < float >( 0.0f );

	if ( this->PushCallback ( state )) {
		state.Push ( this->mHeading );
		state.DebugCall ( 1, 0 );
	}
}

//----------------------------------------------------------------//
void VEXOCompassSensor::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOSensor::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getHeading",			_getHeading },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOCompassSensor::VEXOCompassSensor () {

	this->SetType < VEXOCompassSensor, VEXOSensor >( this );
}

//----------------------------------------------------------------//
VEXOCompassSensor::~VEXOCompassSensor () {
}

//----------------------------------------------------------------//
// compass:getHeading ()
int VEXOCompassSensor::_getHeading ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOCompassSensor, "U" )
	state.Push ( self->mHeading );
	return 1;
}
