// Keys through the window: every key SDL reports reaches the keyboard
// sensor, with a code inside the sensor's range.
#include "host/VEXOHostFixture.h"

namespace {

void PushKey ( Uint32 type, SDL_Keycode key, SDL_Scancode scancode ) {
	SDL_Event event = {};
	event.type = type;
	event.key.keysym.sym = key;
	event.key.keysym.scancode = scancode;
	SDL_PushEvent ( &event );
}

} // namespace

//----------------------------------------------------------------//
// Characters are their own codes, the keys without one have theirs at
// 128-159, the keypad types its characters, a letter of a layout past 255
// is the US key in its place, and a key with no code of its own is 0.
TEST_F ( VEXOHostFixture, EveryKeyReachesTheKeyboardSensorInsideItsRange ) {

	static const struct {
		const char*		mName;
		SDL_Keycode		mKey;
		SDL_Scancode	mScancode;
		int				mCode;
	} cases [] = {
		{ "letter",				'a',			SDL_SCANCODE_A,				'a' },
		{ "escape",				SDLK_ESCAPE,	SDL_SCANCODE_ESCAPE,		27 },
		{ "up",					SDLK_UP,		SDL_SCANCODE_UP,			128 },
		{ "down",				SDLK_DOWN,		SDL_SCANCODE_DOWN,			129 },
		{ "left",				SDLK_LEFT,		SDL_SCANCODE_LEFT,			130 },
		{ "right",				SDLK_RIGHT,		SDL_SCANCODE_RIGHT,			131 },
		{ "insert",				SDLK_INSERT,	SDL_SCANCODE_INSERT,		132 },
		{ "page down",			SDLK_PAGEDOWN,	SDL_SCANCODE_PAGEDOWN,		136 },
		{ "left GUI",			SDLK_LGUI,		SDL_SCANCODE_LGUI,			143 },
		{ "F1",					SDLK_F1,		SDL_SCANCODE_F1,			144 },
		{ "F12",				SDLK_F12,		SDL_SCANCODE_F12,			155 },
		{ "F16",				SDLK_F16,		SDL_SCANCODE_F16,			159 },
		{ "keypad 5",			SDLK_KP_5,		SDL_SCANCODE_KP_5,			'5' },
		{ "keypad enter",		SDLK_KP_ENTER,	SDL_SCANCODE_KP_ENTER,		'\r' },
		{ "right shift",		SDLK_RSHIFT,	SDL_SCANCODE_RSHIFT,		256 },
		{ "alt gr",				SDLK_MODE,		SDL_SCANCODE_MODE,			258 },
		{ "latin-1 letter",		0xe9,			SDL_SCANCODE_2,				0xe9 },
		{ "cyrillic letter",	0x439,			SDL_SCANCODE_Q,				'q' },
		{ "volume up",			SDLK_VOLUMEUP,	SDL_SCANCODE_VOLUMEUP,		0 },
		{ "F24",				SDLK_F24,		SDL_SCANCODE_F24,			0 },
		{ "unknown",			SDLK_UNKNOWN,	SDL_SCANCODE_UNKNOWN,		0 },
	};

	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mName );
		std::string isDown = "VEXOInputMgr.device.keyboard:keyIsDown ( " + std::to_string ( entry.mCode ) + " )";
		PushKey ( SDL_KEYDOWN, entry.mKey, entry.mScancode );
		this->Frame ();
		EXPECT_EQ ( this->Lua ( isDown ), "true" );
		PushKey ( SDL_KEYUP, entry.mKey, entry.mScancode );
		this->Frame ();
		EXPECT_EQ ( this->Lua ( isDown ), "false" );
	}
}
