// VEXOWebViewIOS: the web view's layout, its delegate's calls of the
// listeners, and the Lua methods.
#include "vexo-iphone/VEXOWebViewIOS.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaSetup.h"
#include "platform/VEXOApplication.h"
#include "vexo-iphone/VEXOBrowserIOS.h"
#include "vexo-iphone/VEXOLib.h"

#include <lua.h>
#include <strings.h>

namespace {

//----------------------------------------------------------------//
// The owner's listener for the event, called with the owner and what
// pushArguments pushes; NO_LISTENER, or whether it returned a true value.
enum ListenerAnswer {
	NO_LISTENER,
	ANSWERED_FALSE,
	ANSWERED_TRUE,
};

template < typename PUSH >
ListenerAnswer CallListener ( VEXOWebViewIOS& owner, uint32_t eventID, PUSH pushArguments ) {

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return NO_LISTENER;

	VEXOScopedLuaState state = runtime->State ();
	if ( !owner.PushListenerAndSelf ( eventID, state )) return NO_LISTENER;
	int arguments = 1 + pushArguments ( state );
	if ( state.DebugCall ( arguments, 1 ) != 0 ) return ANSWERED_FALSE;
	return lua_toboolean ( state, -1 ) ? ANSWERED_TRUE : ANSWERED_FALSE;
}

//----------------------------------------------------------------//
int PushNothing ( VEXOLuaState& ) {
	return 0;
}

} // namespace

//================================================================//
// VEXOWebViewDelegate
//================================================================//

//----------------------------------------------------------------//
void VEXOWebViewDelegate::DidFailLoad ( VEXOWebView&, const VEXOPlatformValue& error ) {

	if ( !this->mVEXOWebView ) return;
	CallListener ( *this->mVEXOWebView, VEXOWebViewIOS::DID_FAIL_LOAD_WITH_ERROR, [ &error ]( VEXOLuaState& state ) {
		VEXOLib::ToLua ( state, error );
		return 1;
	});
}

//----------------------------------------------------------------//
void VEXOWebViewDelegate::DidFinishLoad ( VEXOWebView& ) {

	if ( !this->mVEXOWebView ) return;
	CallListener ( *this->mVEXOWebView, VEXOWebViewIOS::WEB_VIEW_DID_FINISH_LOAD, PushNothing );
}

//----------------------------------------------------------------//
void VEXOWebViewDelegate::DidStartLoad ( VEXOWebView& ) {

	if ( !this->mVEXOWebView ) return;
	CallListener ( *this->mVEXOWebView, VEXOWebViewIOS::WEB_VIEW_DID_START_LOAD, PushNothing );
}

//----------------------------------------------------------------//
void VEXOWebViewDelegate::DoneButtonPressed () {

	if ( this->mVEXOWebView ) {
		this->mVEXOWebView->HideWebView ();
	}
}

//----------------------------------------------------------------//
void VEXOWebViewDelegate::PageAlerted ( VEXOWebView&, const std::string& message ) {

	VEXOLog ( nullptr, VEXOWebViewIOS_PageAlerted_S, message.c_str ());
}

//----------------------------------------------------------------//
// Logged once, whether or not a load was under way, then told as the
// load's failure: a page that ended after its load is news to the game too.
void VEXOWebViewDelegate::PageEnded ( VEXOWebView& webView, const VEXOPlatformValue& error ) {

	VEXOLog ( nullptr, VEXOWebViewIOS_PageEnded_S, error.GetText ().c_str ());
	this->DidFailLoad ( webView, error );
}

