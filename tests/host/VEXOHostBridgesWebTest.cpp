// The movie player, the web view and the browser as a game's scripts use
// them, on the fake platform: the player's life from init to the end of a
// movie, the web view's layout, toolbar and loads, and the URLs the browser
// hands to the desktop. Scripts that destroy what a callback is walking run
// here too, under the sanitizers. Then the movie bridge over the GStreamer
// player, headless as CI runs it: the test movies are prepared, play for
// their real time and take the player away at their end; stop and a new
// init remove it at once; what cannot play is logged once and removed; a
// scheme movies do not play from is refused and logged.
#include "host/VEXOHostFixture.h"

#include "core/VXHContext.h"
#include "platform/VEXOMoviePlayerGst.h"
#include "support/TestMovies.h"
#include "support/TestWait.h"

namespace {

class VEXOHostBridgesWebTest : public VEXOHostFixture {
protected:

	void SetUp () override {
		VEXOHostFixture::SetUp ();
		this->mConfigure = [ this ]( VEXOApplication& application ) {
			application.SetMoviePlayerMaker ([ this ]( const std::string& url ) {
				this->mPlayer = new VEXOMoviePlayerFake ( this->mRunLoop, url );
				return std::unique_ptr < VEXOMoviePlayer >( this->mPlayer );
			});
			application.SetWebViewMaker ([ this ]() {
				this->mWebView = new VEXOWebViewFake ( this->mRunLoop );
				return std::unique_ptr < VEXOWebView >( this->mWebView );
			});
		};
	}

	// Launched, active, and logging to a file the test reads.
	void Start () {
		ASSERT_TRUE ( this->Launch ());
		this->Pass ();
		ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.openFile ( '" + ( this->mScratch / "log.txt" ) + "' )" ));
	}

	// Start, with what the launch logged while the platform was set up.
	std::string StartLoggingLaunch () {
		std::string launchLog = this->mScratch / "launch.txt";
		this->mOnStep = [ this, launchLog ]( const char* step ) {
			if ( strcmp ( step, "animationInterval" ) == 0 ) this->RunLua ( "VEXOLogMgr.openFile ( '" + launchLog + "' )" );
			if ( strcmp ( step, "VXHIosContextInit" ) == 0 ) this->RunLua ( "VEXOLogMgr.closeFile ()" );
		};
		this->Start ();
		return ScratchDir::ReadFile ( launchLog );
	}

	std::string Log () {
		this->RunLua ( "VEXOLogMgr.closeFile ()" );
		return ScratchDir::ReadFile ( this->mScratch / "log.txt" );
	}

	static size_t Count ( const std::string& text, const std::string& part ) {
		size_t count = 0;
		for ( size_t at = text.find ( part ); at != std::string::npos; at = text.find ( part, at + 1 )) ++count;
		return count;
	}

	VEXOURLOpenerFake& Opener () { return static_cast < VEXOURLOpenerFake& >( this->mApplication->GetURLOpener ()); }
	VEXOUIPresenter& Presenter () { return this->mApplication->GetPresenter (); }

	// The kinds of the views over the game's view, frontmost last.
	std::string Subviews () {
		std::string kinds;
		for ( VEXOPlatformView* view : this->Presenter ().GetSubviews ()) {
			kinds += ( kinds.empty () ? "" : " " ) + view->GetKind ();
		}
		return kinds;
	}

	VEXOToolbar* ToolBar () {
		for ( VEXOPlatformView* view : this->Presenter ().GetSubviews ()) {
			if ( view->GetKind () == "toolbar" ) return static_cast < VEXOToolbar* >( view );
		}
		return nullptr;
	}

	// The last made; a test only looks at one it knows is still there.
	VEXOMoviePlayerFake*	mPlayer = nullptr;
	VEXOWebViewFake*		mWebView = nullptr;
};

//----------------------------------------------------------------//
void ExpectRect ( const VEXOUIPresenter::Rect& rect, float x, float y, float width, float height ) {
	EXPECT_FLOAT_EQ ( rect.mX, x );
	EXPECT_FLOAT_EQ ( rect.mY, y );
	EXPECT_FLOAT_EQ ( rect.mWidth, width );
	EXPECT_FLOAT_EQ ( rect.mHeight, height );
}

// Lua's checks for the scripts below: check ( value, expected, what ).
const char* const CHECK =
	"function check ( value, expected, what )\n"
	"	if value ~= expected then error ( tostring ( what ) .. ': ' .. tostring ( value ) .. ', not ' .. tostring ( expected ), 2 ) end\n"
	"end\n";

} // namespace

