// VEXORunLoop: an eventfd for posts from other threads, poll for the
// readable sources, and the posted tasks in the order they were posted.
#include "platform/VEXORunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

//----------------------------------------------------------------//
double MonotonicClock () {

	// Set by the first call, which therefore answers about 0; later times count from there.
	static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now ();
	return std::chrono::duration < double >( std::chrono::steady_clock::now () - start ).count ();
}

} // namespace

//----------------------------------------------------------------//
VEXORunLoop::ID VEXORunLoop::AddObserver ( Task observer ) {

	// The list belongs to the main thread, but mNextID is shared with Post on other threads, so
	// the lock is needed.
	std::lock_guard < std::mutex > lock ( this->mMutex );
	ID id = this->mNextID++;
	this->mObservers.push_back ({ id, std::move ( observer )});
	return id;
}

//----------------------------------------------------------------//
VEXORunLoop::ID VEXORunLoop::AddSource ( int fd, Task onReadable ) {

	std::lock_guard < std::mutex > lock ( this->mMutex );
	ID id = this->mNextID++;
	// The descriptor stays the caller's: the loop polls it but never closes it, so cancel the
	// source before closing it.
	this->mSources.push_back ({ id, fd, std::move ( onReadable )});
	return id;
}

//----------------------------------------------------------------//
// Sources and observers canceled during a pass leave their lists after it,
// so a pass that walks them never sees the lists change under it.
void VEXORunLoop::Cancel ( ID id ) {

	if ( id == NO_ID ) return;
	std::lock_guard < std::mutex > lock ( this->mMutex );
	this->mPending.erase ( std::remove_if ( this->mPending.begin (), this->mPending.end (), [ id ]( const Pending& pending ) {
		return pending.mID == id;
	}), this->mPending.end ());
	// Tasks, sources and observers share one sequence of IDs, so the caller need not say which
	// kind this is. An ID that matches no source or observer is harmless in the list.
	this->mCanceled.push_back ( id );
	if ( !this->mInPass ) {
		this->DropCanceled ();
	}
}

//----------------------------------------------------------------//
void VEXORunLoop::CancelOwner ( const void* owner ) {

	// Null is the owner of tasks posted without one; letting it through would cancel all of those.
	if ( !owner ) return;
	std::lock_guard < std::mutex > lock ( this->mMutex );
	this->mPending.erase ( std::remove_if ( this->mPending.begin (), this->mPending.end (), [ owner ]( const Pending& pending ) {
		return pending.mOwner == owner;
	}), this->mPending.end ());
}

//----------------------------------------------------------------//
void VEXORunLoop::DropCanceled () {

	for ( ID id : this->mCanceled ) {
		auto matches = [ id ]( const auto& entry ) { return entry.mID == id; };
		this->mSources.erase ( std::remove_if ( this->mSources.begin (), this->mSources.end (), matches ), this->mSources.end ());
		this->mObservers.erase ( std::remove_if ( this->mObservers.begin (), this->mObservers.end (), matches ), this->mObservers.end ());
	}
	this->mCanceled.clear ();
}

//----------------------------------------------------------------//
VEXORunLoop::ID VEXORunLoop::Post ( Task task, double delay, const void* owner ) {

	ID id;
	{
		std::lock_guard < std::mutex > lock ( this->mMutex );
		id = this->mNextID++;
		// Stored as an absolute time on the loop's clock. A negative delay counts as none: at time
		// 10.0, a delay of -1 is due at 10.0.
		this->mPending.push_back ({ id, this->mClock () + std::max ( delay, 0.0 ), owner, std::move ( task )});
	}
	uint64_t one = 1;
	// Written after the task is in the list, so a loop woken by it finds the task there.
	ssize_t written = write ( this->mWakeFD, &one, sizeof ( one ));
	( void )written;	// a full counter already wakes the loop
	return id;
}

//----------------------------------------------------------------//
// A loop stopped before it runs does not run at all.
void VEXORunLoop::Run () {

	while ( !this->mStopped ) {
		this->RunPass ( this->mMaxWait );
	}
}

