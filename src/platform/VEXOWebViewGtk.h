// VEXOWebViewGtk: the web view over WebKitGTK, in an undecorated window of
// its own placed over the game's window at the view's frame (points times
// the window's pixels per point) and kept there as the game's window moves;
// the toolbar given to it shows as a second such window with its "Done"
// button. The run loop's owner calls Pump once per pass (an observer), and
// what WebKit reports (loads, their failures, navigation
// policy decisions) reaches the delegate from the run loop, never from
// inside a GLib callback. Pages run in WebKit's own web processes, in its
// sandbox, their memory watched by a thread of this process, keeping their
// data in the game's own folders; nothing they load
// is ever saved as a download, and a page that opens a window is loaded in
// the view instead.
#pragma once

#include "platform/VEXOWebView.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GtkWidget GtkWidget;
typedef struct _GCancellable GCancellable;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitNavigationAction WebKitNavigationAction;
typedef struct _WebKitURIRequest WebKitURIRequest;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _WebKitUserMessage WebKitUserMessage;
typedef struct _WebKitWebView WebKitWebView;

class VEXOWebViewGtk : public VEXOWebView {
public:

	// Megabytes: a page that takes more is one the game does not control.
	static const unsigned PAGE_MEMORY_LIMIT = 1024;

	struct Config {
		// The game's X window; 0 while it has none.
		std::function < unsigned long ()> mGameWindow;
		// The game's width in points, which its window's width in pixels divides.
		float		mGameWidth = 320.0f;
		// Seconds a script may take before EvaluateJavaScript gives up on it
		// and ends the page's web process, so that the view can load again.
		double		mScriptTimeout = 5.0;
		// Where pages keep their storage and cookies, and where WebKit keeps
		// its cache: the game's own folders. The first view's serve every
		// view of the process; without them nothing is kept on disk.
		std::string	mDataFolder;
		std::string	mCacheFolder;
		// Megabytes a page's web process may take: past them it is ended,
		// as after a crash. The first view's serves every view.
		unsigned	mPageMemoryLimit = PAGE_MEMORY_LIMIT;
		// The folder of the web processes' own part (vexo-web-page.so),
		// through which each page names its process, so that a page the
		// engine's memory watch ends is told so; without it such a page is
		// told as crashed. The first view's serves every view.
		std::string	mPageFolder;
		// The view whose frame, state and toolbar the windows show, when
		// another stands in for this one (VEXOWebViewDeferred); null: this one.
		const VEXOWebView*	mPlacedAs = nullptr;
	};

	enum StartState {
		STARTING,
		STARTED,
		CANNOT_START,		// no display
	};

	//----------------------------------------------------------------//
					VEXOWebViewGtk		( VEXORunLoop& runLoop, Config config );
					~VEXOWebViewGtk		() override;

	// Every view places its windows, the requests that waited run up to and
	// with one that may start a web process, then the GLib main context is
	// iterated once without blocking; once per run-loop pass, from its first
	// view on, so that WebKit's processes are also reaped after the last
	// one goes.
	static void		Pump				();
	// GTK on the X display, once for the process; false without a display.
	static bool		Start				();
	// The display, GTK, its theme, then the views' context for the config's
	// folders, one a call, so that no frame holds two of them; STARTED once
	// all are there.
	static StartState	StartInSteps	( const Config& config );

	bool			CanGoBack			() const override;
	bool			CanGoForward		() const override;
	ScriptResult	EvaluateJavaScript	( const std::string& script ) override;
	std::string		GetRequestURL		() const override;
	void			GoBack				() override;
	void			GoForward			() override;
	bool			IsLoading			() const override;
	void			LoadHTMLString		( const std::string& html, const std::string& baseURL ) override;
	void			LoadRequest			( const std::string& url ) override;
	void			Reload				() override;
	void			SetSettings			( const Settings& settings ) override;
	void			StopLoading			() override;

private:

	typedef std::function < void ( WebKitWebView* )> Request;

	// A load, a step through the history, a reload or a stop, asked of a
	// view that may have to start a web process for it.
	struct Waiting {
		VEXOWebViewGtk*	mView;
		Request			mRequest;
	};

	// One placed window and what it shows now.
	struct Placed {
		GtkWidget*	mWindow = nullptr;
		bool		mShown = false;
		int			mX = 0;
		int			mY = 0;
		int			mWidth = 0;
		int			mHeight = 0;
	};

