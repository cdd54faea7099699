// VEXOPointerSensor: position records and the position query.
#include "sim/VEXOPointerSensor.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "foundation/TQStream.h"

//----------------------------------------------------------------//
VEXOLuaClass* VEXOPointerSensor::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOPointerSensor > >();
}

//----------------------------------------------------------------//
void VEXOPointerSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	this->mX = eventStream.Read < int32_t >( 0 );
	this->mY = eventStream.Read < int32_t >( 0 );

	if ( this->PushCallback ( state )) {
		state.Push (( int )this->mX );
		state.Push (( int )this->mY );
		state.DebugCall ( 2, 0 );
	}
}

//----------------------------------------------------------------//
void VEXOPointerSensor::RegisterLuaFuncs ( VEXOLuaState& state ) {

	VEXOSensor::RegisterLuaFuncs ( state );

	luaL_Reg regTable [] = {
		{ "getLoc",				_getLoc },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOPointerSensor::VEXOPointerSensor () {

	this->SetType < VEXOPointerSensor, VEXOSensor >( this );
}

//----------------------------------------------------------------//
VEXOPointerSensor::~VEXOPointerSensor () {
}

//----------------------------------------------------------------//
// pointer:getLoc ()
int VEXOPointerSensor::_getLoc ( lua_State* L ) {

	VEXO_LUA_SETUP ( VEXOPointerSensor, "U" )
	state.Push (( int )self->mX );
	state.Push (( int )self->mY );
	return 2;
}
