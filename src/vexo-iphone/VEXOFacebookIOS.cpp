// VEXOFacebookIOS: the facade's calls, the date text and the delegates'
// events. The access token is never printed or logged.
#include "vexo-iphone/VEXOFacebookIOS.h"

#include "core/VEXOLogMgr.h"
#include "platform/VEXOApplication.h"
#include "vexo-iphone/VEXOLib.h"

#include <cmath>
#include <cstdio>
#include <locale.h>
#include <time.h>

namespace {

// Lets Lua scripts drive a social client that the application creates. A handler finds the current
// context's bridge through Self, reads its Lua arguments and passes the request to mFacebook; the
// answers come back through three delegates, which use RaiseIfCurrent to raise events for scripts.
// init has to come first: until it has set mFacebook, calls on the client are skipped, and a token
// or date set earlier stays in the bridge's own members. Dates pass between client and scripts as
// text, written by FormatDate and read by ParseDate with the same format and locale.
const char* const DATE_FORMAT = "%d-%m-%Y %H:%M:%S";

//----------------------------------------------------------------//
// Dates are written and read the same whatever locale the process runs in.
locale_t PosixLocale () {

	// Made on the first call and kept for the life of the process, so callers must not free it.
	static locale_t locale = newlocale ( LC_ALL_MASK, "C", ( locale_t )0 );
	return locale;
}

//----------------------------------------------------------------//
// nil for no text.
int PushTextOrNil ( VEXOLuaState& state, const STLString& text ) {

	if ( text.empty ()) {
		state.Push ();
	}
	else {
		state.Push ( text );
	}
	// The count of Lua results, nil included, so a handler can return this call directly.
	return 1;
}

//----------------------------------------------------------------//
// A dictionary's values as text, in its own order: strings as they are,
// numbers as they print; other values are left out.
std::vector < std::string > ValueTexts ( const VEXOPlatformValue& dictionary ) {

	std::vector < std::string > texts;
	for ( const VEXOPlatformValue::Entry& entry : dictionary.GetEntries ()) {
		const VEXOPlatformValue& value = entry.second;
		if ( value.GetKind () == VEXOPlatformValue::STRING ) {
			texts.push_back ( value.GetText ());
		}
		else if ( value.GetKind () == VEXOPlatformValue::NUMBER ) {
			char number [ 32 ];
			// Fifteen significant digits keep 0.1 as "0.1" and print whole numbers of up to 15
			// digits without an exponent. The longest result, with sign, point and a three-digit
			// exponent, fits well within 32 characters.
			snprintf ( number, sizeof ( number ), "%.15g", value.GetNumber ());
			texts.push_back ( number );
		}
	}
	return texts;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOFacebookIOS, VEXOGlobalEventSource ) {

	//----------------------------------------------------------------//
	static VEXOFacebookIOS* Self () {
		return GetGlobal < VEXOFacebookIOS >();
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.extendToken ()
	static int _extendToken ( lua_State* L ) {

		( void )L;
		VEXOFacebookIOS* self = Self ();
		if ( !self ) return 0;
		VEXOPrint ( "extending token....\n" );
		// Before init there is no client, and the call does nothing and raises no error; the other
		// handlers treat a null mFacebook the same way.
		if ( self->mFacebook ) {
			self->mFacebook->ExtendAccessTokenIfNeeded ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.getExpirationDate ()
	static int _getExpirationDate ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOFacebookIOS* self = Self ();
		if ( !self ) return 0;
		// The client's date is the one that counts: the member is overwritten on each call, and
		// without a client it becomes empty, which the script sees as nil.
		self->mExpirationDate = self->mFacebook ? FormatDate ( self->mFacebook->GetExpirationDate ()) : STLString ();
		return PushTextOrNil ( state, self->mExpirationDate );
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.getToken ()
	static int _getToken ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOFacebookIOS* self = Self ();
		if ( !self ) return 0;
		// Asked from the client afresh, as the date is, so a token the client has renewed by
		// itself is the one returned.
		self->mAccessToken = self->mFacebook ? self->mFacebook->GetAccessToken () : std::string ();
		return PushTextOrNil ( state, self->mAccessToken );
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.graphRequest ( [ path [, parameters ]] ): with a
	// parameter table the request is a POST, even with an empty one.
	static int _graphRequest ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOFacebookIOS* self = Self ();
		if ( !self || !self->mFacebook ) return 0;

		const char* method = "GET";
		// Stays an empty dictionary unless a table is given, so a GET carries no parameters.
		VEXOPlatformValue parameters = VEXOPlatformValue::Dictionary ();
		if ( state.IsType ( 2, LUA_TTABLE )) {
			parameters = VEXOLib::DictionaryFromLua ( L, 2 );
			method = "POST";
		}
		else if ( state.IsType ( 2, LUA_TUSERDATA )) {
			// A userdata makes the request a POST too, but nothing is read from it: the parameters
			// stay empty.
			method = "POST";
		}
		// A missing path goes as empty text. The answer arrives at mRequestDelegate, as
		// REQUEST_RESPONSE or REQUEST_RESPONSE_FAILED.
		self->mFacebook->GraphRequest ( state.GetValue < STLString >( 1, "" ), parameters, method, self->mRequestDelegate );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.init ( [ appId ] )
	static int _init ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOFacebookIOS* self = Self ();
		VEXOApplication* application = VEXOApplication::Shared ();
		if ( !self || !application ) return 0;
		// Kept beyond this call because postToFeed sends it as app_id.
		self->mAppId = state.GetValue < STLString >( 1, "" );
		// A second init replaces the client: the new one is made first, then the assignment
		// destroys the old one. Both report to the same delegate, which belongs to the bridge and
		// outlives them.
		self->mFacebook = application->CreateSocialClient ( self->mAppId, self->mSessionDelegate );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.login ( [ permissions ] ): nothing while the session is valid.
	static int _login ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOFacebookIOS* self = Self ();
		if ( !self || !self->mFacebook || self->mFacebook->IsSessionValid ()) return 0;

		std::vector < std::string > permissions;
		if ( state.IsType ( 1, LUA_TTABLE )) {
			// Only the values matter, not the keys, so both a list of names and a table with named
			// entries will do.
			permissions = ValueTexts ( VEXOLib::DictionaryFromLua ( L, 1 ));
		}
		// Without a table the list is empty and the login still starts. Its outcome comes through
		// mSessionDelegate, not as a result of this call.
		self->mFacebook->Authorize ( permissions );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.logout ()
	static int _logout ( lua_State* L ) {

		( void )L;
		VEXOFacebookIOS* self = Self ();
		if ( self && self->mFacebook ) {
			self->mFacebook->Logout ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.postToFeed ( [ link [, picture [, name [, caption [, description [, message ]]]]]] )
	static int _postToFeed ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOFacebookIOS* self = Self ();
		if ( !self || !self->mFacebook ) return 0;

		// In the order of the script's arguments: the key at i takes argument i + 1, so "name", at
		// 2, takes argument 3. A new key needs the loop's bound raised as well.
		static const char* const keys [] = { "link", "picture", "name", "caption", "description", "message" };
		VEXOPlatformValue parameters = VEXOPlatformValue::Dictionary ();
		parameters.SetNew ( VEXOPlatformValue::String ( "app_id" ), VEXOPlatformValue::String ( self->mAppId ));
		for ( int i = 0; i < 6; ++i ) {
			// An argument left out is still sent, as empty text under its key.
			parameters.SetNew ( VEXOPlatformValue::String ( keys [ i ]), VEXOPlatformValue::String ( state.GetValue < STLString >( i + 1, "" )));
		}
		// This dialog and the one from sendRequest share mDialogDelegate, and its events carry no
		// arguments, so a listener is not told which of the two closed.
		self->mFacebook->Dialog ( "feed", parameters, self->mDialogDelegate );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.sendRequest ( [ message [, suggestions ]] ): the
	// suggestions go joined by commas, and not at all when there are none.
	static int _sendRequest ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOFacebookIOS* self = Self ();
		if ( !self || !self->mFacebook ) return 0;

		VEXOPlatformValue parameters = VEXOPlatformValue::Dictionary ();
		parameters.SetNew ( VEXOPlatformValue::String ( "message" ), VEXOPlatformValue::String ( state.GetValue < STLString >( 1, "" )));
		if ( state.IsType ( 2, LUA_TTABLE )) {
			std::vector < std::string > suggestions = ValueTexts ( VEXOLib::DictionaryFromLua ( L, 2 ));
			std::string joined;
			for ( size_t i = 0; i < suggestions.size (); ++i ) {
				// The comma goes before each text but the first: "a", "b", "c" become "a,b,c".
				joined += i ? "," + suggestions [ i ] : suggestions [ i ];
			}
			if ( !suggestions.empty ()) {
				parameters.SetNew ( VEXOPlatformValue::String ( "suggestions" ), VEXOPlatformValue::String ( joined ));
			}
		}
		self->mFacebook->Dialog ( "apprequests", parameters, self->mDialogDelegate );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOFacebookIOS.sessionValid ()
	static int _sessionValid ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOFacebookIOS* self = Self ();
		// Without a bridge or a client this is false, not a missing result, so scripts can test it
		// before init.
		state.Push ( self && self->mFacebook && self->mFacebook->IsSessionValid ());
		return 1;
	}

	// The same numbers the delegates raise. They follow the order of the enum in the header, so a
	// value inserted there renumbers those after it.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DIALOG_DID_COMPLETE ),
		VEXO_CONST ( DIALOG_DID_NOT_COMPLETE ),
		VEXO_CONST ( REQUEST_RESPONSE ),
		VEXO_CONST ( REQUEST_RESPONSE_FAILED ),
		VEXO_CONST ( SESSION_DID_LOGIN ),
		VEXO_CONST ( SESSION_DID_NOT_LOGIN ),
		VEXO_CONST ( SESSION_EXTENDED ),
	};

	// setExpirationDate and setToken are bound straight to member functions; the rows made with
	// Handler read the Lua stack themselves.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "extendToken", _extendToken ),
		Handler ( "getExpirationDate", _getExpirationDate ),
		VEXOGlobalEventSource::GetListenerRow < VEXOFacebookIOS >(),
		Handler ( "getToken", _getToken ),
		Handler ( "graphRequest", _graphRequest ),
		Handler ( "init", _init ),
		Handler ( "login", _login ),
		Handler ( "logout", _logout ),
		Handler ( "postToFeed", _postToFeed ),
		Handler ( "sendRequest", _sendRequest ),
		Handler ( "sessionValid", _sessionValid ),
		Command < &VEXOFacebookIOS::SetExpirationDate >( "setExpirationDate", "" ).Signature ( "" ),
		VEXOGlobalEventSource::SetListenerRow < VEXOFacebookIOS >(),
		Method < &VEXOFacebookIOS::SetToken >( "setToken", "" ).Signature ( "" ),
	};
};

//================================================================//
// VEXOFacebookIOS
//================================================================//

//----------------------------------------------------------------//
STLString VEXOFacebookIOS::FormatDate ( const VEXOPlatformValue& date ) {

	// Converting NaN or an infinity to time_t is undefined, so they are turned away here together
	// with values that are no date.
	if ( date.GetKind () != VEXOPlatformValue::DATE || !std::isfinite ( date.GetDate ())) return STLString ();
	// floor rounds down on both sides of 1970: -0.5 gives -1, where the cast alone would give 0.
	time_t seconds = ( time_t )floor ( date.GetDate ());
	struct tm local;
	char text [ 64 ];
	// strftime_l returns 0 when the text does not fit, and the buffer's contents are then
	// unspecified, so that case gives empty text too. In a zone at UTC, 0 seconds gives
	// "01-01-1970 00:00:00".
	if ( !localtime_r ( &seconds, &local ) || !strftime_l ( text, sizeof ( text ), DATE_FORMAT, &local, PosixLocale ())) return STLString ();
	return text;
}

//----------------------------------------------------------------//
bool VEXOFacebookIOS::HandleOpenURL ( const char* url ) {

	VEXOFacebookIOS* self = GetGlobal < VEXOFacebookIOS >();
	// The null checks come first, so the client is asked only when bridge, client and URL all
	// exist; whether the URL belongs to a login is its decision.
	return self && self->mFacebook && url && self->mFacebook->HandleOpenURL ( url );
}

//----------------------------------------------------------------//
// The whole text must be the date, and a day the calendar has (no 31
// February taken as a day in March).
VEXOPlatformValue VEXOFacebookIOS::ParseDate ( const char* text ) {

	// Zeroed because strptime_l need not set fields that the format does not name.
	struct tm parsed = {};
	const char* end = text ? strptime_l ( text, DATE_FORMAT, &parsed, PosixLocale ()) : nullptr;
	// end is the first character not read. Anything left there, as in "01-02-2013 10:00:00x",
	// refuses the whole text, as does a null text.
	if ( !end || *end ) return VEXOPlatformValue ();

	// mktime corrects its argument in place, so it works on a copy and parsed keeps what was
	// written, for the comparison below.
	struct tm normalized = parsed;
	// -1 has mktime work out whether summer time applies on that day; 0 would put dates in summer
	// an hour off.
	normalized.tm_isdst = -1;
	time_t seconds = mktime ( &normalized );
	// "31-02-2013" passes strptime_l, but mktime turns it into 3 March: day 3 is not 31, so the
	// text is refused. The hour is not compared, so a time skipped by a clock change is not
	// refused for that.
	if ( seconds == ( time_t )-1 || normalized.tm_mday != parsed.tm_mday || normalized.tm_mon != parsed.tm_mon || normalized.tm_year != parsed.tm_year ) {
		return VEXOPlatformValue ();
	}
	return VEXOPlatformValue::Date (( double )seconds );
}

//----------------------------------------------------------------//
template < typename... ARGS >
void VEXOFacebookIOS::RaiseIfCurrent ( uint32_t eventID, const ARGS&... args ) {

	if ( GetGlobal < VEXOFacebookIOS >() == this ) {
		this->Raise ( eventID, args... );
	}
}

//----------------------------------------------------------------//
void VEXOFacebookIOS::SetExpirationDate ( const STLString& date, lua_State* L ) {

	// Kept as given, even when it cannot be read as a date.
	this->mExpirationDate = date;
	VEXOPlatformValue parsed = ParseDate ( date.c_str ());
	// Empty text is the way to ask for no date, so it is not logged.
	if ( parsed.IsNone () && !date.empty ()) {
		VEXOLog ( L, VEXOFacebookIOS_DateNotRead_S, date.c_str ());
	}
	if ( this->mFacebook ) {
		// parsed is NONE for empty or unreadable text, and the client is given that too, not left
		// with its earlier date.
		this->mFacebook->SetExpirationDate ( parsed );
	}
}

//----------------------------------------------------------------//
void VEXOFacebookIOS::SetToken ( const STLString& token ) {

	this->mAccessToken = token;
	if ( this->mFacebook ) {
		this->mFacebook->SetAccessToken ( token );
	}
}

//----------------------------------------------------------------//
VEXOFacebookIOS::VEXOFacebookIOS () :
	mDialogDelegate ( *this ),
	mRequestDelegate ( *this ),
	mSessionDelegate ( *this ) {

	LuaBinding::SetType ( this );

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	if ( logMgr ) {
		// The %s takes the text that SetExpirationDate passes to VEXOLog; the two must change
		// together.
		logMgr->RegisterLogMessage ( VEXOFacebookIOS_DateNotRead_S, VEXOLogMgr::LOG_WARNING, "setExpirationDate: '%s' is no date of the form dd-MM-yyyy HH:mm:ss, so the token has no expiry date" );
	}
}

//----------------------------------------------------------------//
VEXOFacebookIOS::~VEXOFacebookIOS () {

	// Runs before any member is destroyed, so a client that still calls a delegate while it closes
	// down finds both delegate and bridge alive.
	this->mFacebook.reset ();
}

//================================================================//
// the delegates
//================================================================//

//----------------------------------------------------------------//
// A dialog that comes back with a query completed; one without was left.
void VEXOFacebookIOS::DialogDelegate::DidCompleteWithURL ( const std::string& url ) {

	size_t query = url.find ( '?' );
	// "success?post_id=1" has a query; "success", "success?" and "success?#top" have none. The
	// test for npos must stay first: npos + 1 wraps to 0, and the later tests would then look at
	// the start of the URL.
	bool hasQuery = query != std::string::npos && query + 1 < url.size () && url [ query + 1 ] != '#';
	this->mBridge.RaiseIfCurrent ( hasQuery ? DIALOG_DID_COMPLETE : DIALOG_DID_NOT_COMPLETE );
}

//----------------------------------------------------------------//
void VEXOFacebookIOS::DialogDelegate::DidNotComplete () {
	this->mBridge.RaiseIfCurrent ( DIALOG_DID_NOT_COMPLETE );
}

//----------------------------------------------------------------//
void VEXOFacebookIOS::RequestDelegate::DidFail ( const VEXOPlatformValue& error ) {
	( void )error;
	// The script learns that the request failed, but not why.
	this->mBridge.RaiseIfCurrent ( REQUEST_RESPONSE_FAILED );
}

//----------------------------------------------------------------//
void VEXOFacebookIOS::RequestDelegate::DidLoadRawResponse ( const std::string& bytes ) {
	// The response goes to the listener as it came; parsing it is the script's work.
	this->mBridge.RaiseIfCurrent ( REQUEST_RESPONSE, STLString ( bytes ));
}

//----------------------------------------------------------------//
void VEXOFacebookIOS::SessionDelegate::DidExtendToken ( const std::string& accessToken, const VEXOPlatformValue& expirationDate ) {
	// The listener gets the new token and the date as text, which is empty when the client gave no
	// date. The bridge's own members are not touched; the getters refresh them from the client.
	this->mBridge.RaiseIfCurrent ( SESSION_EXTENDED, STLString ( accessToken ), FormatDate ( expirationDate ));
}

//----------------------------------------------------------------//
void VEXOFacebookIOS::SessionDelegate::DidLogin () {
	this->mBridge.RaiseIfCurrent ( SESSION_DID_LOGIN );
}

//----------------------------------------------------------------//
void VEXOFacebookIOS::SessionDelegate::DidNotLogin ( bool cancelled ) {
	( void )cancelled;
	// A login the user cancelled and one that failed raise the same event.
	this->mBridge.RaiseIfCurrent ( SESSION_DID_NOT_LOGIN );
}
