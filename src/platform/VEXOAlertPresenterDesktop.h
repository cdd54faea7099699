// VEXOAlertPresenterDesktop: alerts as the desktop's own dialogs: zenity,
// or kdialog for up to three buttons, run as a child process, so frames go
// on while an alert shows and ending the application closes it. Without a
// display or either program, SDL2's message box shows the alert, modal.
// Alerts queue and show one at a time, each once the one before it is
// dismissed, as a phone shows them.
#pragma once

#include "platform/VEXOAlertPresenterSDL.h"
#include "platform/VEXOChildProcess.h"

#include <deque>
#include <memory>

class VEXOAlertPresenterDesktop : public VEXOAlertPresenter {
public:
	explicit		VEXOAlertPresenterDesktop	( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ), mFallback ( runLoop ) {}
					~VEXOAlertPresenterDesktop	() override;

	void			CloseAll					() override;
	void			Show						( const VEXOAlert& alert, DismissHandler onDismiss ) override;

private:
	struct Pending {
		VEXOAlert		mAlert;
		DismissHandler	mOnDismiss;
	};

	// Shows the first pending alert unless one shows already.
	void			ShowNext					();

	VEXORunLoop&							mRunLoop;
	VEXOAlertPresenterSDL					mFallback;
	std::deque < Pending >					mPending;
	bool									mShowing = false;
	// The showing alert's dialog; null while none shows or the fallback shows it.
	std::shared_ptr < VEXOChildProcess::Job >	mDialog;
};
