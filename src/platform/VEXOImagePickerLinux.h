// VEXOImagePickerLinux: pictures chosen with the desktop's file chooser;
// the camera, which a desktop may not have, is simulated by a test card.
#pragma once

#include "platform/VEXOImagePicker.h"

class VEXOImagePickerLinux : public VEXOImagePicker {
public:
	explicit		VEXOImagePickerLinux	( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ) {}

	void			Pick					( uint32_t source, FinishHandler onFinish ) override;

private:
	VEXORunLoop&	mRunLoop;
};
