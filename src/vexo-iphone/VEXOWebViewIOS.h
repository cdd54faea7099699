// VEXOWebViewIOS: web content in a view over the game's view, with an
// optional toolbar holding a "Done" button above it, reporting each page's
// loading to the object's listeners. Its delegate (VEXOWebViewDelegate) is
// the web view's delegate and the Done button's target. The object owns
// its web view: closing takes the view off the screen and ends it and its
// page, and the object answers as before its first initWebView until the
// next one.
#pragma once

#include "core/VEXOInstanceEventSource.h"
#include "core/VEXOLuaBinding.h"
#include "platform/VEXOPlatformView.h"
#include "platform/VEXOWebView.h"

#include <memory>

enum {
	VEXOWebViewIOS_ScriptThrew_S		= 172,
	VEXOWebViewIOS_ScriptTimedOut		= 173,
	VEXOWebViewIOS_ScriptRefused		= 174,
	VEXOWebViewIOS_PageAlerted_S		= 175,
	VEXOWebViewIOS_ScriptURL_S			= 176,
	VEXOWebViewIOS_DataNotAURL_S		= 177,
	VEXOWebViewIOS_PageEnded_S			= 178,
};

class VEXOWebViewIOS;

//================================================================//
// VEXOWebViewDelegate
//================================================================//
// Without its owner it does nothing and lets every load go ahead.
class VEXOWebViewDelegate : public VEXOWebView::Delegate, public VEXOToolbar::Target {
public:
	VEXOWebViewIOS*		mVEXOWebView = nullptr;

	void				DidFailLoad			( VEXOWebView& webView, const VEXOPlatformValue& error ) override;
	void				DidFinishLoad		( VEXOWebView& webView ) override;
	void				DidStartLoad		( VEXOWebView& webView ) override;
	void				DoneButtonPressed	() override;
	void				PageAlerted			( VEXOWebView& webView, const std::string& message ) override;
	void				PageEnded			( VEXOWebView& webView, const VEXOPlatformValue& error ) override;
	bool				ShouldStartLoad		( VEXOWebView& webView, const std::string& url, int navigationType ) override;
};

//================================================================//
// VEXOWebViewIOS
//================================================================//
class VEXOWebViewIOS : public VEXOInstanceEventSource {
	VEXO_LUA_CLASS
public:

	enum {
		DID_FAIL_LOAD_WITH_ERROR,
		SHOULD_START_LOAD_WITH_REQUEST,
		WEB_VIEW_DID_FINISH_LOAD,
		WEB_VIEW_DID_START_LOAD,
	};

	enum {
		NAVIGATION_LINK_CLICKED		= VEXOWebView::NAVIGATION_LINK_CLICKED,
		NAVIGATION_FORM_SUBMIT		= VEXOWebView::NAVIGATION_FORM_SUBMIT,
		NAVIGATION_BACK_FORWARD		= VEXOWebView::NAVIGATION_BACK_FORWARD,
		NAVIGATION_RELOAD			= VEXOWebView::NAVIGATION_RELOAD,
		NAVIGATION_FORM_RESUBMIT	= VEXOWebView::NAVIGATION_FORM_RESUBMIT,
		NAVIGATION_OTHER			= VEXOWebView::NAVIGATION_OTHER,
	};

	// The toolbar's height, in points.
	static constexpr int TOOLBAR_HEIGHT = 44;

	//----------------------------------------------------------------//
					VEXOWebViewIOS		();
					~VEXOWebViewIOS		() override;

	// Without a web view each of these answers false, nil or nothing.
	bool			CanGoBack			() const { return this->mWebView && this->mWebView->CanGoBack (); }
	bool			CanGoForward		() const { return this->mWebView && this->mWebView->CanGoForward (); }
	void			ClickBack			();
	void			ClickForward		();
	void			ClickRefresh		();
	void			ClickStop			();
	// Takes the web view off the screen, hearing nothing more of it; the
	// toolbar stays.
	void			CloseWebView		();
	bool			GetAllowsInlineMediaPlayback	() const { return this->mWebView && this->mWebView->GetSettings ().mAllowsInlineMediaPlayback; }
	bool			GetMediaPlaybackRequiresAction	() const { return this->mWebView && this->mWebView->GetSettings ().mMediaPlaybackRequiresUserAction; }
	bool			GetScalesPageToFit	() const { return this->mWebView && this->mWebView->GetSettings ().mScalesPageToFit; }
	// The toolbar, made with the object.
	VEXOToolbar&	GetToolBar			() { return this->mToolBar; }
	VEXOWebView*	GetWebView			() const { return this->mWebView.get (); }
	void			HideWebView			();
	// A new web view over the rectangle (points), in place of any other.
	void			InitWebView			( int left, int top, int width, int height, bool hidden );
	static void		RegisterLogMessages	();
	bool			IsHidden			() const { return this->mWebView && this->mWebView->IsHidden (); }
	bool			IsLoading			() const { return this->mWebView && this->mWebView->IsLoading (); }
	void			SetAllowsInlineMediaPlayback	( bool allows );
	// For the next initWebView.
	void			SetHasToolBar		( bool hasToolBar ) { this->mHasToolBar = hasToolBar; }
	void			SetMediaPlaybackRequiresAction	( bool requires );
	void			SetScalesPageToFit	( bool scales );
	void			Show				();

private:
	friend class VEXOWebViewDelegate;

	void			SetSetting			( bool VEXOWebView::Settings::*setting, bool value );

	bool							mHasToolBar = true;
	VEXOToolbar						mToolBar;
	std::unique_ptr < VEXOWebView >	mWebView;
	VEXOWebViewDelegate				mWebViewDelegate;
};
