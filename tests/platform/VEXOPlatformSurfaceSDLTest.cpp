// The SDL2 drawing surface, headless: its frame buffer at the asked size,
// read back top row first, its context made current and released, and
// window input turned into touches, keys and the window's own events.
#include "platform/VEXOPlatformSurface.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <gtest/gtest.h>


// One surface for the whole run, left open until the process ends: Mesa's
// software driver, unloaded after a read-back, leaves a little memory
// behind that the leak checker would take for ours.
class VEXOPlatformSurfaceSDLTest : public ::testing::Test {
protected:

	static void SetUpTestSuite () {
		sSurface = VEXOPlatformSurface::CreateSDL ();
		VEXOPlatformSurface::Config config;
		config.mWidth = 8;
		config.mHeight = 4;
		config.mHeadless = true;
		sOpened = sSurface->Open ( config ) && sSurface->CreateFrameBuffer ();
	}

	void SetUp () override {
		ASSERT_TRUE ( sOpened ) << sSurface->GetError ();
		this->mSurface = sSurface;
	}

	static inline VEXOPlatformSurface* sSurface = nullptr;
	static inline bool sOpened = false;

	VEXOPlatformSurface* mSurface = nullptr;
};

//----------------------------------------------------------------//
TEST_F ( VEXOPlatformSurfaceSDLTest, FrameBufferReadsBackTopRowFirst ) {

	EXPECT_EQ ( this->mSurface->GetBufferWidth (), 8 );
	EXPECT_EQ ( this->mSurface->GetBufferHeight (), 4 );
	EXPECT_NE ( this->mSurface->GetFrameBuffer (), 0u );

	// Green everywhere, then red in GL's bottom row only.
	glBindFramebuffer ( GL_FRAMEBUFFER, this->mSurface->GetFrameBuffer ());
	glViewport ( 0, 0, 8, 4 );
	glClearColor ( 0.0f, 1.0f, 0.0f, 1.0f );
	glClear ( GL_COLOR_BUFFER_BIT );
	glEnable ( GL_SCISSOR_TEST );
	glScissor ( 0, 0, 8, 1 );
	glClearColor ( 1.0f, 0.0f, 0.0f, 1.0f );
	glClear ( GL_COLOR_BUFFER_BIT );
	glDisable ( GL_SCISSOR_TEST );

	std::vector < uint8_t > pixels;
	ASSERT_TRUE ( this->mSurface->ReadPixels ( pixels ));
	ASSERT_EQ ( pixels.size (), 8u * 4u * 4u );
	EXPECT_EQ ( pixels [ 1 ], 255 );					// top row: green
	EXPECT_EQ ( pixels [( 3 * 8 * 4 ) + 0 ], 255 );	// bottom row: red
	EXPECT_EQ ( pixels [( 3 * 8 * 4 ) + 1 ], 0 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOPlatformSurfaceSDLTest, InputBecomesTouchesAndKeys ) {

	VEXOSurfaceEvent event;
	while ( this->mSurface->PollEvent ( event )) {}

	SDL_Event sdlEvent = {};
	sdlEvent.type = SDL_MOUSEBUTTONDOWN;
	sdlEvent.button.button = SDL_BUTTON_LEFT;
	sdlEvent.button.x = 3;
	sdlEvent.button.y = 2;
	SDL_PushEvent ( &sdlEvent );

	sdlEvent = {};
	sdlEvent.type = SDL_MOUSEBUTTONDOWN;
	sdlEvent.button.button = SDL_BUTTON_RIGHT;
	SDL_PushEvent ( &sdlEvent );

	sdlEvent = {};
	sdlEvent.type = SDL_FINGERUP;
	sdlEvent.tfinger.fingerId = 4;
	sdlEvent.tfinger.x = 0.5f;
	sdlEvent.tfinger.y = 0.25f;
	SDL_PushEvent ( &sdlEvent );

	sdlEvent = {};
	sdlEvent.type = SDL_KEYDOWN;
	sdlEvent.key.keysym.sym = SDLK_LSHIFT;
	SDL_PushEvent ( &sdlEvent );

	sdlEvent = {};
	sdlEvent.type = SDL_KEYUP;
	sdlEvent.key.keysym.sym = 'a';
	SDL_PushEvent ( &sdlEvent );

	ASSERT_TRUE ( this->mSurface->PollEvent ( event ));
	EXPECT_EQ ( event.mType, ( uint32_t )VEXOSurfaceEvent::TOUCH );
	EXPECT_EQ ( event.mTouchID, 0u );
	EXPECT_TRUE ( event.mDown );
	EXPECT_FLOAT_EQ ( event.mX, 3.0f );
	EXPECT_FLOAT_EQ ( event.mY, 2.0f );

	// The right button is skipped.
	ASSERT_TRUE ( this->mSurface->PollEvent ( event ));
	EXPECT_EQ ( event.mType, ( uint32_t )VEXOSurfaceEvent::TOUCH );
	EXPECT_EQ ( event.mTouchID, 5u );
	EXPECT_FALSE ( event.mDown );
	EXPECT_FLOAT_EQ ( event.mX, 4.0f );
	EXPECT_FLOAT_EQ ( event.mY, 1.0f );

	ASSERT_TRUE ( this->mSurface->PollEvent ( event ));
	EXPECT_EQ ( event.mType, ( uint32_t )VEXOSurfaceEvent::KEY );
	EXPECT_EQ ( event.mKey, ( uint32_t )VEXOSurfaceEvent::KEY_SHIFT );
	EXPECT_TRUE ( event.mDown );

	ASSERT_TRUE ( this->mSurface->PollEvent ( event ));
	EXPECT_EQ ( event.mKey, ( uint32_t )'a' );
	EXPECT_FALSE ( event.mDown );

	EXPECT_FALSE ( this->mSurface->PollEvent ( event ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOPlatformSurfaceSDLTest, WindowEventsBecomeTheLifeCycle ) {

	VEXOSurfaceEvent event;
	while ( this->mSurface->PollEvent ( event )) {}

	static const struct { Uint8 mWindowEvent; uint32_t mExpected; } cases [] = {
		{ SDL_WINDOWEVENT_FOCUS_GAINED,	VEXOSurfaceEvent::FOCUS_GAINED },
		{ SDL_WINDOWEVENT_MOVED,		VEXOSurfaceEvent::QUIT },		// skipped: the next one comes out
		{ SDL_WINDOWEVENT_FOCUS_LOST,	VEXOSurfaceEvent::FOCUS_LOST },
		{ SDL_WINDOWEVENT_MINIMIZED,	VEXOSurfaceEvent::MINIMIZED },
		{ SDL_WINDOWEVENT_RESTORED,		VEXOSurfaceEvent::RESTORED },
		{ SDL_WINDOWEVENT_CLOSE,		VEXOSurfaceEvent::QUIT },
	};
	for ( const auto& entry : cases ) {
		SDL_Event sdlEvent = {};
		sdlEvent.type = SDL_WINDOWEVENT;
		sdlEvent.window.event = entry.mWindowEvent;
		SDL_PushEvent ( &sdlEvent );
	}
	for ( const auto& entry : cases ) {
		if ( entry.mWindowEvent == SDL_WINDOWEVENT_MOVED ) continue;
		ASSERT_TRUE ( this->mSurface->PollEvent ( event ));
		EXPECT_EQ ( event.mType, entry.mExpected );
	}
	EXPECT_FALSE ( this->mSurface->PollEvent ( event ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOPlatformSurfaceSDLTest, ContextIsReleasedAndMadeCurrentAgain ) {

	this->mSurface->ReleaseCurrent ();
	EXPECT_EQ ( SDL_GL_GetCurrentContext (), nullptr );
	this->mSurface->ReleaseCurrent ();
	this->mSurface->MakeCurrent ();
	EXPECT_NE ( SDL_GL_GetCurrentContext (), nullptr );

	// A headless surface shows nothing, so nothing paces its frames.
	EXPECT_FALSE ( this->mSurface->IsPacedByDisplay ());
}
