// The GStreamer movie player without a window, as headless runs play
// movies: the test movies (made here with GStreamer's own tools) prepare,
// play for their real two seconds and end; a pause holds the end back; a
// movie whose picture cannot be decoded plays its sound and says so once;
// what cannot play (no file, no movie, no server, a server that never
// answers, a scheme GStreamer is not given, a web URL with no host) fails
// once with a reason; no call waits for the pipeline; and a movie leaves
// none of its elements behind once it is released.
#include "platform/VEXOMoviePlayerGst.h"
#include "support/TestMovies.h"
#include "support/TestWait.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <functional>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

double Now () {
	return TestMovies::Now ();
}

// A loopback port that takes connections and never answers; 0 when none.
struct SilentServer {
	int		mSocket = -1;
	int		mPort = 0;

	SilentServer () {
		this->mSocket = socket ( AF_INET, SOCK_STREAM, 0 );
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl ( INADDR_LOOPBACK );
		socklen_t length = sizeof ( address );
		if ( this->mSocket < 0 || bind ( this->mSocket, ( sockaddr* )&address, length ) != 0 || listen ( this->mSocket, 4 ) != 0 ) return;
		getsockname ( this->mSocket, ( sockaddr* )&address, &length );
		this->mPort = ntohs ( address.sin_port );
	}
	~SilentServer () { if ( this->mSocket >= 0 ) close ( this->mSocket ); }
};

class VEXOMoviePlayerGstTest : public ::testing::Test {
protected:

	void SetUp () override {
		sMovies = TestMovies::Folder ();
		ASSERT_NE ( sMovies, nullptr ) << "gst-launch-1.0 could not make the test movies";
	}

	// A player with every notification noted in mLog.
	void Make ( const std::string& url, double prepareTimeout = 10.0 ) {
		VEXOMoviePlayerGst::Config config;
		config.mNullAudio = true;
		config.mPrepareTimeout = prepareTimeout;
		this->mPlayer.reset ( new VEXOMoviePlayerGst ( this->mRunLoop, url, config ));
		this->mPlayer->GetSettings ().mShouldAutoplay = false;
		this->mPlayer->SetObserver ( VEXOMoviePlayer::PREPARED_TO_PLAY_DID_CHANGE, [ this ]() { this->mLog += "prepared "; });
		this->mPlayer->SetObserver ( VEXOMoviePlayer::PLAYBACK_DID_FINISH, [ this ]() { this->mLog += "finished "; });
		this->mPlayer->SetFailureObserver ([ this ]( const std::string& reason ) {
			this->mLog += "failed ";
			this->mReason = reason;
		});
		this->mPlayer->SetPictureFailureObserver ([ this ]( const std::string& reason ) {
			this->mLog += "no picture ";
			this->mReason = reason;
		});
	}

	// Passes on the real clock until the log holds the text, or the time is up.
	bool RunUntil ( const std::string& text, double seconds ) {
		double end = Now () + seconds;
		while ( this->mLog.find ( text ) == std::string::npos ) {
			if ( Now () > end ) return false;
			this->mRunLoop.RunPass ( 0.02 );
		}
		return true;
	}

	void RunFor ( double seconds ) {
		for ( double end = Now () + seconds; Now () < end; ) {
			this->mRunLoop.RunPass ( 0.02 );
		}
	}

	static const ScratchDir*	sMovies;

	VEXORunLoop								mRunLoop;
	std::unique_ptr < VEXOMoviePlayerGst >	mPlayer;
	std::string								mLog;
	std::string								mReason;
};

const ScratchDir* VEXOMoviePlayerGstTest::sMovies = nullptr;

//================================================================//
// LiveElements
//================================================================//
// Every GStreamer element added to a bin anywhere in the process while it
// lives, counted until it is finalized: the streaming threads add them,
// the release thread lets them go.
class LiveElements {
public:

	LiveElements () {
		gst_init ( nullptr, nullptr );
		this->mSignal = g_signal_lookup ( "element-added", GST_TYPE_BIN );
		this->mHook = g_signal_add_emission_hook ( this->mSignal, 0, OnAdded, this, nullptr );
	}

	~LiveElements () {
		g_signal_remove_emission_hook ( this->mSignal, this->mHook );
		std::lock_guard < std::mutex > lock ( this->mMutex );
		for ( GObject* element : this->mLive ) {
			g_object_weak_unref ( element, OnFinalized, this );
		}
	}

	// The type names of those still alive, one after another.
	std::string Names () {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		std::string names;
		for ( GObject* element : this->mLive ) {
			names += std::string ( G_OBJECT_TYPE_NAME ( element )) + " ";
		}
		return names;
	}

private:

