// RTTIBase: the root record of the type system.
#include "core/RTTIBase.h"

//----------------------------------------------------------------//
RTTIBase::RTTIBase () {

	this->SetType < RTTIBase >( this );
}

//----------------------------------------------------------------//
const char* RTTIBase::TypeName () const {

	return "RTTIBase";
}
