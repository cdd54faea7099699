// VEXOBrowserIOS: hands URLs from scripts to the desktop: whether one can
// be opened, opening one, and opening a base URL with a table of query
// parameters. Scripts open http, https and mailto URLs, through the
// desktop, and the application's own, which it opens itself, as a phone
// hands an application a URL of its own scheme; any other scheme is refused
// and logged (a file URL can start a program on some desktops).
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

#include <string>
#include <vector>

enum {
	VEXOBrowserIOS_SchemeRefused_S		= 50,
	VEXOBrowserIOS_OpenFailed_S			= 51,
	VEXOBrowserIOS_NotAURL_S			= 55,
	VEXOBrowserIOS_SystemScheme_S		= 56,
	VEXOBrowserIOS_ClaimedScheme_S		= 57,
};

class VEXOApplication;

class VEXOBrowserIOS : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOBrowserIOS		();

	// Takes the schemes the system owns (file, http, mailto, ...) out of the
	// application's own, logging each: a bundle cannot make scripts open them.
	static void		DropSystemSchemes	( lua_State* L, std::vector < std::string >& schemes );
	// Asks the desktop about the handlers of http, https, mailto and the
	// application's own schemes, and takes out of its own, logging each,
	// those another program handles: the application's own are its alone.
	static void		FindHandlers		( lua_State* L, VEXOApplication& application );
	// Opens the text when it is a URL of a scheme scripts may open; L, when
	// given, is the script's, for the log's trace. Text that is no URL opens
	// nothing, with a log as for a refused scheme.
	static void		OpenURL				( lua_State* L, const char* text );
	static void		RegisterLogMessages	();
};
