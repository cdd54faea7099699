// VEXOAlertPresenterSDL: alerts as SDL2 message boxes, each shown from a
// task of its own on the run loop.
#pragma once

#include "platform/VEXOAlertPresenter.h"

class VEXOAlertPresenterSDL : public VEXOAlertPresenter {
public:
	explicit		VEXOAlertPresenterSDL	( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ) {}
					~VEXOAlertPresenterSDL	() override;

	// A message box holds the run loop until it is answered, so only one
	// still to show can be taken away: it never shows.
	void			CloseAll				() override { this->mRunLoop.CancelOwner ( this ); }
	void			Show					( const VEXOAlert& alert, DismissHandler onDismiss ) override;

private:
	VEXORunLoop&	mRunLoop;
};
