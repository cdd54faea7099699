// VEXOFontReader: the readers' common base.
#include "gfx/VEXOFontReader.h"

//----------------------------------------------------------------//
VEXOFontReader::VEXOFontReader () {

	// Runs after the base constructors, so a derived reader's own constructor body comes later
	// than this registration.
	this->SetType < VEXOFontReader, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOFontReader::~VEXOFontReader () {
}
