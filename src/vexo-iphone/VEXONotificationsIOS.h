// VEXONotificationsIOS: the application's badge number, local notifications
// scheduled some seconds ahead, and remote notifications for scripts:
// registering and unregistering, the device token, and received payloads.
// The application delegate reports registrations and payloads through
// VXHIosRemoteNotificationRegistered and VXHIosRemoteNotificationReceived.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "platform/VEXOPlatformValue.h"
#include "vexo-iphone/VEXOBridgeEvents.h"

class VEXONotificationsIOS : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	// The notification types to register for, as bits.
	enum {
		REMOTE_NOTIFICATION_NONE	= 0,
		REMOTE_NOTIFICATION_BADGE	= 1,
		REMOTE_NOTIFICATION_SOUND	= 2,
		REMOTE_NOTIFICATION_ALERT	= 4,
	};

	enum {
		LOCAL_NOTIFICATION_MESSAGE_RECEIVED,
		REMOTE_NOTIFICATION_REGISTRATION_COMPLETE,
		REMOTE_NOTIFICATION_MESSAGE_RECEIVED,
		TOTAL_EVENTS,
	};

	// The registration event's first argument.
	enum {
		REMOTE_NOTIFICATION_RESULT_REGISTERED,
		REMOTE_NOTIFICATION_RESULT_UNREGISTERED,
		REMOTE_NOTIFICATION_RESULT_ERROR,
	};

	//----------------------------------------------------------------//
					VEXONotificationsIOS	();
					~VEXONotificationsIOS	() override;

	void			NotifyRemoteNotificationReceived	( const VEXOPlatformValue& userInfo );
	// The token as DATA, or NONE when registering failed.
	void			NotifyRemoteNotificationRegistered	( const VEXOPlatformValue& deviceToken );

private:
	void			RaiseRegistration		( int result, const char* token );

	VEXOBridgeListeners < TOTAL_EVENTS >	mListeners;
};
