// VEXOPlatformSurfaceSDL: the drawing surface over SDL2 and OpenGL ES. The
// engine always renders into a frame buffer object of its own, so a run
// without a display (SDL's offscreen driver, EGL on Mesa) takes the same
// path as a window; a window has that buffer copied to it when presented.
#include "platform/VEXOPlatformSurfaceSDL.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// How long a frame may wait for the one before it; a driver that takes
// longer has hung, and the frame goes on rather than wait for ever.
const GLuint64 FRAME_WAIT_NS = 1000000000;

// The game's X window, and whether it was destroyed under the host (by
// another client, such as "xdotool windowclose"); the window system's
// errors come on the main thread.
Display* sXDisplay = nullptr;
Window sXWindow = 0;
bool sXWindowDestroyed = false;
XErrorHandler sNextXErrorHandler = nullptr;

//----------------------------------------------------------------//
// Xlib's own handler ends the process at the first error. Drawing into
// the game's window once it is gone fails; that ends the application as
// closing the window does. Other errors go on to the handler before.
int OnXError ( Display* display, XErrorEvent* error ) {

	bool windowGone = ( error->error_code == BadWindow || error->error_code == BadDrawable ) && ( sXWindowDestroyed || error->resourceid == sXWindow );
	if ( windowGone ) {
		sXWindowDestroyed = true;
		return 0;
	}
	return sNextXErrorHandler ? sNextXErrorHandler ( display, error ) : 0;
}

//----------------------------------------------------------------//
// Destruction of an X window comes only as a system event.
void WatchXWindow ( SDL_Window* window ) {

	SDL_SysWMinfo info;
	SDL_VERSION ( &info.version );
	if ( !SDL_GetWindowWMInfo ( window, &info ) || info.subsystem != SDL_SYSWM_X11 ) return;
	sXDisplay = info.info.x11.display;
	sXWindow = info.info.x11.window;
	sXWindowDestroyed = false;
	XErrorHandler previous = XSetErrorHandler ( OnXError );
	if ( previous != OnXError ) {
		sNextXErrorHandler = previous;
	}
	SDL_EventState ( SDL_SYSWMEVENT, SDL_ENABLE );
}

//----------------------------------------------------------------//
// The character of the key in the same place on a US keyboard, for a key
// whose character under the user's layout is past 255; 0 for none.
int USCharacter ( SDL_Scancode scancode ) {

	static const char punctuation [] = "-=[]\\#;'`,./";
	if ( scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z ) return 'a' + ( scancode - SDL_SCANCODE_A );
	if ( scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9 ) return '1' + ( scancode - SDL_SCANCODE_1 );
	if ( scancode == SDL_SCANCODE_0 ) return '0';
	if ( scancode >= SDL_SCANCODE_MINUS && scancode <= SDL_SCANCODE_SLASH ) return punctuation [ scancode - SDL_SCANCODE_MINUS ];
	return 0;
}

