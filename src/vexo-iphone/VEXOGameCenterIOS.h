// VEXOGameCenterIOS: the game service for scripts: signing the local player
// in, reporting scores and achievement progress, loading a leaderboard's
// scores into Lua and showing the service's leaderboard and achievement
// screens. Answers come back through the run loop, on the main thread.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "platform/VEXOGameServices.h"
#include "core/VEXOLuaRef.h"

#include <map>
#include <string>

enum {
	// reportScore was given a score that is not a finite number.
	VEXOGameCenterIOS_ScoreNotFinite_F	= 45,
};

class VEXOGameCenterIOS : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	enum {
		TIMESCOPE_TODAY,
		TIMESCOPE_WEEK,
		TIMESCOPE_ALLTIME,
	};

	enum {
		PLAYERSCOPE_GLOBAL,
		PLAYERSCOPE_FRIENDS,
	};

	//----------------------------------------------------------------//
					VEXOGameCenterIOS		();
					~VEXOGameCenterIOS		() override;

	void			AuthenticatePlayer		();
	void			GetScores				( const VEXOGameServices::ScoreQuery& query );
	bool			IsSupported				() const { return this->mIsGameCenterSupported; }
	// Progress never goes down, and a completed achievement is not reported again.
	void			ReportAchievementProgress	( const std::string& identifier, float percent );
	void			ReportScore				( const std::string& category, int64_t score );
	// kind is "achievements" or "leaderboard"; the screen stays until the
	// player closes it.
	void			ShowDefaultScreen		( const char* kind );

private:
	void			OnAuthenticated			( int error, const VEXOGameServices::Player& player );
	void			OnScoresLoaded			( int error, const std::vector < VEXOGameServices::Score >& scores );

	VEXOLuaRef				mGetScoresCallback;
	bool					mIsGameCenterSupported = false;
	std::map < std::string, VEXOGameServices::Achievement >	mAchievements;
	VEXOGameServices::Player	mLocalPlayer;
};
