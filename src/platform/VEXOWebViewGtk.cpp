// VEXOWebViewGtk: the web view's windows and their places, WebKit's signals
// turned into the delegate's calls on the run loop, the responses a view
// refuses, and scripts evaluated with the main context turning until their
// answer or the time limit.
#include "platform/VEXOWebViewGtk.h"
#include "platform/VEXOWebProcessKey.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <deque>
#include <fstream>
#include <ftw.h>
#include <mutex>
#include <map>
#include <thread>
#include <unistd.h>

namespace {

// Every view, for the pump to place its windows; the main thread's only.
std::vector < VEXOWebViewGtk* > sViews;
// The views' context, made with the first of them and kept for the process.
WebKitWebContext* sContext = nullptr;
// One script at a time: a second one would turn the main context inside the first's wait.
bool sEvaluating = false;

// What WebKit shows in place of a page it refuses to load.
const char* const BLANK = "about:blank";

// Sizes X windows can have.
const int MAX_SIDE = 32767;

// Seconds between two of WebKit's measures of a web process's memory, made
// on the page's own main thread.
const double MEMORY_POLL_INTERVAL = 0.5;

// Seconds between two of the engine's measures, made on a thread of its own:
// a page that grows a few gigabytes a second is ended that far past its limit.
const double MEMORY_WATCH_INTERVAL = 0.1;

//----------------------------------------------------------------//
// The process's descendants, as deep as WebKit's sandbox nests them.
void AddDescendants ( int pid, int depth, std::vector < int >& found ) {

	if ( depth == 0 ) return;
	std::string tasks = "/proc/" + std::to_string ( pid ) + "/task";
	GDir* folder = g_dir_open ( tasks.c_str (), 0, nullptr );
	if ( !folder ) return;
	while ( const char* task = g_dir_read_name ( folder )) {
		std::ifstream children ( tasks + "/" + task + "/children" );
		for ( int child; children >> child; ) {
			found.push_back ( child );
			AddDescendants ( child, depth - 1, found );
		}
	}
	g_dir_close ( folder );
}

//----------------------------------------------------------------//
// WebKit measures a page's memory on the page's own main thread, which a
// script that never yields holds, and this process's main thread may be
// held as long by a frame of the game's: every page's web process is
// measured on a thread of the watch's own too, and one past the limit is
// ended at once. Which processes it ended is kept for their views, which
// hear of the end from WebKit on the main thread and tell it as their
// page's memory.
class MemoryWatch {
public:

	//----------------------------------------------------------------//
	// Main thread: the watch measures while there are views, from the first
	// one's start, and rests between the last one's end and the next view.
	void Watch ( bool watching, unsigned limit ) {

		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			this->mWatching = watching;
			this->mLimit = limit;
			if ( !this->mThread.joinable () && watching ) {
				this->mThread = std::thread ([ this ]() { this->Run (); });
				this->mOwner = getpid ();
			}
		}
		this->mWake.notify_all ();
	}

	//----------------------------------------------------------------//
	// At the process's end, from any thread. A child forked from this
	// process has no watch thread to wait for.
	void Stop () {

		if ( getpid () != this->mOwner ) return;
		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			this->mStopping = true;
		}
		this->mWake.notify_all ();
		if ( this->mThread.joinable () && this->mThread.get_id () != std::this_thread::get_id ()) {
			this->mThread.join ();
		}
	}

	//----------------------------------------------------------------//
	// Whether the watch ended the process of that key lately.
	bool Ended ( const std::string& key ) {

		std::lock_guard < std::mutex > lock ( this->mMutex );
		return !key.empty () && this->mEnded.count ( key ) > 0;
	}

private:

	//----------------------------------------------------------------//
	void EndPagesPastTheLimit ( unsigned limit ) {

		std::vector < int > processes;
		AddDescendants ( getpid (), 4, processes );
		const double pageBytes = ( double )sysconf ( _SC_PAGESIZE );
		for ( int pid : processes ) {
			std::string folder = "/proc/" + std::to_string ( pid );
			std::string name;
			std::getline ( std::ifstream ( folder + "/comm" ), name );
			if ( name.compare ( 0, 15, "WebKitWebProces" ) != 0 ) continue;
			double size = 0.0;
			double resident = 0.0;
			std::ifstream ( folder + "/statm" ) >> size >> resident;
			if ( resident * pageBytes <= limit * 1048576.0 ) continue;
			// The key is read before the kill, while the process is there to
			// read; the view hears of the end only after it.
			std::string key = VEXOWebProcessKey ( folder, PidInside ( folder, pid ));
			if ( !key.empty ()) {
				std::lock_guard < std::mutex > lock ( this->mMutex );
				this->Forget ( g_get_monotonic_time () - ( gint64 )( REMEMBERED_FOR * 1e6 ));
				this->mEnded [ key ] = g_get_monotonic_time ();
			}
			kill ( pid, SIGKILL );
		}
	}

	//----------------------------------------------------------------//
	// Under the lock: the ends before the time (microseconds), which every
	// view of their process has heard of long since, go.
	void Forget ( gint64 before ) {

		for ( auto ended = this->mEnded.begin (); ended != this->mEnded.end (); ) {
			ended = ended->second < before ? this->mEnded.erase ( ended ) : std::next ( ended );
		}
	}

	//----------------------------------------------------------------//
	// The process's pid in the innermost pid namespace it is in.
	static int PidInside ( const std::string& folder, int pid ) {

		std::ifstream status ( folder + "/status" );
		for ( std::string line; std::getline ( status, line ); ) {
			if ( line.compare ( 0, 6, "NSpid:" ) != 0 ) continue;
			size_t last = line.find_last_of ( " \t" );
			return last == std::string::npos ? pid : atoi ( line.c_str () + last + 1 );
		}
		return pid;
	}

	//----------------------------------------------------------------//
	void Run () {

		std::unique_lock < std::mutex > lock ( this->mMutex );
		while ( !this->mStopping ) {
			if ( this->mWatching ) {
				unsigned limit = this->mLimit;
				lock.unlock ();
				this->EndPagesPastTheLimit ( limit );
				lock.lock ();
				this->mWake.wait_for ( lock, std::chrono::duration < double >( MEMORY_WATCH_INTERVAL ), [ this ]() { return this->mStopping; });
			}
			else {
				this->mWake.wait ( lock, [ this ]() { return this->mStopping || this->mWatching; });
			}
		}
	}

	// Seconds an end is kept for the views of its process, which WebKit
	// tells within moments.
	static constexpr double REMEMBERED_FOR = 30.0;

	std::mutex					mMutex;
	std::condition_variable		mWake;
	std::thread					mThread;
	pid_t						mOwner = 0;		// the process the thread runs in
	bool						mStopping = false;
	bool						mWatching = false;
	unsigned					mLimit = 0;
	std::map < std::string, gint64 >	mEnded;	// when each was ended (microseconds)
};