//----------------------------------------------------------------//
// Every key SDL reports, as a code of the keyboard sensor's range: see
// VEXOSurfaceEvent. The keypad's keys are the characters they type.
uint32_t ToKeyCode ( const SDL_Keysym& keysym ) {

	static const struct {
		SDL_Keycode	mKey;
		uint32_t	mCode;
	} keys [] = {
		{ SDLK_LSHIFT, VEXOSurfaceEvent::KEY_SHIFT }, { SDLK_RSHIFT, VEXOSurfaceEvent::KEY_SHIFT },
		{ SDLK_LCTRL, VEXOSurfaceEvent::KEY_CONTROL }, { SDLK_RCTRL, VEXOSurfaceEvent::KEY_CONTROL },
		{ SDLK_LALT, VEXOSurfaceEvent::KEY_ALT }, { SDLK_RALT, VEXOSurfaceEvent::KEY_ALT }, { SDLK_MODE, VEXOSurfaceEvent::KEY_ALT },
		{ SDLK_UP, VEXOSurfaceEvent::KEY_UP }, { SDLK_DOWN, VEXOSurfaceEvent::KEY_DOWN },
		{ SDLK_LEFT, VEXOSurfaceEvent::KEY_LEFT }, { SDLK_RIGHT, VEXOSurfaceEvent::KEY_RIGHT },
		{ SDLK_INSERT, VEXOSurfaceEvent::KEY_INSERT }, { SDLK_HOME, VEXOSurfaceEvent::KEY_HOME },
		{ SDLK_END, VEXOSurfaceEvent::KEY_END }, { SDLK_PAGEUP, VEXOSurfaceEvent::KEY_PAGE_UP },
		{ SDLK_PAGEDOWN, VEXOSurfaceEvent::KEY_PAGE_DOWN }, { SDLK_CAPSLOCK, VEXOSurfaceEvent::KEY_CAPS_LOCK },
		{ SDLK_NUMLOCKCLEAR, VEXOSurfaceEvent::KEY_NUM_LOCK }, { SDLK_SCROLLLOCK, VEXOSurfaceEvent::KEY_SCROLL_LOCK },
		{ SDLK_PRINTSCREEN, VEXOSurfaceEvent::KEY_PRINT_SCREEN }, { SDLK_PAUSE, VEXOSurfaceEvent::KEY_PAUSE },
		{ SDLK_APPLICATION, VEXOSurfaceEvent::KEY_MENU }, { SDLK_MENU, VEXOSurfaceEvent::KEY_MENU },
		{ SDLK_LGUI, VEXOSurfaceEvent::KEY_GUI }, { SDLK_RGUI, VEXOSurfaceEvent::KEY_GUI },
		{ SDLK_KP_ENTER, '\r' }, { SDLK_KP_0, '0' }, { SDLK_KP_PERIOD, '.' }, { SDLK_KP_DIVIDE, '/' },
		{ SDLK_KP_MULTIPLY, '*' }, { SDLK_KP_MINUS, '-' }, { SDLK_KP_PLUS, '+' }, { SDLK_KP_EQUALS, '=' },
		{ SDLK_KP_COMMA, ',' },
	};
	for ( const auto& key : keys ) {
		if ( keysym.sym == key.mKey ) return key.mCode;
	}

	// Each of these runs of keys is a run of scancodes, so of key codes too.
	SDL_Keycode key = keysym.sym;
	if ( key >= SDLK_KP_1 && key <= SDLK_KP_9 ) return ( uint32_t )( '1' + ( key - SDLK_KP_1 ));
	if ( key >= SDLK_F1 && key <= SDLK_F12 ) return VEXOSurfaceEvent::KEY_F1 + ( uint32_t )( key - SDLK_F1 );
	if ( key >= SDLK_F13 && key <= SDLK_F16 ) return VEXOSurfaceEvent::KEY_F1 + 12 + ( uint32_t )( key - SDLK_F13 );

	if ( key > 0 && key < 256 ) return ( uint32_t )key;
	if ( key >= 256 && !( key & SDLK_SCANCODE_MASK )) return ( uint32_t )USCharacter ( keysym.scancode );
	return VEXOSurfaceEvent::KEY_OTHER;
}

} // namespace

//================================================================//
// VEXOPlatformSurface
//================================================================//

//----------------------------------------------------------------//
VEXOPlatformSurface* VEXOPlatformSurface::CreateSDL () {
	return new VEXOPlatformSurfaceSDL ();
}

//================================================================//
// VEXOPlatformSurfaceSDL
//================================================================//

//----------------------------------------------------------------//
void VEXOPlatformSurfaceSDL::Close () {

	if ( this->mContext ) {
		this->MakeCurrent ();
		if ( this->mFrameFence ) {
			glDeleteSync (( GLsync )this->mFrameFence );
		}
		this->DeleteFrameBuffer ();
		SDL_GL_MakeCurrent (( SDL_Window* )this->mWindow, nullptr );
		SDL_GL_DeleteContext ( this->mContext );
	}
	if ( this->mWindow ) {
		SDL_DestroyWindow (( SDL_Window* )this->mWindow );
		// Destroying a window that is gone fails; the error comes back here,
		// not once SDL has given the errors back to Xlib.
		if ( sXDisplay && sXWindowDestroyed ) {
			XSync ( sXDisplay, False );
		}
		sXDisplay = nullptr;
		sXWindow = 0;
	}
	if ( this->mInitialized ) {
		SDL_QuitSubSystem ( SDL_INIT_VIDEO );
	}
	this->mContext = nullptr;
	this->mFrameFence = nullptr;
	this->mWindow = nullptr;
	this->mInitialized = false;
	this->mPacedByDisplay = false;
	this->mDestroyReported = false;
}

