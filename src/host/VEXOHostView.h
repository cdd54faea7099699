// VEXOHostView: the host's engine view on Linux: it opens the drawing
// surface, hands its frame buffer to the graphics device, feeds the
// surface's touches and keys to the input sensors, presents each frame and
// writes the last one to a PNG file.
#pragma once

#include "platform/VEXOPlatformSurface.h"

#include <memory>

class VEXOHostView {
public:

	// Where the host declares the keyboard; the touch sensor is sensor 0.
	static const uint8_t KEYBOARD_SENSOR = 1;

	//----------------------------------------------------------------//
	explicit		VEXOHostView		( VEXOPlatformSurface* surface );

	// Opens the surface, sets the view size and detects the context; on
	// failure prints why and answers false.
	bool			Open				( int width, int height, bool headless );
	void			Present				();
	// Feeds waiting input to the sensors; false once the window is closed.
	bool			PumpEvents			();
	bool			WriteScreenshot		( const char* path );

private:
	std::unique_ptr < VEXOPlatformSurface > mSurface;
};
