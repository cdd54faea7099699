// VEXOUrlLoaderFake: the recorded requests and the test's queued replies.
#include "platform/VEXOUrlLoaderFake.h"

//----------------------------------------------------------------//
void VEXOUrlLoaderFake::Data ( Connection connection, const std::string& bytes ) {
	// The lambda keeps its own copy of the bytes, since the caller's string may be gone by the
	// next Deliver. The pointer the delegate gets is into that copy.
	this->Post ( connection, [ connection, bytes ]( VEXOUrlConnectionDelegate& delegate ) { delegate.OnData ( connection, bytes.data (), bytes.size ()); });
}

//----------------------------------------------------------------//
// Replies queued while delivering wait for the next drain, as on the run loop.
void VEXOUrlLoaderFake::Deliver () {

	std::deque < std::pair < Connection, std::function < void ( VEXOUrlConnectionDelegate& ) > > > events;
	// Taking the whole queue first lets a delegate post further replies without touching the deque
	// being walked.
	events.swap ( this->mEvents );
	for ( auto& event : events ) {
		// Looked up before each event, so a delegate that cancels while hearing one event hears
		// nothing more of that connection, even from this same drain.
		if ( this->mCanceled.count ( event.first )) continue;
		for ( Started& started : this->mStarted ) {
			if ( started.mConnection == event.first ) event.second ( *started.mDelegate );
		}
	}
}

//----------------------------------------------------------------//
void VEXOUrlLoaderFake::Fail ( Connection connection, const std::string& error ) {
	this->Post ( connection, [ connection, error ]( VEXOUrlConnectionDelegate& delegate ) { delegate.OnFail ( connection, error ); });
}

//----------------------------------------------------------------//
void VEXOUrlLoaderFake::Finish ( Connection connection ) {
	// Only queues the report: the connection stays in mStarted.
	this->Post ( connection, [ connection ]( VEXOUrlConnectionDelegate& delegate ) { delegate.OnFinish ( connection ); });
}

//----------------------------------------------------------------//
void VEXOUrlLoaderFake::Post ( Connection connection, std::function < void ( VEXOUrlConnectionDelegate& ) > event ) {
	// One queue serves all connections, so replies to different ones are heard in the order the
	// test posted them.
	this->mEvents.emplace_back ( connection, std::move ( event ));
}

//----------------------------------------------------------------//
void VEXOUrlLoaderFake::Respond ( Connection connection, const VEXOUrlResponse& response ) {
	this->Post ( connection, [ connection, response ]( VEXOUrlConnectionDelegate& delegate ) { delegate.OnResponse ( connection, response ); });
}

//----------------------------------------------------------------//
bool VEXOUrlLoaderFake::SendSynchronous ( const VEXOUrlRequest& request, VEXOUrlResponse& response, std::vector < uint8_t >& data, std::string& error ) {

	this->mSynchronous.push_back ( request );
	// The outputs are filled whatever mSyncResult says, so a failing answer can still carry a
	// response and data.
	response = this->mSyncResponse;
	data.assign ( this->mSyncData.begin (), this->mSyncData.end ());
	error = this->mSyncError;
	return this->mSyncResult;
}

//----------------------------------------------------------------//
VEXOUrlLoader::Connection VEXOUrlLoaderFake::Start ( const VEXOUrlRequest& request, VEXOUrlConnectionDelegate& delegate ) {

	// A refused start leaves no record in mStarted.
	if ( !this->mStartResult ) return NO_CONNECTION;
	// Numbers follow the count of recorded starts: the first gets 1, the third 3. They stay
	// distinct as long as no entry is removed.
	Connection connection = ( Connection )this->mStarted.size () + 1;
	// Only the delegate's address is kept, so it must live until its connection's last event is
	// delivered or canceled.
	this->mStarted.push_back ({ connection, request, &delegate });
	return connection;
}