//----------------------------------------------------------------//
// Played before it is prepared, the movie shows at once and starts once
// ready; its end takes the view away and gives the status bar back the
// orientation it had at init.
TEST_F ( VEXOHostBridgesWebTest, MoviePlaysFromInitToItsEnd ) {

	this->Start ();
	this->mApplication->SetStatusBarHidden ( false );
	this->Presenter ().SetOrientation ( VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.init ( 'http://example.org/intro.m4v' )" ));
	ASSERT_NE ( this->mPlayer, nullptr );
	VEXOMoviePlayerFake& player = *this->mPlayer;
	EXPECT_EQ ( player.GetContentURL (), "http://example.org/intro.m4v" );
	EXPECT_FALSE ( player.GetSettings ().mShouldAutoplay );
	EXPECT_TRUE ( player.GetSettings ().mFullscreen );
	EXPECT_EQ ( player.GetSettings ().mControlStyle, VEXOMoviePlayer::CONTROL_STYLE_NONE );
	EXPECT_EQ ( player.GetSettings ().mScalingMode, VEXOMoviePlayer::SCALING_MODE_ASPECT_FIT );
	EXPECT_FALSE ( player.GetSettings ().mUseApplicationAudioSession );
	EXPECT_EQ ( player.GetState (), VEXOMoviePlayerFake::PREPARING );
	EXPECT_EQ ( this->Subviews (), "" );

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.play ()" ));
	EXPECT_EQ ( this->Subviews (), "movie" );
	EXPECT_TRUE ( player.GetView ().GetTransform () == VEXOAffineTransform::Rotation ( VEXOAffineTransform::QUARTER_TURN ));
	const VEXOUIPresenter::Rect& bounds = this->Presenter ().GetKeyWindowBounds ();
	ExpectRect ( player.GetView ().GetFrame (), bounds.mX, bounds.mY, bounds.mWidth, bounds.mHeight );
	EXPECT_EQ ( this->Presenter ().GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT );
	EXPECT_EQ ( player.GetState (), VEXOMoviePlayerFake::PREPARING );

	this->Pass ( VEXOMoviePlayerFake::PREPARE_PASSES );
	EXPECT_EQ ( player.GetState (), VEXOMoviePlayerFake::PLAYING );
	EXPECT_FALSE ( player.HasObserver ( VEXOMoviePlayer::PREPARED_TO_PLAY_DID_CHANGE ));

	// The player goes inside its own notification.
	player.Finish ();
	this->Pass ();
	EXPECT_EQ ( this->Subviews (), "" );
	EXPECT_EQ ( this->Presenter ().GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );
	this->mPlayer = nullptr;

	// Nothing is left to play.
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.play () VEXOMoviePlayerIOS.pause () VEXOMoviePlayerIOS.stop ()" ));
	EXPECT_EQ ( this->Subviews (), "" );
	EXPECT_EQ ( this->Presenter ().GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );
}

//----------------------------------------------------------------//
// A second init during playback removes the first player before it saves
// the orientation, so the second movie's end gives back the orientation
// from before either movie; with the status bar hidden the orientation is
// never touched.
TEST_F ( VEXOHostBridgesWebTest, ANewMovieKeepsTheOrientationFromBeforeAnyMovie ) {

	this->Start ();
	this->mApplication->SetStatusBarHidden ( false );
	this->Presenter ().SetOrientation ( VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.init ( 'http://example.org/a.m4v' ) VEXOMoviePlayerIOS.play ()" ));
	EXPECT_EQ ( this->Presenter ().GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT );
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.init ( 'http://example.org/b.m4v' )" ));
	EXPECT_EQ ( this->Subviews (), "" );
	EXPECT_EQ ( this->mPlayer->GetContentURL (), "http://example.org/b.m4v" );
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.play ()" ));
	this->Pass ( VEXOMoviePlayerFake::PREPARE_PASSES );
	this->mPlayer->Finish ();
	this->Pass ();
	EXPECT_EQ ( this->Subviews (), "" );
	EXPECT_EQ ( this->Presenter ().GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );

	this->mApplication->SetStatusBarHidden ( true );
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.init ( 'http://example.org/c.m4v' ) VEXOMoviePlayerIOS.play ()" ));
	EXPECT_EQ ( this->Subviews (), "movie" );
	EXPECT_EQ ( this->Presenter ().GetOrientation (), VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT );
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.stop ()" ));
	EXPECT_EQ ( this->Subviews (), "" );
}

//----------------------------------------------------------------//
// After a pause the movie's end leaves the player on screen until stop;
// a movie that cannot be prepared finishes, and takes its view away;
// setListener changes nothing.
TEST_F ( VEXOHostBridgesWebTest, PausedMoviesStayAndUnplayableOnesGo ) {

	this->Start ();
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.setListener ( 0, function () error ( 'no events' ) end )" ));
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.init ( 'http://example.org/a.m4v' )" ));
	this->Pass ( VEXOMoviePlayerFake::PREPARE_PASSES );
	EXPECT_EQ ( this->mPlayer->GetState (), VEXOMoviePlayerFake::PREPARED );

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS:play ()" ));
	EXPECT_EQ ( this->mPlayer->GetState (), VEXOMoviePlayerFake::PLAYING );
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.pause ()" ));
	EXPECT_EQ ( this->mPlayer->GetState (), VEXOMoviePlayerFake::PAUSED );
	this->mPlayer->Finish ();
	this->Pass ();
	EXPECT_EQ ( this->Subviews (), "movie" );
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.stop ()" ));
	EXPECT_EQ ( this->Subviews (), "" );

	for ( const char* url : { "not a url", "" }) {
		ASSERT_TRUE ( this->RunLua ( std::string ( "VEXOMoviePlayerIOS.init ( '" ) + url + "' ) VEXOMoviePlayerIOS.play ()" ));
		EXPECT_EQ ( this->mPlayer->GetContentURL (), "" );
		EXPECT_EQ ( this->Subviews (), "movie" );
		this->Pass ( VEXOMoviePlayerFake::PREPARE_PASSES );
		EXPECT_EQ ( this->Subviews (), "" ) << url;
	}
	EXPECT_EQ ( this->Count ( this->Log (), "no events" ), 0u );
}

//----------------------------------------------------------------//
// The player's notification comes after the context that started it is
// gone: the player went with the bridge, and nothing is heard.
TEST_F ( VEXOHostBridgesWebTest, AMovieEndingAfterItsContextIsGoneReachesNothing ) {

	this->Start ();
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayerIOS.init ( 'http://example.org/a.m4v' ) VEXOMoviePlayerIOS.play ()" ));
	this->mPlayer->Finish ();
	VXHContextDelete ( this->View ()->vxhInitialized ());
	EXPECT_EQ ( this->Subviews (), "" );
	this->Pass ( VEXOMoviePlayerFake::PREPARE_PASSES + 1 );
	EXPECT_EQ ( this->Subviews (), "" );
}

//----------------------------------------------------------------//
// Before initWebView there is no web view: every method answers false, nil
// or nothing, and only the toolbar (not on screen) hears hide and show.
TEST_F ( VEXOHostBridgesWebTest, EveryWebViewMethodBeforeInitAnswersForNoView ) {

	this->Start ();
	ASSERT_TRUE ( this->RunLua ( std::string ( CHECK ) +
		"local webView = VEXOWebViewIOS.new ()\n"
		"for _, name in ipairs { 'canGoBack', 'canGoForward', 'getAllowsInlineMediaPlayback', 'getMediaPlaybackRequiresAction', 'getScalesPageToFit', 'isHidden', 'isLoading' } do\n"
		"	check ( webView [ name ]( webView ), false, name )\n"
		"end\n"
		"check ( webView:getCurrentRequest (), nil, 'getCurrentRequest' )\n"
		"check ( select ( '#', webView:runJavaScript ( 'document.title' )), 1, 'runJavaScript' )\n"
		"check ( webView:runJavaScript ( 'document.title' ), nil, 'runJavaScript' )\n"
		"for _, name in ipairs { 'clickBack', 'clickForward', 'clickRefresh', 'clickStop', 'closeWebView', 'hideWebView', 'show', 'loadData' } do\n"
		"	check ( select ( '#', webView [ name ]( webView )), 0, name )\n"
		"end\n"
		"webView:loadHTML ( '<p>hi</p>' )\n"
		"webView:loadRequest ( 'http://example.org/' )\n"
		"webView:setAllowsInlineMediaPLayback ( true )\n"
		"webView:setScalesPageToFit ( true )\n"
		"webView:setMediaPlaybackRequiresAction ( false )\n"
		"check ( webView:getScalesPageToFit (), false, 'still no view' )\n"
	));
	this->Pass ( 3 );
	EXPECT_EQ ( this->mWebView, nullptr );
	EXPECT_EQ ( this->Subviews (), "" );
}

//----------------------------------------------------------------//
// The web view, and the toolbar above it, turn a quarter round against the
// root view: clockwise when the interface is landscape left. Without the
// toolbar the web view takes the whole rectangle.
TEST_F ( VEXOHostBridgesWebTest, InitWebViewLaysOutTheViewAndItsToolbar ) {

	struct Case {
		int			mOrientation;
		bool		mToolBar;
		bool		mHidden;
		float		mAngle;
		const char*	mSubviews;
	};
	const Case cases [] = {
		{ VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT, true, false, -VEXOAffineTransform::QUARTER_TURN, "toolbar web" },
		{ VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT, true, true, VEXOAffineTransform::QUARTER_TURN, "toolbar web" },
		{ VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT, false, false, -VEXOAffineTransform::QUARTER_TURN, "web" },
		{ VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT, false, true, VEXOAffineTransform::QUARTER_TURN, "web" },
	};
	this->Start ();
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( std::to_string ( c.mOrientation ) + ( c.mToolBar ? " with" : " without" ) + " the toolbar" );
		this->Presenter ().SetOrientation ( c.mOrientation );
		ASSERT_TRUE ( this->RunLua ( std::string ( "webView = VEXOWebViewIOS.new () webView:hasToolBar ( " ) + ( c.mToolBar ? "1" : "nil" )
			+ " ) webView:initWebView ( 10, 20, 300.7, 400, " + ( c.mHidden ? "'yes'" : "false" ) + " )" ));
		ASSERT_NE ( this->mWebView, nullptr );
		EXPECT_EQ ( this->Subviews (), c.mSubviews );

		VEXOAffineTransform turned = VEXOAffineTransform ().Concat ( VEXOAffineTransform::Rotation ( c.mAngle ));
		EXPECT_TRUE ( this->mWebView->GetTransform () == turned );
		EXPECT_EQ ( this->mWebView->IsHidden (), c.mHidden );
		EXPECT_TRUE ( this->mWebView->GetSettings ().mScalesPageToFit );
		EXPECT_TRUE ( this->mWebView->IsMultipleTouchEnabled ());
		EXPECT_EQ ( this->mWebView->GetDelegate () != nullptr, true );
		if ( c.mToolBar ) {
			ExpectRect ( this->mWebView->GetFrame (), 10.0f, 64.0f, 300.0f, 356.0f );
			ASSERT_NE ( this->ToolBar (), nullptr );
			ExpectRect ( this->ToolBar ()->GetFrame (), 10.0f, 20.0f, 300.0f, 44.0f );
			EXPECT_TRUE ( this->ToolBar ()->GetTransform () == turned );
			EXPECT_EQ ( this->ToolBar ()->IsHidden (), c.mHidden );
		}
		else {
			ExpectRect ( this->mWebView->GetFrame (), 10.0f, 20.0f, 300.0f, 400.0f );
		}
		// Collected, the object takes its views off the screen.
		ASSERT_TRUE ( this->RunLua ( "webView = nil collectgarbage ()" ));
		EXPECT_EQ ( this->Subviews (), "" );
	}
}

//----------------------------------------------------------------//
// Numbers at the integers' limits (and past them) saturate: the toolbar's
// height is taken off and added on without overflowing.
TEST_F ( VEXOHostBridgesWebTest, InitWebViewTakesNumbersAtTheIntegersLimits ) {

	const float most = 2147483647.0f;
	const struct { const char* mArguments; float mY; float mHeight; } cases [] = {
		{ "0, 2^31, 100, 100",				most + 44.0f,	56.0f },
		{ "0, 2^31 - 1, 100, -2^31",		most + 44.0f,	-most - 45.0f },
		{ "0, -2^31 - 1, 100, math.huge",	-most + 43.0f,	most - 44.0f },
		{ "0/0, 0/0, 0/0, -math.huge",		44.0f,			-most - 45.0f },
	};
	this->Start ();
	for ( const auto& c : cases ) {
		ASSERT_TRUE ( this->RunLua ( std::string ( "webView = VEXOWebViewIOS.new () webView:initWebView ( " ) + c.mArguments + " )" ));
		ASSERT_NE ( this->mWebView, nullptr );
		EXPECT_FLOAT_EQ ( this->mWebView->GetFrame ().mY, c.mY ) << c.mArguments;
		EXPECT_FLOAT_EQ ( this->mWebView->GetFrame ().mHeight, c.mHeight ) << c.mArguments;
		ASSERT_TRUE ( this->RunLua ( "webView = nil collectgarbage ()" ));
	}
}

//----------------------------------------------------------------//
// Hiding hides both views; show brings the toolbar back only while the
// object has one. Closing leaves the toolbar, whose Done button hides it,
// and the closed view still answers. Once the object is gone its toolbar
// is too, so Done cannot reach it.
TEST_F ( VEXOHostBridgesWebTest, ShowHideCloseAndTheDoneButton ) {

	this->Start ();
	ASSERT_TRUE ( this->RunLua ( std::string ( CHECK ) +
		"webView = VEXOWebViewIOS.new ()\n"
		"webView:initWebView ( 0, 0, 480, 320 )\n"
		"webView:hideWebView ()\n"
		"check ( webView:isHidden (), true, 'hidden' )\n"
	));
	VEXOToolbar* toolBar = this->ToolBar ();
	ASSERT_NE ( toolBar, nullptr );
	EXPECT_TRUE ( toolBar->IsHidden ());
	EXPECT_FALSE ( toolBar->TapDone ()) << "a hidden bar cannot be tapped";

	ASSERT_TRUE ( this->RunLua ( "webView:show ()" ));
	EXPECT_FALSE ( this->mWebView->IsHidden ());
	EXPECT_FALSE ( toolBar->IsHidden ());

	ASSERT_TRUE ( this->RunLua ( "webView:hasToolBar ( false ) webView:hideWebView () webView:show ()" ));
	EXPECT_FALSE ( this->mWebView->IsHidden ());
	EXPECT_TRUE ( toolBar->IsHidden ());

	ASSERT_TRUE ( this->RunLua ( "webView:hasToolBar ( true ) webView:show () webView:loadRequest ( 'http://example.org/' )" ));
	this->Pass ( 2 );
	ASSERT_TRUE ( this->RunLua ( "webView:closeWebView ()" ));
	EXPECT_EQ ( this->Subviews (), "toolbar" );
	EXPECT_TRUE ( toolBar->TapDone ());
	EXPECT_TRUE ( toolBar->IsHidden ());

	// The closed view is gone with its page: the object answers as before
	// its first init and loads nothing, until a new init makes another.
	ASSERT_TRUE ( this->RunLua ( "finished = 0 webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () finished = finished + 1 end )"
		" webView:loadRequest ( 'http://example.org/again' )" ));
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "finished" ), "0" );
	EXPECT_EQ ( this->Lua ( "webView:getCurrentRequest ()" ), "nil" );
	EXPECT_EQ ( this->Lua ( "webView:isHidden ()" ), "false" );
	ASSERT_TRUE ( this->RunLua ( "webView:initWebView ( 0, 0, 480, 320 ) webView:loadRequest ( 'http://example.org/again' )" ));
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "finished" ), "1" );

	ASSERT_TRUE ( this->RunLua ( "webView:show () webView = nil collectgarbage ()" ));
	EXPECT_EQ ( this->Subviews (), "" );
	EXPECT_EQ ( this->ToolBar (), nullptr );
}

