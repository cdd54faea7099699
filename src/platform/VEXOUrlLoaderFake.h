// VEXOUrlLoaderFake: URL loading for tests. It records the requests, and
// the test plays each connection's part (response, bytes, failure, finish),
// which the delegates hear only when the loader is drained, as from the
// platform's run loop. Synchronous requests get the injected answer.
#pragma once

#include "platform/VEXOUrlLoader.h"

#include <deque>
#include <functional>
#include <set>

class VEXOUrlLoaderFake : public VEXOUrlLoader {
public:

	struct Started {
		Connection					mConnection;
		VEXOUrlRequest				mRequest;
		VEXOUrlConnectionDelegate*	mDelegate;
	};

	// Injected answers
	bool							mStartResult = true;
	bool							mSyncResult = true;
	VEXOUrlResponse					mSyncResponse;
	std::string						mSyncData;
	std::string						mSyncError;

	// Recorded calls
	std::vector < Started >			mStarted;
	std::vector < VEXOUrlRequest >	mSynchronous;
	std::set < Connection >			mCanceled;

	//----------------------------------------------------------------//
	void			Cancel				( Connection connection ) override { this->mCanceled.insert ( connection ); }
	void			Deliver				() override;
	bool			SendSynchronous		( const VEXOUrlRequest& request, VEXOUrlResponse& response, std::vector < uint8_t >& data, std::string& error ) override;
	Connection		Start				( const VEXOUrlRequest& request, VEXOUrlConnectionDelegate& delegate ) override;

	// The connection's part, heard at the next Deliver.
	void			Data				( Connection connection, const std::string& bytes );
	void			Fail				( Connection connection, const std::string& error );
	void			Finish				( Connection connection );
	void			Respond				( Connection connection, const VEXOUrlResponse& response );

private:
	std::deque < std::pair < Connection, std::function < void ( VEXOUrlConnectionDelegate& ) > > > mEvents;

	void			Post				( Connection connection, std::function < void ( VEXOUrlConnectionDelegate& ) > event );
};
