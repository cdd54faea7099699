// The WebKitGTK web view over a game window (run under Xvfb): its windows
// follow the view and its toolbar onto and off the screen at their slots'
// sizes, the toolbar's Done button reaches the toolbar's target, a view
// with nothing loaded holds no pass and shows once it has a page, a script
// that never ends costs only its page, so does a page past the memory
// limit, and views made and destroyed leave no window and no web process
// behind.
#include "platform/VEXOWebViewGtk.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// After every other header: Xlib's macros (None, Bool, Status) clash with theirs.
#include <gtk/gtk.h>
#include <X11/Xlib.h>

namespace {

double Now () {
	return std::chrono::duration < double >( std::chrono::steady_clock::now ().time_since_epoch ()).count ();
}

// The child processes of every thread of this process.
std::vector < int > Children () {
	std::vector < int > children;
	DIR* tasks = opendir ( "/proc/self/task" );
	if ( !tasks ) return children;
	while ( dirent* task = readdir ( tasks )) {
		if ( task->d_name [ 0 ] == '.' ) continue;
		std::ifstream list ( std::string ( "/proc/self/task/" ) + task->d_name + "/children" );
		for ( int pid; list >> pid; ) children.push_back ( pid );
	}
	closedir ( tasks );
	return children;
}

int CountChildren () {
	return ( int )Children ().size ();
}

// Those that run pages (through the sandbox or not).
int CountWebProcesses () {
	int processes = 0;
	for ( int pid : Children ()) {
		std::ifstream command ( "/proc/" + std::to_string ( pid ) + "/cmdline" );
		std::string text (( std::istreambuf_iterator < char >( command )), std::istreambuf_iterator < char >());
		processes += text.find ( "WebKitWebProcess" ) != std::string::npos ? 1 : 0;
	}
	return processes;
}

// The processes that run pages, however deep WebKit's sandbox puts them
// below this one, with the memory each holds (MB).
struct WebProcess {
	int		mPid;
	double	mResident;
};

void AddWebProcesses ( int pid, int depth, std::vector < WebProcess >& found ) {
	std::string tasks = "/proc/" + std::to_string ( pid ) + "/task";
	DIR* folder = depth > 0 ? opendir ( tasks.c_str ()) : nullptr;
	if ( !folder ) return;
	while ( dirent* task = readdir ( folder )) {
		if ( task->d_name [ 0 ] == '.' ) continue;
		std::ifstream children ( tasks + "/" + task->d_name + "/children" );
		for ( int child; children >> child; ) {
			std::string name;
			std::getline ( std::ifstream ( "/proc/" + std::to_string ( child ) + "/comm" ), name );
			double size = 0.0;
			double resident = 0.0;
			std::ifstream ( "/proc/" + std::to_string ( child ) + "/statm" ) >> size >> resident;
			if ( name.compare ( 0, 15, "WebKitWebProces" ) == 0 ) {
				found.push_back ({ child, resident * sysconf ( _SC_PAGESIZE ) / 1048576.0 });
			}
			AddWebProcesses ( child, depth - 1, found );
		}
	}
	closedir ( folder );
}

std::vector < WebProcess > WebProcesses () {
	std::vector < WebProcess > found;
	AddWebProcesses ( getpid (), 4, found );
	return found;
}

double LargestWebProcess () {
	double resident = 0.0;
	for ( const WebProcess& process : WebProcesses ()) resident = std::max ( resident, process.mResident );
	return resident;
}

int CountShownWindows () {
	int shown = 0;
	GList* windows = gtk_window_list_toplevels ();
	for ( GList* window = windows; window; window = window->next ) {
		shown += gtk_widget_get_visible ( GTK_WIDGET ( window->data )) ? 1 : 0;
	}
	g_list_free ( windows );
	return shown;
}

int CountWindows () {
	GList* windows = gtk_window_list_toplevels ();
	int count = ( int )g_list_length ( windows );
	g_list_free ( windows );
	return count;
}

// The first button in the widget's tree.
GtkWidget* FindButton ( GtkWidget* widget ) {
	if ( GTK_IS_BUTTON ( widget )) return widget;
	if ( !GTK_IS_CONTAINER ( widget )) return nullptr;
	GList* children = gtk_container_get_children ( GTK_CONTAINER ( widget ));
	GtkWidget* found = nullptr;
	for ( GList* child = children; child && !found; child = child->next ) {
		found = FindButton ( GTK_WIDGET ( child->data ));
	}
	g_list_free ( children );
	return found;
}

// What the view tells: "start", "finish" or "fail", and the last failure's reason.
struct Recorder final : public VEXOWebView::Delegate {
	std::vector < std::string > mEvents;
	std::string mFailure;
	void DidFailLoad ( VEXOWebView&, const VEXOPlatformValue& error ) override {
		this->mEvents.push_back ( "fail" );
		this->mFailure = error.GetText ();
	}
	void DidFinishLoad ( VEXOWebView& ) override { this->mEvents.push_back ( "finish" ); }
	void DidStartLoad ( VEXOWebView& ) override { this->mEvents.push_back ( "start" ); }
	bool ShouldStartLoad ( VEXOWebView&, const std::string&, int ) override { return true; }
};

struct DoneTarget : public VEXOToolbar::Target {
	int mTaps = 0;
	void DoneButtonPressed () override { ++this->mTaps; }
};

class VEXOWebViewGtkTest : public ::testing::Test {
protected:

	static const unsigned PAGE_MEMORY_LIMIT = 300;

	void SetUp () override {
		ASSERT_TRUE ( VEXOWebViewGtk::Start ()) << "no X display: run under xvfb-run";
		this->mDisplay = XOpenDisplay ( nullptr );
		ASSERT_NE ( this->mDisplay, nullptr );
		this->mGame = XCreateSimpleWindow ( this->mDisplay, DefaultRootWindow ( this->mDisplay ), 0, 0, 320, 480, 0, 0, 0 );
		XMapRaised ( this->mDisplay, this->mGame );
		XSync ( this->mDisplay, False );
		unsigned long game = this->mGame;
		this->mConfig.mGameWindow = [ game ]() { return game; };
		// The first view's limit serves the process's views: small, so
		// that a page passes it in a moment.
		this->mConfig.mPageMemoryLimit = PAGE_MEMORY_LIMIT;
		this->mConfig.mPageFolder = VEXO_WEB_PAGE_FOLDER;
		this->mRunLoop.AddObserver ( VEXOWebViewGtk::Pump );
	}

	void TearDown () override {
		if ( this->mDisplay ) {
			XDestroyWindow ( this->mDisplay, this->mGame );
			XCloseDisplay ( this->mDisplay );
		}
	}

	void RunFor ( double seconds ) {
		for ( double end = Now () + seconds; Now () < end; ) {
			this->mRunLoop.RunPass ( 0.01 );
		}
	}

	// Runs until the test holds; false when it never does.
	template < typename TEST >
	bool RunUntil ( TEST test ) {
		return TestWait::Until ( test, [ this ] { this->mRunLoop.RunPass ( 0.01 ); });
	}

	// Runs until a small page has loaded into the view.
	void LoadPage ( VEXOWebView& webView ) {
		Recorder recorder;
		webView.SetDelegate ( &recorder );
		webView.LoadHTMLString ( "<p>page</p>", "" );
		EXPECT_TRUE ( this->RunUntil ([ &recorder ]() { return !recorder.mEvents.empty () && recorder.mEvents.back () == "finish"; }));
		webView.SetDelegate ( nullptr );
	}

	VEXORunLoop				mRunLoop;
	VEXOUIPresenter			mPresenter { mRunLoop };
	VEXOWebViewGtk::Config	mConfig;
	Display*				mDisplay = nullptr;
	unsigned long			mGame = 0;
};

} // namespace

