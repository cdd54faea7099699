// VEXOURLOpener: hands URLs to the desktop, which opens each in the
// application its scheme belongs to (a browser, a mail program), and says
// whether it has one for a scheme. Backends: xdg-open and xdg-mime, and a
// fake for tests that records what it opens.
#pragma once

#include "platform/VEXOURL.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class VEXORunLoop;

class VEXOURLOpener {
public:

	// What is known of the application that handles a scheme.
	enum Handler {
		HANDLER_UNKNOWN,	// still being asked about
		HANDLER_NONE,
		HANDLER_FOUND,
	};

	//----------------------------------------------------------------//
	virtual			~VEXOURLOpener		() = default;

	// The desktop's own handlers; the children it starts are reaped through the run loop.
	static std::unique_ptr < VEXOURLOpener > CreateXdg ( VEXORunLoop& runLoop );

	// What is known now, never waiting: an unknown scheme is asked about,
	// and its answer is known from a later pass of the run loop.
	virtual Handler	FindHandler			( const std::string& scheme ) = 0;
	// Asks about the schemes at once and waits, a few seconds at most,
	// until each is known: at the launch, so that no frame waits for them.
	virtual void	FindHandlers		( const std::vector < std::string >& schemes ) = 0;
	// False when the URL could not be handed over.
	virtual bool	OpenURL				( const VEXOURL& url ) = 0;
};

//================================================================//
// VEXOURLOpenerFake
//================================================================//
class VEXOURLOpenerFake : public VEXOURLOpener {
public:
	std::set < std::string >	mHandledSchemes { "http", "https", "mailto" };
	std::vector < std::string >	mOpened;

	Handler			FindHandler			( const std::string& scheme ) override;
	void			FindHandlers		( const std::vector < std::string >& ) override {}
	bool			OpenURL				( const VEXOURL& url ) override;
};