	static gboolean OnAdded ( GSignalInvocationHint*, guint count, const GValue* values, gpointer data ) {
		LiveElements* self = static_cast < LiveElements* >( data );
		GObject* element = count > 1 ? G_OBJECT ( g_value_get_object ( &values [ 1 ])) : nullptr;
		std::lock_guard < std::mutex > lock ( self->mMutex );
		if ( element && self->mLive.insert ( element ).second ) {
			g_object_weak_ref ( element, OnFinalized, self );
		}
		return TRUE;
	}

	static void OnFinalized ( gpointer data, GObject* element ) {
		LiveElements* self = static_cast < LiveElements* >( data );
		std::lock_guard < std::mutex > lock ( self->mMutex );
		self->mLive.erase ( element );
	}

	std::mutex			mMutex;
	std::set < GObject* >	mLive;
	guint				mSignal = 0;
	gulong				mHook = 0;
};

} // namespace

//----------------------------------------------------------------//
// Prepared first, never inside the call; played, the movie takes its two
// seconds and ends. A path relative to the working directory plays too.
TEST_F ( VEXOMoviePlayerGstTest, TestMoviesPlayForTheirTimeAndEnd ) {

	char folder [ 4096 ];
	ASSERT_NE ( getcwd ( folder, sizeof ( folder )), nullptr );
	std::string here = folder;
	ASSERT_EQ ( chdir ( sMovies->Path ().c_str ()), 0 );

	for ( const std::string& url : { "file://" + ( *sMovies / "movie.ogv" ), *sMovies / "movie.mp4", *sMovies / "movie.ts", std::string ( "movie.ogv" )}) {
		SCOPED_TRACE ( url );
		this->mLog.clear ();
		this->Make ( url );
		this->mPlayer->PrepareToPlay ();
		EXPECT_EQ ( this->mLog, "" );
		ASSERT_TRUE ( this->RunUntil ( "prepared", 10.0 )) << this->mLog << this->mReason;
		EXPECT_TRUE ( this->mPlayer->IsPreparedToPlay ());
		EXPECT_FALSE ( this->mPlayer->IsPlaying ());

		double start = Now ();
		this->mPlayer->Play ();
		ASSERT_TRUE ( this->RunUntil ( "finished", 10.0 )) << this->mLog << this->mReason;
		double played = Now () - start;
		EXPECT_GT ( played, 1.5 );
		EXPECT_LT ( played, 6.0 );
		EXPECT_EQ ( this->mLog, "prepared finished " );
	}
	ASSERT_EQ ( chdir ( here.c_str ()), 0 );
}

//----------------------------------------------------------------//
// Paused, the movie holds still past its length; played again, it ends.
TEST_F ( VEXOMoviePlayerGstTest, PauseHoldsTheEndBack ) {

	this->Make ( *sMovies / "movie.ogv" );
	this->mPlayer->Play ();
	ASSERT_TRUE ( this->RunUntil ( "prepared", 10.0 )) << this->mReason;
	EXPECT_TRUE ( this->mPlayer->IsPlaying ());
	this->RunFor ( 0.5 );
	this->mPlayer->Pause ();
	this->RunFor ( 2.5 );
	EXPECT_EQ ( this->mLog, "prepared " );

	this->mPlayer->Play ();
	ASSERT_TRUE ( this->RunUntil ( "finished", 10.0 ));
}

//----------------------------------------------------------------//
// Each fails once, with GStreamer's reason or ours, and never finishes; a
// player stopped while it prepares hears nothing more.
TEST_F ( VEXOMoviePlayerGstTest, WhatCannotPlayFailsOnceWithAReason ) {

	SilentServer silent;
	ASSERT_NE ( silent.mPort, 0 );
	SilentServer closed;
	int closedPort = closed.mPort;
	close ( closed.mSocket );
	closed.mSocket = -1;

	const struct { std::string mURL; const char* mReason; } cases [] = {
		{ *sMovies / "missing.ogv",		"not found" },
		{ *sMovies / "text.mp4",		"" },
		{ "http://127.0.0.1:" + std::to_string ( closedPort ) + "/movie.ogv", "" },
		{ "http://127.0.0.1:" + std::to_string ( silent.mPort ) + "/movie.ogv", "not ready to play after 1 seconds" },
		{ "rtsp://127.0.0.1/movie", "not a file, http or https URL" },
		{ "", "not a file, http or https URL" },
		{ "http://", "the URL names no host" },
		{ "https:///movie.ogv", "the URL names no host" },
		{ "http://[movie", "not a valid URL" },
	};
	for ( const auto& test : cases ) {
		SCOPED_TRACE ( test.mURL );
		this->mLog.clear ();
		this->mReason.clear ();
		this->Make ( test.mURL, 1.0 );
		this->mPlayer->Play ();
		ASSERT_TRUE ( this->RunUntil ( "failed", 5.0 )) << this->mLog;
		this->RunFor ( 0.2 );
		EXPECT_EQ ( this->mLog, "failed " );
		EXPECT_NE ( this->mReason, "" );
		EXPECT_NE ( this->mReason.find ( test.mReason ), std::string::npos ) << this->mReason;
		EXPECT_FALSE ( this->mPlayer->IsPreparedToPlay ());
		this->mPlayer->Play ();
		this->RunFor ( 0.1 );
		EXPECT_EQ ( this->mLog, "failed " );
	}

	this->mLog.clear ();
	this->Make ( *sMovies / "movie.ogv" );
	this->mPlayer->PrepareToPlay ();
	this->mPlayer->Stop ();
	this->RunFor ( 0.5 );
	EXPECT_EQ ( this->mLog, "" );
}

