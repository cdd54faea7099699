// VEXOBrowserIOS: the scheme check, the query of openURLWithParams and the
// class functions.
#include "vexo-iphone/VEXOBrowserIOS.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLog.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaSetup.h"
#include "platform/VEXOApplication.h"
#include "vexo-iphone/VEXOLib.h"

#include <lua.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Schemes the desktop or the device handles itself: its files, shares and
// network locations, the web, mail, calls and messages, and code or data
// carried in the URL.
const char* const SYSTEM_SCHEMES [] = {
	"about", "admin", "afp", "apt", "archive", "blob", "burn", "callto", "computer", "data", "dav", "davs",
	"facetime", "feed", "file", "ftp", "ftps", "geo", "ghelp", "help", "http", "https", "info", "irc", "ircs",
	"javascript", "ldap", "ldaps", "magnet", "mailto", "man", "maps", "mtp", "network", "news", "nfs", "nntp",
	"recent", "resource", "sftp", "sip", "sips", "smb", "sms", "ssh", "tel", "telnet", "trash", "vbscript",
	"vnc", "webcal", "ws", "wss", "xmpp",
};

// The schemes scripts open through the desktop.
const char* const DESKTOP_SCHEMES [] = { "http", "https", "mailto" };

// Who opens a URL a script hands over.
enum Opener {
	REFUSED,
	DESKTOP,
	APPLICATION,	// the application's own scheme
};

//----------------------------------------------------------------//
Opener FindOpener ( VEXOApplication& application, const std::string& scheme ) {

	// The desktop's schemes are tried first, so an application that lists http among its own still
	// has such URLs go to the desktop.
	for ( const char* open : DESKTOP_SCHEMES ) {
		if ( scheme == open ) return DESKTOP;
	}
	// This is the list FindHandlers trims, so a scheme found there to be another program's is
	// refused here from then on.
	const std::vector < std::string >& own = application.GetDeviceProfile ().mURLSchemes;
	// The test for an empty scheme keeps an empty entry in the profile's list from matching a URL
	// without a scheme.
	return ( !scheme.empty () && std::find ( own.begin (), own.end (), scheme ) != own.end ()) ? APPLICATION : REFUSED;
}

//----------------------------------------------------------------//
// A query key or value: text as it is, a number as Lua writes it. Tables
// have no form in a query and leave their pair out.
bool QueryText ( const VEXOPlatformValue& value, std::string& text ) {

	if ( value.GetKind () == VEXOPlatformValue::STRING ) {
		text = value.GetText ();
		return true;
	}
	if ( value.GetKind () == VEXOPlatformValue::NUMBER ) {
		// Lua defines both the buffer size and the format, so they fit each other. With the usual
		// format of 14 significant digits, 3 is written as "3" and 0.5 as "0.5".
		char buffer [ LUAI_MAXNUMBER2STR ];
		snprintf ( buffer, sizeof ( buffer ), LUA_NUMBER_FMT, value.GetNumber ());
		text = buffer;
		return true;
	}
	return false;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOBrowserIOS, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOBrowserIOS.canOpenURL ( [ url ] ): nil for an empty url, false for
	// text that is no URL or a scheme scripts may not open. What the desktop
	// has for a scheme was asked at the launch: the answer never waits.
	static int _canOpenURL ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "s" )

		std::string text = state.GetValue < const char* >( 1, "" );
		if ( text.empty ()) {
			lua_pushnil ( L );
			return 1;
		}
		VEXOApplication* application = VEXOApplication::Shared ();
		VEXOURL url;
		// REFUSED stands for three cases here: no application, text that does not parse, and a
		// scheme not on either list. The null test comes first because FindOpener takes a
		// reference.
		Opener opener = ( application && VEXOURL::Parse ( text, url )) ? FindOpener ( *application, url.GetScheme ()) : REFUSED;
		// The application's own schemes need no handler. For the others the opener's answer
		// counts, and application cannot be null there, since DESKTOP only comes from FindOpener.
		bool canOpen = ( opener == APPLICATION ) || (( opener == DESKTOP ) && application->GetURLOpener ().FindHandler ( url.GetScheme ()) == VEXOURLOpener::HANDLER_FOUND );
		lua_pushboolean ( L, canOpen );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOBrowserIOS.openURL ( [ url ] )
	static int _openURL ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "s" )

		const char* text = state.GetValue < const char* >( 1, "" );
		// Empty text is passed over quietly; handing it on could only end in a log message.
		if ( *text ) {
			VEXOBrowserIOS::OpenURL ( L, text );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOBrowserIOS.openURLWithParams ( url, parameters ): keys and values
	// are escaped alike, so neither can add to or end the query.
	static int _openURLWithParams ( lua_State* L ) {
		VEXO_LUA_SETUP_STATIC ( "ST" )

		VEXOPlatformValue base = VEXOLib::StringFromLua ( L, 1 );
		VEXOPlatformValue parameters = VEXOLib::DictionaryFromLua ( L, 2 );
		if ( base.IsNone ()) return 0;

		VEXOURL url;
		// Decides how the parameters are joined on: b=2 is added as "&b=2" to a base that ends in
		// "?a=1", and as "?b=2" to one without a query. Text that does not parse counts as having
		// none; OpenURL parses the joined text again and reports it.
		bool hasQuery = VEXOURL::Parse ( base.GetText (), url ) && url.HasQuery ();

		std::string query;
		for ( const VEXOPlatformValue::Entry& entry : parameters.GetEntries ()) {
			std::string key;
			std::string value;
			// The pair is dropped before the separator is added, so a skipped one leaves no stray
			// "&" behind.
			if ( !QueryText ( entry.first, key ) || !QueryText ( entry.second, value )) continue;
			if ( !query.empty ()) {
				query += '&';
			}
			// The "=" between the two is added after escaping and stays a real separator. A key of
			// "a&b" with the value "1=2" becomes "a%26b=1%3D2".
			query += VEXOURL::PercentEscape ( key ) + "=" + VEXOURL::PercentEscape ( value );
		}
		// Going through OpenURL puts the finished URL under the same scheme check as one given to
		// openURL.
		VEXOBrowserIOS::OpenURL ( L, ( base.GetText () + ( hasQuery ? "&" : "?" ) + query ).c_str ());
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "canOpenURL", _canOpenURL ),
		Handler ( "openURL", _openURL ),
		Handler ( "openURLWithParams", _openURLWithParams ),
	};
};

