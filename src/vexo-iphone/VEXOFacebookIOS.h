// VEXOFacebookIOS: the social network's client for scripts: signing in,
// keeping and restoring the access token and its expiry date, graph
// requests and the feed and app-request dialogs. The client's answers
// reach the bridge's three delegates, which raise the bridge's events; a
// login returns as a URL the application is opened with (HandleOpenURL).
#pragma once

#include "core/VEXOGlobalEventSource.h"
#include "core/VEXOLuaBinding.h"
#include "platform/VEXOSocialClient.h"

#include <memory>

enum {
	// The text setExpirationDate was given, which is no date of its format.
	VEXOFacebookIOS_DateNotRead_S		= 165,
};

class VEXOFacebookIOS : public VEXOGlobalEventSource {
	VEXO_LUA_CLASS
public:
	enum {
		DIALOG_DID_COMPLETE,
		DIALOG_DID_NOT_COMPLETE,
		REQUEST_RESPONSE,
		REQUEST_RESPONSE_FAILED,
		SESSION_DID_LOGIN,
		SESSION_DID_NOT_LOGIN,
		SESSION_EXTENDED,
	};

	//----------------------------------------------------------------//
					VEXOFacebookIOS			();
					~VEXOFacebookIOS		() override;

	// Expiry dates as text: "dd-MM-yyyy HH:mm:ss" in the device's time zone.
	static STLString			FormatDate			( const VEXOPlatformValue& date );
	// The current context's client takes the URL when it is the return of
	// a login it started; false otherwise, and before init.
	static bool					HandleOpenURL		( const char* url );
	// NONE for text that is not such a date.
	static VEXOPlatformValue	ParseDate			( const char* text );
	// Text that is not a date gives the client no date, and is kept as it is;
	// text other than none is logged on L.
	void						SetExpirationDate	( const STLString& date, lua_State* L );
	void						SetToken			( const STLString& token );

private:

	struct DialogDelegate : public VEXOSocialDialogDelegate {
		VEXOFacebookIOS&	mBridge;
		explicit			DialogDelegate		( VEXOFacebookIOS& bridge ) : mBridge ( bridge ) {}
		void				DidComplete			() override {}
		void				DidCompleteWithURL	( const std::string& url ) override;
		void				DidNotComplete		() override;
	};

	struct RequestDelegate : public VEXOSocialRequestDelegate {
		VEXOFacebookIOS&	mBridge;
		explicit			RequestDelegate		( VEXOFacebookIOS& bridge ) : mBridge ( bridge ) {}
		void				DidFail				( const VEXOPlatformValue& error ) override;
		void				DidLoadRawResponse	( const std::string& bytes ) override;
	};

	struct SessionDelegate : public VEXOSocialSessionDelegate {
		VEXOFacebookIOS&	mBridge;
		explicit			SessionDelegate		( VEXOFacebookIOS& bridge ) : mBridge ( bridge ) {}
		void				DidExtendToken		( const std::string& accessToken, const VEXOPlatformValue& expirationDate ) override;
		void				DidLogin			() override;
		void				DidLogout			() override {}
		void				DidNotLogin			( bool cancelled ) override;
		void				SessionInvalidated	() override {}
	};

	// Only while this is the current context's bridge: an answer may come
	// back while another context is current.
	template < typename... ARGS >
	void			RaiseIfCurrent			( uint32_t eventID, const ARGS&... args );

	STLString					mAppId;
	STLString					mExpirationDate;
	STLString					mAccessToken;
	DialogDelegate				mDialogDelegate;
	RequestDelegate				mRequestDelegate;
	SessionDelegate				mSessionDelegate;
	// Null before init. After the delegates it reports to, so it goes first.
	std::unique_ptr < VEXOSocialClient >	mFacebook;
};