//----------------------------------------------------------------//
// The sound plays its time over no picture, and the player says why once:
// a decoder that drops every frame, one that fails on a picture size it
// refuses (then the movie prepares again with its sound alone), the same
// picture refused before any frame, and a picture no decoder takes.
TEST_F ( VEXOMoviePlayerGstTest, AMovieWhosePictureCannotBeDecodedPlaysItsSoundAndSaysSo ) {

	const struct { const char* mMovie; const char* mLog; const char* mReason; } cases [] = {
		{ "nopicture.mkv", "prepared no picture finished ", "no frame of its picture could be decoded: Decode error #15: Unsupported JPEG data precision 12" },
		{ "hugepicture.mkv", "no picture prepared finished ", "its decoder failed: No valid frames decoded before end of stream" },
		{ "hugepicture.ts", "no picture prepared finished ", "no decoder takes its picture (video/x-h264): Picture size 60000x60000 is invalid" },
		{ "nodecoder.mkv", "no picture prepared finished ", "no decoder takes its picture (video/x-unknown)" },
	};
	for ( const auto& movie : cases ) {
		this->mLog.clear ();
		this->Make ( *sMovies / movie.mMovie );
		double start = Now ();
		this->mPlayer->Play ();
		ASSERT_TRUE ( this->RunUntil ( "finished", 60.0 )) << movie.mMovie << ": " << this->mLog << this->mReason;
		EXPECT_GT ( Now () - start, 1.5 ) << movie.mMovie;
		EXPECT_EQ ( this->mLog, movie.mLog ) << movie.mMovie;
		EXPECT_EQ ( this->mReason, movie.mReason ) << movie.mMovie;
	}
}

//----------------------------------------------------------------//
// Making, playing, replacing and releasing players return at once: the
// pipeline's start, state changes and release go on off this thread, and
// the players' ends still come.
TEST_F ( VEXOMoviePlayerGstTest, NoCallWaitsForThePipeline ) {

	double longest = 0.0;
	auto timed = [ &longest ]( const std::function < void ()>& call ) {
		double start = Now ();
		call ();
		longest = std::max ( longest, Now () - start );
	};
	for ( int round = 0; round < 3; ++round ) {
		this->mLog.clear ();
		timed ([ this ]() { this->Make ( *sMovies / "movie.ogv" ); this->mPlayer->Play (); });
		ASSERT_TRUE ( this->RunUntil ( "prepared", 10.0 )) << this->mReason;
		this->RunFor ( 0.3 );
		timed ([ this ]() { this->mPlayer->Pause (); this->mPlayer->Play (); });
		timed ([ this ]() { this->Make ( *sMovies / "movie.mp4" ); this->mPlayer->Play (); });
		ASSERT_TRUE ( this->RunUntil ( "prepared", 10.0 )) << this->mReason;
		this->RunFor ( 0.3 );
		timed ([ this ]() { this->mPlayer->Stop (); });
		timed ([ this ]() { this->mPlayer.reset (); });
	}
	// Far above a call that only asks, far below one that waits.
	EXPECT_LT ( longest, 0.03 );
}

//----------------------------------------------------------------//
// Played and stopped, played to the end, and let go while it prepares: once
// the players are gone, every element their pipelines had is released too.
TEST_F ( VEXOMoviePlayerGstTest, AReleasedMovieLeavesNoElementBehind ) {

	LiveElements elements;
	for ( int round = 0; round < 3; ++round ) {
		this->mLog.clear ();
		this->Make ( *sMovies / "movie.ogv" );
		this->mPlayer->Play ();
		ASSERT_TRUE ( this->RunUntil ( "prepared", TestWait::SECONDS )) << this->mReason;
		this->RunFor ( 0.2 );
		this->mPlayer->Stop ();
	}
	this->Make ( *sMovies / "movie.mp4" );
	this->mPlayer->Play ();
	ASSERT_TRUE ( this->RunUntil ( "finished", TestWait::SECONDS )) << this->mReason;
	this->Make ( *sMovies / "movie.ogv" );
	this->mPlayer->PrepareToPlay ();
	this->mPlayer.reset ();

	EXPECT_TRUE ( TestWait::Until ([ &elements ]() { return elements.Names ().empty (); }, [ this ]() { this->mRunLoop.RunPass ( 0.05 ); }))
		<< "still alive: " << elements.Names ();
}