// Made once and never destroyed, so that nothing it uses goes before its
// thread, which the process's end stops.
MemoryWatch& TheMemoryWatch () {

	static MemoryWatch* watch = new MemoryWatch ();
	return *watch;
}

// The web processes' limit in megabytes, from the first view's config.
unsigned sPageMemoryLimit = 0;

//----------------------------------------------------------------//
int Saturate ( double value, int low, int high ) {

	if ( !( value >= low )) return low;		// NaN too
	return value > high ? high : ( int )value;
}

//----------------------------------------------------------------//
std::string URLOf ( WebKitURIRequest* request ) {

	const char* uri = webkit_uri_request_get_uri ( request );
	return uri ? uri : "";
}

//----------------------------------------------------------------//
// The scheme, in lower case, of an address that names no port (data:,
// about:); empty for a web address, or text with no scheme.
std::string PortlessScheme ( const char* uri ) {

	const char* scheme = uri ? g_uri_peek_scheme ( uri ) : nullptr;
	if ( !scheme || !strcmp ( scheme, "http" ) || !strcmp ( scheme, "https" )) return "";
	return scheme;
}

//----------------------------------------------------------------//
int ToNavigationType ( WebKitNavigationType type ) {

	switch ( type ) {
		case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:		return VEXOWebView::NAVIGATION_LINK_CLICKED;
		case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:		return VEXOWebView::NAVIGATION_FORM_SUBMIT;
		case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:		return VEXOWebView::NAVIGATION_BACK_FORWARD;
		case WEBKIT_NAVIGATION_TYPE_RELOAD:				return VEXOWebView::NAVIGATION_RELOAD;
		case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:	return VEXOWebView::NAVIGATION_FORM_RESUBMIT;
		default:										return VEXOWebView::NAVIGATION_OTHER;
	}
}

//----------------------------------------------------------------//
GtkWidget* MakeWindow () {

	GtkWidget* window = gtk_window_new ( GTK_WINDOW_TOPLEVEL );
	gtk_window_set_decorated ( GTK_WINDOW ( window ), FALSE );
	gtk_window_set_skip_taskbar_hint ( GTK_WINDOW ( window ), TRUE );
	gtk_window_set_skip_pager_hint ( GTK_WINDOW ( window ), TRUE );
	gtk_window_set_type_hint ( GTK_WINDOW ( window ), GDK_WINDOW_TYPE_HINT_UTILITY );
	// Closing belongs to the game: the window manager's close hides nothing.
	g_signal_connect ( window, "delete-event", G_CALLBACK ( gtk_true ), nullptr );
	return window;
}

//----------------------------------------------------------------//
// The theme's header bar is taller than the bar's slot (44 points): its
// least height here is its button's, so that the window can be the slot,
// the button centred in it.
void FitToSlot ( GtkWidget* bar, GtkWidget* button ) {

	static GtkCssProvider* provider = nullptr;
	if ( !provider ) {
		provider = gtk_css_provider_new ();
		gtk_css_provider_load_from_data ( provider, "headerbar { min-height: 0; padding-top: 0; padding-bottom: 0; border-width: 0; } headerbar button { margin-top: 0; margin-bottom: 0; }", -1, nullptr );
	}
	gtk_style_context_add_provider ( gtk_widget_get_style_context ( bar ), GTK_STYLE_PROVIDER ( provider ), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION );
	gtk_style_context_add_provider ( gtk_widget_get_style_context ( button ), GTK_STYLE_PROVIDER ( provider ), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION );
	gtk_widget_set_valign ( button, GTK_ALIGN_CENTER );
}

//----------------------------------------------------------------//
// What a script's evaluation comes to; shared with WebKit's callback, which
// may come after the caller gave up.
struct Evaluation {
	bool								mDone = false;
	VEXOWebView::ScriptResult			mResult;
};

