// The GStreamer movie player in a real window (run under Xvfb): while the
// movie plays, the test pattern's colour bars are on the screen over the
// game's window, whether it was played once prepared, before, or by the
// player's own start once prepared (as the movie bridge asks), and from an
// Ogg file or a transport stream; once the player is gone, only the game's
// window is. A picture that cannot be drawn is told once and shows no
// window. No call waits for the X server, even one that serves no one.
#include "platform/VEXOMoviePlayerGst.h"
#include "support/TestMovies.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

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

// How many of the window's children are on the screen.
int ShownChildren ( Display* display, Window window ) {

	Window root;
	Window parent;
	Window* children = nullptr;
	unsigned int count = 0;
	if ( !XQueryTree ( display, window, &root, &parent, &children, &count )) return 0;
	int shown = 0;
	for ( unsigned int i = 0; i < count; ++i ) {
		XWindowAttributes attributes;
		if ( XGetWindowAttributes ( display, children [ i ], &attributes ) && attributes.map_state == IsViewable ) ++shown;
	}
	if ( children ) XFree ( children );
	return shown;
}

//================================================================//
// ServerGrab
//================================================================//
// Holds the X server for itself alone, over a connection of its own on a
// thread of its own, from its making until Release, or until the deadline
// if a call that waits for the server never returns to release it.
class ServerGrab {
public:

	ServerGrab () : mThread ([ this ]() { this->Hold (); }) {
		std::unique_lock < std::mutex > lock ( this->mMutex );
		this->mChanged.wait ( lock, [ this ]() { return this->mGrabbed; });
	}

	~ServerGrab () { this->Release (); }

	// Whether the server was still held when asked: nothing waited for it.
	bool Release () {
		if ( this->mThread.joinable ()) {
			{
				std::lock_guard < std::mutex > lock ( this->mMutex );
				this->mReleased = true;
				this->mChanged.notify_all ();
			}
			this->mThread.join ();
		}
		return !this->mTimedOut;
	}

private:

	void Hold () {
		Display* display = XOpenDisplay ( nullptr );
		if ( display ) {
			XGrabServer ( display );
			XSync ( display, False );
		}
		std::unique_lock < std::mutex > lock ( this->mMutex );
		this->mGrabbed = true;
		this->mChanged.notify_all ();
		this->mTimedOut = !this->mChanged.wait_for ( lock, std::chrono::duration < double >( TestWait::SECONDS ), [ this ]() { return this->mReleased; });
		lock.unlock ();
		if ( display ) {
			XUngrabServer ( display );
			XCloseDisplay ( display );
		}
	}

	std::mutex					mMutex;
	std::condition_variable		mChanged;
	bool						mGrabbed = false;
	bool						mReleased = false;
	bool						mTimedOut = false;
	std::thread					mThread;		// last: starts once the rest is made
};

} // namespace

//================================================================//
// VEXOMoviePlayerWindowTest
//================================================================//
class VEXOMoviePlayerWindowTest : public ::testing::Test {
protected:

	void SetUp () override {
		this->mMovies = TestMovies::Folder ();
		ASSERT_NE ( this->mMovies, nullptr ) << "gst-launch-1.0 could not make the test movies";
		this->mDisplay = XOpenDisplay ( nullptr );
		ASSERT_NE ( this->mDisplay, nullptr ) << "no X display: run under xvfb-run";
		this->mGame = XCreateSimpleWindow ( this->mDisplay, DefaultRootWindow ( this->mDisplay ), 10, 10, WIDTH, HEIGHT, 0, 0, 0x202020 );
		XMapRaised ( this->mDisplay, this->mGame );
		XSync ( this->mDisplay, False );
	}

	void TearDown () override {
		if ( !this->mDisplay ) return;
		XDestroyWindow ( this->mDisplay, this->mGame );
		XCloseDisplay ( this->mDisplay );
	}

	// The bars on the screen over the game's window now.
	std::string Bars () {
		XSync ( this->mDisplay, False );
		return BarsOnScreen ( this->mDisplay, this->mGame );
	}

	// A player of the test movie, in the game's window, that does not start
	// itself; a failure of either kind is kept in mFailure.
	std::unique_ptr < VEXOMoviePlayerGst > MakePlayer ( const char* name ) {
		VEXOMoviePlayerGst::Config config;
		Window game = this->mGame;
		config.mGameWindow = [ game ]() { return ( unsigned long )game; };
		config.mNullAudio = true;
		config.mPrepareTimeout = TestWait::SECONDS;
		std::unique_ptr < VEXOMoviePlayerGst > player ( new VEXOMoviePlayerGst ( this->mRunLoop, *this->mMovies / name, config ));
		player->GetSettings ().mShouldAutoplay = false;
		player->SetObserver ( VEXOMoviePlayer::PREPARED_TO_PLAY_DID_CHANGE, [ this ]() { this->mPrepared = true; });
		player->SetObserver ( VEXOMoviePlayer::PLAYBACK_DID_FINISH, [ this ]() { this->mFinished = true; });
		player->SetFailureObserver ([ this ]( const std::string& reason ) { this->mFailure = reason; });
		player->SetPictureFailureObserver ([ this ]( const std::string& reason ) { this->mFailure = reason; });
		this->mPrepared = false;
		this->mFinished = false;
		this->mFailure.clear ();
		return player;
	}

