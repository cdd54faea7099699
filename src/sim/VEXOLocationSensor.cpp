// VEXOLocationSensor: location records and the location query.
#include "sim/VEXOLocationSensor.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQStream.h"

//----------------------------------------------------------------//
VEXOLuaClass* VEXOLocationSensor::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOLocationSensor > >();
}

//----------------------------------------------------------------//
void VEXOLocationSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	this->mDouble1 = eventStream.Read < double >( 0.0 );
	this->mDouble2 = eventStream.Read < double >( 0.0 );
	this->mDouble3 = eventStream.Read < double >( 0.0 );
	this->mFloat1 = eventStream.Read < float >( 0.0f );
	this->mFloat2 = eventStream.Read < float >( 0.0f );
	this->mFloat3 = eventStream.Read < float >( 0.0f );

	if ( this->PushCallback ( state )) {
		this->PushLocation ( state );
		state.DebugCall ( 6, 0 );
	}
}

//----------------------------------------------------------------//
// The third double comes after the first float: the order the host's fix
// has always been handed to scripts in.
void VEXOLocationSensor::PushLocation ( VEXOLuaState& state ) {

	state.Push ( this->mDouble1 );
	state.Push ( this->mDouble2 );
	state.Push ( this->mFloat1 );
	state.Push ( this->mDouble3 );
	state.Push ( this->mFloat2 );
	state.Push ( this->mFloat3 );
}

//----------------------------------------------------------------//
void VEXOLocationSensor::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOSensor::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getLocation",		_getLocation },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOLocationSensor::VEXOLocationSensor () {

	this->SetType < VEXOLocationSensor, VEXOSensor >( this );
}

//----------------------------------------------------------------//
VEXOLocationSensor::~VEXOLocationSensor () {
}

//----------------------------------------------------------------//
// location:getLocation ()
int VEXOLocationSensor::_getLocation ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOLocationSensor, "U" )
	self->PushLocation ( state );
	return 6;
}