//----------------------------------------------------------------//
// Each load asks SHOULD_START_LOAD_WITH_REQUEST with its URL and how it
// came about, then reports its start and its finish or failure; a listener
// that returns nothing blocks every load, the first one too.
TEST_F ( VEXOHostBridgesWebTest, LoadsAskTheListenerAndReportWhatHappens ) {

	this->Start ();
	ASSERT_TRUE ( this->RunLua (
		"events = {}\n"
		"local function note ( text ) events [ #events + 1 ] = text end\n"
		"webView = VEXOWebViewIOS.new ()\n"
		"webView:initWebView ( 0, 0, 480, 320 )\n"
		"webView:setListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST, function ( self, url, navigation ) note ( 'ask ' .. url .. ' ' .. navigation ) end )\n"
		"webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_START_LOAD, function ( self ) note ( 'start ' .. tostring ( self == webView )) end )\n"
		"webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function ( self ) note ( 'finish ' .. tostring ( self:getCurrentRequest ())) end )\n"
		"webView:setListener ( VEXOWebViewIOS.DID_FAIL_LOAD_WITH_ERROR, function ( self, error ) note ( 'fail ' .. tostring ( error )) end )\n"
		"webView:loadRequest ( 'http://example.org/first' )\n"
	));
	this->Pass ( 3 );
	EXPECT_EQ ( this->Lua ( "table.concat ( events, ', ' )" ), "ask http://example.org/first 5" );
	EXPECT_EQ ( this->Lua ( "webView:getCurrentRequest ()" ), "nil" );

	this->mWebView->mFailingURLs [ "http://example.org/broken" ] = "the server is down";
	this->mWebView->mJavaScriptAnswers [ "document.title" ] = "First";
	ASSERT_TRUE ( this->RunLua (
		"events = {}\n"
		"local ask = webView:getListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST )\n"
		"webView:setListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST, function ( ... ) ask ( ... ) return 1 end )\n"
		"webView:loadRequest ( 'http://example.org/first' )\n"
	));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "webView:isLoading ()" ), "true" );
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "webView:isLoading ()" ), "false" );
	EXPECT_EQ ( this->Lua ( "webView:runJavaScript ( 'document.title' ) .. '|' .. webView:runJavaScript ( 'unknown ()' ) .. '|'" ), "First||" );

	this->mWebView->Navigate ( "http://example.org/second", VEXOWebView::NAVIGATION_LINK_CLICKED );
	this->Pass ( 2 );
	this->mWebView->Navigate ( "http://example.org/broken", VEXOWebView::NAVIGATION_FORM_SUBMIT );
	this->Pass ( 2 );
	ASSERT_TRUE ( this->RunLua ( "webView:clickBack ()" ));
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "tostring ( webView:canGoBack ()) .. ' ' .. tostring ( webView:canGoForward ())" ), "false true" );
	ASSERT_TRUE ( this->RunLua ( "webView:clickForward () webView:clickRefresh ()" ));
	this->Pass ( 2 );
	ASSERT_TRUE ( this->RunLua ( "webView:loadHTML ( '<p>hello</p>' )" ));
	this->Pass ();
	ASSERT_TRUE ( this->RunLua ( "webView:clickStop ()" ));
	this->Pass ( 2 );
	ASSERT_TRUE ( this->RunLua ( "webView:loadHTML ( '<p>based</p>', 'http://example.org/base/' )" ));
	this->Pass ( 2 );
	EXPECT_EQ ( this->mWebView->GetHTML (), "<p>based</p>" );

	EXPECT_EQ ( this->Lua ( "table.concat ( events, '\\n' )" ),
		"ask http://example.org/first 5\nstart true\nfinish http://example.org/first\n"
		"ask http://example.org/second 0\nstart true\nfinish http://example.org/second\n"
		"ask http://example.org/broken 1\nstart true\nfail the server is down\n"
		"ask http://example.org/first 2\nstart true\nfinish http://example.org/first\n"
		// The refresh replaces the step forward before it starts.
		"ask http://example.org/first 3\nstart true\nfinish http://example.org/first\n"
		"ask about:blank 5\nstart true\nfail cancelled\n"
		"ask http://example.org/base/ 5\nstart true\nfinish http://example.org/base/" );
}

