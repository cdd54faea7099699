// VEXOAlertPresenter: the fake's alerts.
#include "platform/VEXOAlertPresenter.h"

//----------------------------------------------------------------//
bool VEXOAlertPresenterFake::Press ( int buttonIndex ) {

	if ( this->mShown.empty ()) return false;
	// The handler is moved out first because pop_back destroys the entry that holds it.
	DismissHandler onDismiss = std::move ( this->mShown.back ().mOnDismiss );
	this->mShown.pop_back ();
	this->mRunLoop.Post ([ onDismiss, buttonIndex ]() {
		onDismiss ( buttonIndex, "" );
	}, 0.0, this );
	return true;
}

//----------------------------------------------------------------//
void VEXOAlertPresenterFake::Show ( const VEXOAlert& alert, DismissHandler onDismiss ) {
	this->mShown.push_back ({ alert, std::move ( onDismiss )});
}

//----------------------------------------------------------------//
VEXOAlertPresenterFake::~VEXOAlertPresenterFake () {
	// A press may still be queued under this owner; cancelling it means its handler does not run
	// once the fake is gone.
	this->mRunLoop.CancelOwner ( this );
}
