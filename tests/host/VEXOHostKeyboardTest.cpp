// The keyboard as a script uses it: edits reported after the field has
// them, with ranges in UTF-16 code units (accents, emoji), each edit its
// own report, the return key, and reports that find their listener, the
// bridge or the context gone.
#include "host/VEXOHostFixture.h"

namespace {

class VEXOHostKeyboardTest : public VEXOHostFixture {
protected:
	void SetUp () override {
		VEXOHostFixture::SetUp ();
		this->WriteScript ( "main.lua",
			"edits = {}\n"
			"VEXOKeyboardIOS.setListener ( VEXOKeyboardIOS.EVENT_INPUT, function ( start, length, text )\n"
			"	edits [ #edits + 1 ] = string.format ( '%d+%d=%s|%s', start, length, text, VEXOKeyboardIOS.getText ())\n"
			"end )\n"
		);
	}

	std::string Edits () {
		std::string edits = this->Lua ( "table.concat ( edits, ' ' )" );
		this->RunLua ( "edits = {}" );
		return edits;
	}

	void PushText ( const char* text ) {
		SDL_Event event = {};
		event.type = SDL_TEXTINPUT;
		strncpy ( event.text.text, text, sizeof ( event.text.text ) - 1 );
		SDL_PushEvent ( &event );
		this->Pass ();
	}

	void PushKey ( SDL_Keycode key ) {
		SDL_Event event = {};
		event.type = SDL_KEYDOWN;
		event.key.keysym.sym = key;
		SDL_PushEvent ( &event );
		this->Pass ();
	}
};

} // namespace

//----------------------------------------------------------------//
// "é" is one unit, "😀" two; deleting reports the deleted range with an
// empty text; several edits in one pass each report their own.
TEST_F ( VEXOHostKeyboardTest, EditsReportTheirOwnRangesInUTF16Units ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua ( "VEXOKeyboardIOS.showKeyboard ( 'ab' )" ));
	EXPECT_EQ ( this->Lua ( "VEXOKeyboardIOS.getText ()" ), "ab" );

	this->mTextInput->Type ( "é" );
	EXPECT_EQ ( this->Edits (), "" );
	this->Pass ();
	EXPECT_EQ ( this->Edits (), "2+0=é|abé" );

	this->mTextInput->Type ( "😀" );
	this->mTextInput->Type ( "x" );
	this->mTextInput->DeleteBackward ();
	this->mTextInput->DeleteBackward ();
	this->Pass ();
	EXPECT_EQ ( this->Edits (), "3+0=😀|abé 5+0=x|abé 5+1=|abé 3+2=|abé" );

	// An edit of a range, as the platform may make: replacing "bé".
	EXPECT_TRUE ( this->mTextInput->Edit ( 1, 2, "ß" ));
	EXPECT_FALSE ( this->mTextInput->Edit ( 2, 5, "?" ));
	this->Pass ();
	EXPECT_EQ ( this->Edits (), "1+2=ß|aß" );
}

//----------------------------------------------------------------//
// Through the window: typed text and backspace come as SDL's events.
TEST_F ( VEXOHostKeyboardTest, TheWindowsTextInputTypesIntoTheField ) {

	ASSERT_TRUE ( this->Launch ());
	this->PushText ( "no keyboard yet" );
	ASSERT_TRUE ( this->RunLua ( "VEXOKeyboardIOS.showKeyboard ()" ));
	EXPECT_EQ ( this->mTextInput->mStarted, 1 );
	this->PushText ( "ça" );
	this->PushKey ( SDLK_BACKSPACE );
	this->Pass ();
	EXPECT_EQ ( this->Edits (), "0+0=ça|ç 1+1=|ç" );
	EXPECT_EQ ( this->Lua ( "VEXOKeyboardIOS.getText ()" ), "ç" );
}