	// Where the game's window is and its width in pixels, asked once a pass.
	struct GamePlace {
		unsigned long	mWindow = 0;	// 0: not asked yet
		int				mX = 0;
		int				mY = 0;
		int				mWidth = 0;		// 0: the window is gone
	};

	// Shows, hides, moves and sizes the window as the view says.
	void			Place				( Placed& placed, const VEXOPlatformView* view, int gameX, int gameY, float scale );
	void			PlaceWindows		( GamePlace& game );
	// Done now, or, while the view has no web process or requests wait
	// before it, kept in order for a pass: no pass starts more than one
	// web process. Without the page folder no page names its process, and
	// every request waits for a pass.
	void			Ask					( Request request );
	// Those of the one view given, all at once; for null, the pump's share.
	static void		RunWaiting			( VEXOWebViewGtk* only );
	// Whether the delegate lets the load go ahead; the view may be gone
	// after its answer.
	bool			Allows				( const std::string& url, int navigationType );
	// Runs on the run loop, asking the delegate, then decides.
	void			Decide				( WebKitPolicyDecision* decision, const std::string& url, int navigationType );
	// The same question for a page that opens a window: once the delegate
	// lets it, the request loads in this view.
	void			DecideNewWindow		( WebKitURIRequest* request, const std::string& url, int navigationType );
	// With the page to fit, its zoom for the view's width now: the page is
	// measured at zoom 1 and shrunk to fit, once it has loaded and whenever
	// the view gets a new width, not before the view has one.
	void			FitPage				();
	// The load under way ends as failed with the description, once.
	void			Fail				( const std::string& description );
	// The views' context, made once for the process with the first config's folders.
	static void		MakeContext			( const Config& config );
	// The view the windows show.
	const VEXOWebView&	Shown			() const { return this->mConfig.mPlacedAs ? *this->mConfig.mPlacedAs : *this; }
	// Posts a call of the delegate, unless the view is gone by then.
	void			Tell				( std::function < void ( Delegate& )> call );

	static GtkWidget*	OnCreate		( void* webView, WebKitNavigationAction* action, void* self );
	static void		OnDone				( GtkWidget* button, void* self );
	static int		OnDecidePolicy		( void* webView, WebKitPolicyDecision* decision, int type, void* self );
	static void		OnDownloadStarted	( void* context, WebKitDownload* download, void* );
	static void		OnLoadChanged		( void* webView, int event, void* self );
	static int		OnScriptDialog		( void* webView, WebKitScriptDialog* dialog, void* self );
	static int		OnPageMessage		( void* webView, WebKitUserMessage* message, void* self );
	static int		OnLoadFailed		( void* webView, int event, const char* uri, void* error, void* self );
	static void		OnSizeAllocate		( GtkWidget* webView, void* allocation, void* self );
	static void		OnWebProcessTerminated	( void* webView, int reason, void* self );

	VEXORunLoop&	mRunLoop;
	Config			mConfig;
	std::shared_ptr < bool >	mAlive;		// false once the view is gone, for what it posted
	GtkWidget*		mWebView = nullptr;
	Placed			mWebWindow;
	Placed			mToolBarWindow;
	GCancellable*	mCancellable = nullptr;	// cancels the scripts under way when the view goes
	bool			mLoading = false;		// a load started and has neither finished nor failed
	// The page's web process ended since the last load started: a script
	// has no page to run on until the next load starts another.
	bool			mPageEnded = false;
	// A page has begun to arrive and its web process lives. Until then
	// WebKit's view has no frame to draw, and GTK's first draw of it waits
	// half a second for one: its window stays off the screen.
	bool			mHasPage = false;
	// The page's web process as the memory watch names it, once the page
	// has said; empty until then, and once the process has ended.
	std::string		mProcess;
	std::string		mStartedURL;			// the address the load under way, or the last one, started from
	// Why this view refused the response of the load under way (a file to
	// save, a type it cannot show); WebKit reports it as a policy change.
	std::string		mRefusal;
	// The delegate refused a navigation since the last load started: a
	// policy change then ends nothing the game is waiting for.
	bool			mRefusedNavigation = false;
	// The page a window was to open for, which the delegate let load: its
	// navigation is not asked about again.
	std::string		mApprovedURL;
	int				mViewWidth = 0;			// as last laid out; 0 before the view ever was
	std::vector < WebKitPolicyDecision* >	mDecisions;	// waiting for the delegate
	size_t			mWaiting = 0;			// requests of this view's in sWaiting

	static std::deque < Waiting >	sWaiting;
};
