// VEXOReachabilityNetlink: reachability from the kernel's routing table. No
// default route: not reachable; a default route out of a wwan or ppp
// interface: the cellular network; any other default route: a local
// network. Route and link changes, heard on an rtnetlink socket in the run
// loop, notify when the status changes.
#pragma once

#include "platform/VEXOReachability.h"
#include "platform/VEXORunLoop.h"

#include <string>

class VEXOReachabilityNetlink : public VEXOReachability {
public:

	// Names an interface by its index.
	typedef std::function < std::string ( int index )> InterfaceNamer;

	//----------------------------------------------------------------//
	explicit		VEXOReachabilityNetlink		( VEXORunLoop& runLoop );
					~VEXOReachabilityNetlink	() override;

	int				GetStatus					() override;
	void			StartNotifier				() override;
	// The status a dump of routing messages gives; messages that do not fit
	// the length are not read.
	static int		StatusFromRoutes			( const void* messages, size_t length, const InterfaceNamer& namer );

private:
	void			OnReadable					();

	VEXORunLoop&	mRunLoop;
	int				mMonitorFD = -1;
	VEXORunLoop::ID	mSource = VEXORunLoop::NO_ID;
	int				mLastStatus = NOT_REACHABLE;
};
