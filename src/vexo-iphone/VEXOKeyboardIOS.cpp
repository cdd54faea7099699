// VEXOKeyboardIOS: the hidden field on the platform's text input. An edit's
// report is posted to the run loop, so the listener runs once the field
// has applied the edit; each report carries its own edit, and finds the
// bridge through a weak pointer, as its context may be gone by then.
#include "vexo-iphone/VEXOKeyboardIOS.h"

#include "core/VEXOLuaRuntime.h"
#include "core/VEXOWeakPtr.h"
#include "platform/VEXOApplication.h"
#include "vexo-iphone/VEXOBridgeEvents.h"

namespace {

//----------------------------------------------------------------//
// The field while it is shown.
VEXOTextInput* GetShownField () {

	VEXOApplication* application = VEXOApplication::Shared ();
	return ( application && application->GetTextInput ().IsShown ()) ? &application->GetTextInput () : nullptr;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOKeyboardIOS, VEXOGlobalEventSource ) {

	//----------------------------------------------------------------//
	// VEXOKeyboardIOS.getText (): nil while no keyboard is shown
	static int _getText ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOTextInput* field = GetShownField ();
		if ( field ) {
			lua_pushlstring ( L, field->GetText ().data (), field->GetText ().size ());
		}
		else {
			state.Push ();
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOKeyboardIOS.hideKeyboard ()
	static int _hideKeyboard ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOKeyboardIOS, "" )
		self->HideKeyboard ();
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOKeyboardIOS.showKeyboard ( [ text, keyboardType, returnKey,
	// secure, autocapitalization, appearance ] ): a second call while shown
	// reconfigures the field
	static int _showKeyboard ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOKeyboardIOS, "snnbnn" )
		VEXOApplication* application = VEXOApplication::Shared ();
		if ( !application ) return 0;

		VEXOTextInput::Traits traits;
		traits.mAutocapitalization = state.GetValue < int >( 5, AUTOCAP_NONE );
		traits.mAutocorrection = TRAIT_NO;
		traits.mSpellChecking = TRAIT_NO;
		traits.mEnablesReturnKeyAutomatically = false;
		traits.mAppearance = state.GetValue < int >( 6, APPEARANCE_DEFAULT );
		traits.mKeyboardType = state.GetValue < int >( 2, KEYBOARD_DEFAULT );
		traits.mReturnKeyType = state.GetValue < int >( 3, RETURN_KEY_DEFAULT );
		traits.mSecure = state.GetValue < bool >( 4, false );
		size_t length = 0;
		const char* text = lua_type ( L, 1 ) == LUA_TSTRING ? lua_tolstring ( L, 1, &length ) : "";
		application->GetTextInput ().Show ( std::string ( text, length ), traits, self );
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( APPEARANCE_ALERT ),
		VEXO_CONST ( APPEARANCE_DEFAULT ),
		VEXO_CONST ( AUTOCAP_ALL ),
		VEXO_CONST ( AUTOCAP_NONE ),
		VEXO_CONST ( AUTOCAP_SENTENCES ),
		VEXO_CONST ( AUTOCAP_WORDS ),
		VEXO_CONST ( EVENT_INPUT ),
		VEXO_CONST ( EVENT_RETURN ),
		VEXO_CONST ( KEYBOARD_ASCII ),
		VEXO_CONST ( KEYBOARD_DECIMAL_PAD ),
		VEXO_CONST ( KEYBOARD_DEFAULT ),
		VEXO_CONST ( KEYBOARD_EMAIL ),
		VEXO_CONST ( KEYBOARD_NUMERIC ),
		VEXO_CONST ( KEYBOARD_NUM_PAD ),
		VEXO_CONST ( KEYBOARD_PHONE_PAD ),
		VEXO_CONST ( KEYBOARD_TWITTER ),
		VEXO_CONST ( KEYBOARD_URL ),
		VEXO_CONST ( RETURN_KEY_DEFAULT ),
		VEXO_CONST ( RETURN_KEY_DONE ),
		VEXO_CONST ( RETURN_KEY_GO ),
		VEXO_CONST ( RETURN_KEY_JOIN ),
		VEXO_CONST ( RETURN_KEY_NEXT ),
		VEXO_CONST ( RETURN_KEY_ROUTE ),
		VEXO_CONST ( RETURN_KEY_SEARCH ),
		VEXO_CONST ( RETURN_KEY_SEND ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		VEXOGlobalEventSource::GetListenerRow < VEXOKeyboardIOS >(),
		Handler ( "getText", _getText ),
		Handler ( "hideKeyboard", _hideKeyboard ),
		VEXOGlobalEventSource::SetListenerRow < VEXOKeyboardIOS >(),
		Handler ( "showKeyboard", _showKeyboard ),
	};
};

//================================================================//
// VEXOKeyboardIOS
//================================================================//

//----------------------------------------------------------------//
void VEXOKeyboardIOS::HideKeyboard () {

	VEXOTextInput* field = GetShownField ();
	if ( field ) {
		field->Hide ();
	}
}

//----------------------------------------------------------------//
bool VEXOKeyboardIOS::ShouldChangeCharacters ( size_t location, size_t length, const std::string& replacement ) {

	VEXOApplication* application = VEXOApplication::Shared ();
	if ( !application ) return true;

	VEXOWeakPtr < VEXOKeyboardIOS > bridge ( this );
	application->GetRunLoop ().Post ([ bridge, location, length, replacement ]() mutable {
		if ( VEXOKeyboardIOS* self = VEXOLiveBridge ( bridge )) {
			self->Raise ( EVENT_INPUT, ( double )location, ( double )length, STLString ( replacement ));
		}
	});
	return true;
}

//----------------------------------------------------------------//
// A listener answering false keeps the keyboard up; any other answer, an
// error or no listener lets it close.
bool VEXOKeyboardIOS::ShouldReturn () {

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return true;
	VEXOScopedLuaState state = runtime->State ();
	if ( !this->PushListener ( EVENT_RETURN, state )) return true;
	return state.DebugCall ( 0, 1 ) != 0 || state.GetValue < bool >( -1, true );
}

//----------------------------------------------------------------//
VEXOKeyboardIOS::VEXOKeyboardIOS () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
// The keyboard goes with the bridge, and no edit reaches it afterwards.
VEXOKeyboardIOS::~VEXOKeyboardIOS () {

	VEXOApplication* application = VEXOApplication::Shared ();
	if ( application && application->GetTextInput ().IsShown ()) {
		application->GetTextInput ().Hide ();
	}
}
