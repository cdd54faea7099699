// VEXOURLOpener: the fake.
#include "platform/VEXOURLOpener.h"

//----------------------------------------------------------------//
bool VEXOURLOpenerFake::CanOpenURL ( const VEXOURL& url ) {

	return this->mHandledSchemes.count ( url.GetScheme ()) > 0;
}

//----------------------------------------------------------------//
bool VEXOURLOpenerFake::OpenURL ( const VEXOURL& url ) {

	if ( !this->CanOpenURL ( url )) return false;
	this->mOpened.push_back ( url.GetAbsoluteString ());
	return true;
}
