// VEXOGfxState: the base loads nothing.
#include "gfx/VEXOGfxState.h"

//----------------------------------------------------------------//
bool VEXOGfxState::LoadGfxState () {
	// A derived state that does not override this reports false, so a caller can tell that nothing
	// was loaded.
	return false;
}

//----------------------------------------------------------------//
VEXOGfxState::VEXOGfxState () {

	this->SetType < VEXOGfxState, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOGfxState::~VEXOGfxState () {
}