	// Passes until the screen shows the bars given; whether it came to.
	bool RunUntilBars ( const std::string& bars ) {
		return TestWait::Until ([ this, &bars ]() { return this->Bars () == bars; }, [ this ]() { this->mRunLoop.RunPass ( 0.05 ); });
	}

	const ScratchDir*	mMovies = nullptr;
	Display*			mDisplay = nullptr;
	Window				mGame = 0;
	VEXORunLoop			mRunLoop;
	VEXOUIPresenter		mPresenter { mRunLoop };
	bool				mPrepared = false;
	bool				mFinished = false;
	std::string			mFailure;
};

//----------------------------------------------------------------//
TEST_F ( VEXOMoviePlayerWindowTest, ThePictureIsOverTheGameWhilePlayingAndGoneAfter ) {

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

		std::unique_ptr < VEXOMoviePlayerGst > player = this->MakePlayer ( test.mName );
		EXPECT_EQ ( this->Bars (), "" );
		if ( test.mStart != PLAY ) {
			player->PrepareToPlay ();
		}
		this->mPresenter.AddSubview ( player->GetView ());
		if ( test.mStart == PLAY ) {
			player->Play ();
		}
		if ( test.mStart == START_PREPARED ) {
			player->GetSettings ().mShouldAutoplay = true;
		}

		std::string seen;
		for ( double end = TestMovies::Now () + TestWait::SECONDS; !this->mFinished && this->mFailure.empty () && TestMovies::Now () < end; ) {
			this->mRunLoop.RunPass ( 0.05 );
			if ( this->mPrepared && test.mStart == PLAY_PREPARED && !player->IsPlaying ()) {
				player->Play ();
			}
			if ( player->IsPlaying ()) {
				seen = this->Bars ();
				if ( seen == "ycm" ) break;
			}
		}
		EXPECT_EQ ( this->mFailure, "" );
		EXPECT_EQ ( seen, "ycm" );
		EXPECT_NE ( player->GetPictureWindow (), 0u );

		// The window's hiding is sent, not waited for.
		player.reset ();
		EXPECT_TRUE ( this->RunUntilBars ( "" )) << "the picture stayed after its player";
	}
}

//----------------------------------------------------------------//
// A picture no frame of which can be drawn (frames its decoder drops, a
// size it refuses) is told once, with the reason, and no window of it
// comes over the game while the sound plays to its end.
TEST_F ( VEXOMoviePlayerWindowTest, AnUndecodablePictureIsToldOnceAndShowsNoWindow ) {

	const struct { const char* mName; const char* mReason; } cases [] = {
		{ "nopicture.mkv", "no frame of its picture could be decoded: Decode error #15: Unsupported JPEG data precision 12" },
		{ "hugepicture.mkv", "its decoder failed: No valid frames decoded before end of stream" },
	};
	for ( const auto& test : cases ) {
		SCOPED_TRACE ( test.mName );
		std::unique_ptr < VEXOMoviePlayerGst > player = this->MakePlayer ( test.mName );
		std::vector < std::string > told;
		player->SetPictureFailureObserver ([ &told ]( const std::string& reason ) { told.push_back ( reason ); });
		this->mPresenter.AddSubview ( player->GetView ());
		player->Play ();

		int shown = 0;
		EXPECT_TRUE ( TestWait::Until ([ this ]() { return this->mFinished || !this->mFailure.empty (); }, [ this, &shown ]() {
			this->mRunLoop.RunPass ( 0.05 );
			XSync ( this->mDisplay, False );
			shown = std::max ( shown, ShownChildren ( this->mDisplay, this->mGame ));
		}));
		EXPECT_EQ ( this->mFailure, "" );
		EXPECT_EQ ( told, std::vector < std::string >{ test.mReason });
		EXPECT_EQ ( shown, 0 ) << "a window showed the picture that could not be drawn";
	}
}

//----------------------------------------------------------------//
// While the X server serves no one but another client, a prepared movie is
// played, paused, played, stopped and let go, and another made and played:
// each call returns, as none waits for the server's answer; once the server
// serves again, the first movie's picture has gone and the second's shows.
TEST_F ( VEXOMoviePlayerWindowTest, NoCallWaitsForTheXServer ) {

	std::unique_ptr < VEXOMoviePlayerGst > player = this->MakePlayer ( "movie.ogv" );
	this->mPresenter.AddSubview ( player->GetView ());
	player->PrepareToPlay ();
	ASSERT_TRUE ( TestWait::Until ([ this ]() { return this->mPrepared || !this->mFailure.empty (); }, [ this ]() { this->mRunLoop.RunPass ( 0.05 ); }));
	ASSERT_EQ ( this->mFailure, "" );

	std::unique_ptr < VEXOMoviePlayerGst > next;
	{
		ServerGrab grab;
		player->Play ();
		this->mRunLoop.RunPass ( 0.05 );
		player->Pause ();
		player->Play ();
		this->mRunLoop.RunPass ( 0.05 );
		player->Stop ();
		player.reset ();
		next = this->MakePlayer ( "movie.ogv" );
		this->mPresenter.AddSubview ( next->GetView ());
		next->Play ();
		this->mRunLoop.RunPass ( 0.05 );
		EXPECT_TRUE ( grab.Release ()) << "a movie call waited for the X server";
	}
	EXPECT_TRUE ( this->RunUntilBars ( "ycm" )) << this->mFailure;
	next.reset ();
	EXPECT_TRUE ( this->RunUntilBars ( "" ));
}
