// OpenGLView: the drawing surface's life and the window's events.
#include "host/OpenGLView.h"

#include <GLES2/gl2.h>

//----------------------------------------------------------------//
void OpenGLView::beginDrawing () {

	this->openContext ();
	glBindFramebuffer ( GL_FRAMEBUFFER, this->mFramebuffer );
}

//----------------------------------------------------------------//
void OpenGLView::closeContext () {

	if ( this->mContext ) {
		this->mContext->ReleaseCurrent ();
	}
}

//----------------------------------------------------------------//
bool OpenGLView::createBuffers () {

	this->mWidth = 0;
	this->mHeight = 0;
	if ( !this->mContext || !this->mContext->CreateFrameBuffer ()) {
		this->mError = this->mContext ? this->mContext->GetError () : "no OpenGL ES context";
		return false;
	}
	this->mFramebuffer = this->mContext->GetFrameBuffer ();
	this->mWidth = this->mContext->GetBufferWidth ();
	this->mHeight = this->mContext->GetBufferHeight ();
	return true;
}

//----------------------------------------------------------------//
// The surface's frame buffer has the screen's scale.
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
	return true;
}

//----------------------------------------------------------------//
void OpenGLView::deleteBuffers () {

	if ( this->mContext ) {
		this->mContext->DeleteFrameBuffer ();
	}
	this->mFramebuffer = 0;
}

//----------------------------------------------------------------//
void OpenGLView::drawView () {
}

//----------------------------------------------------------------//
void OpenGLView::endDrawing () {

	if ( this->mContext ) {
		this->mContext->Present ();
	}
	this->closeContext ();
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

	if ( this->mContext ) {
		this->mContext->MakeCurrent ();
	}
}

//----------------------------------------------------------------//
// Input events go to the view; the rest to the application. The pump
// stops early once the application has terminated: whatever else comes
// from the window would reach an engine that is gone.
void OpenGLView::PumpEvents () {

	VEXOSurfaceEvent event;
	while ( this->mContext && this->mApplication.GetState () != VEXOApplication::TERMINATED && this->mContext->PollEvent ( event )) {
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
	this->closeContext ();
	if ( this->mContext ) {
		this->mContext->Close ();
	}
}