//================================================================//
// VEXOBrowserIOS
//================================================================//

//----------------------------------------------------------------//
void VEXOBrowserIOS::DropSystemSchemes ( lua_State* L, std::vector < std::string >& schemes ) {

	// The test also logs. remove_if applies it exactly once to each element, so every dropped
	// scheme is reported once.
	auto isSystem = [ L ]( const std::string& scheme ) {
		for ( const char* system : SYSTEM_SCHEMES ) {
			if ( scheme == system ) {
				VEXOLog ( L, VEXOBrowserIOS_SystemScheme_S, scheme.c_str ());
				return true;
			}
		}
		return false;
	};
	// remove_if moves the kept schemes to the front in their old order, and erase cuts off what is
	// left behind them.
	schemes.erase ( std::remove_if ( schemes.begin (), schemes.end (), isSystem ), schemes.end ());
}

//----------------------------------------------------------------//
void VEXOBrowserIOS::FindHandlers ( lua_State* L, VEXOApplication& application ) {

	// A reference, not a copy: the erase at the end changes the device profile itself, which
	// FindOpener reads for every URL.
	std::vector < std::string >& own = application.GetDeviceProfile ().mURLSchemes;
	std::vector < std::string > schemes ( std::begin ( DESKTOP_SCHEMES ), std::end ( DESKTOP_SCHEMES ));
	schemes.insert ( schemes.end (), own.begin (), own.end ());
	VEXOURLOpener& opener = application.GetURLOpener ();
	// All schemes are looked up in one go, and this has to come before the FindHandler calls
	// below, which use its result. The desktop's schemes are included for the sake of canOpenURL,
	// which asks for them later.
	opener.FindHandlers ( schemes );

	auto isClaimed = [ L, &opener ]( const std::string& scheme ) {
		// Any answer other than HANDLER_FOUND leaves the scheme with the application.
		if ( opener.FindHandler ( scheme ) != VEXOURLOpener::HANDLER_FOUND ) return false;
		VEXOLog ( L, VEXOBrowserIOS_ClaimedScheme_S, scheme.c_str ());
		return true;
	};
	own.erase ( std::remove_if ( own.begin (), own.end (), isClaimed ), own.end ());
}

//----------------------------------------------------------------//
void VEXOBrowserIOS::OpenURL ( lua_State* L, const char* text ) {

	VEXOApplication* application = VEXOApplication::Shared ();
	if ( !application || !text ) return;

	VEXOURL url;
	// Parsed before the scheme is looked at, so that malformed text gets its own message instead
	// of being reported as a refused scheme.
	if ( !VEXOURL::Parse ( text, url )) {
		VEXOLog ( L, VEXOBrowserIOS_NotAURL_S, text );
		return;
	}

	Opener opener = FindOpener ( *application, url.GetScheme ());
	if ( opener == REFUSED ) {
		VEXOLog ( L, VEXOBrowserIOS_SchemeRefused_S, text );
		return;
	}
	if ( opener == APPLICATION ) {
		// The application's own URLs never reach the desktop. They are delivered straight back to
		// the application, along with its own identifier.
		application->DeliverURL ( url.GetAbsoluteString (), application->GetDeviceProfile ().mIdentifier );
		return;
	}
	if ( !application->GetURLOpener ().OpenURL ( url )) {
		VEXOLog ( L, VEXOBrowserIOS_OpenFailed_S, text );
	}
}

//----------------------------------------------------------------//
void VEXOBrowserIOS::RegisterLogMessages () {

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	if ( logMgr ) {
		// The text spells out the entries of DESKTOP_SCHEMES, so a change to that list has to be
		// made here too.
		logMgr->RegisterLogMessage ( VEXOBrowserIOS_SchemeRefused_S, VEXOLogMgr::LOG_WARNING, "'%s' was not opened: scripts open http, https and mailto URLs and the application's own" );
		logMgr->RegisterLogMessage ( VEXOBrowserIOS_OpenFailed_S, VEXOLogMgr::LOG_ERROR, "the desktop could not open '%s'" );
		logMgr->RegisterLogMessage ( VEXOBrowserIOS_NotAURL_S, VEXOLogMgr::LOG_WARNING, "'%s' was not opened: it is not a URL" );
		logMgr->RegisterLogMessage ( VEXOBrowserIOS_SystemScheme_S, VEXOLogMgr::LOG_WARNING, "the URL scheme '%s' is the system's: the application does not open it as its own" );
		logMgr->RegisterLogMessage ( VEXOBrowserIOS_ClaimedScheme_S, VEXOLogMgr::LOG_WARNING, "the URL scheme '%s' is another program's: the application does not open it as its own" );
	}
}

//----------------------------------------------------------------//
VEXOBrowserIOS::VEXOBrowserIOS () {

	LuaBinding::SetType ( this );
}
