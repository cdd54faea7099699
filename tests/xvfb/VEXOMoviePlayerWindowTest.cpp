// The GStreamer movie player in a real window (run under Xvfb): while the
// movie plays, the test pattern's colour bars are on the screen over the
// game's window, whether it was played once prepared, before, or by the
// player's own start once prepared (as the movie bridge asks), and from an
// Ogg file or a transport stream; once the player is gone, only the game's
// window is.
#include "platform/VEXOMoviePlayerGst.h"
#include "support/TestMovies.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <memory>

// After every other header: Xlib's macros (None, Bool, Status) clash with theirs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

const int WIDTH = 320;
const int HEIGHT = 240;

// Which of the bars' colours the screen shows over the window (75% bars:
// yellow, cyan and magenta), as the letters y, c and m.
std::string BarsOnScreen ( Display* display, Window window ) {

	int x = 0;
	int y = 0;
	Window child;
	XTranslateCoordinates ( display, window, DefaultRootWindow ( display ), 0, 0, &x, &y, &child );
	XImage* image = XGetImage ( display, DefaultRootWindow ( display ), x, y, WIDTH, HEIGHT, AllPlanes, ZPixmap );
	if ( !image ) return "(no image)";

	bool yellow = false;
	bool cyan = false;
	bool magenta = false;
	for ( int row = 0; row < HEIGHT; row += 4 ) {
		for ( int column = 0; column < WIDTH; column += 4 ) {
			unsigned long pixel = XGetPixel ( image, column, row );
			int red = ( int )(( pixel >> 16 ) & 0xff );
			int green = ( int )(( pixel >> 8 ) & 0xff );
			int blue = ( int )( pixel & 0xff );
			auto high = []( int value ) { return value > 150; };
			auto low = []( int value ) { return value < 60; };
			yellow = yellow || ( high ( red ) && high ( green ) && low ( blue ));
			cyan = cyan || ( low ( red ) && high ( green ) && high ( blue ));
			magenta = magenta || ( high ( red ) && low ( green ) && high ( blue ));
		}
	}
	XDestroyImage ( image );
	return std::string ( yellow ? "y" : "" ) + ( cyan ? "c" : "" ) + ( magenta ? "m" : "" );
}

} // namespace

//----------------------------------------------------------------//
TEST ( VEXOMoviePlayerWindowTest, ThePictureIsOverTheGameWhilePlayingAndGoneAfter ) {

	const ScratchDir* movies = TestMovies::Folder ();
	ASSERT_NE ( movies, nullptr ) << "gst-launch-1.0 could not make the test movies";

	Display* display = XOpenDisplay ( nullptr );
	ASSERT_NE ( display, nullptr ) << "no X display: run under xvfb-run";
	Window game = XCreateSimpleWindow ( display, DefaultRootWindow ( display ), 10, 10, WIDTH, HEIGHT, 0, 0, 0x202020 );
	XMapRaised ( display, game );
	XSync ( display, False );

	enum Start {
		PLAY,				// play at once, prepared or not
		PLAY_PREPARED,		// play once prepared
		START_PREPARED,		// prepared, then the player starts itself
	};
	const struct { const char* mName; Start mStart; } cases [] = {
		{ "movie.ogv",	PLAY },
		{ "movie.ogv",	PLAY_PREPARED },
		{ "movie.ogv",	START_PREPARED },
		{ "movie.ts",	PLAY },
	};
	for ( const auto& test : cases ) {
		SCOPED_TRACE ( std::string ( test.mName ) + " started " + std::to_string ( test.mStart ));

		VEXORunLoop runLoop;
		VEXOUIPresenter presenter ( runLoop );
		VEXOMoviePlayerGst::Config config;
		config.mGameWindow = [ game ]() { return ( unsigned long )game; };
		config.mNullAudio = true;
		config.mPrepareTimeout = TestWait::SECONDS;
		bool prepared = false;
		bool finished = false;
		std::string failure;
		std::unique_ptr < VEXOMoviePlayerGst > player ( new VEXOMoviePlayerGst ( runLoop, *movies / test.mName, config ));
		player->GetSettings ().mShouldAutoplay = false;
		player->SetObserver ( VEXOMoviePlayer::PREPARED_TO_PLAY_DID_CHANGE, [ &prepared ]() { prepared = true; });
		player->SetObserver ( VEXOMoviePlayer::PLAYBACK_DID_FINISH, [ &finished ]() { finished = true; });
		player->SetFailureObserver ([ &failure ]( const std::string& reason ) { failure = reason; });
		player->SetPictureFailureObserver ([ &failure ]( const std::string& reason ) { failure = reason; });

		EXPECT_EQ ( BarsOnScreen ( display, game ), "" );
		if ( test.mStart != PLAY ) {
			player->PrepareToPlay ();
		}
		presenter.AddSubview ( player->GetView ());
		if ( test.mStart == PLAY ) {
			player->Play ();
		}
		if ( test.mStart == START_PREPARED ) {
			player->GetSettings ().mShouldAutoplay = true;
		}

		std::string seen;
		for ( double end = TestMovies::Now () + TestWait::SECONDS; !finished && failure.empty () && TestMovies::Now () < end; ) {
			runLoop.RunPass ( 0.05 );
			if ( prepared && test.mStart == PLAY_PREPARED && !player->IsPlaying ()) {
				player->Play ();
			}
			if ( player->IsPlaying ()) {
				XSync ( display, False );
				seen = BarsOnScreen ( display, game );
				if ( seen == "ycm" ) break;
			}
		}
		EXPECT_EQ ( failure, "" );
		EXPECT_EQ ( seen, "ycm" );
		EXPECT_NE ( player->GetPictureWindow (), 0u );

		player.reset ();
		XSync ( display, False );
		EXPECT_EQ ( BarsOnScreen ( display, game ), "" );
	}

	XDestroyWindow ( display, game );
	XCloseDisplay ( display );
}
