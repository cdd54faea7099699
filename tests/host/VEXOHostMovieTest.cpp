// The movie bridge over the GStreamer player, headless as CI runs it: the
// test movies (made here with GStreamer's own tools) are prepared, play for
// their real time and take the player away at their end; stop and a new
// init remove it at once; what cannot play is logged once and removed; a
// scheme movies do not play from is refused and logged.
#include "host/VEXOHostFixture.h"

#include "platform/VEXOMoviePlayerGst.h"

#include <chrono>
#include <cstdlib>

namespace {

double Now () {
	return std::chrono::duration < double >( std::chrono::steady_clock::now ().time_since_epoch ()).count ();
}

class VEXOHostMovieTest : public VEXOHostFixture {
protected:

	// Says when the bridge lets it go.
	struct NotedPlayer : public VEXOMoviePlayerGst {
		int& mAlive;
		NotedPlayer ( VEXORunLoop& runLoop, const std::string& url, int& alive ) :
			VEXOMoviePlayerGst ( runLoop, url, Config { "", nullptr, true, 10.0 }), mAlive ( alive ) { ++this->mAlive; }
		~NotedPlayer () override { --this->mAlive; }
	};

	static void SetUpTestSuite () {
		VEXOHostFixture::SetUpTestSuite ();
		sMovies = new ScratchDir ();
		sMade = system (( std::string ( VEXO_MAKE_MOVIES ) + " " + sMovies->Path () + " >/dev/null 2>&1" ).c_str ()) == 0;
	}

	static void TearDownTestSuite () {
		delete sMovies;
		sMovies = nullptr;
	}

	void SetUp () override {
		VEXOHostFixture::SetUp ();
		ASSERT_TRUE ( sMade ) << "gst-launch-1.0 could not make the test movies";
		this->mConfigure = [ this ]( VEXOApplication::Config& config ) {
			config.mMakeMoviePlayer = [ this ]( const std::string& url ) {
				this->mPlayer = new NotedPlayer ( this->mRunLoop, url, this->mPlayers );
				return std::unique_ptr < VEXOMoviePlayer >( this->mPlayer );
			};
		};
		ASSERT_TRUE ( this->Launch ());
		this->Pass ();
		ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.openFile ( '" + ( this->mScratch / "log.txt" ) + "' )" ));
	}

	std::string Log () {
		this->RunLua ( "VEXOLogMgr.closeFile ()" );
		return ScratchDir::ReadFile ( this->mScratch / "log.txt" );
	}

	// Passes on the real clock until the test holds, or the time is up.
	template < typename TEST >
	bool RunUntil ( TEST test, double seconds ) {
		for ( double end = Now () + seconds; !test (); ) {
			if ( Now () > end ) return false;
			this->mRunLoop.RunPass ( 0.02 );
		}
		return true;
	}

	static size_t Count ( const std::string& text, const std::string& part ) {
		size_t count = 0;
		for ( size_t at = text.find ( part ); at != std::string::npos; at = text.find ( part, at + 1 )) ++count;
		return count;
	}

	bool Shown () { return this->mApplication->GetPresenter ().GetSubviews ().size () == 1; }

	static ScratchDir*		sMovies;
	static bool				sMade;

	int						mPlayers = 0;
	NotedPlayer*			mPlayer = nullptr;
};

ScratchDir* VEXOHostMovieTest::sMovies = nullptr;
bool VEXOHostMovieTest::sMade = false;

} // namespace

//----------------------------------------------------------------//
TEST_F ( VEXOHostMovieTest, AMoviePlaysItsTimeAndGoesAtItsEnd ) {

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + ( *sMovies / "movie.ogv" ) + "' )" ));
	ASSERT_TRUE ( this->RunUntil ([ this ]() { return this->mPlayer->IsPreparedToPlay (); }, 10.0 ));
	EXPECT_FALSE ( this->mPlayer->IsPlaying ());

	double start = Now ();
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.play ()" ));
	EXPECT_TRUE ( this->Shown ());
	ASSERT_TRUE ( this->RunUntil ([ this ]() { return this->mPlayers == 0; }, 10.0 ));
	EXPECT_GT ( Now () - start, 1.5 );
	EXPECT_FALSE ( this->Shown ());
	EXPECT_EQ ( this->Log (), "" );
}

//----------------------------------------------------------------//
// Paused, the movie's end would no longer remove it; stop does at once,
// and so does a new init, for the player it replaces.
TEST_F ( VEXOHostMovieTest, StopAndANewInitRemoveThePlayerAtOnce ) {

	std::string movie = *sMovies / "movie.mp4";
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + movie + "' ) VEXOMoviePlayer.play ()" ));
	ASSERT_TRUE ( this->RunUntil ([ this ]() { return this->mPlayer->IsPlaying (); }, 10.0 ));
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.pause ()" ));
	EXPECT_FALSE ( this->RunUntil ([ this ]() { return this->mPlayers == 0; }, 2.5 ));
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.stop ()" ));
	EXPECT_EQ ( this->mPlayers, 0 );
	EXPECT_FALSE ( this->Shown ());

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + movie + "' ) VEXOMoviePlayer.play ()" ));
	NotedPlayer* first = this->mPlayer;
	ASSERT_TRUE ( this->RunUntil ([ first ]() { return first->IsPlaying (); }, 10.0 ));
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + ( *sMovies / "movie.ogv" ) + "' ) VEXOMoviePlayer.play ()" ));
	EXPECT_EQ ( this->mPlayers, 1 );
	EXPECT_NE ( this->mPlayer, first );
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.stop ()" ));
	EXPECT_EQ ( this->mPlayers, 0 );
}

//----------------------------------------------------------------//
// Logged once with the reason, played or not, and removed; a refused
// scheme makes no player at all.
TEST_F ( VEXOHostMovieTest, WhatCannotPlayIsLoggedOnceAndRemoved ) {

	for ( const char* name : { "missing.mp4", "text.mp4" }) {
		ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + ( *sMovies / name ) + "' ) VEXOMoviePlayer.play ()" ));
		EXPECT_TRUE ( this->RunUntil ([ this ]() { return this->mPlayers == 0; }, 5.0 )) << name;
		EXPECT_FALSE ( this->Shown ());
	}
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + ( *sMovies / "missing.ogv" ) + "' )" ));
	EXPECT_TRUE ( this->RunUntil ([ this ]() { return this->mPlayers == 0; }, 5.0 ));

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( 'javascript:alert(1)' ) VEXOMoviePlayer.play ()" ));
	EXPECT_EQ ( this->mPlayers, 0 );
	EXPECT_FALSE ( this->Shown ());

	std::string log = this->Log ();
	EXPECT_EQ ( Count ( log, "cannot play" ), 3u ) << log;
	EXPECT_EQ ( Count ( log, "missing.mp4' cannot play: Resource not found" ), 1u ) << log;
	EXPECT_EQ ( Count ( log, "text.mp4' cannot play: " ), 1u ) << log;
	EXPECT_EQ ( Count ( log, "the movie 'javascript:alert(1)' was not opened" ), 1u ) << log;
}
