// VEXOMoviePlayerIOS: plays one movie at a time from a URL, full screen and
// without controls, in a landscape view over the key window. Its playback
// delegate hears the player's notifications and removes the player when
// the movie ends, or logs why it cannot play and removes it; a movie whose
// picture cannot be shown is logged once and plays its sound. Movies play
// from files (paths, or file URLs) and http and https URLs; any other
// scheme is refused and logged. It raises no Lua events.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

#include <memory>

enum {
	VEXOMoviePlayerIOS_SchemeRefused_S		= 170,
	VEXOMoviePlayerIOS_CannotPlay_SS		= 171,
	VEXOMoviePlayerIOS_NoPicture_SS			= 179,
};

class VEXOMoviePlayer;

class VEXOMoviePlayerIOS : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	//----------------------------------------------------------------//
					VEXOMoviePlayerIOS		();
					~VEXOMoviePlayerIOS		() override;

	// Prepares a player for the URL, in place of any current one; an empty
	// or invalid URL gives a player that cannot play, a refused scheme none.
	// L, when given, is the script's, for the log's trace.
	void			Init					( lua_State* L, const char* url );
	void			Pause					();
	// Shows the player and plays, at once when the movie is prepared, else
	// as soon as it is. Nothing without a player.
	void			Play					();
	static void		RegisterLogMessages		();
	void			Stop					();

private:
	class PlaybackDelegate;

	// Takes the view off the key window and gives the status bar back the
	// orientation it had at init.
	void			RemovePlayer			();

	std::unique_ptr < PlaybackDelegate >	mPlaybackDelegate;
	int										mSavedOrientation = 0;
	int										mPlayOrientation = 0;
	std::unique_ptr < VEXOMoviePlayer >		mMoviePlayer;
};
