// VEXOAppIOS: the application as a whole, for scripts: its folders, the
// interface orientation, the network address, the time, mail and pictures;
// and the receiver of the life cycle's session and URL events, which it
// hands to the scripts' listeners. Made by the platform layer's set-up,
// whose first global it is.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaRef.h"
#include "platform/VEXOImagePicker.h"
#include "platform/VEXOInterfaceAddresses.h"
#include "vexo-iphone/VEXOBridgeEvents.h"

#include <string>
#include <vector>

enum {
	VEXOAppIOS_DirectoryNotCreated_SS	= 52,
	VEXOAppIOS_PictureNotSaved_S		= 53,
	// What could not be done, and why.
	VEXOIos_ServiceFailed_SS			= 54,
};

class VEXOAppIOS : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	enum {
		APP_OPENED_FROM_URL,
		SESSION_START,
		SESSION_END,
		TOTAL_EVENTS,
	};

	// The platform's search-path directory codes.
	enum {
		DOMAIN_DOCUMENTS	= 9,
		DOMAIN_CACHES		= 13,
		DOMAIN_APP_SUPPORT	= 14,
	};

	//----------------------------------------------------------------//
					VEXOAppIOS				();
					~VEXOAppIOS				() override;

	// The folder of the domain, made when missing; "" for no folder.
	static std::string	GetDirectoryInDomain	( uint32_t domain );
	// The local network's IPv4 address, else the cellular network's, else
	// "0.0.0.0".
	static std::string	GetIPAddress			( const std::vector < VEXOInterfaceAddresses::Entry >& entries );
	void			OpenedFromURL			( const char* url );
	static void		RegisterLogMessages		();
	void			SessionEnd				();
	void			SessionStart			( bool resumed );

private:
	// The picture in the documents folder under a fresh name; false when it
	// could not be written there.
	static bool		SavePicture				( const VEXOPickedImage& image, std::string& path );
	void			TakeCamera				( uint32_t source, float x, float y );
	void			TookPicture				( const VEXOPickedImage& image, const std::string& error );

	VEXOBridgeListeners < TOTAL_EVENTS >	mListeners;
	VEXOLuaRef			mPhotoCallback;
};