//----------------------------------------------------------------//
// Shown while in the key window and not hidden; the bar's Done button taps
// the bar, whose target hears it.
TEST_F ( VEXOWebViewGtkTest, WindowsFollowTheViewsAndDoneReachesTheTarget ) {

	VEXOToolbar toolBar;
	DoneTarget target;
	toolBar.SetDoneTarget ( &target );
	std::unique_ptr < VEXOWebViewGtk > webView ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
	this->LoadPage ( *webView );
	webView->SetToolBar ( &toolBar );
	webView->SetFrame ({ 10.0f, 54.0f, 200.0f, 300.0f });
	toolBar.SetFrame ({ 10.0f, 10.0f, 200.0f, 44.0f });
	this->RunFor ( 0.1 );
	EXPECT_EQ ( CountShownWindows (), 0 );

	this->mPresenter.AddSubview ( toolBar );
	this->mPresenter.AddSubview ( *webView );
	EXPECT_TRUE ( this->RunUntil ([]() { return CountShownWindows () == 2; }));
	webView->SetHidden ( true );
	EXPECT_TRUE ( this->RunUntil ([]() { return CountShownWindows () == 1; }));

	GtkWidget* done = nullptr;
	GList* windows = gtk_window_list_toplevels ();
	for ( GList* window = windows; window && !done; window = window->next ) {
		if ( gtk_widget_get_visible ( GTK_WIDGET ( window->data ))) done = FindButton ( GTK_WIDGET ( window->data ));
	}
	g_list_free ( windows );
	ASSERT_NE ( done, nullptr );
	gtk_button_clicked ( GTK_BUTTON ( done ));
	EXPECT_TRUE ( this->RunUntil ([ &target ]() { return target.mTaps > 0; }));
	this->RunFor ( 0.1 );
	EXPECT_EQ ( target.mTaps, 1 );

	toolBar.RemoveFromSuperview ();
	EXPECT_TRUE ( this->RunUntil ([]() { return CountShownWindows () == 0; }));
	webView.reset ();
	EXPECT_TRUE ( this->RunUntil ([]() { return CountWindows () == 0; }));
}

//----------------------------------------------------------------//
// GTK's first draw of a WebKit view waits up to half a second for a frame,
// which a view with no page never sends: shown at once or made hidden and
// shown, a view with nothing loaded stays off the screen and holds no pass,
// and shows once a page loads into it.
TEST_F ( VEXOWebViewGtkTest, AViewWithNothingLoadedHoldsNoPassAndShowsOnceLoaded ) {

	for ( bool madeHidden : { false, true }) {
		SCOPED_TRACE ( madeHidden ? "made hidden, then shown" : "shown at once" );
		std::unique_ptr < VEXOWebViewGtk > webView ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
		webView->SetFrame ({ 0.0f, 0.0f, 200.0f, 300.0f });
		webView->SetHidden ( madeHidden );
		this->mPresenter.AddSubview ( *webView );

		double longest = 0.0;
		auto timedPasses = [ this, &longest ]( double seconds ) {
			for ( double end = Now () + seconds; Now () < end; ) {
				double start = Now ();
				this->mRunLoop.RunPass ( 0.01 );
				longest = std::max ( longest, Now () - start );
			}
		};
		timedPasses ( 0.3 );
		webView->SetHidden ( false );
		timedPasses ( 1.0 );
		EXPECT_LT ( longest, 0.3 ) << "a pass waited for the empty view's frame";
		EXPECT_EQ ( CountShownWindows (), 0 );

		this->LoadPage ( *webView );
		EXPECT_TRUE ( this->RunUntil ([]() { return CountShownWindows () == 1; }));
		webView->RemoveFromSuperview ();
	}
}

//----------------------------------------------------------------//
// At one pixel a point and at two: the bar's window is the bar's slot, the
// view's window the rest.
TEST_F ( VEXOWebViewGtkTest, TheWindowsAreTheirSlotsSize ) {

	for ( float gameWidth : { 320.0f, 160.0f }) {
		this->mConfig.mGameWidth = gameWidth;
		VEXOToolbar toolBar;
		std::unique_ptr < VEXOWebViewGtk > webView ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
		this->LoadPage ( *webView );
		webView->SetToolBar ( &toolBar );
		toolBar.SetFrame ({ 0.0f, 0.0f, 160.0f, 44.0f });
		webView->SetFrame ({ 0.0f, 44.0f, 160.0f, 200.0f });
		this->mPresenter.AddSubview ( toolBar );
		this->mPresenter.AddSubview ( *webView );

		int scale = ( int )( 320.0f / gameWidth );
		const std::vector < int > slots { 44 * scale, 200 * scale };
		std::vector < int > heights;
		auto sized = [ & ]() {
			heights.clear ();
			GList* windows = gtk_window_list_toplevels ();
			for ( GList* window = windows; window; window = window->next ) {
				heights.push_back ( gtk_widget_get_allocated_height ( GTK_WIDGET ( window->data )));
			}
			g_list_free ( windows );
			std::sort ( heights.begin (), heights.end ());
			return heights == slots;
		};
		this->RunUntil ( sized );
		EXPECT_EQ ( heights, slots ) << "at " << scale << " pixels a point";
		toolBar.RemoveFromSuperview ();
	}
}

