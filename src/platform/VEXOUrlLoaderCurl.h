// VEXOUrlLoaderCurl: URL loading over libcurl. Each connection runs its
// transfer on a thread of its own, which queues what it hears; the main
// thread hands the queue to the delegates when it drains the loader. Like
// the platform, every loader of the process shares one cookie store, kept in
// memory: what a response sets goes out with later requests to its host and
// path, until it expires.
#pragma once

#include "platform/VEXOUrlLoader.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class VEXOUrlLoaderCurl : public VEXOUrlLoader {
public:
					VEXOUrlLoaderCurl	();
					~VEXOUrlLoaderCurl	() override;

	void			Cancel				( Connection connection ) override;
	void			Deliver				() override;
	bool			SendSynchronous		( const VEXOUrlRequest& request, VEXOUrlResponse& response, std::vector < uint8_t >& data, std::string& error ) override;
	Connection		Start				( const VEXOUrlRequest& request, VEXOUrlConnectionDelegate& delegate ) override;

private:
	// How long one call of Deliver goes on handing over events: a share of
	// a frame, whatever the machine copies in it.
	static constexpr std::chrono::milliseconds DELIVERY_TIME { 8 };

	struct Event {
		enum { RESPONSE, DATA, FAIL, FINISH };
		Connection		mConnection;
		int				mType;
		VEXOUrlResponse	mResponse;
		std::string		mBytes;		// the data, or the failure's text
	};

	struct Transfer {
		VEXOUrlConnectionDelegate*	mDelegate = nullptr;
		std::atomic < bool >		mCanceled { false };
		std::thread					mThread;
	};

	std::mutex						mMutex;
	std::deque < Event >			mEvents;
	// Main thread only.
	std::map < Connection, std::unique_ptr < Transfer > > mTransfers;
	Connection						mNextConnection = 1;

	void			Post				( Event&& event );
	void			Run					( Connection connection, Transfer* transfer, VEXOUrlRequest request );
};
