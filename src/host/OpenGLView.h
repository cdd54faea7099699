// OpenGLView: a view that owns an OpenGL ES context and one frame buffer
// (the drawing surface's window, hidden when headless), with the begin and
// end of drawing a frame. The context is current on the GL thread, which
// makes the engine's GL calls and the surface's own in the order they come;
// the view runs one frame ahead of it at most. It pumps the window's events
// once per run-loop pass: what happens to the window goes to the
// application, touches and keys to the view.
#pragma once

#include "foundation/TQGLThread.h"
#include "platform/VEXOApplication.h"

#include <memory>
#include <string>
#include <vector>

class OpenGLView {
public:

	//----------------------------------------------------------------//
					OpenGLView			( VEXOApplication& application, const VEXOUIPresenter::Rect& frame );
	virtual			~OpenGLView			();

	OpenGLView ( const OpenGLView& ) = delete;
	OpenGLView& operator= ( const OpenGLView& ) = delete;

	// The context, then the frame buffer; false, with the reason in
	// GetError, when either cannot be made.
	bool			init				();

	// Binds the view's frame buffer with its context current.
	void			beginDrawing		();
	void			closeContext		();
	bool			createBuffers		();
	bool			createContext		();
	void			deleteBuffers		();
	virtual void	drawView			();
	// Presents the frame buffer and releases the context.
	void			endDrawing			();
	uint32_t		framebuffer			() const { return this->mFramebuffer; }
	const std::string& GetError			() const { return this->mError; }
	VEXOPlatformSurface* GetSurface		() const { return this->mContext.get (); }
	int				height				() const { return this->mHeight; }
	void			openContext			();
	// The frame buffer as RGBA rows, top row first, once GL has drawn every
	// frame begun.
	bool			readPixels			( std::vector < uint8_t >& pixels );
	int				width				() const { return this->mWidth; }

protected:
	// A touch, a cancel or a key from the window.
	virtual void	HandleInput			( const VEXOSurfaceEvent& event );

	VEXOApplication&	mApplication;
	VEXOUIPresenter::Rect mFrame;			// in points

	// The colour render buffer's size in pixels, as the surface made it.
	int					mWidth = 0;
	int					mHeight = 0;
	std::unique_ptr < VEXOPlatformSurface > mContext;
	uint32_t			mFramebuffer = 0;

private:
	void				PostToSurface	( void ( VEXOPlatformSurface::*call )());
	void				PumpEvents		();

	// Made once the surface is open, gone before it closes.
	std::unique_ptr < TQGLThread > mGLThread;
	// The GL thread's mark after the last frame presented.
	uint64_t			mLastFrame = 0;
	std::string			mError;
	VEXORunLoop::ID		mEventPump = VEXORunLoop::NO_ID;
};
