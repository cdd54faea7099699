// VEXONotificationsIOS: the badge, local notifications and the remote
// registration and payload events.
#include "vexo-iphone/VEXONotificationsIOS.h"

#include "core/VEXOConvert.h"
#include "platform/VEXOApplication.h"
#include "vexo-iphone/VEXOLib.h"

#include <ctime>

namespace {

//----------------------------------------------------------------//
VEXONotificationCenter* GetCenter () {

	// Null when there is no shared application. The handlers below test for it, so a script's call
	// then schedules or changes nothing instead of dereferencing null.
	VEXOApplication* application = VEXOApplication::Shared ();
	return application ? &application->GetNotificationCenter () : nullptr;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXONotificationsIOS, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXONotificationsIOS.getAppIconBadgeNumber ()
	static int _getAppIconBadgeNumber ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXONotificationCenter* center = GetCenter ();
		// Without a center the script still gets a number, 0, and can't tell that from a badge of
		// 0.
		state.Push ( center ? center->GetBadgeNumber () : 0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXONotificationsIOS.localNotificationInSeconds ( seconds, message [, userInfo ] ):
	// without a message nothing is scheduled.
	static int _localNotificationInSeconds ( lua_State* L ) {

		VEXOLuaState state ( L );
		// Only the message is required: seconds falls back to 0 below, and userInfo is looked at
		// only when it is a table.
		if ( !state.CheckParams ( 1, "nSt" )) return 0;
		VEXONotificationCenter* center = GetCenter ();
		if ( !center ) return 0;

		int seconds = state.GetValue < int >( 1, 0 );
		VEXONotificationCenter::LocalNotification notification;
		// The cast applies to the clock value before the addition, so the sum is made in double
		// and can't overflow an int. With a clock of 1700000000 and 600 seconds the date is
		// 1700000600.
		notification.mFireDate = ( double )time ( nullptr ) + seconds;
		notification.mAlertBody = state.GetValue < STLString >( 2, "" );
		// Any other third argument, or none, leaves mUserInfo as the notification was constructed.
		if ( state.IsType ( 3, LUA_TTABLE )) {
			notification.mUserInfo = VEXOLib::DictionaryFromLua ( L, 3 );
		}
		// A fixed badge of 1, not a running count: two scheduled notifications both carry 1.
		notification.mBadgeNumber = 1;
		center->Schedule ( notification, seconds );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXONotificationsIOS.registerForRemoteNotifications ( [ types ] )
	static int _registerForRemoteNotifications ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXONotificationCenter* center = GetCenter ();
		if ( center ) {
			// The types are bits added together, so BADGE and ALERT give 1 + 4 = 5; no argument
			// gives NONE, 0. Nothing is returned to the script here: the outcome reaches it
			// through NotifyRemoteNotificationRegistered and the listener.
			center->RegisterForRemote ( state.GetValue < uint32_t >( 1, REMOTE_NOTIFICATION_NONE ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXONotificationsIOS.setAppIconBadgeNumber ( [ number ] )
	static int _setAppIconBadgeNumber ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXONotificationCenter* center = GetCenter ();
		if ( center ) {
			// A call without a number sets the badge to 0.
			center->SetBadgeNumber ( state.GetValue < int >( 1, 0 ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXONotificationsIOS.unregisterForRemoteNotifications (): the
	// registration listener hears it at once.
	static int _unregisterForRemoteNotifications ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXONotificationsIOS, "" )
		VEXONotificationCenter* center = GetCenter ();
		if ( center ) {
			center->UnregisterForRemote ();
		}
		// Outside the test above, so the listener is told even when there is no center. There is
		// no token to give, hence the null.
		self->RaiseRegistration ( REMOTE_NOTIFICATION_RESULT_UNREGISTERED, nullptr );
		return 0;
	}

	// Event IDs and registration results come from separate enums that both start at 0, so their
	// values overlap: REGISTRATION_COMPLETE and RESULT_UNREGISTERED are both 1. A script has to
	// compare each value with constants of its own group.
	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( LOCAL_NOTIFICATION_MESSAGE_RECEIVED ),
		VEXO_CONST ( REMOTE_NOTIFICATION_ALERT ),
		VEXO_CONST ( REMOTE_NOTIFICATION_BADGE ),
		VEXO_CONST ( REMOTE_NOTIFICATION_MESSAGE_RECEIVED ),
		VEXO_CONST ( REMOTE_NOTIFICATION_NONE ),
		VEXO_CONST ( REMOTE_NOTIFICATION_REGISTRATION_COMPLETE ),
		VEXO_CONST ( REMOTE_NOTIFICATION_RESULT_ERROR ),
		VEXO_CONST ( REMOTE_NOTIFICATION_RESULT_REGISTERED ),
		VEXO_CONST ( REMOTE_NOTIFICATION_RESULT_UNREGISTERED ),
		VEXO_CONST ( REMOTE_NOTIFICATION_SOUND ),
	};

	// Scripts call these by the quoted names, so changing one breaks them. The listener row is
	// built from the pointer to mListeners, the same slots the Notify methods call.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getAppIconBadgeNumber", _getAppIconBadgeNumber ),
		Handler ( "localNotificationInSeconds", _localNotificationInSeconds ),
		Handler ( "registerForRemoteNotifications", _registerForRemoteNotifications ),
		Handler ( "setAppIconBadgeNumber", _setAppIconBadgeNumber ),
		VEXOBridgeListenerSlots::SetListenerRow < VEXONotificationsIOS, &VEXONotificationsIOS::mListeners >(),
		Handler ( "unregisterForRemoteNotifications", _unregisterForRemoteNotifications ),
	};
};

//================================================================//
// VEXONotificationsIOS
//================================================================//

//----------------------------------------------------------------//
void VEXONotificationsIOS::NotifyRemoteNotificationReceived ( const VEXOPlatformValue& userInfo ) {

	// The lambda pushes the event's arguments and returns how many it pushed. It holds userInfo by
	// reference, so it must not be kept beyond this call.
	this->mListeners.Call ( REMOTE_NOTIFICATION_MESSAGE_RECEIVED, [ &userInfo ]( VEXOLuaState& state ) {
		VEXOLib::ToLua ( state, userInfo );
		return 1;
	});
}

//----------------------------------------------------------------//
// Two lower-case hexadecimal digits per byte of the token, in byte order.
void VEXONotificationsIOS::NotifyRemoteNotificationRegistered ( const VEXOPlatformValue& deviceToken ) {

	// Every kind but DATA takes this path, including the NONE of a failed registration, and
	// reaches the listener as an error without a token.
	if ( deviceToken.GetKind () != VEXOPlatformValue::DATA ) {
		this->RaiseRegistration ( REMOTE_NOTIFICATION_RESULT_ERROR, nullptr );
		return;
	}
	const std::string& bytes = deviceToken.GetText ();
	STLString token;
	// The length is passed along with the pointer because a token is raw bytes and may contain
	// zeros. The two bytes 0x0A 0xFF become "0aff", and 32 bytes become 64 characters.
	token.hex_encode ( bytes.data (), VEXOConvert::ToUnsigned < uint32_t >(( double )bytes.size ()));
	// The pointer belongs to the local string and is good only until this method returns, so
	// RaiseRegistration must not store it.
	this->RaiseRegistration ( REMOTE_NOTIFICATION_RESULT_REGISTERED, token.c_str ());
}

//----------------------------------------------------------------//
void VEXONotificationsIOS::RaiseRegistration ( int result, const char* token ) {

	this->mListeners.Call ( REMOTE_NOTIFICATION_REGISTRATION_COMPLETE, [ result, token ]( VEXOLuaState& state ) {
		state.Push ( result );
		if ( token ) {
			state.Push ( token );
		}
		else {
			// The empty Push fills the token's place, so the count of 2 holds on both branches and
			// the listener finds the result first each time.
			state.Push ();
		}
		return 2;
	});
}

//----------------------------------------------------------------//
VEXONotificationsIOS::VEXONotificationsIOS () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXONotificationsIOS::~VEXONotificationsIOS () {

	// A destructor's body runs before the members and bases go, so the listeners are dropped while
	// the object is still whole.
	this->mListeners.Clear ();
}