//----------------------------------------------------------------//
// A script that never ends costs its page, not the view: the next load and
// script are answered. A page whose own script never ends goes with its
// view, process and all, at once.
TEST_F ( VEXOWebViewGtkTest, AScriptThatNeverEndsCostsThePageNotTheView ) {

	this->mConfig.mScriptTimeout = 0.5;
	Recorder recorder;
	std::unique_ptr < VEXOWebViewGtk > webView ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
	webView->SetDelegate ( &recorder );
	this->mPresenter.AddSubview ( *webView );
	auto loaded = [ &recorder ]() { return !recorder.mEvents.empty () && recorder.mEvents.back () != "start"; };

	webView->LoadHTMLString ( "<p>one</p>", "" );
	ASSERT_TRUE ( this->RunUntil ( loaded ));
	EXPECT_EQ ( webView->EvaluateJavaScript ( "while ( true ) {}" ).mOutcome, VEXOWebView::ScriptResult::TIMED_OUT );
	recorder.mEvents.clear ();
	webView->LoadHTMLString ( "<p>two</p>", "" );
	ASSERT_TRUE ( this->RunUntil ( loaded ));
	EXPECT_EQ ( recorder.mEvents, ( std::vector < std::string >{ "start", "finish" }));
	EXPECT_EQ ( webView->EvaluateJavaScript ( "1+1" ).mText, "2" );

	webView->LoadHTMLString ( "<script>while ( true ) {}</script>", "" );
	EXPECT_TRUE ( this->RunUntil ([]() { return CountWebProcesses () > 0; }));
	webView.reset ();
	EXPECT_TRUE ( this->RunUntil ([]() { return CountWebProcesses () == 0; }));
	EXPECT_EQ ( CountWindows (), 0 );
}

//----------------------------------------------------------------//
// A page that takes more memory than the limit is ended, whether its script
// yields between allocations or never does, and the view loads again: told
// as the load's failure while the page loads, and as its page's end once it
// has loaded. Each page stops growing at four times the limit.
const char* const GROW = "<script>var kept = []; function take () { var block = new Float64Array ( 1310720 ); block.fill ( 1 ); kept.push ( block ); }</script>";
const char* const NEVER_YIELD = "while ( kept.length < 120 ) take (); for ( var start = Date.now (); Date.now () - start < 60000; ) {}";
const std::string NEVER_YIELDING = std::string ( GROW ) + "<script>" + NEVER_YIELD + "</script>";
// Loaded, then growing without a yield.
const std::string NEVER_YIELDING_ONCE_LOADED = std::string ( GROW ) + "<script>onload = function () { setTimeout ( function () { " + NEVER_YIELD + " }, 50 ); };</script>";
const char* const PAST_THE_LIMIT = "the page used more memory than a web view allows";

