// VEXOWebView: a view of web pages with a back and forward history. Loads
// (a request, an HTML text, a step through the history, a reload, the
// user's links) ask the delegate first, then report their start and their
// finish or failure to it, each on the main thread through the run loop,
// never inside the call that began them. The Linux view is WebKitGTK's in
// a window over the game's (VEXOWebViewGtk); headless runs, with no display
// for it, and tests use the fake, which loads every page in two passes,
// fails the pages a test names and answers JavaScript from a table.
#pragma once

#include "platform/VEXOPlatformValue.h"
#include "platform/VEXOPlatformView.h"
#include "platform/VEXORunLoop.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class VEXOWebView : public VEXOPlatformView {
public:

	// How a load came about, as the platform numbers it.
	enum {
		NAVIGATION_LINK_CLICKED		= 0,
		NAVIGATION_FORM_SUBMIT		= 1,
		NAVIGATION_BACK_FORWARD		= 2,
		NAVIGATION_RELOAD			= 3,
		NAVIGATION_FORM_RESUBMIT	= 4,
		NAVIGATION_OTHER			= 5,
	};

	class Delegate {
	public:
		virtual void	DidFailLoad			( VEXOWebView& webView, const VEXOPlatformValue& error ) = 0;
		virtual void	DidFinishLoad		( VEXOWebView& webView ) = 0;
		virtual void	DidStartLoad		( VEXOWebView& webView ) = 0;
		// The page's web process ended under it (a crash, or its memory past
		// the limit), during a load or after one: the view answers as after
		// a crash until its next load. Told as the failure of the load under
		// way, or of the page's load when it had finished.
		virtual void	PageEnded			( VEXOWebView& webView, const VEXOPlatformValue& error ) { this->DidFailLoad ( webView, error ); }
		// A page's alert, which no person is asked to dismiss; only a view
		// that runs the page's scripts tells it.
		virtual void	PageAlerted			( VEXOWebView&, const std::string& ) {}
		// False: the load does not happen.
		virtual bool	ShouldStartLoad		( VEXOWebView& webView, const std::string& url, int navigationType ) = 0;
	protected:
						~Delegate			() = default;
	};

	struct Settings {
		bool		mAllowsInlineMediaPlayback = false;
		bool		mMediaPlaybackRequiresUserAction = true;
		bool		mScalesPageToFit = false;
	};

	// A script's result as text (empty when it has none), or why there is none.
	struct ScriptResult {
		enum Outcome {
			DONE,
			THREW,			// mError: the exception
			TIMED_OUT,		// the page is ended with it, for the view to load again
			REFUSED,		// another script was still being evaluated
		};
		Outcome		mOutcome = DONE;
		std::string	mText;
		std::string	mError;
	};

	//----------------------------------------------------------------//
	virtual bool			CanGoBack			() const = 0;
	virtual bool			CanGoForward		() const = 0;
	virtual ScriptResult	EvaluateJavaScript	( const std::string& script ) = 0;
	Delegate*				GetDelegate			() const { return this->mDelegate; }
	// The URL of the page shown; empty before the first one.
	virtual std::string		GetRequestURL		() const = 0;
	const Settings&			GetSettings			() const { return this->mSettings; }
	VEXOToolbar*			GetToolBar			() const { return this->mToolBar; }
	virtual void			GoBack				() = 0;
	virtual void			GoForward			() = 0;
	virtual bool			IsLoading			() const = 0;
	// An empty base URL shows the text as "about:blank".
	virtual void			LoadHTMLString		( const std::string& html, const std::string& baseURL ) = 0;
	virtual void			LoadRequest			( const std::string& url ) = 0;
	virtual void			Reload				() = 0;
	// Null: loads go ahead and nobody hears of them.
	void					SetDelegate			( Delegate* delegate ) { this->mDelegate = delegate; }
	virtual void			SetSettings			( const Settings& settings ) { this->mSettings = settings; }
	// The bar shown above the view, for backends that show it themselves;
	// it must outlive the view, or be unset first.
	void					SetToolBar			( VEXOToolbar* toolBar ) { this->mToolBar = toolBar; }
	// A load under way fails as cancelled.
	virtual void			StopLoading			() = 0;

protected:
							VEXOWebView			() : VEXOPlatformView ( "web" ) {}

private:
	Delegate*				mDelegate = nullptr;
	Settings				mSettings;
	VEXOToolbar*			mToolBar = nullptr;
};

//================================================================//
// VEXOWebViewFake
//================================================================//
class VEXOWebViewFake : public VEXOWebView {
public:

	// What each script evaluates to; any other script gives "".
	std::map < std::string, std::string >	mJavaScriptAnswers;
	// Pages that fail to load, with the description of their error.
	std::map < std::string, std::string >	mFailingURLs;

	//----------------------------------------------------------------//
	explicit				VEXOWebViewFake		( VEXORunLoop& runLoop );
							~VEXOWebViewFake	() override;

	bool					CanGoBack			() const override;
	bool					CanGoForward		() const override;
	// The page's web process ends, with the description of why, as a
	// crash would end it: the delegate hears of it in the next pass.
	void					EndPage				( const std::string& description );
	ScriptResult			EvaluateJavaScript	( const std::string& script ) override;
	const std::vector < std::string >& GetHistory () const { return this->mHistory; }
	// The text of the last HTML load.
	const std::string&		GetHTML				() const { return this->mHTML; }
	std::string				GetRequestURL		() const override;
	void					GoBack				() override;
	void					GoForward			() override;
	bool					IsLoading			() const override { return this->mLoading; }
	void					LoadHTMLString		( const std::string& html, const std::string& baseURL ) override;
	void					LoadRequest			( const std::string& url ) override;
	// The user follows a link, or submits a form, on the page shown.
	void					Navigate			( const std::string& url, int navigationType );
	void					Reload				() override;
	void					StopLoading			() override;

private:
	// A new load replaces one under way. A history index of -1 adds the
	// page after the one shown, dropping the pages ahead of it.
	void					Start				( std::string url, int navigationType, int historyIndex );

	VEXORunLoop&					mRunLoop;
	// False once the view is gone, for the tasks that called out of it.
	std::shared_ptr < bool >		mAlive;
	uint32_t						mLoadSerial = 0;	// the load under way, or the last one
	bool							mLoading = false;
	std::vector < std::string >		mHistory;
	int								mHistoryIndex = -1;
	std::string						mHTML;
};
