// VEXOJoystickSensor: stick records and the vector query.
#include "sim/VEXOJoystickSensor.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQStream.h"

//----------------------------------------------------------------//
VEXOLuaClass* VEXOJoystickSensor::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOJoystickSensor > >();
}

//----------------------------------------------------------------//
void VEXOJoystickSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	this->mX = eventStream.Read < float >( 0.0f );
	this->mY = eventStream.Read < float >( 0.0f );

	if ( this->PushCallback ( state )) {
		state.Push ( this->mX );
		state.Push ( this->mY );
		state.DebugCall ( 2, 0 );
	}
}

//----------------------------------------------------------------//
void VEXOJoystickSensor::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOSensor::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getVector",			_getVector },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOJoystickSensor::VEXOJoystickSensor () {

	this->SetType < VEXOJoystickSensor, VEXOSensor >( this );
}

//----------------------------------------------------------------//
VEXOJoystickSensor::~VEXOJoystickSensor () {
}

//----------------------------------------------------------------//
// joystick:getVector ()
int VEXOJoystickSensor::_getVector ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOJoystickSensor, "U" )
	state.Push ( self->mX );
	state.Push ( self->mY );
	return 2;
}
