// VEXOApplication: the life-cycle state, its callbacks in order, and the
// signal watcher. Signals are read from a signal fd on a thread of their
// own and handed to the run loop, so nothing is finalized inside a handler
// and a script that never returns can still be ended (by a second signal).
#include "platform/VEXOApplication.h"

#include "platform/VEXOGameServicesFake.h"
#include "platform/VEXONotificationCenterLibnotify.h"
#include "platform/VEXOShareSheetFake.h"
#include "platform/VEXOSocialClientFake.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

// Not owned. The constructor sets it, so the application made last is the shared one.
VEXOApplication* sShared = nullptr;

//----------------------------------------------------------------//
sigset_t TerminationSignals () {

	// Blocking and the signal fd both use this one set. A signal that was blocked but not in the
	// fd's set would stay pending unread.
	sigset_t signals;
	sigemptyset ( &signals );
	sigaddset ( &signals, SIGINT );
	sigaddset ( &signals, SIGTERM );
	return signals;
}

} // namespace

//----------------------------------------------------------------//
void VEXOApplication::BecomeActive () {

	// Only INACTIVE goes on, so the activation Launch posts does nothing if a focus event came
	// first, or if the window has been minimised or the application has ended by then.
	if ( this->mState != INACTIVE ) return;
	this->mState = ACTIVE;
	this->mDelegate->DidBecomeActive ( *this );
}

//----------------------------------------------------------------//
std::unique_ptr < VEXODisplayLink > VEXOApplication::CreateDisplayLink ( bool surfacePacedByDisplay ) {

	double interval = REFRESH_INTERVAL;
	// Manual frames win over both other cases. Being unpaced counts only together with headless: a
	// windowed run with it set keeps REFRESH_INTERVAL unless the display paces the surface.
	if ( this->mConfig.mManualFrames ) {
		interval = VEXODisplayLink::MANUAL;
	}
	else if ( surfacePacedByDisplay || ( this->mConfig.mHeadless && this->mConfig.mUnpaced )) {
		interval = 0.0;
	}
	return std::unique_ptr < VEXODisplayLink >( new VEXODisplayLink ( this->mRunLoop, interval ));
}