//----------------------------------------------------------------//
// A page whose web process ends, after its load has finished or during one,
// is told to the listener as a failed load and logged once with the reason.
TEST_F ( VEXOHostBridgesWebTest, APageThatEndsIsToldAndLoggedOnce ) {

	this->Start ();
	ASSERT_TRUE ( this->RunLua (
		"events = {}\n"
		"webView = VEXOWebViewIOS.new ()\n"
		"webView:initWebView ( 0, 0, 480, 320 )\n"
		"webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () events [ #events + 1 ] = 'finish' end )\n"
		"webView:setListener ( VEXOWebViewIOS.DID_FAIL_LOAD_WITH_ERROR, function ( self, error ) events [ #events + 1 ] = 'fail ' .. tostring ( error ) end )\n"
		"webView:loadHTML ( '<p>one</p>' )\n"
	));
	this->Pass ( 3 );
	this->mWebView->EndPage ( "the page used more memory than a web view allows" );
	this->Pass ( 2 );
	ASSERT_TRUE ( this->RunLua ( "webView:loadHTML ( '<p>two</p>' )" ));
	this->Pass ();
	this->mWebView->EndPage ( "the page's web process crashed" );
	this->Pass ( 3 );
	EXPECT_EQ ( this->Lua ( "table.concat ( events, ', ' )" ), "finish, fail the page used more memory than a web view allows, fail the page's web process crashed" );
	EXPECT_EQ ( this->Lua ( "webView:isLoading ()" ), "false" );

	std::string log = this->Log ();
	EXPECT_EQ ( Count ( log, "a web view's page was ended: " ), 2u ) << log;
	EXPECT_EQ ( Count ( log, "a web view's page was ended: the page used more memory than a web view allows; the view has no page until its next load" ), 1u ) << log;

	// The listener told of an end closes its view, drops and collects it,
	// and loads in a new one, while the view is still telling the end.
	ASSERT_TRUE ( this->RunLua (
		"webView:setListener ( VEXOWebViewIOS.DID_FAIL_LOAD_WITH_ERROR, function ( self )\n"
		"	self:closeWebView ()\n"
		"	webView = nil\n"
		"	collectgarbage ()\n"
		"	replacement = VEXOWebViewIOS.new ()\n"
		"	replacement:initWebView ( 0, 0, 100, 100 )\n"
		"	replacement:loadHTML ( '<p>three</p>' )\n"
		"end )\n"
		"webView:loadHTML ( '<p>two again</p>' )\n"
	));
	this->Pass ( 3 );
	VEXOWebViewFake* ending = this->mWebView;
	ending->EndPage ( "the page's web process crashed" );
	this->Pass ( 3 );
	ASSERT_TRUE ( this->RunLua ( "collectgarbage ()" ));
	EXPECT_NE ( this->mWebView, ending );
	EXPECT_EQ ( this->Lua ( "webView == nil and replacement:isLoading ()" ), "false" );
}

