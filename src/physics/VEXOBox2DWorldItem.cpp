// VEXOBox2DWorldItem: the common base of the world's bodies, fixtures and joints.
#include "physics/VEXOBox2DWorldItem.h"

#include "core/VEXOLog.h"
#include "physics/VEXOBox2DWorld.h"

//----------------------------------------------------------------//
float VEXOBox2DWorldItem::GetUnitsToMeters () const {
	// With no world the factor is 1, so a value scaled by it either way comes out unchanged.
	return this->mWorld ? this->mWorld->GetUnitsToMeters () : 1.0f;
}

//----------------------------------------------------------------//
bool VEXOBox2DWorldItem::IsNotNegative ( const char* what, float value, lua_State* L ) {

	// Written as a passing test so that NaN, which compares false with everything, falls through
	// and is logged like -0.5. Both 0 and -0.0 pass.
	if ( value >= 0.0f ) return true;
	VEXOLog ( L, VEXOBox2D_InvalidValue_SFS, what, ( double )value, "it must be 0 or more" );
	return false;
}

//----------------------------------------------------------------//
VEXOBox2DWorldItem::VEXOBox2DWorldItem () {
}

//----------------------------------------------------------------//
VEXOBox2DWorldItem::~VEXOBox2DWorldItem () {
}