TEST_F ( VEXOWebViewGtkTest, APagePastTheMemoryLimitIsEnded ) {

	// A page that yields has loaded as it grows; the other is still loading.
	const struct { bool mYields; std::string mPage; } cases [] = {
		{ true, std::string ( GROW ) + "<script>( function step () { if ( kept.length < 120 ) { take (); setTimeout ( step, 10 ); }})();</script>" },
		{ false, NEVER_YIELDING },
	};
	for ( const auto& test : cases ) {
		SCOPED_TRACE ( test.mYields ? "yielding" : "never yielding" );
		Recorder recorder;
		std::unique_ptr < VEXOWebViewGtk > webView ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
		webView->SetDelegate ( &recorder );
		this->mPresenter.AddSubview ( *webView );
		webView->LoadHTMLString ( test.mPage, "" );
		EXPECT_TRUE ( this->RunUntil ([ & ]() { return !recorder.mEvents.empty () && recorder.mEvents.back () == "fail"; }));
		EXPECT_EQ ( recorder.mEvents, test.mYields ? ( std::vector < std::string >{ "start", "finish", "fail" }) : ( std::vector < std::string >{ "start", "fail" }));
		EXPECT_EQ ( recorder.mFailure, PAST_THE_LIMIT );
		EXPECT_EQ ( webView->EvaluateJavaScript ( "1" ).mError, "the view has no page: its web process ended, and the next load starts another" );
		this->LoadPage ( *webView );
		EXPECT_EQ ( webView->EvaluateJavaScript ( "1+1" ).mText, "2" );
	}
}

//----------------------------------------------------------------//
// The limit holds while the game spends seconds in one frame: a page that
// grows and never yields, which WebKit's own measure cannot end, is ended
// before the frame is over, and the view tells it once the frame is.
TEST_F ( VEXOWebViewGtkTest, TheMemoryLimitHoldsThroughALongFrame ) {

	Recorder recorder;
	std::unique_ptr < VEXOWebViewGtk > webView ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
	webView->SetDelegate ( &recorder );
	webView->LoadHTMLString ( NEVER_YIELDING_ONCE_LOADED, "" );
	// Loaded, and growing past what a web process starts with.
	ASSERT_TRUE ( this->RunUntil ([ & ]() { return recorder.mEvents.size () == 2 && LargestWebProcess () > 0.7 * PAGE_MEMORY_LIMIT; }));

	// The growing page's process, which the watch is to end.
	int growing = 0;
	double most = 0.0;
	for ( const WebProcess& process : WebProcesses ()) {
		if ( process.mResident > most ) {
			growing = process.mPid;
			most = process.mResident;
		}
	}

	// The frame: no pass until that process has ended (its resident memory
	// reads 0 once it is a zombie), however long the page takes to pass the
	// limit on a loaded machine (20 s at the most). The page grows in steps,
	// so the process may end before a sample here sees it past the limit.
	double endedAt = -1.0;
	double start = Now ();
	while ( endedAt < 0.0 && Now () - start < 20.0 ) {
		bool running = false;
		for ( const WebProcess& process : WebProcesses ()) {
			if (( process.mPid == growing ) && ( process.mResident > 0.0 )) {
				running = true;
				most = std::max ( most, process.mResident );
			}
		}
		if ( !running ) endedAt = Now () - start;
		usleep ( 5000 );
	}
	EXPECT_GE ( endedAt, 0.0 ) << "the page was not ended within the frame; it reached " << most << " MB";
	EXPECT_LT ( most, 3.0 * PAGE_MEMORY_LIMIT );
	EXPECT_EQ ( recorder.mEvents.size (), 2u ) << "told inside the frame";

	EXPECT_TRUE ( this->RunUntil ([ &recorder ]() { return recorder.mEvents.size () == 3; }));
	EXPECT_EQ ( recorder.mEvents, ( std::vector < std::string >{ "start", "finish", "fail" }));
	EXPECT_EQ ( recorder.mFailure, PAST_THE_LIMIT );
}

