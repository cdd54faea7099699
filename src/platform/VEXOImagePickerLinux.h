// VEXOImagePickerLinux: pictures chosen with the desktop's file chooser;
// the camera, which a desktop may not have, is simulated by a test card.
#pragma once

#include "platform/VEXOChildProcess.h"
#include "platform/VEXOImagePicker.h"

class VEXOImagePickerLinux : public VEXOImagePicker {
public:
	explicit		VEXOImagePickerLinux	( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ) {}
					~VEXOImagePickerLinux	() override;

	void			CloseAll				() override;
	void			Pick					( uint32_t source, FinishHandler onFinish ) override;

private:
	VEXORunLoop&	mRunLoop;
	// The file choosers still open, or answered since the last pick.
	std::vector < std::weak_ptr < VEXOChildProcess::Job >>	mChoosers;
};
