// VEXOPlatformSurface: the host's drawing surface: a window (hidden when
// headless) with an OpenGL ES context, the frame buffer the engine renders
// into (the window's size in points times the scale), its presentation and
// read-back, and what the window system reports: touches and keys in
// points, typed text, focus, minimising and closing. Backends: SDL2 (a window, or no
// display at all when headless) and a fake for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

//================================================================//
// VEXOSurfaceEvent
//================================================================//
struct VEXOSurfaceEvent {

	enum {
		TOUCH,			// mTouchID, mDown, mX, mY in points from the top left
		TOUCH_CANCEL,
		KEY,			// mKey, mDown
		FOCUS_GAINED,
		FOCUS_LOST,
		MINIMIZED,
		RESTORED,
		QUIT,			// the window was closed, or destroyed from outside
		TEXT,			// mText: UTF-8 the user typed while text input is on
	};

	// Key codes as the keyboard sensor counts them (docs/key-codes.md): a
	// key with a character is that character; the keys without one are
	// 128-159, where no keyboard layout puts a character, and the modifiers
	// follow the 256 characters. Every other key is KEY_OTHER.
	enum {
		KEY_OTHER			= 0,
		KEY_UP				= 128,
		KEY_DOWN			= 129,
		KEY_LEFT			= 130,
		KEY_RIGHT			= 131,
		KEY_INSERT			= 132,
		KEY_HOME			= 133,
		KEY_END				= 134,
		KEY_PAGE_UP			= 135,
		KEY_PAGE_DOWN		= 136,
		KEY_CAPS_LOCK		= 137,
		KEY_NUM_LOCK		= 138,
		KEY_SCROLL_LOCK		= 139,
		KEY_PRINT_SCREEN	= 140,
		KEY_PAUSE			= 141,
		KEY_MENU			= 142,
		KEY_GUI				= 143,
		KEY_F1				= 144,		// to KEY_F16, 159
		KEY_F16				= 159,
		KEY_SHIFT			= 256,
		KEY_CONTROL			= 257,
		KEY_ALT				= 258,
	};

	uint32_t	mType = QUIT;
	uint32_t	mTouchID = 0;
	uint32_t	mKey = 0;
	bool		mDown = false;
	float		mX = 0.0f;
	float		mY = 0.0f;
	std::string	mText;
};

//================================================================//
// VEXOPlatformSurface
//================================================================//
class VEXOPlatformSurface {
public:

	struct Config {
		int			mWidth = 320;		// in points
		int			mHeight = 480;
		float		mScale = 1.0f;		// pixels per point of the frame buffer
		bool		mHeadless = false;
		std::string	mTitle = "vexo";
	};

	//----------------------------------------------------------------//
	virtual			~VEXOPlatformSurface	() = default;

	// The SDL2 backend.
	static VEXOPlatformSurface* CreateSDL	();

	virtual void	Close					() = 0;
	// Makes the frame buffer with a colour and a depth attachment, the
	// context current; false with GetError set when it cannot be made or is
	// incomplete.
	virtual bool	CreateFrameBuffer		() = 0;
	virtual void	DeleteFrameBuffer		() = 0;
	// The frame buffer's size in pixels.
	virtual int		GetBufferHeight			() const = 0;
	virtual int		GetBufferWidth			() const = 0;
	// Why Open or CreateFrameBuffer failed.
	virtual const std::string& GetError		() const = 0;
	// The GL name of the frame buffer the engine renders into.
	virtual uint32_t GetFrameBuffer			() const = 0;
	// The window's X11 id, for the views shown over it (movies, web pages);
	// 0 without a window on an X display.
	virtual unsigned long GetNativeWindow	() const = 0;
	// True when presenting waits for the display's refresh.
	virtual bool	IsPacedByDisplay		() const = 0;
	// Makes the context current on this thread, unless it already is.
	virtual void	MakeCurrent				() = 0;
	// The window and its context, made current; false with GetError set.
	virtual bool	Open					( const Config& config ) = 0;
	// False when no event is waiting.
	virtual bool	PollEvent				( VEXOSurfaceEvent& event ) = 0;
	// Shows the frame buffer in the window; nothing when headless.
	virtual void	Present					() = 0;
	// The frame buffer as RGBA rows, top row first; the context must be current.
	virtual bool	ReadPixels				( std::vector < uint8_t >& pixels ) = 0;
	// No context is current on this thread afterwards, when this one was.
	virtual void	ReleaseCurrent			() = 0;
	// A thread other than the one that opened the surface is done with it:
	// the context is released there, and what the window system kept for
	// the thread goes.
	virtual void	ReleaseThread			() = 0;
};