//----------------------------------------------------------------//
// The strings loadHTML, loadRequest and runJavaScript need are checked:
// without one the call logs a parameter mismatch and does nothing. A URL
// that is no URL loads nothing.
TEST_F ( VEXOHostBridgesWebTest, MissingStringsAreReportedAndLoadNothing ) {

	this->Start ();
	ASSERT_TRUE ( this->RunLua ( std::string ( CHECK ) +
		"webView = VEXOWebViewIOS.new ()\n"
		"webView:initWebView ( 0, 0, 480, 320 )\n"
		"asked = 0\n"
		"webView:setListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST, function () asked = asked + 1 return true end )\n"
		"check ( select ( '#', webView:loadHTML ()), 0, 'loadHTML' )\n"
		"check ( select ( '#', webView:loadRequest ( nil )), 0, 'loadRequest' )\n"
		"check ( select ( '#', webView:runJavaScript ( {} )), 0, 'runJavaScript' )\n"
		"webView:loadRequest ( 'http://example.org/a b' )\n"
		"webView:loadRequest ( 'http://example.org/\\195\\167' )\n"
	));
	this->Pass ( 3 );
	EXPECT_EQ ( this->Lua ( "asked" ), "0" );
	EXPECT_EQ ( this->Count ( this->Log (), "Param type mismatch" ), 3u );
}

