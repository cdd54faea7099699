// VEXOUrlLoaderCurl: URL loading over libcurl. Each connection runs its
// transfer on a thread of its own, which queues what it hears; the main
// thread hands the queue to the delegates when it drains the loader. A
// transfer holds at most QUEUE_LIMIT bytes of its body in the queue and
// waits while it holds more, so memory follows what the delegates have
// taken; the request's time-out counts that wait too. Like
// the platform, every loader of the process shares one cookie store, kept in
// memory: what a response sets goes out with later requests to its host and
// path, until it expires.
#pragma once

#include "platform/VEXOUrlLoader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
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
	// Body bytes one transfer may have queued before it waits for the
	// main thread. Deliver hands over at most what was queued when it began,
	// so this is also what a frame can take of one transfer: at 60 frames a
	// second a body kept in memory still arrives at about as fast as the
	// frame's share of time can copy it.
	static const size_t QUEUE_LIMIT = 8u << 20;
	// A full transfer waits until its queue is down to this, so that it is
	// woken about once a frame rather than for every piece taken.
	static const size_t RESUME_LEVEL = QUEUE_LIMIT / 2;

	struct Transfer;

	struct Event {
		enum { RESPONSE, DATA, FAIL, FINISH };
		Connection		mConnection;
		Transfer*		mTransfer;	// lives until its last event is delivered
		int				mType;
		VEXOUrlResponse	mResponse;
		std::string		mBytes;		// the data, or the failure's text
	};

	struct Transfer {
		VEXOUrlConnectionDelegate*	mDelegate = nullptr;
		std::atomic < bool >		mCanceled { false };
		std::thread					mThread;
		size_t						mQueued = 0;	// body bytes in mEvents; under mMutex
	};

	std::mutex						mMutex;
	std::deque < Event >			mEvents;
	// Signalled when queued body bytes are taken or a transfer is canceled.
	std::condition_variable			mRoom;
	// Main thread only.
	std::map < Connection, std::unique_ptr < Transfer > > mTransfers;
	Connection						mNextConnection = 1;

	// Cancels the transfer and wakes it should it wait for room.
	void			Abandon				( Transfer& transfer );
	void			Post				( Event&& event );
	// Queues body bytes; once the transfer holds more than QUEUE_LIMIT,
	// waits until it holds RESUME_LEVEL. False when it was canceled or the
	// deadline passed.
	bool			PostData			( Transfer& transfer, Connection connection, const char* bytes, size_t length, std::chrono::steady_clock::time_point deadline );
	void			Run					( Connection connection, Transfer* transfer, VEXOUrlRequest request );
};
