// VEXOAlertPresenterSDL: SDL2's message box is modal: the run loop waits
// while it shows, as the game would behind a platform alert.
#include "platform/VEXOAlertPresenterSDL.h"

#include <SDL.h>

namespace {

//----------------------------------------------------------------//
// Escape presses the cancel button, return the first other one.
void ShowMessageBox ( const VEXOAlert& alert, const VEXOAlertPresenter::DismissHandler& onDismiss ) {

	std::vector < SDL_MessageBoxButtonData > buttons;
	bool returnKeyTaken = false;
	for ( size_t i = 0; i < alert.mButtons.size (); ++i ) {
		SDL_MessageBoxButtonData button = {};
		// The id is the button's index, so what SDL reports as pressed needs no translation back.
		button.buttonid = ( int )i;
		button.text = alert.mButtons [ i ].c_str ();
		// With buttons Cancel, OK, Later and cancel index 0, Escape goes to 0, Return to 1, and
		// Later has no key.
		if (( int )i == alert.mCancelButtonIndex ) {
			button.flags = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
		}
		else if ( !returnKeyTaken ) {
			button.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
			returnKeyTaken = true;
		}
		buttons.push_back ( button );
	}

	SDL_MessageBoxData data = {};
	data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
	// SDL gets bare pointers into the alert's strings and the vector, so both must stay unchanged
	// until the box returns.
	data.title = alert.mTitle.c_str ();
	data.message = alert.mMessage.c_str ();
	data.numbuttons = ( int )buttons.size ();
	data.buttons = buttons.data ();

	int pressed = VEXOAlertPresenter::NO_BUTTON;
	std::string error;
	if ( SDL_ShowMessageBox ( &data, &pressed ) != 0 ) {
		error = SDL_GetError ();
		pressed = VEXOAlertPresenter::NO_BUTTON;
	}
	// A box closed without a button, or one that failed, leaves a negative value here. The cancel
	// index replaces it, and is itself -1 when the alert has no cancel button.
	onDismiss ( pressed < 0 ? alert.mCancelButtonIndex : pressed, error );
}

} // namespace

//----------------------------------------------------------------//
void VEXOAlertPresenterSDL::Show ( const VEXOAlert& alert, DismissHandler onDismiss ) {

	// Both are captured by copy, since the task runs after the caller's alert may be gone.
	this->mRunLoop.Post ([ alert, onDismiss ]() {
		ShowMessageBox ( alert, onDismiss );
	}, 0.0, this );
}

//----------------------------------------------------------------//
VEXOAlertPresenterSDL::~VEXOAlertPresenterSDL () {
	this->mRunLoop.CancelOwner ( this );
}
