// VEXOWebViewDeferred: a web view standing in for the backend's while that
// starts over several run-loop passes (its module opened off the main
// thread, its libraries started one step a pass), so that the first web
// view of a run holds no frame. Until the backend's view is there, this one
// is loading whatever the game asked to load, and keeps the requests, in
// order, for it; from then on every call goes to it, and its windows show
// at this view's frame, with this view's state and toolbar. The delegate
// hears everything as this view's.
#pragma once

#include "platform/VEXOWebView.h"

#include <functional>
#include <memory>
#include <vector>

class VEXOWebViewDeferred : public VEXOWebView, private VEXOWebView::Delegate {
public:

	// One step of the backend's start, called once per pass: the view that
	// shows as placedAs, or null while steps remain. With now true the
	// start ends in the call.
	typedef std::function < std::unique_ptr < VEXOWebView >( const VEXOWebView& placedAs, bool now )> Step;

	//----------------------------------------------------------------//
					VEXOWebViewDeferred		( VEXORunLoop& runLoop, Step step );
					~VEXOWebViewDeferred	() override;

	// Answered as a view with no page would answer, until the view is there.
	bool			CanGoBack				() const override;
	bool			CanGoForward			() const override;
	std::string		GetRequestURL			() const override;
	// True while a request waits for the view.
	bool			IsLoading				() const override;
	// Kept for the view, in order.
	void			GoBack					() override;
	void			GoForward				() override;
	void			LoadHTMLString			( const std::string& html, const std::string& baseURL ) override;
	void			LoadRequest				( const std::string& url ) override;
	void			Reload					() override;
	void			StopLoading				() override;
	// Kept, and given to the view as it is made.
	void			SetSettings				( const Settings& settings ) override;
	// Waits for the start to end: a script has its answer in the call.
	ScriptResult	EvaluateJavaScript		( const std::string& script ) override;

private:

	typedef std::function < void ( VEXOWebView& )> Request;

	// A step, then the next in the next pass until the view is there.
	void			Advance					();
	// The view is there: it hears the requests kept for it.
	void			Adopt					( std::unique_ptr < VEXOWebView > view );
	// To the view, or kept for it.
	void			Ask						( Request request );

	void			DidFailLoad				( VEXOWebView& webView, const VEXOPlatformValue& error ) override;
	void			DidFinishLoad			( VEXOWebView& webView ) override;
	void			DidStartLoad			( VEXOWebView& webView ) override;
	void			PageAlerted				( VEXOWebView& webView, const std::string& message ) override;
	void			PageEnded				( VEXOWebView& webView, const VEXOPlatformValue& error ) override;
	bool			ShouldStartLoad			( VEXOWebView& webView, const std::string& url, int navigationType ) override;

	VEXORunLoop&					mRunLoop;
	Step							mStep;
	std::unique_ptr < VEXOWebView >	mView;
	std::vector < Request >			mRequests;
};
