// VEXOWheelSensor: delta records, the running total and the per-step delta.
#include "sim/VEXOWheelSensor.h"

#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"
#include "foundation/TQStream.h"

//----------------------------------------------------------------//
VEXOLuaClass* VEXOWheelSensor::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOWheelSensor > >();
}

//----------------------------------------------------------------//
void VEXOWheelSensor::HandleEvent ( VEXOLuaState& state, TQStream& eventStream ) {

	this->mDelta = eventStream.Read < float >( 0.0f );
	this->mValue += this->mDelta;

	this->RaiseCallback ( state, this->mDelta );
}

//----------------------------------------------------------------//
void VEXOWheelSensor::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "getDelta",			VEXOLuaGetField < &VEXOWheelSensor::mDelta > },
		{ "getValue",			VEXOLuaGetField < &VEXOWheelSensor::mValue > },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
// The delta describes the step its event arrived in only.
void VEXOWheelSensor::Reset () {

	this->mDelta = 0.0f;
}

//----------------------------------------------------------------//
VEXOWheelSensor::VEXOWheelSensor () {

	this->SetType < VEXOWheelSensor, VEXOSensor >( this );
}

//----------------------------------------------------------------//
VEXOWheelSensor::~VEXOWheelSensor () {
}

