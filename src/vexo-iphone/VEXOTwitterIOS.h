// VEXOTwitterIOS: the platform's tweet sheet for scripts: whether a tweet
// can be sent, and the sheet with an initial text and a link, which tells
// a listener whether the user sent it or cancelled.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "vexo-iphone/VEXOBridgeEvents.h"

class VEXOTwitterIOS : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	enum {
		TWEET_SUCCESSFUL,
		TWEET_CANCELLED,
		TOTAL_EVENTS,
	};

	//----------------------------------------------------------------//
					VEXOTwitterIOS			();
					~VEXOTwitterIOS			() override;

	static bool		CanTweet				();
	// Nothing when no tweet can be sent. An empty URL adds no link, nor does
	// text that is no URL, which is logged on L as the browser bridge logs it.
	void			ComposeTweet			( lua_State* L, const char* text, const char* url );

private:
	VEXOBridgeListeners < TOTAL_EVENTS >	mListeners;
};
