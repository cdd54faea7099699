// VEXOBox2DWorldItem: the common base of the world's bodies, fixtures and joints.
#include "physics/VEXOBox2DWorldItem.h"

#include "physics/VEXOBox2DWorld.h"

//----------------------------------------------------------------//
float VEXOBox2DWorldItem::GetUnitsToMeters () const {
	return this->mWorld ? this->mWorld->GetUnitsToMeters () : 1.0f;
}

//----------------------------------------------------------------//
VEXOBox2DWorldItem::VEXOBox2DWorldItem () {
}

//----------------------------------------------------------------//
VEXOBox2DWorldItem::~VEXOBox2DWorldItem () {
}