//----------------------------------------------------------------//
// A listener that returns nothing, or fails, blocks the load.
bool VEXOWebViewDelegate::ShouldStartLoad ( VEXOWebView&, const std::string& url, int navigationType ) {

	if ( !this->mVEXOWebView ) return true;
	ListenerAnswer answer = CallListener ( *this->mVEXOWebView, VEXOWebViewIOS::SHOULD_START_LOAD_WITH_REQUEST, [ &url, navigationType ]( VEXOLuaState& state ) {
		return state.Push ( url.c_str (), navigationType );
	});
	return answer != ANSWERED_FALSE;
}

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOWebViewIOS, VEXOInstanceEventSource ) {

	//----------------------------------------------------------------//
	// A flag is read as a Lua truth value: webView:hasToolBar ( 1 ) sets it.
	template < void ( VEXOWebViewIOS::*SETTER )( bool )>
	static int _setFlag ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOWebViewIOS, "U" )
		( self->*SETTER )( lua_toboolean ( L, 2 ) != 0 );
		return 0;
	}

	//----------------------------------------------------------------//
	// webView:getCurrentRequest (): the URL of the page shown, or nil
	static int _getCurrentRequest ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOWebViewIOS, "U" )

		std::string url = self->mWebView ? self->mWebView->GetRequestURL () : std::string ();
		if ( url.empty ()) {
			lua_pushnil ( L );
		}
		else {
			lua_pushlstring ( L, url.data (), url.size ());
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// webView:initWebView ( left, top, width, height [, hidden ] )
	static int _initWebView ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOWebViewIOS, "UNNNN" )

		self->InitWebView ( state.GetValue < int >( 2, 0 ), state.GetValue < int >( 3, 0 ), state.GetValue < int >( 4, 0 ), state.GetValue < int >( 5, 0 ), lua_toboolean ( L, 6 ) != 0 );
		return 0;
	}

	//----------------------------------------------------------------//
	// webView:loadData ( ... ): loads nothing.
	static int _loadData ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOWebViewIOS, "U" )
		( void )self;
		return 0;
	}

	//----------------------------------------------------------------//
	// webView:loadHTML ( html [, baseURL ] ): a base that is no URL counts
	// as none, and is logged.
	static int _loadHTML ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOWebViewIOS, "USs" )

		if ( !state.IsType ( 2, LUA_TSTRING ) || !self->mWebView ) return 0;
		VEXOURL base;
		bool hasBase = VEXOURL::Parse ( state.GetValue < STLString >( 3, "" ), base );
		if ( !hasBase && state.IsType ( 3, LUA_TSTRING )) {
			VEXOLog ( L, VEXOBrowserIOS_NotAURL_S, state.GetValue < const char* >( 3, "" ));
		}
		self->mWebView->LoadHTMLString ( state.GetValue < STLString >( 2, "" ), hasBase ? base.GetAbsoluteString () : std::string ());
		return 0;
	}

	//----------------------------------------------------------------//
	// webView:loadRequest ( url ): text that is no URL loads nothing, nor
	// does a javascript: URL, which WebKit would drop unsaid.
	static int _loadRequest ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOWebViewIOS, "US" )

		VEXOURL url;
		if ( !state.IsType ( 2, LUA_TSTRING ) || !self->mWebView ) return 0;
		const char* text = state.GetValue < const char* >( 2, "" );
		if ( !VEXOURL::Parse ( text, url )) {
			bool data = strncasecmp ( text, "data:", 5 ) == 0;
			VEXOLog ( L, data ? VEXOWebViewIOS_DataNotAURL_S : VEXOBrowserIOS_NotAURL_S, text );
			return 0;
		}
		if ( url.GetScheme () == "javascript" ) {
			VEXOLog ( L, VEXOWebViewIOS_ScriptURL_S, text );
			return 0;
		}
		self->mWebView->LoadRequest ( url.GetAbsoluteString ());
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOWebViewIOS.openUrlInSafari ( url )
	static int _openUrlInSafari ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "S" )

		VEXOBrowserIOS::OpenURL ( L, state.GetValue < const char* >( 1, nullptr ));
		return 0;
	}

	//----------------------------------------------------------------//
	// webView:runJavaScript ( script ): the result as text, or nil without a
	// web view; "" for a script that threw, took too long or was refused,
	// which the log says.
	static int _runJavaScript ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOWebViewIOS, "US" )

		if ( !state.IsType ( 2, LUA_TSTRING )) return 0;
		if ( !self->mWebView ) {
			lua_pushnil ( L );
			return 1;
		}
		// The view may be replaced or closed by what runs while the script
		// is evaluated; the result is all that is used after.
		VEXOWebView::ScriptResult result = self->mWebView->EvaluateJavaScript ( state.GetValue < STLString >( 2, "" ));
		switch ( result.mOutcome ) {
			case VEXOWebView::ScriptResult::THREW:		VEXOLog ( L, VEXOWebViewIOS_ScriptThrew_S, result.mError.c_str ()); break;
			case VEXOWebView::ScriptResult::TIMED_OUT:	VEXOLog ( L, VEXOWebViewIOS_ScriptTimedOut ); break;
			case VEXOWebView::ScriptResult::REFUSED:	VEXOLog ( L, VEXOWebViewIOS_ScriptRefused ); break;
			default:									break;
		}
		lua_pushlstring ( L, result.mText.data (), result.mText.size ());
		return 1;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DID_FAIL_LOAD_WITH_ERROR ),
		VEXO_CONST ( NAVIGATION_BACK_FORWARD ),
		VEXO_CONST ( NAVIGATION_FORM_RESUBMIT ),
		VEXO_CONST ( NAVIGATION_FORM_SUBMIT ),
		VEXO_CONST ( NAVIGATION_LINK_CLICKED ),
		VEXO_CONST ( NAVIGATION_OTHER ),
		VEXO_CONST ( NAVIGATION_RELOAD ),
		VEXO_CONST ( SHOULD_START_LOAD_WITH_REQUEST ),
		VEXO_CONST ( WEB_VIEW_DID_FINISH_LOAD ),
		VEXO_CONST ( WEB_VIEW_DID_START_LOAD ),
	};

	static constexpr VEXOLuaRow CLASS_FUNCTIONS [] = {
		Handler ( "openUrlInSafari", _openUrlInSafari ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOWebViewIOS::CanGoBack >( "canGoBack" ),
		Method < &VEXOWebViewIOS::CanGoForward >( "canGoForward" ),
		Method < &VEXOWebViewIOS::ClickBack >( "clickBack" ),
		Method < &VEXOWebViewIOS::ClickForward >( "clickForward" ),
		Method < &VEXOWebViewIOS::ClickRefresh >( "clickRefresh" ),
		Method < &VEXOWebViewIOS::ClickStop >( "clickStop" ),
		Method < &VEXOWebViewIOS::CloseWebView >( "closeWebView" ),
		Method < &VEXOWebViewIOS::GetAllowsInlineMediaPlayback >( "getAllowsInlineMediaPlayback" ),
		Handler ( "getCurrentRequest", _getCurrentRequest ),
		Method < &VEXOWebViewIOS::GetMediaPlaybackRequiresAction >( "getMediaPlaybackRequiresAction" ),
		Method < &VEXOWebViewIOS::GetScalesPageToFit >( "getScalesPageToFit" ),
		Handler ( "hasToolBar", _setFlag < &VEXOWebViewIOS::SetHasToolBar > ),
		Method < &VEXOWebViewIOS::HideWebView >( "hideWebView" ),
		Handler ( "initWebView", _initWebView ),
		Method < &VEXOWebViewIOS::IsHidden >( "isHidden" ),
		Method < &VEXOWebViewIOS::IsLoading >( "isLoading" ),
		Handler ( "loadData", _loadData ),
		Handler ( "loadHTML", _loadHTML ),
		Handler ( "loadRequest", _loadRequest ),
		Handler ( "runJavaScript", _runJavaScript ),
		Handler ( "setAllowsInlineMediaPLayback", _setFlag < &VEXOWebViewIOS::SetAllowsInlineMediaPlayback > ),
		Handler ( "setMediaPlaybackRequiresAction", _setFlag < &VEXOWebViewIOS::SetMediaPlaybackRequiresAction > ),
		Handler ( "setScalesPageToFit", _setFlag < &VEXOWebViewIOS::SetScalesPageToFit > ),
		Method < &VEXOWebViewIOS::Show >( "show" ),
	};
};

