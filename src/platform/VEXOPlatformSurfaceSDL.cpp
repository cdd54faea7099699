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

//----------------------------------------------------------------//
// Character keys as their codes, the modifiers after them; -1 for the rest.
int ToKeyCode ( SDL_Keycode key ) {

	switch ( key ) {
		case SDLK_LSHIFT:
		case SDLK_RSHIFT:	return VEXOSurfaceEvent::KEY_SHIFT;
		case SDLK_LCTRL:
		case SDLK_RCTRL:	return VEXOSurfaceEvent::KEY_CONTROL;
		case SDLK_LALT:
		case SDLK_RALT:		return VEXOSurfaceEvent::KEY_ALT;
		default:			return ( key >= 0 && key < 256 ) ? ( int )key : -1;
	}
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
	}
	if ( this->mInitialized ) {
		SDL_QuitSubSystem ( SDL_INIT_VIDEO );
	}
	this->mContext = nullptr;
	this->mFrameFence = nullptr;
	this->mWindow = nullptr;
	this->mInitialized = false;
	this->mPacedByDisplay = false;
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
				int key = ToKeyCode ( sdlEvent.key.keysym.sym );
				if (( key < 0 ) || sdlEvent.key.repeat ) break;
				event.mType = VEXOSurfaceEvent::KEY;
				event.mKey = ( uint32_t )key;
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
	return false;
}

//----------------------------------------------------------------//
// The frame buffer is stretched over the window's drawable, which a high
// density display may size apart from the scale the engine renders at.
void VEXOPlatformSurfaceSDL::Present () {

	if ( !this->mHeadless && this->mWindow ) {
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
