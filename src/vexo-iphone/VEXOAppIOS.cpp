// VEXOAppIOS: folders, addresses, mail, pictures and the session listeners.
// Everything the platform answers later comes back through the run loop
// and finds the bridge through a weak pointer: a context deleted meanwhile
// takes the bridge with it, and the answer is dropped.
#include "vexo-iphone/VEXOAppIOS.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOWeakPtr.h"
#include "foundation/TQAtomicFileWriter.h"
#include "foundation/TQFileSys.h"
#include "gfx/image/VEXOImage.h"
#include "platform/VEXOApplication.h"
#include "vexo-iphone/ReachabilityListener.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <uuid/uuid.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOAppIOS, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOAppIOS.getDirectoryInDomain ( [ domain ] )
	static int _getDirectoryInDomain ( lua_State* L ) {

		// A missing domain reads as 0, which matches no case in GetDirectoryInDomain, so the
		// script gets an empty string.
		VEXO_LUA_SETUP_STATIC ( "n" )
		state.Push ( GetDirectoryInDomain ( state.GetValue < uint32_t >( 1, 0 )).c_str ());
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOAppIOS.getIPAddress ()
	static int _getIPAddress ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOApplication* application = VEXOApplication::Shared ();
		std::vector < VEXOInterfaceAddresses::Entry > entries;
		if ( application ) {
			application->GetInterfaceAddresses ().List ( entries );
		}
		state.Push ( GetIPAddress ( entries ).c_str ());
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOAppIOS.getInterfaceOrientation ()
	static int _getInterfaceOrientation ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOApplication* application = VEXOApplication::Shared ();
		state.Push ( application ? application->GetPresenter ().GetOrientation () : ( int )VEXOUIPresenter::ORIENTATION_PORTRAIT );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOAppIOS.getUTCTime (): seconds since 1970, with the fraction
	static int _getUTCTime ( lua_State* L ) {

		VEXOLuaState state ( L );
		timespec now;
		clock_gettime ( CLOCK_REALTIME, &now );
		// Both parts become doubles before they are added, which keeps the fraction: 1000 s and
		// 250000000 ns give 1000.25.
		state.Push (( double )now.tv_sec + ( double )now.tv_nsec * 1e-9 );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOAppIOS.sendMail ( [ recipient, subject, message ] ): the composer
	// shows modally; how it closes is not reported
	static int _sendMail ( lua_State* L ) {

		VEXO_LUA_SETUP_STATIC ( "sss" )
		VEXOApplication* application = VEXOApplication::Shared ();
		if ( !application ) return 0;

		VEXOMail mail;
		mail.mRecipients.push_back ( state.GetValue < const char* >( 1, "" ));
		mail.mSubject = state.GetValue < const char* >( 2, "" );
		mail.mBody = state.GetValue < const char* >( 3, "" );

		// The id is taken before composing starts, so that the answer can dismiss this very
		// presentation and no other.
		VEXOUIPresenter::PresentationID shown = application->GetPresenter ().PresentModal ( "mail", nullptr );
		// The answer may come after this call has returned. It therefore captures nothing but the
		// id, by value, and looks up the application and the runtime again, checking each for
		// null.
		application->GetMailComposer ().Compose ( mail, [ shown ]( const std::string& error ) {
			VEXOApplication* application = VEXOApplication::Shared ();
			if ( application ) {
				application->GetPresenter ().Dismiss ( shown );
			}
			VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
			// An empty error means there is nothing to report. Without an open runtime there is no
			// Lua state to log through, so the error is dropped.
			if ( !error.empty () && runtime ) {
				VEXOLog ( runtime->State (), VEXOIos_ServiceFailed_SS, "the mail could not be composed", error.c_str ());
			}
		});
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOAppIOS.takeCamera ( callback [, sourceType, x, y, width, height ] ):
	// a callback that is not a function keeps the one given before
	static int _takeCamera ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOAppIOS, ".nnn" )
		if ( lua_isfunction ( L, 1 )) {
			// The strong reference keeps the function alive until the picker answers, even when
			// the script holds no other reference to it. It stays set afterwards, which is why a
			// later call without a function can still report to it.
			self->mPhotoCallback.SetStrongRef ( L, 1 );
		}
		self->TakeCamera ( state.GetValue < uint32_t >( 2, 0 ), ( float )state.GetValue < int >( 3, 0 ), ( float )state.GetValue < int >( 4, 0 ));
		return 0;
	}

	// The orientation values are the presenter's own, the same ones getInterfaceOrientation
	// returns, so scripts can compare the two directly. The event ids double as indices into
	// mListeners.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( APP_OPENED_FROM_URL ),
		VEXO_CONST ( DOMAIN_APP_SUPPORT ),
		VEXO_CONST ( DOMAIN_CACHES ),
		VEXO_CONST ( DOMAIN_DOCUMENTS ),
		{ "INTERFACE_ORIENTATION_LANDSCAPE_LEFT", VEXOUIPresenter::ORIENTATION_LANDSCAPE_LEFT },
		{ "INTERFACE_ORIENTATION_LANDSCAPE_RIGHT", VEXOUIPresenter::ORIENTATION_LANDSCAPE_RIGHT },
		{ "INTERFACE_ORIENTATION_PORTRAIT", VEXOUIPresenter::ORIENTATION_PORTRAIT },
		{ "INTERFACE_ORIENTATION_PORTRAIT_UPSIDE_DOWN", VEXOUIPresenter::ORIENTATION_PORTRAIT_UPSIDE_DOWN },
		VEXO_CONST ( SESSION_END ),
		VEXO_CONST ( SESSION_START ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getDirectoryInDomain", _getDirectoryInDomain ),
		Handler ( "getIPAddress", _getIPAddress ),
		Handler ( "getInterfaceOrientation", _getInterfaceOrientation ),
		Handler ( "getUTCTime", _getUTCTime ),
		Handler ( "sendMail", _sendMail ),
		VEXOBridgeListenerSlots::SetListenerRow < VEXOAppIOS, &VEXOAppIOS::mListeners >(),
		Handler ( "takeCamera", _takeCamera ),
	};
};

