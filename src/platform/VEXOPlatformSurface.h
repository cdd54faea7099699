// VEXOPlatformSurface: the host's drawing surface: an OpenGL ES context made
// current, the frame buffer the engine renders into (view size times scale),
// its presentation, reading it back, and the window's input as touches and
// keys. Backends: SDL2 (a window, or no display at all when headless) and a
// fake for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

//================================================================//
// VEXOSurfaceEvent
//================================================================//
struct VEXOSurfaceEvent {

	enum {
		TOUCH,			// mTouchID, mDown, mX, mY in pixels
		TOUCH_CANCEL,
		KEY,			// mKey, mDown
		QUIT,
	};

	// Key codes past the 256 characters, as the keyboard sensor counts them.
	enum {
		KEY_SHIFT		= 256,
		KEY_CONTROL		= 257,
		KEY_ALT			= 258,
	};

	uint32_t	mType = QUIT;
	uint32_t	mTouchID = 0;
	uint32_t	mKey = 0;
	bool		mDown = false;
	float		mX = 0.0f;
	float		mY = 0.0f;
};

//================================================================//
// VEXOPlatformSurface
//================================================================//
class VEXOPlatformSurface {
public:

	struct Config {
		int			mWidth = 320;		// in points
		int			mHeight = 480;
		bool		mHeadless = false;
		std::string	mTitle = "vexo";
	};

	//----------------------------------------------------------------//
	virtual			~VEXOPlatformSurface	() = default;

	// The SDL2 backend.
	static VEXOPlatformSurface* CreateSDL	();

	virtual void	Close					() = 0;
	// The frame buffer's size in pixels and pixels per point.
	virtual int		GetBufferHeight			() const = 0;
	virtual int		GetBufferWidth			() const = 0;
	// Why Open failed.
	virtual const std::string& GetError		() const = 0;
	// The GL name of the frame buffer the engine renders into.
	virtual uint32_t GetFrameBuffer			() const = 0;
	virtual float	GetScale				() const = 0;
	// Makes the context current and the frame buffer; false with GetError set.
	virtual bool	Open					( const Config& config ) = 0;
	// False when no event is waiting.
	virtual bool	PollEvent				( VEXOSurfaceEvent& event ) = 0;
	virtual void	Present					() = 0;
	// The frame buffer as RGBA rows, top row first.
	virtual bool	ReadPixels				( std::vector < uint8_t >& pixels ) = 0;
};
