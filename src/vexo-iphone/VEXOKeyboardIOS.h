// VEXOKeyboardIOS: the platform's keyboard for scripts, over a hidden text
// field: each edit reaches the EVENT_INPUT listener with its range (in
// UTF-16 code units) and replacement text once the field has it, and the
// return key asks the EVENT_RETURN listener whether the keyboard may close.
#pragma once

#include "core/VEXOGlobalEventSource.h"
#include "core/VEXOLuaBinding.h"
#include "platform/VEXOTextInput.h"

class VEXOKeyboardIOS : public VEXOGlobalEventSource, public VEXOTextInput::Delegate {
	VEXO_LUA_CLASS
public:

	enum {
		EVENT_INPUT,
		EVENT_RETURN,
	};

	// The platform's text-input enumerations.
	enum {
		AUTOCAP_NONE,
		AUTOCAP_WORDS,
		AUTOCAP_SENTENCES,
		AUTOCAP_ALL,
	};

	enum {
		KEYBOARD_DEFAULT		= 0,
		KEYBOARD_ASCII			= 1,
		KEYBOARD_NUMERIC		= 2,
		KEYBOARD_URL			= 3,
		KEYBOARD_NUM_PAD		= 4,
		KEYBOARD_PHONE_PAD		= 5,
		KEYBOARD_EMAIL			= 7,
		KEYBOARD_DECIMAL_PAD	= 8,
		KEYBOARD_TWITTER		= 9,
	};

	enum {
		APPEARANCE_DEFAULT,
		APPEARANCE_ALERT,
	};

	enum {
		RETURN_KEY_DEFAULT		= 0,
		RETURN_KEY_GO			= 1,
		RETURN_KEY_JOIN			= 3,
		RETURN_KEY_NEXT			= 4,
		RETURN_KEY_ROUTE		= 5,
		RETURN_KEY_SEARCH		= 6,
		RETURN_KEY_SEND			= 7,
		RETURN_KEY_DONE			= 9,
	};

	// The field's autocorrection and spell checking are always "no".
	static const int TRAIT_NO = 1;

	//----------------------------------------------------------------//
					VEXOKeyboardIOS			();
					~VEXOKeyboardIOS		() override;

	void			HideKeyboard			();
	bool			ShouldChangeCharacters	( size_t location, size_t length, const std::string& replacement ) override;
	bool			ShouldReturn			() override;
};