//================================================================//
// VEXOAppIOS
//================================================================//

//----------------------------------------------------------------//
std::string VEXOAppIOS::GetDirectoryInDomain ( uint32_t domain ) {

	VEXOApplication* application = VEXOApplication::Shared ();
	// No application means no profile to take a path from; the caller sees the same empty string
	// as for an unknown domain, and nothing is logged.
	if ( !application ) return "";
	const VEXODeviceProfile& profile = application->GetDeviceProfile ();

	std::string path;
	switch ( domain ) {
		case DOMAIN_DOCUMENTS:		path = profile.mDocumentsPath; break;
		case DOMAIN_CACHES:			path = profile.mCachesPath; break;
		case DOMAIN_APP_SUPPORT:	path = profile.mAppSupportPath; break;
		default:					return "";
	}
	// An empty path has to leave here, before AffirmPath is asked to make a folder without a name.
	// A folder that exists is returned as it is.
	if ( path.empty () || TQFileSys::CheckPathExists ( path.c_str ())) return path;

	if ( !TQFileSys::AffirmPath ( path.c_str ())) {
		// errno is read at once, since the calls below may set it anew and the log would then give
		// the wrong reason.
		const char* reason = strerror ( errno );
		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		// The failure is logged even with no runtime open; the log call then gets a null state.
		VEXOLog ( runtime ? ( lua_State* )runtime->State () : nullptr, VEXOAppIOS_DirectoryNotCreated_SS, path.c_str (), reason );
		return "";
	}
	return path;
}

