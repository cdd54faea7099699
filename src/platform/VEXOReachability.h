// VEXOReachability: how the internet can be reached (not at all, through a
// local network, or through the cellular network) and a notification on
// each change, with the reachability object as its sender. Backends: the
// kernel's routing table over rtnetlink, and a fake for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class VEXORunLoop;

class VEXOReachability {
public:

	enum {
		NOT_REACHABLE		= 0,
		REACHABLE_VIA_WIFI	= 1,
		REACHABLE_VIA_WWAN	= 2,
	};

	typedef std::function < void ( VEXOReachability& sender )> Observer;
	typedef uint32_t ObserverID;

	//----------------------------------------------------------------//
	virtual			~VEXOReachability	() = default;

	// The rtnetlink backend; its changes arrive through the run loop.
	static std::unique_ptr < VEXOReachability > CreateNetlink ( VEXORunLoop& runLoop );

	// Observers hear changes once the notifier has started, on the main thread.
	ObserverID		AddObserver			( Observer observer );
	virtual int		GetStatus			() = 0;
	void			RemoveObserver		( ObserverID id );
	// Idempotent.
	virtual void	StartNotifier		() = 0;

protected:
	void			NotifyObservers		();

private:
	std::vector < std::pair < ObserverID, Observer > > mObservers;
	ObserverID		mNextID = 1;
};

//================================================================//
// VEXOReachabilityFake
//================================================================//
// Answers the status the test sets; a change notifies at once, as the
// run loop would in its next pass.
class VEXOReachabilityFake : public VEXOReachability {
public:
	int				mStatus = REACHABLE_VIA_WIFI;
	bool			mNotifying = false;

	void			Change				( int status );
	int				GetStatus			() override { return this->mStatus; }
	void			StartNotifier		() override { this->mNotifying = true; }
};
