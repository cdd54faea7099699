// VEXOUrlLoaderCurl: URL loading over libcurl. Each connection runs its
// transfer on a thread of its own, which queues what it hears; the main
// thread hands the queue to the delegates when it drains the loader. A
// transfer holds at most QUEUE_LIMIT bytes of its body in the queue and
// waits while it holds more, so memory follows what the delegates have
// taken; the request's time-out counts that wait too. Memory that runs
// out for what a transfer hears fails that transfer with
// OUT_OF_MEMORY_ERROR: its last report is made ready when it starts, so the
// delegate always hears its end. Like
// the platform, every loader of the process shares one cookie store, kept in
// memory: what a response sets goes out with later requests to its host and
// path, until it expires.
#pragma once

#include "platform/VEXOUrlLoader.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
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
	// Body pieces join in events of up to this many bytes, so that a body
	// costs an allocation and a delivery per this much, not per piece
	// libcurl hands over.
	static constexpr size_t EVENT_BYTES = 256u << 10;
	// Room made ready for the text of a transfer's last report.
	static constexpr size_t END_TEXT_ROOM = 512;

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
		// Set by the transfer's own thread when memory ran out: it stops.
		std::atomic < bool >		mOutOfMemory { false };
		std::thread					mThread;
		size_t						mQueued = 0;	// body bytes in mEvents; under mMutex
		size_t						mReceived = 0;	// body bytes so far; under mMutex
		// Its last body event still queued, which more bytes may join; under mMutex.
		Event*						mOpenData = nullptr;
		// The last report, made when the transfer starts and moved to the
		// queue whole, so that no allocation can keep it from the delegate.
		std::list < Event >			mEnd;
	};

	std::mutex						mMutex;
	std::list < Event >				mEvents;
	// Signalled when queued body bytes are taken or a transfer is canceled.
	std::condition_variable			mRoom;
	// Main thread only.
	std::map < Connection, std::unique_ptr < Transfer > > mTransfers;
	Connection						mNextConnection = 1;

	// Cancels the transfer and wakes it should it wait for room.
	void			Abandon				( Transfer& transfer );
	// Queues the response; false when memory for it ran out.
	bool			PostResponse		( Transfer& transfer, Connection connection, const VEXOUrlResponse& response );
	// Queues body bytes; once the transfer holds more than QUEUE_LIMIT,
	// waits until it holds RESUME_LEVEL. False when it was canceled, the
	// deadline passed or memory for the bytes ran out.
	bool			PostData			( Transfer& transfer, Connection connection, const char* bytes, size_t length, std::chrono::steady_clock::time_point deadline );
	// Under mMutex; false when memory for the bytes ran out.
	bool			QueueBytes			( Transfer& transfer, Connection connection, const char* bytes, size_t length );
	void			Run					( Connection connection, Transfer* transfer, VEXOUrlRequest request );
};
