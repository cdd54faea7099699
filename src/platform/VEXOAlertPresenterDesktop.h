// VEXOAlertPresenterDesktop: alerts as the desktop's own dialogs: zenity,
// or kdialog for up to three buttons, run as a child process, so frames go
// on while an alert shows and ending the application closes it. Without a
// display or either program, SDL2's message box shows the alert, modal.
#pragma once

#include "platform/VEXOAlertPresenterSDL.h"

#include <memory>
#include <sys/types.h>
#include <vector>

class VEXOAlertPresenterDesktop : public VEXOAlertPresenter {
public:
	explicit		VEXOAlertPresenterDesktop	( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ), mFallback ( runLoop ) {}
					~VEXOAlertPresenterDesktop	() override;

	void			CloseAll					() override;
	void			Show						( const VEXOAlert& alert, DismissHandler onDismiss ) override;

private:
	// An alert's dialog, until it ends; a closed one answers nothing.
	struct Dialog {
		pid_t		mPid = -1;
		bool		mClosed = false;
	};

	VEXORunLoop&						mRunLoop;
	VEXOAlertPresenterSDL				mFallback;
	std::vector < std::weak_ptr < Dialog >>	mDialogs;
};
