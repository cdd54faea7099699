// VEXONotificationCenterFake: records what is shown and every remote
// registration; tests deliver the registration's result through the
// application, as the push service would.
#pragma once

#include "platform/VEXONotificationCenter.h"

class VEXONotificationCenterFake : public VEXONotificationCenter {
public:

	explicit		VEXONotificationCenterFake	( VEXORunLoop& runLoop ) : VEXONotificationCenter ( runLoop ) {}

	void			RegisterForRemote		( uint32_t types ) override { this->mRegistrations.push_back ( types ); }
	void			UnregisterForRemote		() override { ++this->mUnregistrations; }

	std::vector < LocalNotification >	mShown;
	std::vector < uint32_t >			mRegistrations;
	int									mUnregistrations = 0;

protected:
	void			Show					( const LocalNotification& notification ) override { this->mShown.push_back ( notification ); }
};
