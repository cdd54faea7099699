// VEXOImagePicker: lets the user pick a picture from the photo library or
// the saved photos, or take one with the camera. The handler hears, on the
// main thread, the picked picture (a file to read, or pixels), nothing when
// the user cancelled, or why the picker could not open. Backends: a desktop
// file chooser (zenity or kdialog) with a simulated camera, and a fake
// whose picks a test makes.
#pragma once

#include "platform/VEXORunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

//================================================================//
// VEXOPickedImage
//================================================================//
struct VEXOPickedImage {
	bool					mPicked = false;	// false: cancelled
	std::string				mPath;				// a file to read, or empty for the pixels
	uint32_t				mWidth = 0;
	uint32_t				mHeight = 0;
	std::vector < uint8_t >	mPixels;			// RGBA rows, top row first
};

//================================================================//
// VEXOImagePicker
//================================================================//
class VEXOImagePicker {
public:

	// The picker's sources, in the platform's numbering.
	enum {
		SOURCE_PHOTO_LIBRARY		= 0,
		SOURCE_CAMERA				= 1,
		SOURCE_SAVED_PHOTOS_ALBUM	= 2,
	};

	typedef std::function < void ( const VEXOPickedImage& image, const std::string& error )> FinishHandler;

	//----------------------------------------------------------------//
	virtual			~VEXOImagePicker		() = default;

	static std::unique_ptr < VEXOImagePicker > CreateLinux ( VEXORunLoop& runLoop );

	// Takes every open picker off the screen, finishing none of them: the
	// application is ending.
	virtual void	CloseAll				() = 0;
	virtual void	Pick					( uint32_t source, FinishHandler onFinish ) = 0;
};

//================================================================//
// Keeps the sources asked for; a test finishes the open picker.
class VEXOImagePickerFake : public VEXOImagePicker {
public:

	explicit		VEXOImagePickerFake		( VEXORunLoop& runLoop ) : mRunLoop ( runLoop ) {}
					~VEXOImagePickerFake	() override;

	void			CloseAll				() override;
	// In the run loop's next pass; false when no picker is open.
	bool			Finish					( const VEXOPickedImage& image, const std::string& error = "" );
	void			Pick					( uint32_t source, FinishHandler onFinish ) override;

	std::vector < uint32_t >	mSources;

private:
	VEXORunLoop&				mRunLoop;
	FinishHandler				mOnFinish;
};