//----------------------------------------------------------------//
void OnEvaluated ( GObject* source, GAsyncResult* result, gpointer data ) {

	std::shared_ptr < Evaluation >* holder = ( std::shared_ptr < Evaluation >* )data;
	Evaluation& evaluation = **holder;
	GError* error = nullptr;
	JSCValue* value = webkit_web_view_evaluate_javascript_finish ( WEBKIT_WEB_VIEW ( source ), result, &error );
	if ( value ) {
		if ( !jsc_value_is_undefined ( value ) && !jsc_value_is_null ( value )) {
			char* text = jsc_value_to_string ( value );
			evaluation.mResult.mText = text ? text : "";
			g_free ( text );
		}
		g_object_unref ( value );
	}
	else {
		evaluation.mResult.mOutcome = VEXOWebView::ScriptResult::THREW;
		evaluation.mResult.mError = error ? error->message : "the script failed";
	}
	g_clear_error ( &error );
	evaluation.mDone = true;
	delete holder;
}

//----------------------------------------------------------------//
// Why a view does not take the response, or "" when it shows it: a view
// saves nothing, so what WebKit would download is refused.
std::string Refusal ( WebKitResponsePolicyDecision* decision ) {

	WebKitURIResponse* response = webkit_response_policy_decision_get_response ( decision );
	SoupMessageHeaders* headers = webkit_uri_response_get_http_headers ( response );
	char* disposition = nullptr;
	bool attachment = headers && soup_message_headers_get_content_disposition ( headers, &disposition, nullptr ) && disposition && g_ascii_strcasecmp ( disposition, "attachment" ) == 0;
	g_free ( disposition );
	if ( attachment ) return "the page is a file to save (Content-Disposition: attachment), and a web view saves no file";
	if ( webkit_response_policy_decision_is_mime_type_supported ( decision )) return "";
	const char* type = webkit_uri_response_get_mime_type ( response );
	return std::string ( "the page's type '" ) + ( type ? type : "" ) + "' cannot be shown, and a web view saves no file";
}

//----------------------------------------------------------------//
int RemovePath ( const char* path, const struct stat*, int, struct FTW* ) {

	return remove ( path );
}

//----------------------------------------------------------------//
// WebKit's sandbox notes each web process it starts in a folder of the
// user's runtime folder (the cache folder where there is none) named for
// this process, and leaves it there: none is of use once the process ends.
void RemoveSandboxNotes () {

	std::string parent = std::string ( g_get_user_runtime_dir ()) + "/.flatpak";
	std::string prefix = "webkit-" + std::to_string ( getpid ()) + "-";
	GDir* folder = g_dir_open ( parent.c_str (), 0, nullptr );
	if ( !folder ) return;
	while ( const char* name = g_dir_read_name ( folder )) {
		if ( strncmp ( name, prefix.c_str (), prefix.size ()) == 0 ) {
			nftw (( parent + "/" + name ).c_str (), RemovePath, 8, FTW_DEPTH | FTW_PHYS );
		}
	}
	g_dir_close ( folder );
}

//----------------------------------------------------------------//
// X only: the windows are placed by position over the game's, which other
// window systems do not allow.
bool OpenDisplay () {

	static int opened = -1;
	if ( opened < 0 ) {
		gdk_set_allowed_backends ( "x11" );
		opened = gdk_init_check ( nullptr, nullptr ) ? 1 : 0;
	}
	return opened == 1;
}

//----------------------------------------------------------------//
gboolean OnTimeLimit ( gpointer timedOut ) {

	*( bool* )timedOut = true;
	return G_SOURCE_REMOVE;
}

} // namespace

//================================================================//
// VEXOWebViewGtk
//================================================================//

// The views' requests that wait for a pass of their own; the main thread's only.
std::deque < VEXOWebViewGtk::Waiting > VEXOWebViewGtk::sWaiting;

//----------------------------------------------------------------//
bool VEXOWebViewGtk::Allows ( const std::string& url, int navigationType ) {

	Delegate* delegate = this->GetDelegate ();
	return !delegate || delegate->ShouldStartLoad ( *this, url, navigationType );
}

//----------------------------------------------------------------//
// A view with a web process that has nothing waiting does it at once.
void VEXOWebViewGtk::Ask ( Request request ) {

	if ( this->mWaiting == 0 && !this->mProcess.empty ()) {
		request ( WEBKIT_WEB_VIEW ( this->mWebView ));
		return;
	}
	sWaiting.push_back ({ this, std::move ( request )});
	this->mWaiting++;
}

//----------------------------------------------------------------//
bool VEXOWebViewGtk::CanGoBack () const {

	return webkit_web_view_can_go_back ( WEBKIT_WEB_VIEW ( this->mWebView ));
}

//----------------------------------------------------------------//
bool VEXOWebViewGtk::CanGoForward () const {

	return webkit_web_view_can_go_forward ( WEBKIT_WEB_VIEW ( this->mWebView ));
}

