// VEXOURLOpener: the fake.
#include "platform/VEXOURLOpener.h"

//----------------------------------------------------------------//
VEXOURLOpener::Handler VEXOURLOpenerFake::FindHandler ( const std::string& scheme ) {

	return this->mHandledSchemes.count ( scheme ) > 0 ? HANDLER_FOUND : HANDLER_NONE;
}

//----------------------------------------------------------------//
bool VEXOURLOpenerFake::OpenURL ( const VEXOURL& url ) {

	// A relative URL has an empty scheme and is refused unless mHandledSchemes holds the empty
	// string; a refused URL is not recorded in mOpened.
	if ( this->FindHandler ( url.GetScheme ()) != HANDLER_FOUND ) return false;
	this->mOpened.push_back ( url.GetAbsoluteString ());
	return true;
}