//----------------------------------------------------------------//
void VEXOApplication::Deliver ( std::function < void ( VEXOApplicationDelegate& )> call ) {

	this->mRunLoop.Post ([ this, call ]() {
		// The state is tested when the task runs, not when it is posted, so a call queued before
		// termination is dropped if termination gets there first.
		if ( this->mState != NOT_RUNNING && this->mState != TERMINATED ) {
			call ( *this->mDelegate );
		}
	}, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOApplication::DeliverRemoteNotification ( const VEXOPlatformValue& userInfo ) {

	// The argument is captured by value because the reference may be gone when the task runs. The
	// other deliveries do the same.
	this->Deliver ([ this, userInfo ]( VEXOApplicationDelegate& delegate ) {
		delegate.DidReceiveRemoteNotification ( *this, userInfo );
	});
}

//----------------------------------------------------------------//
void VEXOApplication::DeliverRemoteRegistration ( const VEXOPlatformValue& deviceToken ) {

	this->Deliver ([ this, deviceToken ]( VEXOApplicationDelegate& delegate ) {
		delegate.DidRegisterForRemoteNotifications ( *this, deviceToken );
	});
}

//----------------------------------------------------------------//
void VEXOApplication::DeliverRemoteRegistrationFailure ( const VEXOPlatformValue& error ) {

	this->Deliver ([ this, error ]( VEXOApplicationDelegate& delegate ) {
		delegate.DidFailToRegisterForRemoteNotifications ( *this, error );
	});
}

//----------------------------------------------------------------//
void VEXOApplication::DeliverURL ( const std::string& url, const std::string& sourceApplication ) {

	this->Deliver ([ this, url, sourceApplication ]( VEXOApplicationDelegate& delegate ) {
		delegate.OpenURL ( *this, url, sourceApplication );
	});
}

//----------------------------------------------------------------//
// Minimising resigns first and restoring becomes active after, so the
// delegate always hears the pairs in order whatever order the window
// system sends its events in.
void VEXOApplication::HandleEvent ( const VEXOSurfaceEvent& event ) {

	// The delegate is set by Launch, so events before it have nobody to go to; after termination
	// the delegate hears no more of them.
	if ( this->mState == NOT_RUNNING || this->mState == TERMINATED ) return;

	switch ( event.mType ) {
		case VEXOSurfaceEvent::FOCUS_LOST:
			this->ResignActive ();
			break;
		case VEXOSurfaceEvent::MINIMIZED:
			this->ResignActive ();
			// After a FOCUS_LOST the resign above does nothing and the state is already INACTIVE.
			// A second MINIMIZED finds BACKGROUND and makes no callback.
			if ( this->mState == INACTIVE ) {
				this->mState = BACKGROUND;
				this->mDelegate->DidEnterBackground ( *this );
			}
			break;
		// Some window managers give a restored window its focus without
		// saying it was restored.
		case VEXOSurfaceEvent::FOCUS_GAINED:
		case VEXOSurfaceEvent::RESTORED:
			// When FOCUS_GAINED and RESTORED both arrive, the first goes from BACKGROUND through
			// INACTIVE to ACTIVE and the second changes nothing.
			if ( this->mState == BACKGROUND ) {
				this->mState = INACTIVE;
				this->mDelegate->WillEnterForeground ( *this );
			}
			this->BecomeActive ();
			break;
		case VEXOSurfaceEvent::QUIT:
			this->Terminate ();
			break;
		default:
			break;
	}
}

//----------------------------------------------------------------//
// A device becomes active after launching even when no window gains focus
// (no window manager, or headless).
bool VEXOApplication::Launch ( VEXOApplicationDelegate& delegate, const VEXOLaunchOptions& options ) {

	// An application launches once: a refused launch leaves it TERMINATED, not NOT_RUNNING, so a
	// second try also returns false.
	if ( this->mState != NOT_RUNNING ) return false;
	this->mDelegate = &delegate;
	this->mState = INACTIVE;

	// The state is already INACTIVE here, so the delegate may exit or terminate from inside this
	// call. A delegate that refuses gets no WillTerminate.
	if ( !delegate.DidFinishLaunching ( *this, options )) {
		this->mState = TERMINATED;
		this->mRunLoop.Stop ();
		return false;
	}
	if ( !options.mURL.empty ()) {
		this->DeliverURL ( options.mURL, options.mSourceApplication );
	}
	// Posted rather than called, so Launch returns before the delegate hears DidBecomeActive.
	this->mRunLoop.Post ([ this ]() { this->BecomeActive (); }, 0.0, this );
	return true;
}

//----------------------------------------------------------------//
void VEXOApplication::ResignActive () {

	if ( this->mState != ACTIVE ) return;
	// The state changes before the callback, so a nested call from the delegate returns at the
	// check above.
	this->mState = INACTIVE;
	this->mDelegate->WillResignActive ( *this );
}

//----------------------------------------------------------------//
// From the run loop, never inside the script that asked: the life-cycle
// callbacks call scripts themselves.
void VEXOApplication::Exit ( int status ) {

	// The first request decides the status: Exit ( 3 ) followed by Exit ( 0 ) leaves 3.
	if ( this->mExitRequested ) return;
	this->mExitRequested = true;
	this->mExitStatus = status;
	this->mRunLoop.Post ([ this ]() { this->Terminate (); }, 0.0, this );
}

//----------------------------------------------------------------//
VEXOApplication* VEXOApplication::Shared () {
	return sShared;
}

//----------------------------------------------------------------//
void VEXOApplication::StopWatchingSignals () {

	// Negative means no watcher is running, which makes a repeated call harmless, as is the
	// destructor's when watching never began.
	if ( this->mSignalFD < 0 ) return;

	// An eventfd takes an 8-byte integer; a non-zero one makes it readable and wakes the watcher's
	// poll.
	uint64_t one = 1;
	ssize_t written = write ( this->mStopFD, &one, sizeof ( one ));
	( void )written;
	// Join before closing: the thread polls both descriptors, and a closed number could be reused
	// under it.
	this->mSignalWatcher.join ();
	close ( this->mSignalFD );
	close ( this->mStopFD );
	this->mSignalFD = -1;
	this->mStopFD = -1;
	// A signal mask belongs to a thread, so this restores the right one only on the thread that
	// called WatchTerminationSignals.
	pthread_sigmask ( SIG_SETMASK, &this->mSignalMask, nullptr );
}

//----------------------------------------------------------------//
void VEXOApplication::Terminate () {

	// mEnding covers the stretch before the state becomes TERMINATED, when mOnEnd or
	// WillResignActive could lead back here.
	if ( this->mState == NOT_RUNNING || this->mState == TERMINATED || this->mEnding ) return;
	this->mEnding = true;
	if ( this->mOnEnd ) {
		this->mOnEnd ();
	}
	this->ResignActive ();
	// Set before the closing calls and WillTerminate, so surface events and queued deliveries are
	// ignored from here on.
	this->mState = TERMINATED;
	// The getter is called only for a service already chosen, so ending does not ask for one that
	// was never used. The image picker follows the same rule.
	if ( this->mAlertPresenter.IsChosen ()) {
		this->GetAlertPresenter ().CloseAll ();
	}
	if ( this->mImagePicker.IsChosen ()) {
		this->GetImagePicker ().CloseAll ();
	}
	this->mDelegate->WillTerminate ( *this );
	this->mRunLoop.Stop ();
}

//----------------------------------------------------------------//
void VEXOApplication::BlockTerminationSignals () {

	sigset_t signals = TerminationSignals ();
	// This changes the calling thread's mask, which threads started later inherit. Call it before
	// other threads start, or a signal may reach one of them with its default action.
	pthread_sigmask ( SIG_BLOCK, &signals, nullptr );
	// SDL would otherwise install its own SIGINT and SIGTERM handlers, so the hint must be set
	// before SDL starts up.
	SDL_SetHint ( SDL_HINT_NO_SIGNAL_HANDLERS, "1" );
}

//----------------------------------------------------------------//
// The signal fd does not block: a signal it was readable for may still be
// taken elsewhere (by a thread a library started with the signals open),
// and the watcher then waits again instead of for ever in its read.
void VEXOApplication::WatchTerminationSignals ( SignalObserver observer, std::function < void ()> onEnd ) {

	// While a watcher runs, a second call changes nothing, and its observer and onEnd are dropped.
	if ( this->mSignalFD >= 0 ) return;
	this->mOnEnd = std::move ( onEnd );

	// With a null new set this only reads the mask. It has to come before the blocking, or the
	// saved mask would already hold both signals.
	pthread_sigmask ( SIG_SETMASK, nullptr, &this->mSignalMask );
	BlockTerminationSignals ();
	sigset_t signals = TerminationSignals ();
	this->mSignalFD = signalfd ( -1, &signals, SFD_CLOEXEC | SFD_NONBLOCK );
	this->mStopFD = eventfd ( 0, EFD_CLOEXEC );
	// If either descriptor fails, the other is closed and the old mask restored, so the signals
	// act as before. mOnEnd stays set, and Terminate still calls it.
	if ( this->mSignalFD < 0 || this->mStopFD < 0 ) {
		if ( this->mSignalFD >= 0 ) close ( this->mSignalFD );
		if ( this->mStopFD >= 0 ) close ( this->mStopFD );
		this->mSignalFD = -1;
		this->mStopFD = -1;
		pthread_sigmask ( SIG_SETMASK, &this->mSignalMask, nullptr );
		return;
	}

	this->mSignalWatcher = std::thread ([ this, observer ]() {
		for ( ;; ) {
			pollfd fds [ 2 ] = {{ this->mSignalFD, POLLIN, 0 }, { this->mStopFD, POLLIN, 0 }};
			if ( poll ( fds, 2, -1 ) < 0 ) {
				if ( errno == EINTR ) continue;
				return;
			}
			// Looked at before the signal fd, so a request to stop wins when both are ready.
			if ( fds [ 1 ].revents ) return;

			signalfd_siginfo info;
			// Reads until nothing is left, so SIGINT and SIGTERM pending together are both counted
			// in one wake-up.
			while ( read ( this->mSignalFD, &info, sizeof ( info )) == ( ssize_t )sizeof ( info )) {
				// The first signal sees 0 and asks for an orderly end. The second sees 1 and
				// leaves at once with 128 plus its number, 130 for SIGINT or 143 for SIGTERM,
				// without waiting for the run loop or running destructors.
				if ( this->mSignalsHeard++ > 0 ) {
					_exit ( 128 + ( int )info.ssi_signo );
				}
				if ( observer ) {
					// Runs on the watcher's thread, so an observer must not touch state that
					// belongs to the main thread without its own locking.
					observer (( int )info.ssi_signo );
				}
				this->mRunLoop.Post ([ this ]() { this->Terminate (); }, 0.0, this );
			}
		}
	});
}

//----------------------------------------------------------------//
// Each service's own factory, the Linux backend where Linux has one.
VEXOApplication::VEXOApplication ( VEXORunLoop& runLoop, VEXODeviceProfile profile, Config config ) :
	mRunLoop ( runLoop ),
	mProfile ( std::move ( profile )),
	mConfig ( std::move ( config )),
	mPresenter ( runLoop ),
	mReachability ([ &runLoop ]() { return VEXOReachability::CreateNetlink ( runLoop ); }),
	mGameServices ([ &runLoop ]() { return std::make_unique < VEXOGameServicesFake >( runLoop ); }),
	mNotificationCenter ([ this ]() {
		const VEXODeviceProfile& profile = this->mProfile;
		// The identifier stands in when the profile has no display name.
		return std::make_unique < VEXONotificationCenterLibnotify >( this->mRunLoop, profile.mDisplayName.empty () ? profile.mIdentifier : profile.mDisplayName );
	}),
	mShareSheet ([]() { return std::make_unique < VEXOShareSheetFake >(); }),
	mSocialClientMaker ([ &runLoop ]() -> SocialClientMaker {
		// The returned maker keeps a reference to the run loop, so the run loop must outlive it.
		// The movie player and web view makers are bound the same way.
		return [ &runLoop ]( const std::string& appID, VEXOSocialSessionDelegate& delegate ) { return std::make_unique < VEXOSocialClientFake >( runLoop, appID, delegate ); };
	}),
	mURLOpener ([ &runLoop ]() { return VEXOURLOpener::CreateXdg ( runLoop ); }),
	mMoviePlayerMaker ([ &runLoop ]() -> MoviePlayerMaker {
		return [ &runLoop ]( const std::string& contentURL ) { return std::make_unique < VEXOMoviePlayerFake >( runLoop, contentURL ); };
	}),
	mWebViewMaker ([ &runLoop ]() -> WebViewMaker {
		return [ &runLoop ]() { return std::make_unique < VEXOWebViewFake >( runLoop ); };
	}),
	mSurfaceMaker ([]() -> SurfaceMaker {
		return []() { return std::unique_ptr < VEXOPlatformSurface >( VEXOPlatformSurface::CreateSDL ()); };
	}),
	mAlertPresenter ([ &runLoop ]() { return VEXOAlertPresenter::CreateDesktop ( runLoop ); }),
	mImagePicker ([ &runLoop ]() { return VEXOImagePicker::CreateLinux ( runLoop ); }),
	mInterfaceAddresses ( VEXOInterfaceAddresses::CreateLinux ),
	mMailComposer ([ &runLoop ]() { return VEXOMailComposer::CreateXdg ( runLoop ); }),
	mTextInput ( VEXOTextInput::CreateSDL ) {

	sShared = this;
}

//----------------------------------------------------------------//
VEXOApplication::~VEXOApplication () {

	// The watcher is joined before its tasks are cancelled; in the other order it could still post
	// a Terminate on an object being destroyed.
	this->StopWatchingSignals ();
	this->mRunLoop.CancelOwner ( this );
	// A later application may have taken the pointer over, and then it must stay.
	if ( sShared == this ) {
		sShared = nullptr;
	}
}