//----------------------------------------------------------------//
// IPv4 only: an IPv6 entry of the same interface never replaces a good answer.
std::string VEXOAppIOS::GetIPAddress ( const std::vector < VEXOInterfaceAddresses::Entry >& entries ) {

	// Both candidates are collected over the whole list before one is chosen, so a cellular entry
	// listed ahead of a local one does not win. Among entries of the same role the last one
	// counts.
	std::string local;
	std::string cellular;
	for ( const VEXOInterfaceAddresses::Entry& entry : entries ) {
		if ( entry.mFamily != VEXOInterfaceAddresses::FAMILY_IPV4 ) continue;
		if ( entry.mRole == VEXOInterfaceAddresses::ROLE_LOCAL ) {
			local = entry.mAddress;
		}
		else if ( entry.mRole == VEXOInterfaceAddresses::ROLE_CELLULAR ) {
			cellular = entry.mAddress;
		}
	}
	return !local.empty () ? local : !cellular.empty () ? cellular : "0.0.0.0";
}

//----------------------------------------------------------------//
void VEXOAppIOS::OpenedFromURL ( const char* url ) {
	// Call runs the lambda before it returns, so the captured pointer need only stay valid for the
	// length of this call. The event is not queued: with no listener set at this moment it is
	// lost. A null url reaches the script as an empty string.
	this->mListeners.Call ( APP_OPENED_FROM_URL, [ url ]( VEXOLuaState& state ) {
		state.Push ( url ? url : "" );
		return 1;
	});
}

//----------------------------------------------------------------//
void VEXOAppIOS::RegisterLogMessages () {

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	if ( logMgr ) {
		logMgr->RegisterLogMessage ( VEXOAppIOS_DirectoryNotCreated_SS, VEXOLogMgr::LOG_ERROR, "Error creating directory %s: %s" );
		logMgr->RegisterLogMessage ( VEXOAppIOS_PictureNotSaved_S, VEXOLogMgr::LOG_ERROR, "the picture could not be saved as %s" );
		// A warning where the two above are errors, because a picker's answer such as a cancelled
		// picture is logged through it as well as a failed mail.
		logMgr->RegisterLogMessage ( VEXOIos_ServiceFailed_SS, VEXOLogMgr::LOG_WARNING, "%s: %s" );
	}
}

//----------------------------------------------------------------//
// Written through an atomic file writer, so no script ever finds half a
// picture there.
bool VEXOAppIOS::SavePicture ( const VEXOPickedImage& image, std::string& path ) {

	VEXOApplication* application = VEXOApplication::Shared ();
	// Without an application the folder is empty, which the test further down turns into a
	// failure.
	std::string folder = application ? application->GetDeviceProfile ().mDocumentsPath : "";

	uuid_t uuid;
	// The text form of a UUID is 36 characters, 32 hex digits and 4 hyphens, and the 37th byte
	// holds the closing zero.
	char name [ 37 ];
	uuid_generate_random ( uuid );
	uuid_unparse_upper ( uuid, name );
	// The path is filled in before anything can fail, because TookPicture names it in its log
	// message when this returns false.
	path = folder + "/" + name + ".PNG";
	// The empty folder is tested first, so AffirmPath is only asked for a real name.
	if ( folder.empty () || !TQFileSys::AffirmPath ( folder.c_str ())) return false;

	VEXOImage* picture = new VEXOImage ();
	// This reference is given back by the Release below. Nothing between the two may return early,
	// or the image would leak.
	picture->Retain ();
	bool read = image.mPath.empty ()
		? picture->Init ( image.mPixels.data (), image.mWidth, image.mHeight, TQColor::COLOR_FMT_RGBA_8888 ) && image.mPixels.size () == ( size_t )image.mWidth * image.mHeight * 4
		: picture->Load ( image.mPath.c_str (), 0 );

	TQAtomicFileWriter file;
	// Each step runs only if those before it worked, and Commit comes last. A picture that could
	// not be read never opens the file, and one that could not be encoded is never committed.
	bool written = read && file.Open ( path.c_str ()) && picture->WritePNG ( file ) && file.Commit ();
	picture->Release ();
	return written;
}

//----------------------------------------------------------------//
void VEXOAppIOS::SessionEnd () {
	this->mListeners.Call ( SESSION_END );
}

