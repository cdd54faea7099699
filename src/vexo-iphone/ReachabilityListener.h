// ReachabilityListener: keeps the environment's "connectionType" current.
// It hears the reachability object's change notification and hands the new
// status to VXHIosSetConnectionType. One per engine context; it lives no
// longer than the application whose reachability it hears.
#pragma once

#include "core/VEXOObject.h"
#include "platform/VEXOReachability.h"

class ReachabilityListener : public virtual VEXOObject {
public:
					ReachabilityListener	();
					~ReachabilityListener	() override;

	VEXOReachability*	GetReachability		() const { return this->mReach; }
	// The status of the notification's sender, for the current context.
	void			reachabilityChanged		( VEXOReachability& sender );
	// Listens to the reachability of the internet connection and starts its
	// notifier; nothing when already listening.
	void			startListener			( VEXOReachability& reachability );
	const char*		TypeName				() const override { return "ReachabilityListener"; }

private:
	VEXOReachability*				mReach = nullptr;
	VEXOReachability::ObserverID	mObserver = 0;
};