//================================================================//
// VEXOWebViewIOS
//================================================================//

//----------------------------------------------------------------//
void VEXOWebViewIOS::ClickBack () {

	if ( this->mWebView ) this->mWebView->GoBack ();
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::ClickForward () {

	if ( this->mWebView ) this->mWebView->GoForward ();
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::ClickRefresh () {

	if ( this->mWebView ) this->mWebView->Reload ();
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::ClickStop () {

	if ( this->mWebView ) this->mWebView->StopLoading ();
}

//----------------------------------------------------------------//
// On the phone the superview held the only reference, so the view and its
// page go with the close: here too, web process and all, rather than when
// Lua collects this object. The object stays usable, as without a view.
void VEXOWebViewIOS::CloseWebView () {

	if ( !this->mWebView ) return;
	this->mWebView->SetDelegate ( nullptr );
	this->mWebView->StopLoading ();
	this->mWebView->RemoveFromSuperview ();
	this->mWebView.reset ();
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::HideWebView () {

	if ( this->mWebView ) this->mWebView->SetHidden ( true );
	this->mToolBar.SetHidden ( true );
}

//----------------------------------------------------------------//
// The views turn a quarter round against the root view's transform: the
// other way when the interface is landscape left. Without a root
// controller there is nowhere to show them.
void VEXOWebViewIOS::InitWebView ( int left, int top, int width, int height, bool hidden ) {

	this->CloseWebView ();
	VEXOApplication* application = VEXOApplication::Shared ();
	if ( !application ) return;

	VEXOUIPresenter& presenter = application->GetPresenter ();
	bool hasRoot = presenter.GetRootViewController () != nullptr;
	VEXOAffineTransform base = hasRoot ? VEXOAffineTransform () : VEXOAffineTransform::Zero ();
	bool landscapeLeft = hasRoot && presenter.GetOrientation () == VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT;
	VEXOAffineTransform turned = base.Concat ( VEXOAffineTransform::Rotation ( landscapeLeft ? VEXOAffineTransform::QUARTER_TURN : -VEXOAffineTransform::QUARTER_TURN ));

	// Replacing the old view inside one of its own callbacks is safe: the
	// view's loads look for themselves again after each call out.
	this->mWebView = application->CreateWebView ();
	VEXOWebView& webView = *this->mWebView;

	VEXOUIPresenter::Rect frame;
	frame.mX = ( float )left;
	frame.mY = ( float )top;
	frame.mWidth = ( float )width;
	frame.mHeight = ( float )height;

	// In floats: the integers a script gives may be at their limits.
	if ( this->mHasToolBar ) {
		VEXOUIPresenter::Rect toolBarFrame = frame;
		toolBarFrame.mHeight = ( float )TOOLBAR_HEIGHT;
		frame.mY += ( float )TOOLBAR_HEIGHT;
		frame.mHeight -= ( float )TOOLBAR_HEIGHT;

		this->mToolBar.SetFrame ( toolBarFrame );
		this->mToolBar.SetTransform ( turned );
		this->mToolBar.SetHidden ( hidden );
		if ( hasRoot ) {
			presenter.AddSubview ( this->mToolBar );
		}
	}

	webView.SetFrame ( frame );
	webView.SetTransform ( turned );
	webView.SetDelegate ( &this->mWebViewDelegate );
	// The bar of an earlier init may still be on screen: a backend that
	// shows the bar keeps showing it.
	webView.SetToolBar ( &this->mToolBar );
	this->SetSetting ( &VEXOWebView::Settings::mScalesPageToFit, true );
	webView.SetMultipleTouchEnabled ( true );
	if ( hasRoot ) {
		presenter.AddSubview ( webView );
	}
	if ( hidden ) {
		webView.SetHidden ( true );
	}
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::RegisterLogMessages () {

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	if ( logMgr ) {
		logMgr->RegisterLogMessage ( VEXOWebViewIOS_ScriptThrew_S, VEXOLogMgr::LOG_WARNING, "a web view's script failed: %s" );
		logMgr->RegisterLogMessage ( VEXOWebViewIOS_ScriptTimedOut, VEXOLogMgr::LOG_WARNING, "a web view's script gave no answer within 5 seconds: its page was ended, for the view to load again" );
		logMgr->RegisterLogMessage ( VEXOWebViewIOS_ScriptRefused, VEXOLogMgr::LOG_WARNING, "a web view's script was refused: another one is still being evaluated" );
		logMgr->RegisterLogMessage ( VEXOWebViewIOS_PageAlerted_S, VEXOLogMgr::LOG_STATUS, "a web view's page alerted, dismissed at once: %s" );
		logMgr->RegisterLogMessage ( VEXOWebViewIOS_ScriptURL_S, VEXOLogMgr::LOG_WARNING, "'%s' was not loaded: a web view loads no javascript: URL (runJavaScript runs a script in its page)" );
		logMgr->RegisterLogMessage ( VEXOWebViewIOS_PageEnded_S, VEXOLogMgr::LOG_WARNING, "a web view's page was ended: %s; the view has no page until its next load" );
		logMgr->RegisterLogMessage ( VEXOWebViewIOS_DataNotAURL_S, VEXOLogMgr::LOG_WARNING, "'%s' was not loaded: it is not a URL, as it holds characters a URL may not (percent-encode them, or show the page's text with loadHTML)" );
	}
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::SetAllowsInlineMediaPlayback ( bool allows ) {

	this->SetSetting ( &VEXOWebView::Settings::mAllowsInlineMediaPlayback, allows );
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::SetMediaPlaybackRequiresAction ( bool requires ) {

	this->SetSetting ( &VEXOWebView::Settings::mMediaPlaybackRequiresUserAction, requires );
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::SetScalesPageToFit ( bool scales ) {

	this->SetSetting ( &VEXOWebView::Settings::mScalesPageToFit, scales );
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::SetSetting ( bool VEXOWebView::Settings::*setting, bool value ) {

	if ( !this->mWebView ) return;
	VEXOWebView::Settings settings = this->mWebView->GetSettings ();
	settings.*setting = value;
	this->mWebView->SetSettings ( settings );
}

//----------------------------------------------------------------//
void VEXOWebViewIOS::Show () {

	if ( this->mWebView ) this->mWebView->SetHidden ( false );
	if ( this->mHasToolBar ) {
		this->mToolBar.SetHidden ( false );
	}
}

//----------------------------------------------------------------//
VEXOWebViewIOS::VEXOWebViewIOS () {

	LuaBinding::SetType ( this );
	this->mWebViewDelegate.mVEXOWebView = this;
	this->mToolBar.SetDoneTarget ( &this->mWebViewDelegate );
}

//----------------------------------------------------------------//
// The toolbar leaves the screen too, and neither the Done button nor the
// web view can reach this object any more.
VEXOWebViewIOS::~VEXOWebViewIOS () {

	this->mWebViewDelegate.mVEXOWebView = nullptr;
	this->mToolBar.SetDoneTarget ( nullptr );
	this->mToolBar.RemoveFromSuperview ();
	this->CloseWebView ();
}