//----------------------------------------------------------------//
// Listeners that destroy or replace what the web view is walking: a new
// view made while the old one asks about its load, a view closed and its
// object collected while it starts, and the whole context deleted with a
// load under way.
TEST_F ( VEXOHostBridgesWebTest, ListenersMayDestroyTheViewTheyAreCalledFrom ) {

	this->Start ();
	ASSERT_TRUE ( this->RunLua (
		"webView = VEXOWebViewIOS.new ()\n"
		"webView:initWebView ( 0, 0, 480, 320 )\n"
		"webView:setListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST, function ( self )\n"
		"	self:initWebView ( 0, 0, 100, 100 )\n"
		"	collectgarbage ()\n"
		"	return true\n"
		"end )\n"
		"webView:loadRequest ( 'http://example.org/replaced' )\n"
	));
	this->Pass ( 3 );
	EXPECT_EQ ( this->Lua ( "webView:getCurrentRequest ()" ), "nil" );
	EXPECT_EQ ( this->Lua ( "webView:isLoading ()" ), "false" );

	ASSERT_TRUE ( this->RunLua (
		"started = 0\n"
		"webView:setListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST, nil )\n"
		"webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_START_LOAD, function ( self )\n"
		"	started = started + 1\n"
		"	self:closeWebView ()\n"
		"	webView = nil\n"
		"	collectgarbage ()\n"
		"end )\n"
		"webView:loadRequest ( 'http://example.org/dropped' )\n"
	));
	this->Pass ();
	ASSERT_TRUE ( this->RunLua ( "collectgarbage ()" ));
	EXPECT_EQ ( this->Subviews (), "" );
	this->Pass ( 3 );
	EXPECT_EQ ( this->Lua ( "started" ), "1" );

	ASSERT_TRUE ( this->RunLua (
		"local view = VEXOWebViewIOS.new ()\n"
		"view:initWebView ( 0, 0, 480, 320 )\n"
		"view:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () error ( 'heard after the context went' ) end )\n"
		"view:loadRequest ( 'http://example.org/pending' )\n"
		"kept = view\n"
	));
	this->Pass ();
	VXHContextDelete ( this->View ()->vxhInitialized ());
	EXPECT_EQ ( this->Subviews (), "" );
	this->Pass ( 3 );
}

//----------------------------------------------------------------//
// Keys and values are escaped alike (a key holding '&', '=' or '#' cannot
// change the query), text as UTF-8, numbers as Lua writes them, and the
// parameters follow '?', or '&' after a query the base already has.
TEST_F ( VEXOHostBridgesWebTest, OpenURLWithParamsEscapesAndJoinsTheQuery ) {

	struct Case {
		const char*		mBase;
		const char*		mParameters;
		const char*		mOpened;
	};
	const Case cases [] = {
		{ "http://example.org/search", "{ q = 'a b&c=d#e' }", "http://example.org/search?q=a%20b%26c%3Dd%23e" },
		{ "http://example.org/search?lang=pt", "{ q = 'x' }", "http://example.org/search?lang=pt&q=x" },
		{ "http://example.org/", "{ [ 'k&admin=1#' ] = 'v' }", "http://example.org/?k%26admin%3D1%23=v" },
		{ "http://example.org/", "{ city = 'S\\195\\163o Paulo' }", "http://example.org/?city=S%C3%A3o%20Paulo" },
		{ "http://example.org/", "{ ratio = 1.5 }", "http://example.org/?ratio=1.5" },
		{ "http://example.org/", "{ 'first' }", "http://example.org/?1=first" },
		{ "http://example.org/", "{ big = 1e20 }", "http://example.org/?big=1e%2B20" },
		{ "http://example.org/", "{ nested = { 1 }, flag = true }", "http://example.org/?" },
		{ "http://example.org/", "{}", "http://example.org/?" },
		{ "mailto:someone@example.org", "{ subject = 'Hi!' }", "mailto:someone@example.org?subject=Hi%21" },
	};
	this->Start ();
	for ( const Case& c : cases ) {
		this->Opener ().mOpened.clear ();
		ASSERT_TRUE ( this->RunLua ( std::string ( "VEXOBrowserIOS.openURLWithParams ( '" ) + c.mBase + "', " + c.mParameters + " )" ));
		EXPECT_EQ ( this->Opener ().mOpened, std::vector < std::string > { c.mOpened }) << c.mParameters;
	}

	// Both arguments are needed.
	this->Opener ().mOpened.clear ();
	ASSERT_TRUE ( this->RunLua ( "VEXOBrowserIOS.openURLWithParams ( 'http://example.org/' ) VEXOBrowserIOS.openURLWithParams ( nil, {} )" ));
	EXPECT_TRUE ( this->Opener ().mOpened.empty ());
	EXPECT_EQ ( this->Count ( this->Log (), "Param type mismatch" ), 2u );
}

//----------------------------------------------------------------//
// Scripts open http, https and mailto URLs and the application's own
// scheme, whatever else the desktop could open; the refusals are logged.
// canOpenURL answers nil for nothing and false for what is no URL or would
// be refused. A URL of the application's own scheme is opened by the
// application itself, as a phone hands it over.
TEST_F ( VEXOHostBridgesWebTest, OnlyWebMailAndTheApplicationsOwnSchemesOpen ) {

	this->mProfile.mURLSchemes = { "spacegame" };
	this->Start ();
	this->Opener ().mHandledSchemes = { "http", "https", "mailto", "spacegame", "file", "javascript", "ssh" };

	ASSERT_TRUE ( this->RunLua ( std::string ( CHECK ) +
		"check ( VEXOBrowserIOS.canOpenURL (), nil, 'nothing' )\n"
		"check ( VEXOBrowserIOS.canOpenURL ( '' ), nil, 'empty' )\n"
		"check ( VEXOBrowserIOS.canOpenURL ( 'https://example.org/' ), true, 'https' )\n"
		"check ( VEXOBrowserIOS.canOpenURL ( 'SpaceGame://level/2' ), true, 'own scheme' )\n"
		"check ( VEXOBrowserIOS.canOpenURL ( 'https://example.org/a b' ), false, 'a space' )\n"
		"check ( VEXOBrowserIOS.canOpenURL ( 'file:///bin/sh' ), false, 'file' )\n"
		"check ( VEXOBrowser.canOpenURL ( 'ftp://example.org/' ), false, 'no handler' )\n"
		"for _, url in ipairs { 'file:///usr/bin/xterm', 'javascript:alert(1)', 'ssh://host', 'relative/path', 'data:text/html,hi' } do\n"
		"	VEXOBrowserIOS.openURL ( url )\n"
		"end\n"
		"VEXOWebViewIOS.openUrlInSafari ( 'file:///etc/passwd' )\n"
		"VEXOBrowserIOS.openURLWithParams ( 'file:///tmp/x', { a = 1 })\n"
		"VEXOBrowserIOS.openURL ( 'https://example.org/a b' )\n"
		"VEXOBrowserIOS.openURL ( '' )\n"
		"VEXOBrowserIOS.openURL ( 'http://example.org/' )\n"
		"VEXOSafariIOS.openURL ( 'mailto:someone@example.org' )\n"
		"VEXOWebViewIOS.openUrlInSafari ( 'HTTPS://example.org/' )\n"
		"VEXOBrowserIOS.openURL ( 'spacegame://level/2' )\n"
	));
	EXPECT_EQ ( this->Opener ().mOpened, ( std::vector < std::string > {
		"http://example.org/", "mailto:someone@example.org", "HTTPS://example.org/" }));
	this->mCalls.clear ();
	this->Pass ();
	EXPECT_EQ ( this->mCalls, std::vector < std::string > { "url spacegame://level/2 from 'org.example.test' opened" });
	std::string log = this->Log ();
	EXPECT_EQ ( this->Count ( log, "was not opened" ), 8u ) << log;
	EXPECT_NE ( log.find ( "'javascript:alert(1)' was not opened" ), std::string::npos ) << log;
}

