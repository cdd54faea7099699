// VEXOMailComposerXdg: the desktop's mail program through xdg-email.
#pragma once

#include "platform/VEXOMailComposer.h"

class VEXOMailComposerXdg : public VEXOMailComposer {
public:
	explicit		VEXOMailComposerXdg		( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ) {}

	void			Compose					( const VEXOMail& mail, FinishHandler onFinish ) override;

private:
	VEXORunLoop&	mRunLoop;
};
