// VEXODialogIOS: alerts shown through the platform's alert presenter. The
// bridge keeps each open alert's callback; the presenter's answer finds
// the bridge through a weak pointer, so an alert answered after its
// context has gone calls nothing.
#include "vexo-iphone/VEXODialogIOS.h"

#include "core/VEXOLuaRuntime.h"
#include "core/VEXOWeakPtr.h"
#include "platform/VEXOApplication.h"
#include "vexo-iphone/VEXOBridgeEvents.h"
#include "vexo-iphone/VEXOAppIOS.h"

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXODialogIOS, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXODialogIOS.showDialog ( [ title, message, positive, neutral,
	// negative, cancelable, callback ] ): returns before the alert shows. A
	// button that is not a string, a cancelable that is not a boolean and a
	// callback that is not a function count as left out.
	static int _showDialog ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXODialogIOS, "ss" )
		VEXOApplication* application = VEXOApplication::Shared ();
		if ( !application ) return 0;

		VEXOAlert alert;
		alert.mTitle = lua_type ( L, 1 ) == LUA_TSTRING ? lua_tostring ( L, 1 ) : "";
		alert.mMessage = lua_type ( L, 2 ) == LUA_TSTRING ? lua_tostring ( L, 2 ) : "";
		bool cancelable = lua_isboolean ( L, 6 ) && lua_toboolean ( L, 6 );

		std::unique_ptr < LuaAlertView > view ( new LuaAlertView ());
		int* indices [] = { &view->positiveButtonIndex, &view->neutralButtonIndex, &view->negativeButtonIndex };
		bool anyButton = false;
		for ( int i = 0; i < 3; ++i ) {
			anyButton = anyButton || lua_type ( L, 3 + i ) == LUA_TSTRING;
		}
		// An alert with no button at all could never close.
		if ( cancelable || !anyButton ) {
			view->cancelButtonIndex = 0;
			alert.mCancelButtonIndex = 0;
			alert.mButtons.push_back ( "Cancel" );
		}
		for ( int i = 0; i < 3; ++i ) {
			if ( lua_type ( L, 3 + i ) != LUA_TSTRING ) continue;
			*indices [ i ] = ( int )alert.mButtons.size ();
			alert.mButtons.push_back ( lua_tostring ( L, 3 + i ));
		}
		if ( lua_isfunction ( L, 7 )) {
			view->callback.SetStrongRef ( L, 7 );
		}

		uint32_t alertID = self->mNextAlertID++;
		self->mAlerts [ alertID ] = std::move ( view );

		VEXOWeakPtr < VEXODialogIOS > bridge ( self );
		application->GetAlertPresenter ().Show ( alert, [ bridge, alertID ]( int buttonIndex, const std::string& error ) mutable {
			if ( VEXODialogIOS* self = VEXOLiveBridge ( bridge )) {
				self->Dismissed ( alertID, buttonIndex, error );
			}
		});
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DIALOG_RESULT_CANCEL ),
		VEXO_CONST ( DIALOG_RESULT_NEGATIVE ),
		VEXO_CONST ( DIALOG_RESULT_NEUTRAL ),
		VEXO_CONST ( DIALOG_RESULT_POSITIVE ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "showDialog", _showDialog ),
	};
};

//================================================================//
// VEXODialogIOS
//================================================================//

//----------------------------------------------------------------//
// The alert is forgotten before its callback runs, which may show others.
void VEXODialogIOS::Dismissed ( uint32_t alertID, int buttonIndex, const std::string& error ) {

	auto found = this->mAlerts.find ( alertID );
	if ( found == this->mAlerts.end ()) return;
	std::unique_ptr < LuaAlertView > view = std::move ( found->second );
	this->mAlerts.erase ( found );

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return;
	VEXOScopedLuaState state = runtime->State ();
	if ( !error.empty ()) {
		VEXOLog ( state, VEXOIos_ServiceFailed_SS, "the alert could not be shown", error.c_str ());
	}
	if ( !view->callback.PushRef ( state )) return;

	int result =
		buttonIndex < 0 ? -1 :
		buttonIndex == view->positiveButtonIndex ? DIALOG_RESULT_POSITIVE :
		buttonIndex == view->neutralButtonIndex ? DIALOG_RESULT_NEUTRAL :
		buttonIndex == view->negativeButtonIndex ? DIALOG_RESULT_NEGATIVE :
		buttonIndex == view->cancelButtonIndex ? DIALOG_RESULT_CANCEL : -1;
	state.Push ( result );
	state.DebugCall ( 1, 0 );
}

//----------------------------------------------------------------//
VEXODialogIOS::VEXODialogIOS () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXODialogIOS::~VEXODialogIOS () {
}