//----------------------------------------------------------------//
// The colour goes to a texture, so a window can be shown it at any size.
bool VEXOPlatformSurfaceSDL::CreateFrameBuffer () {

	this->DeleteFrameBuffer ();
	if ( !this->mContext ) {
		this->mError = "no OpenGL ES context to make the frame buffer in";
		return false;
	}
	this->MakeCurrent ();

	glGenTextures ( 1, &this->mColorTexture );
	glBindTexture ( GL_TEXTURE_2D, this->mColorTexture );
	glTexImage2D ( GL_TEXTURE_2D, 0, GL_RGBA, this->mWidth, this->mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr );
	glTexParameteri ( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST );
	glTexParameteri ( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST );
	glBindTexture ( GL_TEXTURE_2D, 0 );

	glGenRenderbuffers ( 1, &this->mDepthBuffer );
	glBindRenderbuffer ( GL_RENDERBUFFER, this->mDepthBuffer );
	glRenderbufferStorage ( GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, this->mWidth, this->mHeight );
	glBindRenderbuffer ( GL_RENDERBUFFER, 0 );

	glGenFramebuffers ( 1, &this->mFrameBuffer );
	glBindFramebuffer ( GL_FRAMEBUFFER, this->mFrameBuffer );
	glFramebufferTexture2D ( GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, this->mColorTexture, 0 );
	glFramebufferRenderbuffer ( GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, this->mDepthBuffer );

	GLenum status = glCheckFramebufferStatus ( GL_FRAMEBUFFER );
	if ( status != GL_FRAMEBUFFER_COMPLETE ) {
		char message [ 128 ];
		snprintf ( message, sizeof ( message ), "failed to make complete framebuffer object %x (%dx%d pixels)", status, this->mWidth, this->mHeight );
		this->mError = message;
		this->DeleteFrameBuffer ();
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
void VEXOPlatformSurfaceSDL::DeleteFrameBuffer () {

	if ( this->mContext && ( this->mFrameBuffer || this->mColorTexture || this->mDepthBuffer )) {
		this->MakeCurrent ();
		glBindFramebuffer ( GL_FRAMEBUFFER, 0 );
		glDeleteFramebuffers ( 1, &this->mFrameBuffer );
		glDeleteTextures ( 1, &this->mColorTexture );
		glDeleteRenderbuffers ( 1, &this->mDepthBuffer );
	}
	this->mFrameBuffer = 0;
	this->mColorTexture = 0;
	this->mDepthBuffer = 0;
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceSDL::Fail ( const std::string& what ) {

	const char* reason = SDL_GetError ();
	this->mError = what + (( reason && *reason ) ? std::string ( ": " ) + reason : std::string ());
	this->Close ();
	return false;
}

//----------------------------------------------------------------//
void VEXOPlatformSurfaceSDL::MakeCurrent () {

	if ( this->mContext && SDL_GL_GetCurrentContext () != this->mContext ) {
		SDL_GL_MakeCurrent (( SDL_Window* )this->mWindow, this->mContext );
	}
}

//----------------------------------------------------------------//
unsigned long VEXOPlatformSurfaceSDL::GetNativeWindow () const {

	SDL_SysWMinfo info;
	SDL_VERSION ( &info.version );
	if ( this->mHeadless || !this->mWindow || !SDL_GetWindowWMInfo (( SDL_Window* )this->mWindow, &info ) || info.subsystem != SDL_SYSWM_X11 ) return 0;
	return ( unsigned long )info.info.x11.window;
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceSDL::Open ( const Config& config ) {

	this->Close ();
	this->mError.clear ();

	// Headless runs need no display; a driver the user chose is kept.
	if ( config.mHeadless ) {
		setenv ( "SDL_VIDEODRIVER", "offscreen", 0 );
	}
	if ( SDL_InitSubSystem ( SDL_INIT_VIDEO ) != 0 ) {
		return this->Fail ( "cannot start the video system" );
	}
	this->mInitialized = true;

	SDL_GL_SetAttribute ( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES );
	SDL_GL_SetAttribute ( SDL_GL_CONTEXT_MAJOR_VERSION, 2 );
	SDL_GL_SetAttribute ( SDL_GL_CONTEXT_MINOR_VERSION, 0 );

	Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | ( config.mHeadless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN );
	this->mWindow = SDL_CreateWindow ( config.mTitle.c_str (), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, config.mWidth, config.mHeight, flags );
	if ( !this->mWindow ) {
		return this->Fail ( "cannot open a window with an OpenGL ES context" );
	}

	if ( !config.mHeadless ) {
		WatchXWindow (( SDL_Window* )this->mWindow );
	}

	this->mContext = SDL_GL_CreateContext (( SDL_Window* )this->mWindow );
	if ( !this->mContext || SDL_GL_MakeCurrent (( SDL_Window* )this->mWindow, this->mContext ) != 0 ) {
		return this->Fail ( "cannot create an OpenGL ES context" );
	}

	this->mWidth = ( int )( config.mWidth * config.mScale );
	this->mHeight = ( int )( config.mHeight * config.mScale );
	this->mHeadless = config.mHeadless;
	// A window waits for the display when the driver lets it; the offscreen
	// driver never shows anything, so nothing paces it.
	this->mPacedByDisplay = !config.mHeadless && SDL_GL_SetSwapInterval ( 1 ) == 0;
	// Blits and fences came with OpenGL ES 3; a 2.0 context renders and reads
	// back all the same, but a window shows nothing and frames queue unchecked.
	int major = 0;
	const char* version = ( const char* )glGetString ( GL_VERSION );
	this->mIsES3 = version && ( sscanf ( version, "OpenGL ES %d", &major ) == 1 ) && ( major >= 3 );
	return true;
}

//----------------------------------------------------------------//
// Touches and the left mouse button in points, as the window counts them.
bool VEXOPlatformSurfaceSDL::PollEvent ( VEXOSurfaceEvent& event ) {

	int windowWidth = 0;
	int windowHeight = 0;
	if ( this->mWindow ) {
		SDL_GetWindowSize (( SDL_Window* )this->mWindow, &windowWidth, &windowHeight );
	}

	SDL_Event sdlEvent;
	while ( SDL_PollEvent ( &sdlEvent )) {

		event = VEXOSurfaceEvent ();
		switch ( sdlEvent.type ) {

			case SDL_QUIT:
				event.mType = VEXOSurfaceEvent::QUIT;
				return true;

			case SDL_SYSWMEVENT: {
				const XEvent& xEvent = sdlEvent.syswm.msg->msg.x11.event;
				if ( sdlEvent.syswm.msg->subsystem == SDL_SYSWM_X11 && xEvent.type == DestroyNotify && xEvent.xdestroywindow.window == sXWindow ) {
					sXWindowDestroyed = true;
				}
				break;
			}

			case SDL_WINDOWEVENT: {
				static const struct { Uint8 mSDL; uint32_t mType; } windowEvents [] = {
					{ SDL_WINDOWEVENT_FOCUS_GAINED,	VEXOSurfaceEvent::FOCUS_GAINED },
					{ SDL_WINDOWEVENT_FOCUS_LOST,	VEXOSurfaceEvent::FOCUS_LOST },
					{ SDL_WINDOWEVENT_MINIMIZED,	VEXOSurfaceEvent::MINIMIZED },
					{ SDL_WINDOWEVENT_RESTORED,		VEXOSurfaceEvent::RESTORED },
					{ SDL_WINDOWEVENT_CLOSE,		VEXOSurfaceEvent::QUIT },
				};
				for ( const auto& windowEvent : windowEvents ) {
					if ( sdlEvent.window.event == windowEvent.mSDL ) {
						event.mType = windowEvent.mType;
						return true;
					}
				}
				break;
			}

			case SDL_MOUSEBUTTONDOWN:
			case SDL_MOUSEBUTTONUP:
				if (( sdlEvent.button.button != SDL_BUTTON_LEFT ) || ( sdlEvent.button.which == SDL_TOUCH_MOUSEID )) break;
				event.mType = VEXOSurfaceEvent::TOUCH;
				event.mDown = sdlEvent.type == SDL_MOUSEBUTTONDOWN;
				event.mX = ( float )sdlEvent.button.x;
				event.mY = ( float )sdlEvent.button.y;
				return true;

			case SDL_MOUSEMOTION:
				if ( !( sdlEvent.motion.state & SDL_BUTTON_LMASK ) || ( sdlEvent.motion.which == SDL_TOUCH_MOUSEID )) break;
				event.mType = VEXOSurfaceEvent::TOUCH;
				event.mDown = true;
				event.mX = ( float )sdlEvent.motion.x;
				event.mY = ( float )sdlEvent.motion.y;
				return true;

			// Finger ids start after the mouse's touch 0; positions come
			// normalised to the window.
			case SDL_FINGERDOWN:
			case SDL_FINGERMOTION:
			case SDL_FINGERUP:
				event.mType = VEXOSurfaceEvent::TOUCH;
				event.mTouchID = ( uint32_t )sdlEvent.tfinger.fingerId + 1;
				event.mDown = sdlEvent.type != SDL_FINGERUP;
				event.mX = sdlEvent.tfinger.x * ( float )windowWidth;
				event.mY = sdlEvent.tfinger.y * ( float )windowHeight;
				return true;

			case SDL_KEYDOWN:
			case SDL_KEYUP: {
				if ( sdlEvent.key.repeat ) break;
				event.mType = VEXOSurfaceEvent::KEY;
				event.mKey = ToKeyCode ( sdlEvent.key.keysym );
				event.mDown = sdlEvent.type == SDL_KEYDOWN;
				return true;
			}

			case SDL_TEXTINPUT:
				event.mType = VEXOSurfaceEvent::TEXT;
				event.mText = sdlEvent.text.text;
				return true;

			default:
				break;
		}
	}
	// Once, as the window would report closing.
	if ( sXWindowDestroyed && this->mWindow && !this->mDestroyReported ) {
		this->mDestroyReported = true;
		event = VEXOSurfaceEvent ();
		event.mType = VEXOSurfaceEvent::QUIT;
		return true;
	}
	return false;
}

//----------------------------------------------------------------//
// The frame buffer is stretched over the window's drawable, which a high
// density display may size apart from the scale the engine renders at.
void VEXOPlatformSurfaceSDL::Present () {

	if ( !this->mHeadless && this->mWindow && !sXWindowDestroyed ) {
		if ( this->mIsES3 ) {
			int drawableWidth = 0;
			int drawableHeight = 0;
			SDL_GL_GetDrawableSize (( SDL_Window* )this->mWindow, &drawableWidth, &drawableHeight );
			bool sameSize = ( drawableWidth == this->mWidth ) && ( drawableHeight == this->mHeight );
			glBindFramebuffer ( GL_READ_FRAMEBUFFER, this->mFrameBuffer );
			glBindFramebuffer ( GL_DRAW_FRAMEBUFFER, 0 );
			glBlitFramebuffer ( 0, 0, this->mWidth, this->mHeight, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR );
			glBindFramebuffer ( GL_FRAMEBUFFER, this->mFrameBuffer );
		}
		SDL_GL_SwapWindow (( SDL_Window* )this->mWindow );
	}
	this->WaitForLastFrame ();
}

//----------------------------------------------------------------//
bool VEXOPlatformSurfaceSDL::ReadPixels ( std::vector < uint8_t >& pixels ) {

	if ( !this->mFrameBuffer ) return false;

	size_t rowSize = ( size_t )this->mWidth * 4;
	pixels.resize ( rowSize * ( size_t )this->mHeight );
	glBindFramebuffer ( GL_FRAMEBUFFER, this->mFrameBuffer );
	glPixelStorei ( GL_PACK_ALIGNMENT, 1 );
	glReadPixels ( 0, 0, this->mWidth, this->mHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data ());

	// GL's first row is the bottom one.
	std::vector < uint8_t > row ( rowSize );
	for ( int top = 0, bottom = this->mHeight - 1; top < bottom; ++top, --bottom ) {
		uint8_t* topRow = &pixels [( size_t )top * rowSize ];
		uint8_t* bottomRow = &pixels [( size_t )bottom * rowSize ];
		memcpy ( row.data (), topRow, rowSize );
		memcpy ( topRow, bottomRow, rowSize );
		memcpy ( bottomRow, row.data (), rowSize );
	}
	return glGetError () == GL_NO_ERROR;
}

//----------------------------------------------------------------//
void VEXOPlatformSurfaceSDL::ReleaseCurrent () {

	if ( this->mContext && SDL_GL_GetCurrentContext () == this->mContext ) {
		SDL_GL_MakeCurrent (( SDL_Window* )this->mWindow, nullptr );
	}
}

//----------------------------------------------------------------//
// SDL keeps the current context and window per thread, and frees them for
// threads it did not start only when asked.
void VEXOPlatformSurfaceSDL::ReleaseThread () {

	this->ReleaseCurrent ();
	SDL_TLSCleanup ();
}

//----------------------------------------------------------------//
// The frame just presented goes to the driver now, and the engine waits
// for the one before it: so it builds a frame while the driver draws the
// last, and never runs further ahead. Nothing else paces a surface without
// a display, and a software driver would queue many frames, each with
// its own vertices and bins: some hundreds of megabytes more with 10,000
// sprites, all touched afresh, and slower frames for it.
void VEXOPlatformSurfaceSDL::WaitForLastFrame () {

	if ( !this->mIsES3 ) return;

	GLsync fence = glFenceSync ( GL_SYNC_GPU_COMMANDS_COMPLETE, 0 );
	glFlush ();
	if ( this->mFrameFence ) {
		glClientWaitSync (( GLsync )this->mFrameFence, 0, FRAME_WAIT_NS );
		glDeleteSync (( GLsync )this->mFrameFence );
	}
	this->mFrameFence = fence;
}

//----------------------------------------------------------------//
VEXOPlatformSurfaceSDL::~VEXOPlatformSurfaceSDL () {
	this->Close ();
}