//----------------------------------------------------------------//
// Each view is told its own page's end: one page's process crashes while
// another's grows past the limit, moments apart.
TEST_F ( VEXOWebViewGtkTest, EachViewIsToldWhyItsOwnPageEnded ) {

	Recorder crashed;
	Recorder grown;
	std::unique_ptr < VEXOWebViewGtk > crashing ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
	std::unique_ptr < VEXOWebViewGtk > growing ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
	// Pages of two sites, which WebKit runs in two processes.
	crashing->SetDelegate ( &crashed );
	crashing->LoadHTMLString ( "<p>page</p>", "http://crashing.invalid/" );
	ASSERT_TRUE ( this->RunUntil ([ &crashed ]() { return crashed.mEvents.size () == 2; }));
	growing->SetDelegate ( &grown );
	growing->LoadHTMLString ( NEVER_YIELDING, "http://growing.invalid/" );

	// Once the growing page is near the limit, every other page's process
	// is killed, as a crash would end it.
	bool killed = false;
	EXPECT_TRUE ( this->RunUntil ([ & ]() {
		std::vector < WebProcess > processes = WebProcesses ();
		double largest = 0.0;
		for ( const WebProcess& process : processes ) largest = std::max ( largest, process.mResident );
		if ( !killed && largest > 0.8 * PAGE_MEMORY_LIMIT ) {
			for ( const WebProcess& process : processes ) {
				if ( process.mResident < largest ) kill ( process.mPid, SIGKILL );
			}
			killed = true;
		}
		return !crashed.mEvents.empty () && crashed.mEvents.back () == "fail" && !grown.mEvents.empty () && grown.mEvents.back () == "fail";
	}));
	EXPECT_EQ ( crashed.mEvents, ( std::vector < std::string >{ "start", "finish", "fail" }));
	EXPECT_EQ ( crashed.mFailure, "the page's web process crashed" );
	EXPECT_EQ ( grown.mEvents, ( std::vector < std::string >{ "start", "fail" }));
	EXPECT_EQ ( grown.mFailure, PAST_THE_LIMIT );
}

//----------------------------------------------------------------//
// WebKit starts a view's web process inside its first load's call, which
// holds the pass it is in: loads asked of many new views in one pass start
// no process in the calls and at most one a pass, each view answering that
// it is loading meanwhile; every page loads, in the order asked, and a view
// dropped before its turn costs nothing.
TEST_F ( VEXOWebViewGtkTest, NewViewsStartAtMostOneWebProcessAPass ) {

	ASSERT_TRUE ( this->RunUntil ([]() { return CountWebProcesses () == 0; }));
	const int count = 6;
	std::vector < std::unique_ptr < VEXOWebViewGtk >> webViews;
	std::vector < Recorder > recorders ( count );
	for ( int i = 0; i < count; ++i ) {
		webViews.emplace_back ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
		webViews.back ()->SetDelegate ( &recorders [ i ]);
		webViews.back ()->LoadHTMLString ( "<p>first</p>", "" );
		webViews.back ()->LoadHTMLString ( "<title>second</title>", "" );
		EXPECT_TRUE ( webViews.back ()->IsLoading ());
	}
	EXPECT_EQ ( CountWebProcesses (), 0 );
	webViews [ 2 ].reset ();

	int most = 0;
	for ( int before = 0; CountWebProcesses () < count - 1; ) {
		this->mRunLoop.RunPass ( 0.01 );
		int now = CountWebProcesses ();
		most = std::max ( most, now - before );
		before = now;
		if ( most > 1 ) break;
	}
	EXPECT_EQ ( most, 1 );
	for ( int i = 0; i < count; ++i ) {
		if ( !webViews [ i ]) continue;
		EXPECT_TRUE ( this->RunUntil ([ & ]() { return recorders [ i ].mEvents.size () >= 2 && !webViews [ i ]->IsLoading (); })) << i;
		EXPECT_EQ ( webViews [ i ]->EvaluateJavaScript ( "document.title" ).mText, "second" ) << i;
	}
	EXPECT_TRUE ( recorders [ 2 ].mEvents.empty ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOWebViewGtkTest, TwoHundredViewsLeaveNoWindowAndNoWebProcess ) {

	int childrenBefore = CountChildren ();
	for ( int i = 0; i < 200; ++i ) {
		std::unique_ptr < VEXOWebViewGtk > webView ( new VEXOWebViewGtk ( this->mRunLoop, this->mConfig ));
		this->mPresenter.AddSubview ( *webView );
		if ( i % 20 == 0 ) {
			webView->LoadHTMLString ( "<p>page</p>", "" );
			this->RunFor ( 0.2 );
		}
		this->mRunLoop.RunPass ( 0.0 );
	}
	EXPECT_EQ ( CountWindows (), 0 );

	// The web processes end as WebKit lets them go. One the test before left
	// may end meanwhile too, so there are at most as many as before.
	EXPECT_TRUE ( this->RunUntil ([ childrenBefore ]() { return CountChildren () <= childrenBefore; }));
}