//----------------------------------------------------------------//
// Text that does not parse as a URL (raw UTF-8, a leading space, a line
// break) is logged by each call that takes a URL, as a refused scheme is,
// and nothing opens or loads.
TEST_F ( VEXOHostBridgesWebTest, TextThatIsNoURLIsLoggedWhereverAURLIsTaken ) {

	static const char* const calls [] = {
		"VEXOBrowserIOS.openURL ( %s )",
		"VEXOWebViewIOS.openUrlInSafari ( %s )",
		"webView:loadRequest ( %s )",
	};
	static const char* const texts [] = { "'http://example.org/\\195\\167'", "' http://example.org/'", "'http://example.org/\\n'" };

	this->Start ();
	this->Opener ().mHandledSchemes = { "http" };
	ASSERT_TRUE ( this->RunLua (
		"webView = VEXOWebViewIOS.new ()\n"
		"webView:initWebView ( 0, 0, 480, 320 )\n"
		"asked = 0\n"
		"webView:setListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST, function () asked = asked + 1 return true end )\n"
	));
	for ( const char* call : calls ) {
		for ( const char* text : texts ) {
			char line [ 256 ];
			snprintf ( line, sizeof ( line ), call, text );
			ASSERT_TRUE ( this->RunLua ( line )) << line;
		}
	}
	this->Pass ( 3 );
	EXPECT_EQ ( this->Lua ( "asked" ), "0" );
	EXPECT_TRUE ( this->Opener ().mOpened.empty ());
	std::string log = this->Log ();
	EXPECT_EQ ( this->Count ( log, "was not opened: it is not a URL" ), 9u ) << log;
	EXPECT_NE ( log.find ( "' http://example.org/' was not opened: it is not a URL" ), std::string::npos ) << log;
}

//----------------------------------------------------------------//
// A bundle cannot claim a scheme the system owns as its own: launching
// drops and logs each, and scripts still may not open them.
TEST_F ( VEXOHostBridgesWebTest, SchemesTheSystemOwnsAreNeverTheApplicationsOwn ) {

	this->mProfile.mURLSchemes = { "w3own", "file", "javascript", "smb", "data", "ftp", "https" };
	std::string log = this->StartLoggingLaunch ();
	this->Opener ().mHandledSchemes = { "w3own", "file", "javascript", "smb", "data", "ftp" };

	EXPECT_EQ ( this->mApplication->GetDeviceProfile ().mURLSchemes, std::vector < std::string > { "w3own" });
	for ( const char* scheme : { "file", "javascript", "smb", "data", "ftp", "https" }) {
		EXPECT_NE ( log.find ( std::string ( "the URL scheme '" ) + scheme + "' is the system's" ), std::string::npos ) << scheme << "\n" << log;
	}

	ASSERT_TRUE ( this->RunLua ( std::string ( CHECK ) +
		"check ( VEXOBrowserIOS.canOpenURL ( 'file:///bin/sh' ), false, 'file' )\n"
		"check ( VEXOBrowserIOS.canOpenURL ( 'w3own://start' ), true, 'own scheme' )\n"
		"VEXOBrowserIOS.openURL ( 'file:///bin/sh' )\n"
		"VEXOBrowserIOS.openURL ( 'smb://server/share' )\n"
		"VEXOBrowserIOS.openURL ( 'w3own://start' )\n"
	));
	EXPECT_TRUE ( this->Opener ().mOpened.empty ());
	this->mCalls.clear ();
	this->Pass ();
	EXPECT_EQ ( this->mCalls, std::vector < std::string > { "url w3own://start from 'org.example.test' opened" });
}

//----------------------------------------------------------------//
// Nor can it claim one another program handles: launching asks the
// desktop, drops and logs each, and scripts cannot reach that program
// through them.
TEST_F ( VEXOHostBridgesWebTest, SchemesAnotherProgramHandlesAreNeverTheApplicationsOwn ) {

	this->mProfile.mURLSchemes = { "vscode", "mygame", "steam", "zoommtg", "ms-settings" };
	std::function < void ( VEXOApplication& )> configure = this->mConfigure;
	this->mConfigure = [ configure ]( VEXOApplication& application ) {
		configure ( application );
		std::unique_ptr < VEXOURLOpenerFake > opener ( new VEXOURLOpenerFake ());
		opener->mHandledSchemes.insert ({ "vscode", "steam", "zoommtg", "ms-settings" });
		application.SetURLOpener ( std::move ( opener ));
	};
	std::string log = this->StartLoggingLaunch ();

	EXPECT_EQ ( this->mApplication->GetDeviceProfile ().mURLSchemes, std::vector < std::string > { "mygame" });
	for ( const char* scheme : { "vscode", "steam", "zoommtg", "ms-settings" }) {
		EXPECT_NE ( log.find ( std::string ( "the URL scheme '" ) + scheme + "' is another program's" ), std::string::npos ) << scheme << "\n" << log;
	}

	ASSERT_TRUE ( this->RunLua ( std::string ( CHECK ) +
		"check ( VEXOBrowserIOS.canOpenURL ( 'vscode://file/etc/passwd' ), false, 'claimed' )\n"
		"check ( VEXOBrowserIOS.canOpenURL ( 'mygame://start' ), true, 'own scheme' )\n"
		"VEXOBrowserIOS.openURL ( 'vscode://file/etc/passwd' )\n"
		"VEXOBrowserIOS.openURL ( 'steam://run/1' )\n"
	));
	EXPECT_TRUE ( this->Opener ().mOpened.empty ());
	EXPECT_EQ ( this->Count ( this->Log (), "was not opened" ), 2u );
}

