// TQGLTestContext: a headless OpenGL ES context for tests, made current on
// construction: EGL's surfaceless platform on Mesa, no display or GPU
// needed. Rendering goes to frame buffers the test creates.
#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

class TQGLTestContext {
public:

	//----------------------------------------------------------------//
	TQGLTestContext () {

		mDisplay = Display ();
		if ( mDisplay == EGL_NO_DISPLAY ) return;
		eglBindAPI ( EGL_OPENGL_ES_API );

		const EGLint contextAttribs [] = { EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE };
		mContext = eglCreateContext ( mDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs );
		if ( mContext == EGL_NO_CONTEXT ) return;

		mIsCurrent = eglMakeCurrent ( mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, mContext ) == EGL_TRUE;
	}

	//----------------------------------------------------------------//
	~TQGLTestContext () {
		if ( mDisplay == EGL_NO_DISPLAY ) return;
		eglMakeCurrent ( mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT );
		if ( mContext != EGL_NO_CONTEXT ) {
			eglDestroyContext ( mDisplay, mContext );
		}
	}

	TQGLTestContext ( const TQGLTestContext& ) = delete;
	TQGLTestContext& operator= ( const TQGLTestContext& ) = delete;

	//----------------------------------------------------------------//
	bool IsCurrent () const {
		return mIsCurrent;
	}

private:

	//----------------------------------------------------------------//
	// One display for the whole run: terminating it and starting again
	// leaks a little of the driver each time. Each context still starts
	// with no GL objects.
	static EGLDisplay Display () {
		static EGLDisplay display = []() {
			PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay =
				( PFNEGLGETPLATFORMDISPLAYEXTPROC )eglGetProcAddress ( "eglGetPlatformDisplayEXT" );
			if ( !getPlatformDisplay ) return EGL_NO_DISPLAY;
			EGLDisplay result = getPlatformDisplay ( EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr );
			return (( result != EGL_NO_DISPLAY ) && eglInitialize ( result, nullptr, nullptr )) ? result : EGL_NO_DISPLAY;
		}();
		return display;
	}


	EGLDisplay	mDisplay = EGL_NO_DISPLAY;
	EGLContext	mContext = EGL_NO_CONTEXT;
	bool		mIsCurrent = false;
};
