// VEXOFontReader: the readers' common base.
#include "gfx/text/VEXOFontReader.h"

//----------------------------------------------------------------//
VEXOFontReader::VEXOFontReader () {

	// Base constructors run first, so a concrete reader's own SetType call comes after this one.
	this->SetType < VEXOFontReader, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOFontReader::~VEXOFontReader () {
}
