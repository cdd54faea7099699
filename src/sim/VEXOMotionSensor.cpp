// VEXOMotionSensor: level records and the level query.
#include "sim/VEXOMotionSensor.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQStream.h"

//----------------------------------------------------------------//
VEXOLuaClass* VEXOMotionSensor::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOMotionSensor > >();
}

//----------------------------------------------------------------//
void VEXOMotionSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	this->mX = eventStream.Read < float >( 0.0f );
	this->mY = eventStream.Read < float >( 0.0f );
	this->mZ = eventStream.Read < float >( 0.0f );

	if ( this->PushCallback ( state )) {
		state.Push ( this->mX );
		state.Push ( this->mY );
		state.Push ( this->mZ );
		state.DebugCall ( 3, 0 );
	}
}

//----------------------------------------------------------------//
void VEXOMotionSensor::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOSensor::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getLevel",			_getLevel },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOMotionSensor::VEXOMotionSensor () {

	this->SetType < VEXOMotionSensor, VEXOSensor >( this );
}

//----------------------------------------------------------------//
VEXOMotionSensor::~VEXOMotionSensor () {
}

//----------------------------------------------------------------//
// motion:getLevel ()
int VEXOMotionSensor::_getLevel ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOMotionSensor, "U" )
	state.Push ( self->mX );
	state.Push ( self->mY );
	state.Push ( self->mZ );
	return 3;
}
