// OpenGLView: the drawing surface's life and the window's events.
#include "host/OpenGLView.h"

#include <GLES2/gl2.h>

//----------------------------------------------------------------//
void OpenGLView::beginDrawing () {

	this->openContext ();
	if ( this->mGLThread ) {
		uint32_t frameBuffer = this->mFramebuffer;
		this->mGLThread->Post ([ frameBuffer ]() { glBindFramebuffer ( GL_FRAMEBUFFER, frameBuffer ); });
	}
}

//----------------------------------------------------------------//
void OpenGLView::closeContext () {

	this->PostToSurface ( &VEXOPlatformSurface::ReleaseCurrent );
}

//----------------------------------------------------------------//
bool OpenGLView::createBuffers () {

	this->mWidth = 0;
	this->mHeight = 0;
	bool made = false;
	if ( this->mGLThread ) {
		VEXOPlatformSurface* surface = this->mContext.get ();
		this->mGLThread->Run ([ surface, &made ]() { made = surface->CreateFrameBuffer (); });
	}
	if ( !made ) {
		this->mError = this->mContext ? this->mContext->GetError () : "no OpenGL ES context";
		return false;
	}
	this->mFramebuffer = this->mContext->GetFrameBuffer ();
	this->mWidth = this->mContext->GetBufferWidth ();
	this->mHeight = this->mContext->GetBufferHeight ();
	return true;
}

//----------------------------------------------------------------//
// The surface's frame buffer has the screen's scale. The surface opens with
// its context current here; from then on it is current on the GL thread.
bool OpenGLView::createContext () {

	const VEXODeviceProfile& profile = this->mApplication.GetDeviceProfile ();
	VEXOPlatformSurface::Config config;
	config.mWidth = ( int )this->mFrame.mWidth;
	config.mHeight = ( int )this->mFrame.mHeight;
	config.mScale = profile.mScale;
	config.mHeadless = this->mApplication.GetConfig ().mHeadless;
	if ( !profile.mDisplayName.empty ()) {
		config.mTitle = profile.mDisplayName;
	}

	this->mContext = this->mApplication.CreateSurface ();
	if ( !this->mContext || !this->mContext->Open ( config )) {
		this->mError = this->mContext ? this->mContext->GetError () : "no drawing surface";
		this->mContext.reset ();
		return false;
	}
	this->mContext->ReleaseCurrent ();
	this->mGLThread.reset ( new TQGLThread ());
	return true;
}

//----------------------------------------------------------------//
void OpenGLView::deleteBuffers () {

	this->PostToSurface ( &VEXOPlatformSurface::DeleteFrameBuffer );
	this->mFramebuffer = 0;
}

//----------------------------------------------------------------//
void OpenGLView::drawView () {
}

//----------------------------------------------------------------//
// The engine goes on with the next frame while GL makes this one, once GL
// has made the one before.
void OpenGLView::endDrawing () {

	this->PostToSurface ( &VEXOPlatformSurface::Present );
	this->closeContext ();
	TQGLThread::WaitFor ( this->mLastFrame );
	this->mLastFrame = TQGLThread::GetMark ();
}

//----------------------------------------------------------------//
void OpenGLView::HandleInput ( const VEXOSurfaceEvent& event ) {
	( void )event;
}

//----------------------------------------------------------------//
bool OpenGLView::init () {

	if ( !this->createContext ()) return false;
	this->openContext ();
	if ( !this->createBuffers ()) return false;

	this->mEventPump = this->mApplication.GetRunLoop ().AddObserver ([ this ]() { this->PumpEvents (); });
	return true;
}

//----------------------------------------------------------------//
void OpenGLView::openContext () {

	this->PostToSurface ( &VEXOPlatformSurface::MakeCurrent );
}

//----------------------------------------------------------------//
// What the surface does with GL goes to the GL thread, in line with the
// engine's calls.
void OpenGLView::PostToSurface ( void ( VEXOPlatformSurface::*call )()) {

	if ( this->mGLThread ) {
		VEXOPlatformSurface* surface = this->mContext.get ();
		this->mGLThread->Post ([ surface, call ]() { ( surface->*call )(); });
	}
}

//----------------------------------------------------------------//
bool OpenGLView::readPixels ( std::vector < uint8_t >& pixels ) {

	bool read = false;
	if ( this->mGLThread ) {
		VEXOPlatformSurface* surface = this->mContext.get ();
		this->mGLThread->Run ([ surface, &pixels, &read ]() {
			surface->MakeCurrent ();
			read = surface->ReadPixels ( pixels );
			surface->ReleaseCurrent ();
		});
	}
	return read;
}

//----------------------------------------------------------------//
// Input events go to the view; the rest to the application. The pump
// stops early once the application has terminated: whatever else comes
// from the window would reach an engine that is gone.
void OpenGLView::PumpEvents () {

	VEXOSurfaceEvent event;
	while ( this->mContext && this->mApplication.GetState () != VEXOApplication::TERMINATED && this->mContext->PollEvent ( event )) {
		// Typed text and the editing keys go to the keyboard while it is up;
		// the keys still reach the view too.
		if ( event.mType == VEXOSurfaceEvent::TEXT || event.mType == VEXOSurfaceEvent::KEY ) {
			this->mApplication.GetTextInput ().HandleEvent ( event );
		}
		switch ( event.mType ) {
			case VEXOSurfaceEvent::TOUCH:
			case VEXOSurfaceEvent::TOUCH_CANCEL:
			case VEXOSurfaceEvent::KEY:
				this->HandleInput ( event );
				break;
			default:
				this->mApplication.HandleEvent ( event );
				break;
		}
	}
}

//----------------------------------------------------------------//
OpenGLView::OpenGLView ( VEXOApplication& application, const VEXOUIPresenter::Rect& frame ) :
	mApplication ( application ),
	mFrame ( frame ) {
}

//----------------------------------------------------------------//
OpenGLView::~OpenGLView () {

	this->mApplication.GetRunLoop ().Cancel ( this->mEventPump );
	this->openContext ();
	this->deleteBuffers ();
	this->PostToSurface ( &VEXOPlatformSurface::ReleaseThread );
	this->mGLThread.reset ();
	if ( this->mContext ) {
		this->mContext->Close ();
	}
}
