// VEXOTwitterIOS: the tweet sheet over the key window and its two events.
#include "vexo-iphone/VEXOTwitterIOS.h"

#include "platform/VEXOApplication.h"

#include <cctype>
#include <cstring>

namespace {

//----------------------------------------------------------------//
VEXOShareSheet* GetSheet () {

	VEXOApplication* application = VEXOApplication::Shared ();
	return application ? application->GetShareSheet () : nullptr;
}

//----------------------------------------------------------------//
// What a URL may hold: a scheme, then only the characters URLs allow, each
// percent sign starting an escape.
bool IsWellFormedURL ( const char* url ) {

	if ( !isalpha (( unsigned char )*url )) return false;
	const char* colon = url;
	while ( isalnum (( unsigned char )*colon ) || *colon == '+' || *colon == '-' || *colon == '.' ) ++colon;
	if ( *colon != ':' ) return false;

	static const char* const allowed = "-._~:/?#[]@!$&'()*+,;=";
	for ( const char* c = colon + 1; *c; ++c ) {
		if ( *c == '%' ) {
			if ( !isxdigit (( unsigned char )c [ 1 ]) || !isxdigit (( unsigned char )c [ 2 ])) return false;
			c += 2;
		}
		else if ( !isalnum (( unsigned char )*c ) && !strchr ( allowed, *c )) {
			return false;
		}
	}
	return true;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOTwitterIOS, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOTwitterIOS.composeTweet ( [ text [, url ]] )
	static int _composeTweet ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOTwitterIOS* self = GetGlobal < VEXOTwitterIOS >();
		if ( self ) {
			self->ComposeTweet ( state.GetValue < const char* >( 1, "" ), state.GetValue < const char* >( 2, "" ));
		}
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( TWEET_CANCELLED ),
		VEXO_CONST ( TWEET_SUCCESSFUL ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOTwitterIOS::CanTweet >( "canTweet" ),
		Handler ( "composeTweet", _composeTweet ),
		VEXOBridgeListenerSlots::SetListenerRow < VEXOTwitterIOS, &VEXOTwitterIOS::mListeners >(),
	};
};

//================================================================//
// VEXOTwitterIOS
//================================================================//

//----------------------------------------------------------------//
bool VEXOTwitterIOS::CanTweet () {

	VEXOShareSheet* sheet = GetSheet ();
	return sheet && sheet->CanSend ();
}

//----------------------------------------------------------------//
// The sheet is shown only over a root controller, and the answer dismisses
// it after the listener has run.
void VEXOTwitterIOS::ComposeTweet ( const char* text, const char* url ) {

	VEXOShareSheet* sheet = GetSheet ();
	if ( !sheet || !sheet->CanSend ()) return;
	VEXOUIPresenter& presenter = VEXOApplication::Shared ()->GetPresenter ();
	if ( !presenter.GetRootViewController ()) return;

	VEXOWeakPtr < VEXOTwitterIOS > bridge ( this );
	std::shared_ptr < VEXOUIPresenter::PresentationID > shown ( new VEXOUIPresenter::PresentationID ( 0 ));
	*shown = sheet->Present ( presenter, text, IsWellFormedURL ( url ) ? url : "", [ bridge, shown ]( VEXOShareSheet::Result result ) mutable {
		VEXOTwitterIOS* self = VEXOLiveBridge ( bridge );
		if ( self ) {
			self->mListeners.Call ( result == VEXOShareSheet::DONE ? TWEET_SUCCESSFUL : TWEET_CANCELLED );
		}
		VEXOApplication* application = VEXOApplication::Shared ();
		if ( application ) {
			application->GetPresenter ().Dismiss ( *shown );
		}
	});
}

//----------------------------------------------------------------//
VEXOTwitterIOS::VEXOTwitterIOS () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOTwitterIOS::~VEXOTwitterIOS () {

	this->mListeners.Clear ();
}
