// VEXONotificationCenterLibnotify: local notifications shown on the desktop
// through libnotify, titled with the application's name. Without a
// notification daemon (or a session bus) nothing is shown: that is said
// once, and the notifications still fire and stay on record. No push
// service reaches a desktop, so registering for remote notifications
// fails, through the application's delivery.
#pragma once

#include "platform/VEXONotificationCenter.h"

class VEXONotificationCenterLibnotify : public VEXONotificationCenter {
public:

					VEXONotificationCenterLibnotify		( VEXORunLoop& runLoop, std::string applicationName );
					~VEXONotificationCenterLibnotify	() override;

	void			RegisterForRemote		( uint32_t types ) override;
	void			UnregisterForRemote		() override {}

protected:
	void			Show					( const LocalNotification& notification ) override;

private:
	std::string		mApplicationName;
	bool			mInitialized = false;	// libnotify's, done at the first notification
	bool			mUnavailable = false;	// said once
};