//----------------------------------------------------------------//
// A return listener answering false keeps the keyboard up; one answering
// nothing, or none at all, closes it, after which getText is nil.
TEST_F ( VEXOHostKeyboardTest, TheReturnKeyClosesUnlessTheListenerSaysFalse ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua (
		"returns = 0\n"
		"VEXOKeyboardIOS.setListener ( VEXOKeyboardIOS.EVENT_RETURN, function () returns = returns + 1 return false end )\n"
		"VEXOKeyboardIOS.showKeyboard ( 'hello', VEXOKeyboardIOS.KEYBOARD_EMAIL, VEXOKeyboardIOS.RETURN_KEY_DONE, true, VEXOKeyboardIOS.AUTOCAP_WORDS, VEXOKeyboardIOS.APPEARANCE_ALERT )\n"
	));
	this->PushKey ( SDLK_RETURN );
	EXPECT_EQ ( this->Lua ( "returns" ), "1" );
	EXPECT_TRUE ( this->mTextInput->IsShown ());
	EXPECT_EQ ( this->Lua ( "VEXOKeyboardIOS.getText ()" ), "hello" );

	ASSERT_TRUE ( this->RunLua ( "VEXOKeyboardIOS.setListener ( VEXOKeyboardIOS.EVENT_RETURN, function () returns = returns + 1 end )" ));
	this->mTextInput->Return ();
	EXPECT_EQ ( this->Lua ( "returns" ), "2" );
	EXPECT_FALSE ( this->mTextInput->IsShown ());
	EXPECT_EQ ( this->Lua ( "VEXOKeyboardIOS.getText ()" ), "nil" );
	EXPECT_EQ ( this->mTextInput->mStopped, 1 );

	ASSERT_TRUE ( this->RunLua ( "VEXOKeyboardIOS.setListener ( VEXOKeyboardIOS.EVENT_RETURN, nil ) VEXOKeyboardIOS.showKeyboard ( 'again' )" ));
	this->mTextInput->Return ();
	EXPECT_FALSE ( this->mTextInput->IsShown ());

	ASSERT_TRUE ( this->RunLua ( "VEXOKeyboardIOS.showKeyboard ( 'x' ) VEXOKeyboardIOS.hideKeyboard ()" ));
	EXPECT_EQ ( this->Lua ( "VEXOKeyboardIOS.getText ()" ), "nil" );
}

//----------------------------------------------------------------//
// The field takes the script's traits; autocorrection and spell checking
// are always off, and the return key is never enabled automatically.
TEST_F ( VEXOHostKeyboardTest, TheFieldTakesTheTraitsWithCorrectionOff ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua ( "VEXOKeyboardIOS.showKeyboard ( '', VEXOKeyboardIOS.KEYBOARD_NUM_PAD, VEXOKeyboardIOS.RETURN_KEY_SEARCH, true, VEXOKeyboardIOS.AUTOCAP_ALL, VEXOKeyboardIOS.APPEARANCE_ALERT )" ));
	VEXOTextInput::Traits traits = this->mTextInput->GetTraits ();
	EXPECT_EQ ( traits.mKeyboardType, 4 );
	EXPECT_EQ ( traits.mReturnKeyType, 6 );
	EXPECT_TRUE ( traits.mSecure );
	EXPECT_EQ ( traits.mAutocapitalization, 3 );
	EXPECT_EQ ( traits.mAppearance, 1 );
	EXPECT_EQ ( traits.mAutocorrection, 1 );
	EXPECT_EQ ( traits.mSpellChecking, 1 );
	EXPECT_FALSE ( traits.mEnablesReturnKeyAutomatically );

	// A second call reconfigures the field it already has.
	ASSERT_TRUE ( this->RunLua ( "VEXOKeyboardIOS.showKeyboard ( 'new' )" ));
	EXPECT_EQ ( this->mTextInput->mStarted, 1 );
	EXPECT_EQ ( this->mTextInput->GetTraits ().mKeyboardType, 0 );
	EXPECT_FALSE ( this->mTextInput->GetTraits ().mSecure );
	EXPECT_EQ ( this->Lua ( "VEXOKeyboardIOS.getText ()" ), "new" );
}

//----------------------------------------------------------------//
// The first report's listener clears the listener, hides and shows the
// keyboard again and collects: the reports still pending find no
// listener. Then reports pending when the context goes call nothing.
TEST_F ( VEXOHostKeyboardTest, PendingReportsFindTheirListenerOrContextGone ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua (
		"calls = 0\n"
		"VEXOKeyboardIOS.setListener ( VEXOKeyboardIOS.EVENT_INPUT, function ()\n"
		"	calls = calls + 1\n"
		"	VEXOKeyboardIOS.setListener ( VEXOKeyboardIOS.EVENT_INPUT, nil )\n"
		"	VEXOKeyboardIOS.hideKeyboard ()\n"
		"	VEXOKeyboardIOS.showKeyboard ( 'fresh' )\n"
		"	collectgarbage ()\n"
		"end )\n"
		"VEXOKeyboardIOS.showKeyboard ()\n"
	));
	this->mTextInput->Type ( "a" );
	this->mTextInput->Type ( "b" );
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "calls" ), "1" );
	EXPECT_EQ ( this->Lua ( "VEXOKeyboardIOS.getText ()" ), "fresh" );

	ASSERT_TRUE ( this->RunLua ( "VEXOKeyboardIOS.setListener ( VEXOKeyboardIOS.EVENT_INPUT, function () error ( 'must not run' ) end )" ));
	this->mTextInput->Type ( "c" );
	VXHContextDelete ( this->View ()->vxhInitialized ());
	EXPECT_FALSE ( this->mTextInput->IsShown ());
	this->Pass ();
	this->mTextInput->Type ( "d" );
	this->mTextInput->Return ();
	this->Pass ();
}