//================================================================//
// VEXOHostMovieTest
//================================================================//
namespace {

class VEXOHostMovieTest : public VEXOHostBridgesWebTest {
protected:

	// Says when the bridge lets it go.
	struct NotedPlayer : public VEXOMoviePlayerGst {
		int& mAlive;
		NotedPlayer ( VEXORunLoop& runLoop, const std::string& url, int& alive ) :
			VEXOMoviePlayerGst ( runLoop, url, Config { "", nullptr, true, TestWait::SECONDS }), mAlive ( alive ) { ++this->mAlive; }
		~NotedPlayer () override { --this->mAlive; }
	};

	void SetUp () override {
		VEXOHostBridgesWebTest::SetUp ();
		sMovies = TestMovies::Folder ();
		ASSERT_NE ( sMovies, nullptr ) << "gst-launch-1.0 could not make the test movies";
		this->mConfigure = [ this ]( VEXOApplication& application ) {
			application.SetMoviePlayerMaker ([ this ]( const std::string& url ) {
				this->mGstPlayer = new NotedPlayer ( this->mRunLoop, url, this->mPlayers );
				return std::unique_ptr < VEXOMoviePlayer >( this->mGstPlayer );
			});
		};
		this->Start ();
	}

	// Passes on the real clock until the test holds, or the time is up (by
	// default, long after any event the test waits for should have come).
	template < typename TEST >
	bool RunUntil ( TEST test, double seconds = TestWait::SECONDS ) {
		for ( double end = TestMovies::Now () + seconds; !test (); ) {
			if ( TestMovies::Now () > end ) return false;
			this->mRunLoop.RunPass ( 0.02 );
		}
		return true;
	}

	bool Shown () { return this->Subviews () == "movie"; }

	static const ScratchDir*	sMovies;

	int						mPlayers = 0;
	NotedPlayer*			mGstPlayer = nullptr;
};

const ScratchDir* VEXOHostMovieTest::sMovies = nullptr;

double Now () {
	return TestMovies::Now ();
}

} // namespace

//----------------------------------------------------------------//
TEST_F ( VEXOHostMovieTest, AMoviePlaysItsTimeAndGoesAtItsEnd ) {

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + ( *sMovies / "movie.ogv" ) + "' )" ));
	ASSERT_TRUE ( this->RunUntil ([ this ]() { return this->mGstPlayer->IsPreparedToPlay (); }));
	EXPECT_FALSE ( this->mGstPlayer->IsPlaying ());

	double start = Now ();
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.play ()" ));
	EXPECT_TRUE ( this->Shown ());
	ASSERT_TRUE ( this->RunUntil ([ this ]() { return this->mPlayers == 0; }));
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
	ASSERT_TRUE ( this->RunUntil ([ this ]() { return this->mGstPlayer->IsPlaying (); }));
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.pause ()" ));
	EXPECT_FALSE ( this->RunUntil ([ this ]() { return this->mPlayers == 0; }, 2.5 ));
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.stop ()" ));
	EXPECT_EQ ( this->mPlayers, 0 );
	EXPECT_FALSE ( this->Shown ());

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + movie + "' ) VEXOMoviePlayer.play ()" ));
	NotedPlayer* first = this->mGstPlayer;
	ASSERT_TRUE ( this->RunUntil ([ first ]() { return first->IsPlaying (); }));
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + ( *sMovies / "movie.ogv" ) + "' ) VEXOMoviePlayer.play ()" ));
	EXPECT_EQ ( this->mPlayers, 1 );
	EXPECT_NE ( this->mGstPlayer, first );
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.stop ()" ));
	EXPECT_EQ ( this->mPlayers, 0 );
}

//----------------------------------------------------------------//
// Logged once with the reason, played or not, and removed; a refused
// scheme makes no player at all.
TEST_F ( VEXOHostMovieTest, WhatCannotPlayIsLoggedOnceAndRemoved ) {

	for ( const std::string& url : { *sMovies / "missing.mp4", *sMovies / "text.mp4", std::string ( "http://" )}) {
		ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + url + "' ) VEXOMoviePlayer.play ()" ));
		EXPECT_TRUE ( this->RunUntil ([ this ]() { return this->mPlayers == 0; })) << url;
		EXPECT_FALSE ( this->Shown ());
	}
	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( '" + ( *sMovies / "missing.ogv" ) + "' )" ));
	EXPECT_TRUE ( this->RunUntil ([ this ]() { return this->mPlayers == 0; }));

	ASSERT_TRUE ( this->RunLua ( "VEXOMoviePlayer.init ( 'javascript:alert(1)' ) VEXOMoviePlayer.play ()" ));
	EXPECT_EQ ( this->mPlayers, 0 );
	EXPECT_FALSE ( this->Shown ());

	std::string log = this->Log ();
	EXPECT_EQ ( Count ( log, "cannot play" ), 4u ) << log;
	EXPECT_EQ ( Count ( log, "the movie 'http://' cannot play: the URL names no host" ), 1u ) << log;
	EXPECT_EQ ( Count ( log, "missing.mp4' cannot play: Resource not found" ), 1u ) << log;
	EXPECT_EQ ( Count ( log, "text.mp4' cannot play: " ), 1u ) << log;
	EXPECT_EQ ( Count ( log, "the movie 'javascript:alert(1)' was not opened" ), 1u ) << log;
}
