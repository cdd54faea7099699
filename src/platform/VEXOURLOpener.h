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

	//----------------------------------------------------------------//
	virtual			~VEXOURLOpener		() = default;

	// The desktop's own handlers; the children it starts are reaped through the run loop.
	static std::unique_ptr < VEXOURLOpener > CreateXdg ( VEXORunLoop& runLoop );

	// Whether an application handles the URL's scheme.
	virtual bool	CanOpenURL			( const VEXOURL& url ) = 0;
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

	bool			CanOpenURL			( const VEXOURL& url ) override;
	bool			OpenURL				( const VEXOURL& url ) override;
};