//----------------------------------------------------------------//
void VEXORunLoop::RunPass ( double maxWait ) {

	ID firstOfNextPass;
	{
		std::lock_guard < std::mutex > lock ( this->mMutex );
		// Tasks with this ID or a later one wait for the next pass. Without the limit, a task that
		// posts itself again with no delay would keep this pass from ending.
		firstOfNextPass = this->mNextID;
		this->mInPass = true;
	}

	double untilTask = this->TimeToNextTask ();
	double wait = maxWait;
	// A negative maxWait means no limit, so any waiting task shortens it: -1 with a task in 0.25
	// seconds waits 0.25, while 0.1 with the same task stays 0.1.
	if ( untilTask >= 0.0 && ( wait < 0.0 || untilTask < wait )) {
		wait = untilTask;
	}
	this->Wait ( wait );

	auto isCanceled = [ this ]( ID id ) {
		return std::find ( this->mCanceled.begin (), this->mCanceled.end (), id ) != this->mCanceled.end ();
	};

	// By index: an observer or source may add another, which waits for the next pass.
	for ( size_t i = 0, count = this->mObservers.size (); i < count; ++i ) {
		if ( isCanceled ( this->mObservers [ i ].mID )) continue;
		// Copied before the call: an observer that adds another may make the vector move its
		// entries, which would destroy the function while it runs.
		Task task = this->mObservers [ i ].mTask;
		task ();
	}
	for ( size_t i = 0, count = this->mSources.size (); i < count; ++i ) {
		if ( isCanceled ( this->mSources [ i ].mID )) continue;
		// Matched by descriptor, so two sources on the same one both run.
		if ( std::find ( this->mReadable.begin (), this->mReadable.end (), this->mSources [ i ].mFD ) == this->mReadable.end ()) continue;
		Task task = this->mSources [ i ].mTask;
		task ();
	}

	// One due task at a time, taken out under the lock: a task may post or
	// cancel others, from this thread or another.
	for ( ;; ) {
		Task task;
		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			// The clock is read again for each task, so one that falls due while others run can
			// still go in this pass.
			double now = this->mClock ();
			// The first match in posting order wins, not the earliest due time: if A was posted
			// before B and both are due, A runs first even when B was due sooner.
			auto due = std::find_if ( this->mPending.begin (), this->mPending.end (), [ now, firstOfNextPass ]( const Pending& pending ) {
				return pending.mID < firstOfNextPass && pending.mDue <= now;
			});
			if ( due == this->mPending.end ()) break;
			task = std::move ( due->mTask );
			this->mPending.erase ( due );
		}
		// The lock is released by now. The mutex is not recursive, so a task that calls Post or
		// Cancel would otherwise block on it.
		task ();
	}

	std::lock_guard < std::mutex > lock ( this->mMutex );
	// Done under the same lock that clears mInPass; from here on Cancel drops entries at once
	// again.
	this->DropCanceled ();
	this->mInPass = false;
}

//----------------------------------------------------------------//
void VEXORunLoop::SetClock ( Clock clock ) {

	// Pending tasks keep the due times reckoned by the previous clock, so a new clock is best set
	// before anything is posted.
	this->mClock = clock ? clock : MonotonicClock;
}

//----------------------------------------------------------------//
void VEXORunLoop::Stop () {

	this->mStopped = true;
}

//----------------------------------------------------------------//
double VEXORunLoop::TimeToNextTask () {

	std::lock_guard < std::mutex > lock ( this->mMutex );
	if ( this->mPending.empty ()) return -1.0;

	double now = this->mClock ();
	double next = -1.0;
	for ( const Pending& pending : this->mPending ) {
		// Overdue tasks count as 0, which keeps negative values free to mean that no task is
		// waiting.
		double until = std::max ( pending.mDue - now, 0.0 );
		if ( next < 0.0 || until < next ) next = until;
	}
	return next;
}

//----------------------------------------------------------------//
void VEXORunLoop::Wait ( double seconds ) {

	std::vector < pollfd > fds;
	fds.push_back ({ this->mWakeFD, POLLIN, 0 });
	for ( const Source& source : this->mSources ) {
		fds.push_back ({ source.mFD, POLLIN, 0 });
	}

	// Rounded up to whole milliseconds: 0.0004 seconds becomes 1, where cutting it to 0 would make
	// the loop spin until the task was due.
	int timeout = seconds < 0.0 ? -1 : ( int )ceil ( seconds * 1000.0 );
	this->mReadable.clear ();
	// A timeout or a signal leaves mReadable empty, and the pass goes on to its observers and due
	// tasks.
	if ( poll ( fds.data (), fds.size (), timeout ) <= 0 ) return;

	if ( fds [ 0 ].revents & POLLIN ) {
		uint64_t count;
		// One read resets the counter however many posts raised it; left unread, it would make
		// each later poll return at once.
		ssize_t got = read ( this->mWakeFD, &count, sizeof ( count ));
		( void )got;
	}
	for ( size_t i = 1; i < fds.size (); ++i ) {
		// poll reports hangups and errors without being asked; passing them on lets the source's
		// task find out by reading.
		if ( fds [ i ].revents & ( POLLIN | POLLHUP | POLLERR )) {
			this->mReadable.push_back ( fds [ i ].fd );
		}
	}
}

//----------------------------------------------------------------//
VEXORunLoop::VEXORunLoop () :
	mClock ( MonotonicClock ),
	mWakeFD ( eventfd ( 0, EFD_CLOEXEC | EFD_NONBLOCK )) {
}

//----------------------------------------------------------------//
VEXORunLoop::~VEXORunLoop () {

	if ( this->mWakeFD >= 0 ) {
		close ( this->mWakeFD );
	}
}
