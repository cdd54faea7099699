// VEXONotificationCenter: the application's badge number, its local
// notifications and its registration for remote ones. A local notification
// fires on the run loop once its delay has passed: the badge takes the
// notification's number and the notification is shown. What fired stays
// on record, shown or not. The registration's result comes back through
// the application's remote-registration delivery.
#pragma once

#include "platform/VEXOPlatformValue.h"
#include "platform/VEXORunLoop.h"

#include <cstdint>
#include <string>
#include <vector>

class VEXONotificationCenter {
public:

	struct LocalNotification {
		double				mFireDate = 0.0;	// seconds since 1970, UTC
		std::string			mAlertBody;
		VEXOPlatformValue	mUserInfo;
		int					mBadgeNumber = 0;
	};

	//----------------------------------------------------------------//
	explicit		VEXONotificationCenter	( VEXORunLoop& runLoop );
	virtual			~VEXONotificationCenter	();

	VEXONotificationCenter ( const VEXONotificationCenter& ) = delete;
	VEXONotificationCenter& operator= ( const VEXONotificationCenter& ) = delete;

	int				GetBadgeNumber			() const { return this->mBadgeNumber; }
	const std::vector < LocalNotification >& GetFired		() const { return this->mFired; }
	const std::vector < LocalNotification >& GetScheduled	() const { return this->mScheduled; }
	// The types are a sum of the platform's bits (badge 1, sound 2, alert 4).
	virtual void	RegisterForRemote		( uint32_t types ) = 0;
	// Fires in the first pass delay seconds from now (at once for none).
	void			Schedule				( const LocalNotification& notification, double delay );
	void			SetBadgeNumber			( int number ) { this->mBadgeNumber = number; }
	virtual void	UnregisterForRemote		() = 0;

protected:
	virtual void	Show					( const LocalNotification& notification ) = 0;

private:
	VEXORunLoop&						mRunLoop;
	int									mBadgeNumber = 0;
	std::vector < LocalNotification >	mScheduled;		// waiting to fire, in the order scheduled
	std::vector < LocalNotification >	mFired;
	uint64_t							mNextSerial = 0;
	std::vector < uint64_t >			mSerials;		// of mScheduled
};