//----------------------------------------------------------------//
// Whatever the delegate does, the decision is made once: by this view, or
// by its destructor, which refuses the ones still waiting.
void VEXOWebViewGtk::Decide ( WebKitPolicyDecision* decision, const std::string& url, int navigationType ) {

	std::shared_ptr < bool > alive = this->mAlive;
	bool go = this->Allows ( url, navigationType );
	if ( !*alive ) return;

	auto waiting = std::find ( this->mDecisions.begin (), this->mDecisions.end (), decision );
	if ( waiting == this->mDecisions.end ()) return;
	this->mDecisions.erase ( waiting );
	if ( go ) {
		webkit_policy_decision_use ( decision );
	}
	else {
		this->mRefusedNavigation = true;
		webkit_policy_decision_ignore ( decision );
	}
	g_object_unref ( decision );
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::DecideNewWindow ( WebKitURIRequest* request, const std::string& url, int navigationType ) {

	std::shared_ptr < bool > alive = this->mAlive;
	bool go = this->Allows ( url, navigationType );
	if ( !*alive || !go ) return;
	this->mApprovedURL = url;
	webkit_web_view_load_request ( WEBKIT_WEB_VIEW ( this->mWebView ), request );
}

//----------------------------------------------------------------//
// The main context turns until WebKit answers, the time is up or the view
// goes (inside a GLib callback); nothing reaches the delegate meanwhile,
// since its calls wait for the run loop.
VEXOWebView::ScriptResult VEXOWebViewGtk::EvaluateJavaScript ( const std::string& script ) {

	ScriptResult refused;
	refused.mOutcome = ScriptResult::REFUSED;
	if ( sEvaluating ) return refused;
	// The script runs on what the game asked to load before it.
	this->RunWaiting ( this );
	if ( this->mPageEnded ) {
		ScriptResult pageless;
		pageless.mOutcome = ScriptResult::THREW;
		pageless.mError = "the view has no page: its web process ended, and the next load starts another";
		return pageless;
	}
	sEvaluating = true;

	std::shared_ptr < Evaluation > evaluation = std::make_shared < Evaluation >();
	std::shared_ptr < bool > alive = this->mAlive;
	webkit_web_view_evaluate_javascript ( WEBKIT_WEB_VIEW ( this->mWebView ), script.c_str (), ( gssize )script.size (), nullptr, nullptr,
		this->mCancellable, OnEvaluated, new std::shared_ptr < Evaluation >( evaluation ));

	bool timedOut = false;
	guint timer = g_timeout_add (( guint )( this->mConfig.mScriptTimeout * 1000.0 ), OnTimeLimit, &timedOut );
	while ( !evaluation->mDone && !timedOut && *alive ) {
		g_main_context_iteration ( nullptr, TRUE );
	}
	if ( !timedOut ) {
		g_source_remove ( timer );
	}
	sEvaluating = false;

	if ( evaluation->mDone ) return evaluation->mResult;
	// A script that does not end holds the page's only thread: no load or
	// script would be answered in the view again, and the process would
	// spin on after the game. A new one starts with the next load.
	if ( *alive ) {
		webkit_web_view_terminate_web_process ( WEBKIT_WEB_VIEW ( this->mWebView ));
	}
	ScriptResult unanswered;
	unanswered.mOutcome = ScriptResult::TIMED_OUT;
	return unanswered;
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::Fail ( const std::string& description ) {

	if ( !this->mLoading ) return;
	this->mLoading = false;
	this->Tell ([ this, description ]( Delegate& delegate ) { delegate.DidFailLoad ( *this, VEXOPlatformValue::Error ( description )); });
}

//----------------------------------------------------------------//
// Measured in the page, shrunk to fit its width, never below a quarter.
void VEXOWebViewGtk::FitPage () {

	if ( !this->GetSettings ().mScalesPageToFit || this->mViewWidth <= 0 ) return;
	WebKitWebView* webView = WEBKIT_WEB_VIEW ( this->mWebView );
	webkit_web_view_set_zoom_level ( webView, 1.0 );
	webkit_web_view_evaluate_javascript ( webView, "document.documentElement.scrollWidth", -1, nullptr, nullptr, this->mCancellable, []( GObject* source, GAsyncResult* result, gpointer ) {
		JSCValue* value = webkit_web_view_evaluate_javascript_finish ( WEBKIT_WEB_VIEW ( source ), result, nullptr );
		if ( !value ) return;
		double pageWidth = jsc_value_to_double ( value );
		double viewWidth = gtk_widget_get_allocated_width ( GTK_WIDGET ( source ));
		if ( pageWidth > viewWidth && viewWidth > 0.0 ) {
			webkit_web_view_set_zoom_level ( WEBKIT_WEB_VIEW ( source ), std::max ( 0.25, viewWidth / pageWidth ));
		}
		g_object_unref ( value );
	}, nullptr );
}

//----------------------------------------------------------------//
std::string VEXOWebViewGtk::GetRequestURL () const {

	const char* uri = webkit_web_view_get_uri ( WEBKIT_WEB_VIEW ( this->mWebView ));
	return uri ? uri : "";
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::GoBack () {

	this->Ask ( webkit_web_view_go_back );
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::GoForward () {

	this->Ask ( webkit_web_view_go_forward );
}

//----------------------------------------------------------------//
bool VEXOWebViewGtk::IsLoading () const {

	return this->mWaiting > 0 || webkit_web_view_is_loading ( WEBKIT_WEB_VIEW ( this->mWebView ));
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::LoadHTMLString ( const std::string& html, const std::string& baseURL ) {

	this->Ask ([ html, baseURL ]( WebKitWebView* webView ) { webkit_web_view_load_html ( webView, html.c_str (), baseURL.empty () ? nullptr : baseURL.c_str ()); });
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::LoadRequest ( const std::string& url ) {

	this->Ask ([ url ]( WebKitWebView* webView ) { webkit_web_view_load_uri ( webView, url.c_str ()); });
}

//----------------------------------------------------------------//
// Navigations wait for the delegate; a window a page opens is WebKit's to
// allow, then OnCreate's. A response is shown or refused, never
// downloaded: the load it ends fails.
int VEXOWebViewGtk::OnDecidePolicy ( void*, WebKitPolicyDecision* decision, int type, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	if ( type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE ) {
		WebKitResponsePolicyDecision* response = WEBKIT_RESPONSE_POLICY_DECISION ( decision );
		std::string refusal = Refusal ( response );
		if ( refusal.empty ()) {
			webkit_policy_decision_use ( decision );
			return TRUE;
		}
		if ( webkit_response_policy_decision_is_main_frame_main_resource ( response )) {
			self->mRefusal = refusal;
		}
		webkit_policy_decision_ignore ( decision );
		return TRUE;
	}

	if ( type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION ) return FALSE;
	WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action ( WEBKIT_NAVIGATION_POLICY_DECISION ( decision ));
	std::string url = URLOf ( webkit_navigation_action_get_request ( action ));
	int navigationType = ToNavigationType ( webkit_navigation_action_get_navigation_type ( action ));

	if ( !self->mApprovedURL.empty () && url == self->mApprovedURL ) {
		self->mApprovedURL.clear ();
		webkit_policy_decision_use ( decision );
		return TRUE;
	}

	g_object_ref ( decision );
	self->mDecisions.push_back ( decision );
	self->mRunLoop.Post ([ self, decision, url, navigationType ]() { self->Decide ( decision, url, navigationType ); }, 0.0, self );
	return TRUE;
}

//----------------------------------------------------------------//
// A page opens a window (a link to a new one, window.open): none opens, and
// the page loads in this view once the delegate lets it.
GtkWidget* VEXOWebViewGtk::OnCreate ( void*, WebKitNavigationAction* action, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	WebKitURIRequest* request = webkit_navigation_action_get_request ( action );
	std::string url = URLOf ( request );
	int navigationType = ToNavigationType ( webkit_navigation_action_get_navigation_type ( action ));
	std::shared_ptr < WebKitURIRequest > held (( WebKitURIRequest* )g_object_ref ( request ), g_object_unref );
	self->mRunLoop.Post ([ self, held, url, navigationType ]() { self->DecideNewWindow ( held.get (), url, navigationType ); }, 0.0, self );
	return nullptr;
}

//----------------------------------------------------------------//
// A download can start without a response to refuse (a link with the
// download attribute): it ends before it has a file.
void VEXOWebViewGtk::OnDownloadStarted ( void*, WebKitDownload* download, void* ) {

	webkit_download_cancel ( download );
	GtkWidget* webView = GTK_WIDGET ( webkit_download_get_web_view ( download ));
	for ( VEXOWebViewGtk* view : sViews ) {
		if ( view->mWebView == webView ) {
			view->Fail ( "the page is a file to save, and a web view saves no file" );
		}
	}
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::OnDone ( GtkWidget*, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	self->mRunLoop.Post ([ self ]() {
		VEXOToolbar* toolBar = self->Shown ().GetToolBar ();
		if ( toolBar ) toolBar->TapDone ();
	}, 0.0, self );
}

//----------------------------------------------------------------//
// A load's finish after its failure is no news. WebKit shows a blank page
// in place of an address it refuses to reach, with no failure: that load
// fails here.
void VEXOWebViewGtk::OnLoadChanged ( void*, int event, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	const char* uri = webkit_web_view_get_uri ( WEBKIT_WEB_VIEW ( self->mWebView ));
	std::string url = uri ? uri : "";
	if ( event == WEBKIT_LOAD_STARTED ) {
		// An approved new window's navigation is decided before its load
		// starts: any start means the approval was used or overtaken, and
		// it must not let a later navigation to the same address through.
		self->mApprovedURL.clear ();
		self->mLoading = true;
		self->mPageEnded = false;
		self->mRefusal.clear ();
		self->mRefusedNavigation = false;
		self->mStartedURL = url;
		self->Tell ([ self ]( Delegate& delegate ) { delegate.DidStartLoad ( *self ); });
		return;
	}
	if ( event == WEBKIT_LOAD_COMMITTED ) {
		self->mHasPage = true;
	}
	if (( event == WEBKIT_LOAD_COMMITTED ) && ( url == BLANK ) && ( self->mStartedURL != BLANK )) {
		self->Fail ( "the page did not load: its address is one pages may not reach (a blocked port)" );
		return;
	}
	if (( event != WEBKIT_LOAD_FINISHED ) || !self->mLoading ) return;
	self->mLoading = false;
	self->FitPage ();
	self->Tell ([ self ]( Delegate& delegate ) { delegate.DidFinishLoad ( *self ); });
}

//----------------------------------------------------------------//
// A response this view refused fails the load with its reason. A policy
// change after the delegate refused a navigation is that refusal, no
// failure; any other is WebKit's own refusal of a load it started (a data:
// URL a page opens in its view), which fails it. WebKit's own error page is
// not shown.
int VEXOWebViewGtk::OnLoadFailed ( void*, int, const char* uri, void* failure, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	GError* error = ( GError* )failure;
	// A server's redirect to an address with no port at all is one WebKit
	// reports as a blocked port.
	std::string portless = g_error_matches ( error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT ) ? PortlessScheme ( uri ) : "";
	if ( !self->mRefusal.empty ()) {
		self->Fail ( self->mRefusal );
	}
	else if ( error && g_error_matches ( error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE )) {
		if ( self->mRefusedNavigation ) {
			self->mLoading = false;
		}
		else {
			self->Fail ( "the page did not load: its address is one pages may not reach (WebKit refused it, as it does a data: URL a page opens)" );
		}
	}
	else if ( !portless.empty ()) {
		self->Fail ( "the page did not load: its address is one pages may not reach (its server redirected it to an address of the " + portless + ": scheme)" );
	}
	else if ( error && error->message && error->message [ 0 ]) {
		self->Fail ( error->message );
	}
	else {
		// WebKit gives no reason for an address that names nothing it holds
		// (a blob: URL of no page's).
		self->Fail ( "the page did not load: nothing was found at its address" );
	}
	return TRUE;
}

//----------------------------------------------------------------//
// A page's dialog would wait for a person, holding the page's scripts, the
// game's own and, for a page that asks before it is left, the game's next
// load: each is answered at once, as a player who always says no would,
// except that leaving a page is never refused.
int VEXOWebViewGtk::OnScriptDialog ( void*, WebKitScriptDialog* dialog, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	switch ( webkit_script_dialog_get_dialog_type ( dialog )) {
		case WEBKIT_SCRIPT_DIALOG_ALERT: {
			const char* text = webkit_script_dialog_get_message ( dialog );
			std::string message = text ? text : "";
			self->Tell ([ self, message ]( Delegate& delegate ) { delegate.PageAlerted ( *self, message ); });
			break;
		}
		case WEBKIT_SCRIPT_DIALOG_CONFIRM:
			webkit_script_dialog_confirm_set_confirmed ( dialog, FALSE );
			break;
		case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
			webkit_script_dialog_confirm_set_confirmed ( dialog, TRUE );
			break;
		default:
			// A prompt left without text answers null.
			break;
	}
	return TRUE;
}

//----------------------------------------------------------------//
// Each new page names its web process, before any of its scripts runs.
int VEXOWebViewGtk::OnPageMessage ( void*, WebKitUserMessage* message, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	GVariant* parameters = webkit_user_message_get_parameters ( message );
	if ( g_strcmp0 ( webkit_user_message_get_name ( message ), "vexo-process" ) != 0 || !parameters || !g_variant_is_of_type ( parameters, G_VARIANT_TYPE_STRING )) return FALSE;
	self->mProcess = g_variant_get_string ( parameters, nullptr );
	return TRUE;
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::OnSizeAllocate ( GtkWidget*, void* allocation, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	int width = (( GdkRectangle* )allocation )->width;
	if ( width == self->mViewWidth ) return;
	self->mViewWidth = width;
	self->FitPage ();
}

//----------------------------------------------------------------//
// The page is gone with its process, and so is the load under way. An end
// this view asked for (a script that gave no answer) fails only the load;
// any other is told, loading or not, for the game to know that the view
// has no page. WebKit tells a kill by the engine's memory watch as a crash:
// the watch says whether the process was the one it ended.
void VEXOWebViewGtk::OnWebProcessTerminated ( void*, int reason, void* data ) {

	VEXOWebViewGtk* self = ( VEXOWebViewGtk* )data;
	self->mPageEnded = true;
	self->mHasPage = false;
	std::string process;
	process.swap ( self->mProcess );
	if ( reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ) {
		self->Fail ( "the page was ended: a script on it gave no answer" );
		return;
	}
	bool memory = ( reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ) || TheMemoryWatch ().Ended ( process );
	std::string description = memory ? "the page used more memory than a web view allows" : "the page's web process crashed";
	self->mLoading = false;
	self->Tell ([ self, description ]( Delegate& delegate ) { delegate.PageEnded ( *self, VEXOPlatformValue::Error ( description )); });
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::Place ( Placed& placed, const VEXOPlatformView* view, int gameX, int gameY, float scale ) {

	bool show = view && view->GetSuperview () && !view->IsHidden () && scale > 0.0f;
	if ( show ) {
		const VEXOUIPresenter::Rect& frame = view->GetFrame ();
		int x = Saturate ( gameX + ( double )frame.mX * scale, -MAX_SIDE, MAX_SIDE );
		int y = Saturate ( gameY + ( double )frame.mY * scale, -MAX_SIDE, MAX_SIDE );
		int width = Saturate (( double )frame.mWidth * scale, 1, MAX_SIDE );
		int height = Saturate (( double )frame.mHeight * scale, 1, MAX_SIDE );
		if ( !placed.mShown || x != placed.mX || y != placed.mY || width != placed.mWidth || height != placed.mHeight ) {
			gtk_window_move ( GTK_WINDOW ( placed.mWindow ), x, y );
			gtk_window_resize ( GTK_WINDOW ( placed.mWindow ), width, height );
			placed.mX = x;
			placed.mY = y;
			placed.mWidth = width;
			placed.mHeight = height;
		}
	}
	if ( show != placed.mShown ) {
		if ( show ) {
			gtk_widget_show_all ( placed.mWindow );
		}
		else {
			gtk_widget_hide ( placed.mWindow );
		}
		placed.mShown = show;
	}
}

//----------------------------------------------------------------//
// The game's window is asked where it is only while something is shown,
// and once a pass for every view: each question waits for the X server.
void VEXOWebViewGtk::PlaceWindows ( GamePlace& game ) {

	const VEXOWebView& shown = this->Shown ();
	const VEXOPlatformView* toolBar = shown.GetToolBar ();
	bool wanted = ( shown.GetSuperview () && !shown.IsHidden ()) || ( toolBar && toolBar->GetSuperview () && !toolBar->IsHidden ());
	unsigned long window = ( wanted && this->mConfig.mGameWindow ) ? this->mConfig.mGameWindow () : 0;
	if ( window && window != game.mWindow ) {
		game = GamePlace ();
		game.mWindow = window;
		Display* display = GDK_DISPLAY_XDISPLAY ( gdk_display_get_default ());
		Window child;
		XWindowAttributes attributes;
		if ( XGetWindowAttributes ( display, window, &attributes ) && XTranslateCoordinates ( display, window, DefaultRootWindow ( display ), 0, 0, &game.mX, &game.mY, &child )) {
			game.mWidth = attributes.width;
		}
	}
	bool placed = window && window == game.mWindow && game.mWidth > 0;
	float scale = placed ? ( float )game.mWidth / std::max ( 1.0f, this->mConfig.mGameWidth ) : 0.0f;
	int gameX = placed ? game.mX : 0;
	int gameY = placed ? game.mY : 0;
	this->Place ( this->mWebWindow, this->mHasPage ? &shown : nullptr, gameX, gameY, scale );
	this->Place ( this->mToolBarWindow, toolBar, gameX, gameY, scale );
}

//----------------------------------------------------------------//
// WebKit's data stays in the game's folders, or in memory; every download
// is cancelled as it starts.
void VEXOWebViewGtk::MakeContext ( const Config& config ) {

	if ( sContext ) return;
	// WebKit's data stays in the game's folders, or in memory, its cookies
	// too (which it keeps only in memory unless told of a file); every
	// download is cancelled as it starts.
	const std::string& data = config.mDataFolder;
	const std::string& cache = config.mCacheFolder;
	WebKitWebsiteDataManager* manager = ( data.empty () || cache.empty ())
		? webkit_website_data_manager_new_ephemeral ()
		: webkit_website_data_manager_new ( "base-data-directory", data.c_str (), "base-cache-directory", cache.c_str (), nullptr );
	if ( !webkit_website_data_manager_is_ephemeral ( manager )) {
		std::string cookies = data + "/cookies.sqlite";
		webkit_cookie_manager_set_persistent_storage ( webkit_website_data_manager_get_cookie_manager ( manager ), cookies.c_str (), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE );
	}
	// WebKit measures each web process every poll interval (30 s unless
	// told), and ends it only with a kill threshold (none unless told).
	WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new ();
	webkit_memory_pressure_settings_set_memory_limit ( memory, config.mPageMemoryLimit );
	webkit_memory_pressure_settings_set_kill_threshold ( memory, 1.0 );
	webkit_memory_pressure_settings_set_poll_interval ( memory, MEMORY_POLL_INTERVAL );
	sPageMemoryLimit = config.mPageMemoryLimit;
	sContext = WEBKIT_WEB_CONTEXT ( g_object_new ( WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", manager, "memory-pressure-settings", memory, nullptr ));
	webkit_memory_pressure_settings_free ( memory );
	g_object_unref ( manager );
	if ( !config.mPageFolder.empty ()) {
		webkit_web_context_set_web_extensions_directory ( sContext, config.mPageFolder.c_str ());
	}
	webkit_web_context_set_sandbox_enabled ( sContext, TRUE );
	g_signal_connect ( sContext, "download-started", G_CALLBACK ( OnDownloadStarted ), nullptr );
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::Pump () {

	GamePlace game;
	for ( VEXOWebViewGtk* view : sViews ) {
		view->PlaceWindows ( game );
	}
	RunWaiting ( nullptr );
	g_main_context_iteration ( nullptr, FALSE );
}

//----------------------------------------------------------------//
// For a view, all of its requests, in order; for the pump, the requests in
// order up to and with one that may start a web process, which WebKit
// starts inside the call (its sandbox's set-up, a fork): the rest wait for
// the next pass. A request may end the web process of its view, or another.
void VEXOWebViewGtk::RunWaiting ( VEXOWebViewGtk* only ) {

	for ( size_t next = 0; next < sWaiting.size (); ) {
		if ( only && sWaiting [ next ].mView != only ) {
			++next;
			continue;
		}
		Waiting waiting = std::move ( sWaiting [ next ]);
		sWaiting.erase ( sWaiting.begin () + ( long )next );
		waiting.mView->mWaiting--;
		bool starts = waiting.mView->mProcess.empty ();
		waiting.mRequest ( WEBKIT_WEB_VIEW ( waiting.mView->mWebView ));
		if ( starts && !only ) return;
	}
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::Reload () {

	this->Ask ( webkit_web_view_reload );
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::SetSettings ( const Settings& settings ) {

	VEXOWebView::SetSettings ( settings );
	WebKitWebView* webView = WEBKIT_WEB_VIEW ( this->mWebView );
	WebKitSettings* webSettings = webkit_web_view_get_settings ( webView );
	webkit_settings_set_media_playback_allows_inline ( webSettings, settings.mAllowsInlineMediaPlayback );
	webkit_settings_set_media_playback_requires_user_gesture ( webSettings, settings.mMediaPlaybackRequiresUserAction );
	if ( settings.mScalesPageToFit ) {
		this->FitPage ();
	}
	else {
		webkit_web_view_set_zoom_level ( webView, 1.0 );
	}
}

//----------------------------------------------------------------//
bool VEXOWebViewGtk::Start () {

	static int started = -1;
	if ( started < 0 ) {
		started = OpenDisplay () && gtk_init_check ( nullptr, nullptr ) ? 1 : 0;
		atexit ( RemoveSandboxNotes );
		atexit ([]() { TheMemoryWatch ().Stop (); });
	}
	return started == 1;
}

//----------------------------------------------------------------//
// Each step is one of the start's costly parts: GDK's connection to the
// display (with its GL probe), GTK on it (its modules, the accessibility
// bridge), GTK's settings, which parse the theme's style sheets (else parsed
// inside the context's making, for the window WebKit probes GL with), and
// the context.
VEXOWebViewGtk::StartState VEXOWebViewGtk::StartInSteps ( const Config& config ) {

	static int done = 0;
	switch ( done ) {
		case 0:		if ( !OpenDisplay ()) return CANNOT_START; break;
		case 1:		if ( !Start ()) return CANNOT_START; break;
		case 2:		gtk_settings_get_default (); break;
		case 3:		MakeContext ( config ); break;
		default:	return STARTED;
	}
	done++;
	return STARTING;
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::StopLoading () {

	this->Ask ( webkit_web_view_stop_loading );
}

//----------------------------------------------------------------//
void VEXOWebViewGtk::Tell ( std::function < void ( Delegate& )> call ) {

	this->mRunLoop.Post ([ this, call ]() {
		Delegate* delegate = this->GetDelegate ();
		if ( delegate ) call ( *delegate );
	}, 0.0, this );
}

//----------------------------------------------------------------//
VEXOWebViewGtk::VEXOWebViewGtk ( VEXORunLoop& runLoop, Config config ) :
	mRunLoop ( runLoop ),
	mConfig ( std::move ( config )),
	mAlive ( std::make_shared < bool >( true )) {

	MakeContext ( this->mConfig );

	this->mCancellable = g_cancellable_new ();
	this->mWebView = webkit_web_view_new_with_context ( sContext );
	g_object_ref_sink ( this->mWebView );
	g_signal_connect ( this->mWebView, "create", G_CALLBACK ( OnCreate ), this );
	g_signal_connect ( this->mWebView, "decide-policy", G_CALLBACK ( OnDecidePolicy ), this );
	g_signal_connect ( this->mWebView, "load-changed", G_CALLBACK ( OnLoadChanged ), this );
	g_signal_connect ( this->mWebView, "load-failed", G_CALLBACK ( OnLoadFailed ), this );
	g_signal_connect ( this->mWebView, "script-dialog", G_CALLBACK ( OnScriptDialog ), this );
	g_signal_connect ( this->mWebView, "size-allocate", G_CALLBACK ( OnSizeAllocate ), this );
	g_signal_connect ( this->mWebView, "web-process-terminated", G_CALLBACK ( OnWebProcessTerminated ), this );
	g_signal_connect ( this->mWebView, "user-message-received", G_CALLBACK ( OnPageMessage ), this );
	// Every window a page opens is a question to the delegate, gesture or not.
	webkit_settings_set_javascript_can_open_windows_automatically ( webkit_web_view_get_settings ( WEBKIT_WEB_VIEW ( this->mWebView )), TRUE );

	this->mWebWindow.mWindow = MakeWindow ();
	gtk_container_add ( GTK_CONTAINER ( this->mWebWindow.mWindow ), this->mWebView );

	this->mToolBarWindow.mWindow = MakeWindow ();
	GtkWidget* bar = gtk_header_bar_new ();
	GtkWidget* done = gtk_button_new_with_label ( "Done" );
	FitToSlot ( bar, done );
	gtk_header_bar_pack_end ( GTK_HEADER_BAR ( bar ), done );
	g_signal_connect ( done, "clicked", G_CALLBACK ( OnDone ), this );
	gtk_container_add ( GTK_CONTAINER ( this->mToolBarWindow.mWindow ), bar );

	this->SetSettings ( this->GetSettings ());

	if ( sViews.empty ()) TheMemoryWatch ().Watch ( true, sPageMemoryLimit );
	sViews.push_back ( this );
}

//----------------------------------------------------------------//
// Scripts under way are cancelled (their callbacks still come, and find
// nothing of the view); navigations that waited for the delegate are
// refused. The page's process ends with the view, even one whose script
// never ends.
VEXOWebViewGtk::~VEXOWebViewGtk () {

	*this->mAlive = false;
	this->mRunLoop.CancelOwner ( this );
	sViews.erase ( std::remove ( sViews.begin (), sViews.end (), this ), sViews.end ());
	sWaiting.erase ( std::remove_if ( sWaiting.begin (), sWaiting.end (), [ this ]( const Waiting& waiting ) { return waiting.mView == this; }), sWaiting.end ());
	if ( sViews.empty ()) TheMemoryWatch ().Watch ( false, sPageMemoryLimit );

	g_cancellable_cancel ( this->mCancellable );
	g_object_unref ( this->mCancellable );
	g_signal_handlers_disconnect_by_data ( this->mWebView, this );
	for ( WebKitPolicyDecision* decision : this->mDecisions ) {
		webkit_policy_decision_ignore ( decision );
		g_object_unref ( decision );
	}
	webkit_web_view_stop_loading ( WEBKIT_WEB_VIEW ( this->mWebView ));
	webkit_web_view_terminate_web_process ( WEBKIT_WEB_VIEW ( this->mWebView ));
	gtk_widget_destroy ( this->mWebWindow.mWindow );
	gtk_widget_destroy ( this->mToolBarWindow.mWindow );
	g_object_unref ( this->mWebView );
}
