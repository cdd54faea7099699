// VEXOAlertPresenter: the platform's alerts: a title, a message and
// labelled buttons, one of which may be the cancel button. An alert shows
// from a later pass of the run loop, so the call that asked for it returns
// first, and its dismissal reaches the handler on the main thread. Backends:
// the desktop's dialogs (zenity or kdialog, run beside the frame loop, with
// SDL2's modal message box where neither can show the alert) and a fake
// whose alerts a test answers.
#pragma once

#include "platform/VEXORunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

//================================================================//
// VEXOAlert
//================================================================//
struct VEXOAlert {
	std::string					mTitle;
	std::string					mMessage;
	std::vector < std::string >	mButtons;				// by index
	int							mCancelButtonIndex = -1;	// -1: no cancel button
};

//================================================================//
// VEXOAlertPresenter
//================================================================//
class VEXOAlertPresenter {
public:

	// The button index of an alert closed without any button.
	static const int NO_BUTTON = -1;

	// The pressed button; an alert closed without a button hears its cancel
	// button, or NO_BUTTON. An alert that could not be shown hears the same,
	// with why in error.
	typedef std::function < void ( int buttonIndex, const std::string& error )> DismissHandler;

	//----------------------------------------------------------------//
	virtual			~VEXOAlertPresenter		() = default;

	static std::unique_ptr < VEXOAlertPresenter > CreateDesktop ( VEXORunLoop& runLoop );

	// Takes every alert still shown off the screen, answering none of them:
	// the application is ending.
	virtual void	CloseAll				() = 0;
	virtual void	Show					( const VEXOAlert& alert, DismissHandler onDismiss ) = 0;
};

//================================================================//
// Keeps the alerts shown, frontmost last, until a test presses a button.
class VEXOAlertPresenterFake : public VEXOAlertPresenter {
public:

	struct Shown {
		VEXOAlert		mAlert;
		DismissHandler	mOnDismiss;
	};

	explicit		VEXOAlertPresenterFake	( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ) {}
					~VEXOAlertPresenterFake	() override;

	void			CloseAll				() override { this->mShown.clear (); }
	// The frontmost alert closes with the button, in the run loop's next
	// pass; false when no alert is shown.
	bool			Press					( int buttonIndex );
	void			Show					( const VEXOAlert& alert, DismissHandler onDismiss ) override;

	std::vector < Shown >	mShown;

private:
	VEXORunLoop&	mRunLoop;
};