//----------------------------------------------------------------//
void VEXOAppIOS::SessionStart ( bool resumed ) {
	this->mListeners.Call ( SESSION_START, [ resumed ]( VEXOLuaState& state ) {
		// The count returned must match the values pushed, since Call hands it to DebugCall as the
		// number of arguments.
		state.Push ( resumed );
		return 1;
	});
}

//----------------------------------------------------------------//
// On a tablet the picker is a popover anchored at a 10 by 10 rectangle.
void VEXOAppIOS::TakeCamera ( uint32_t source, float x, float y ) {

	VEXOApplication* application = VEXOApplication::Shared ();
	// Nothing is shown and the photo callback is not called.
	if ( !application ) return;

	VEXOUIPresenter& presenter = application->GetPresenter ();
	// Either way of showing the picker yields an id of the same kind, so the answer dismisses it
	// without knowing which was used.
	VEXOUIPresenter::PresentationID shown = application->GetDeviceProfile ().mIdiom == VEXODeviceProfile::IDIOM_PAD
		? presenter.PresentPopover ( "imagePicker", { x, y, 10.0f, 10.0f }, nullptr )
		: presenter.PresentModal ( "imagePicker", nullptr );

	// The lambda keeps its own copy of this weak pointer. It is declared mutable because
	// VEXOLiveBridge takes the pointer by non-const reference.
	VEXOWeakPtr < VEXOAppIOS > bridge ( this );
	application->GetImagePicker ().Pick ( source, [ bridge, shown ]( const VEXOPickedImage& image, const std::string& error ) mutable {
		VEXOApplication* application = VEXOApplication::Shared ();
		if ( application ) {
			// Dismissed before the bridge is checked, so the picker does not stay on screen when
			// the context that asked for it has gone.
			application->GetPresenter ().Dismiss ( shown );
		}
		// Being alive is not enough: the bridge must also be the current context's, or the picture
		// would be reported to scripts that never asked for it.
		if ( VEXOAppIOS* self = VEXOLiveBridge ( bridge )) {
			self->TookPicture ( image, error );
		}
	});
}

//----------------------------------------------------------------//
// Cancelling reports nothing; a picture that cannot be saved calls back
// with nil, and without a callback nothing is called.
void VEXOAppIOS::TookPicture ( const VEXOPickedImage& image, const std::string& error ) {

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	// With no runtime there is no script to tell, so the picture is not written to disk either.
	if ( !runtime ) return;
	VEXOScopedLuaState state = runtime->State ();

	// Logging the error does not end the method. Whether there is a picture to save is decided by
	// mPicked alone.
	if ( !error.empty ()) {
		VEXOLog ( state, VEXOIos_ServiceFailed_SS, "the picture was cancelled", error.c_str ());
	}
	if ( !image.mPicked ) return;

	std::string path;
	bool saved = SavePicture ( image, path );
	if ( !saved ) {
		VEXOLog ( state, VEXOAppIOS_PictureNotSaved_S, path.c_str ());
	}
	// PushRef puts the function on the stack ahead of its argument, the order a Lua call needs.
	// The picture has been saved by now, so it stays on disk even when there is no callback to
	// hear of it.
	if ( !this->mPhotoCallback.PushRef ( state )) return;
	if ( !saved ) {
		state.Push ();
	}
	else {
		state.Push ( path.c_str ());
	}
	// One argument, either the path or nil, and no results taken back.
	state.DebugCall ( 1, 0 );
}

//----------------------------------------------------------------//
// The reachability listener starts with the bridge.
VEXOAppIOS::VEXOAppIOS () {

	LuaBinding::SetType ( this );
	VEXOApplication* application = VEXOApplication::Shared ();
	// The application has to exist before the bridge is made: this constructor is the only place
	// here that starts the listener, and it does not try again later.
	if ( application ) {
		// Should the context's listener already be running, startListener returns without
		// registering a second observer.
		AffirmGlobal < ReachabilityListener >()->startListener ( application->GetReachability ());
	}
}

//----------------------------------------------------------------//
VEXOAppIOS::~VEXOAppIOS () {
}
