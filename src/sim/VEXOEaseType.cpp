// VEXOEaseType: the ease-mode constants.
#include "sim/VEXOEaseType.h"

#include "foundation/TQInterpolate.h"

//----------------------------------------------------------------//
VEXOEaseType::VEXOEaseType () {
	this->SetType < VEXOEaseType, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOEaseType::~VEXOEaseType () {
}

//----------------------------------------------------------------//
void VEXOEaseType::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "EASE_IN",			( uint32_t )TQInterpolate::EASE_IN );
	state.SetField ( -1, "EASE_OUT",		( uint32_t )TQInterpolate::EASE_OUT );
	state.SetField ( -1, "FLAT",			( uint32_t )TQInterpolate::FLAT );
	state.SetField ( -1, "LINEAR",			( uint32_t )TQInterpolate::LINEAR );
	state.SetField ( -1, "SHARP_EASE_IN",	( uint32_t )TQInterpolate::SHARP_EASE_IN );
	state.SetField ( -1, "SHARP_EASE_OUT",	( uint32_t )TQInterpolate::SHARP_EASE_OUT );
	state.SetField ( -1, "SHARP_SMOOTH",	( uint32_t )TQInterpolate::SHARP_SMOOTH );
	state.SetField ( -1, "SMOOTH",			( uint32_t )TQInterpolate::SMOOTH );
	state.SetField ( -1, "SOFT_EASE_IN",	( uint32_t )TQInterpolate::SOFT_EASE_IN );
	state.SetField ( -1, "SOFT_EASE_OUT",	( uint32_t )TQInterpolate::SOFT_EASE_OUT );
	state.SetField ( -1, "SOFT_SMOOTH",		( uint32_t )TQInterpolate::SOFT_SMOOTH );
}
