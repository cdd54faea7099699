// VEXOMoviePlayer: the observers, and the fake's preparation and playback.
#include "platform/VEXOMoviePlayer.h"

namespace {

//----------------------------------------------------------------//
// Through a copy: the observer may replace itself, or end the player.
void Tell ( VEXOMoviePlayer::FailureObserver observer, const std::string& reason ) {

	// Calling an empty std::function would throw, and having no observer is a normal case.
	if ( observer ) {
		observer ( reason );
	}
}

} // namespace

//----------------------------------------------------------------//
bool VEXOMoviePlayer::HasObserver ( Notification notification ) const {

	// The notification is used directly as an index, so it must be below TOTAL_NOTIFICATIONS.
	return ( bool )this->mObservers [ notification ];
}

//----------------------------------------------------------------//
void VEXOMoviePlayer::Notify ( Notification notification ) {

	// Through a copy: the observer may remove itself, or the player.
	Observer observer = this->mObservers [ notification ];
	// The member is not read again after the copy is made, so nothing here touches the player once
	// the observer has run.
	if ( observer ) {
		observer ();
	}
}

//----------------------------------------------------------------//
void VEXOMoviePlayer::NotifyFailure ( const std::string& reason ) {

	Tell ( this->mFailureObserver, reason );
}

//----------------------------------------------------------------//
void VEXOMoviePlayer::NotifyPictureFailure ( const std::string& reason ) {

	Tell ( this->mPictureFailureObserver, reason );
}

//----------------------------------------------------------------//
void VEXOMoviePlayer::RemoveObserver ( Notification notification ) {

	this->mObservers [ notification ] = nullptr;
}

//----------------------------------------------------------------//
void VEXOMoviePlayer::SetObserver ( Notification notification, Observer observer ) {

	this->mObservers [ notification ] = std::move ( observer );
}

//----------------------------------------------------------------//
VEXOMoviePlayer::VEXOMoviePlayer ( std::string contentURL ) :
	mContentURL ( std::move ( contentURL )) {
}

//================================================================//
// VEXOMoviePlayerFake
//================================================================//

//----------------------------------------------------------------//
void VEXOMoviePlayerFake::Finish () {

	// The state changes in the posted task too, so GetState still gives the old state right after
	// this call.
	this->mRunLoop.Post ([ this ]() {
		this->mState = FINISHED;
		this->Notify ( PLAYBACK_DID_FINISH );
	}, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOMoviePlayerFake::Pause () {

	// Only a playing movie becomes paused. During preparation the state stays PREPARING, and just
	// the request made by Play is withdrawn.
	if ( this->mState == PLAYING ) {
		this->mState = PAUSED;
	}
	this->mPlayWhenPrepared = false;
}

//----------------------------------------------------------------//
void VEXOMoviePlayerFake::Play () {

	// mPrepared is not reset by Pause, Stop or the end of the movie, so a prepared movie plays
	// again at once.
	if ( this->mPrepared ) {
		this->mState = PLAYING;
		return;
	}
	// Set before preparing, and also useful when preparation is already under way: PrepareToPlay
	// then does nothing, and the flag is read when the countdown ends.
	this->mPlayWhenPrepared = true;
	this->PrepareToPlay ();
}

//----------------------------------------------------------------//
// A movie without a URL cannot be prepared: playback finishes instead.
void VEXOMoviePlayerFake::PrepareAfter ( int passes ) {

	// Counts down by posting itself again: started with 3, it runs with 3, 2 and 1, and the third
	// run prepares the movie. Each run is posted under this owner, so the chain can be cancelled
	// at any step.
	this->mRunLoop.Post ([ this, passes ]() {
		if ( passes > 1 ) {
			this->PrepareAfter ( passes - 1 );
			return;
		}
		// mPrepared stays false on this path, so IsPreparedToPlay does not report a movie that has
		// no URL.
		if ( this->GetContentURL ().empty ()) {
			this->mState = FINISHED;
			this->Notify ( PLAYBACK_DID_FINISH );
			return;
		}
		this->mPrepared = true;
		// The autoplay setting is read only now, so changes made during preparation count. It is
		// on by default, so a movie that was only prepared starts playing. Flag and state are set
		// before the observer is told, so it sees the new values.
		this->mState = ( this->mPlayWhenPrepared || this->GetSettings ().mShouldAutoplay ) ? PLAYING : PREPARED;
		this->Notify ( PREPARED_TO_PLAY_DID_CHANGE );
	}, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOMoviePlayerFake::PrepareToPlay () {

	// Leaves a single countdown running however often this is called, since nothing returns the
	// state to IDLE.
	if ( this->mState != IDLE ) return;
	this->mState = PREPARING;
	this->PrepareAfter ( PREPARE_PASSES );
}

//----------------------------------------------------------------//
void VEXOMoviePlayerFake::Stop () {

	// Stopping keeps the movie prepared, so Play can start it without another countdown. In other
	// states only the pending request to play is dropped.
	if ( this->mState == PLAYING || this->mState == PAUSED ) {
		this->mState = PREPARED;
	}
	this->mPlayWhenPrepared = false;
}

//----------------------------------------------------------------//
VEXOMoviePlayerFake::VEXOMoviePlayerFake ( VEXORunLoop& runLoop, std::string contentURL ) :
	VEXOMoviePlayer ( std::move ( contentURL )),
	mRunLoop ( runLoop ) {
}

//----------------------------------------------------------------//
VEXOMoviePlayerFake::~VEXOMoviePlayerFake () {
	// The queued tasks capture this object, so they must be withdrawn before it is gone.
	this->mRunLoop.CancelOwner ( this );
}
