// VEXOGfxState: the base loads nothing.
#include "gfx/device/VEXOGfxState.h"

//----------------------------------------------------------------//
bool VEXOGfxState::LoadGfxState ( VEXOGfxDevice& ) {
	// False tells the caller that nothing was loaded; a subclass that can be drawn with overrides
	// this, as VEXOIndexBuffer does with its Bind.
	return false;
}

//----------------------------------------------------------------//
VEXOGfxState::VEXOGfxState () {

	this->SetType < VEXOGfxState, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOGfxState::~VEXOGfxState () {
}
