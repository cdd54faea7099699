// VEXOTwitterIOS: the tweet sheet over the key window and its two events.
#include "vexo-iphone/VEXOTwitterIOS.h"

#include "core/VEXOLog.h"
#include "platform/VEXOApplication.h"
#include "platform/VEXOURL.h"
#include "vexo-iphone/VEXOBrowserIOS.h"

namespace {

//----------------------------------------------------------------//
VEXOShareSheet* GetSheet () {

	// Null without an application as well as without a sheet, so callers have one pointer to test.
	VEXOApplication* application = VEXOApplication::Shared ();
	return application ? application->GetShareSheet () : nullptr;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOTwitterIOS, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOTwitterIOS.composeTweet ( [ text [, url ]] )
	static int _composeTweet ( lua_State* L ) {

		// Both arguments are optional and default to "", not null: ComposeTweet reads the URL's
		// first character without a null test.
		VEXO_LUA_SETUP_SINGLETON ( VEXOTwitterIOS, "ss" )
		self->ComposeTweet ( L, state.GetValue < const char* >( 1, "" ), state.GetValue < const char* >( 2, "" ));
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
void VEXOTwitterIOS::ComposeTweet ( lua_State* L, const char* text, const char* url ) {

	VEXOShareSheet* sheet = GetSheet ();
	// A sheet is only found through the shared application, so passing this test also means Shared
	// () can be dereferenced on the next line.
	if ( !sheet || !sheet->CanSend ()) return;
	VEXOUIPresenter& presenter = VEXOApplication::Shared ()->GetPresenter ();
	if ( !presenter.GetRootViewController ()) return;

	VEXOURL link;
	// An empty URL skips both the parsing and the log. Text that fails to parse is logged, but the
	// sheet still opens with the tweet's text.
	if ( *url && !VEXOURL::Parse ( url, link )) {
		VEXOLog ( L, VEXOBrowserIOS_NotAURL_S, url );
	}

	// The user may answer after this object is gone, so the callback holds it weakly.
	VEXOWeakPtr < VEXOTwitterIOS > bridge ( this );
	// Present returns the ID only after it has been handed the callback. A plain copy would stay
	// 0; the shared holder lets the callback read the ID assigned afterwards.
	std::shared_ptr < VEXOUIPresenter::PresentationID > shown ( new VEXOUIPresenter::PresentationID ( 0 ));
	*shown = sheet->Present ( presenter, text, link.GetAbsoluteString (), [ bridge, shown ]( VEXOShareSheet::Result result ) mutable {
		VEXOTwitterIOS* self = VEXOLiveBridge ( bridge );
		if ( self ) {
			// Any result other than DONE is reported as cancelled.
			self->mListeners.Call ( result == VEXOShareSheet::DONE ? TWEET_SUCCESSFUL : TWEET_CANCELLED );
		}
		// Looked up afresh, as the answer can come much later, and outside the test of self, so
		// the sheet is dismissed even when the bridge has gone.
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
