// VEXOGameServices: the platform's online game service: signing the local
// player in, achievements, scores and leaderboards. Every completion comes
// in a later pass of the run loop, never inside the call that asked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VEXOGameServices {
public:

	// Error codes as the service numbers them; 0 is none.
	enum {
		ERROR_NONE				= 0,
		ERROR_UNKNOWN			= 1,
		ERROR_GAME_UNRECOGNIZED	= 15,
		ERROR_NOT_SUPPORTED		= 16,
	};

	struct Player {
		bool			mAuthenticated = false;
		std::string		mID;
		std::string		mAlias;
	};

	struct Achievement {
		std::string		mIdentifier;
		double			mPercentComplete = 0.0;
		bool			mCompleted = false;
	};

	struct Score {
		std::string		mPlayerID;
		std::string		mCategory;
		int64_t			mValue = 0;
		std::string		mFormattedValue;
		int				mRank = 0;
		double			mDate = 0.0;	// seconds since 1970, UTC
	};

	// Which scores of a leaderboard to load; the range counts from 1.
	struct ScoreQuery {
		std::string		mCategory;		// empty: the default leaderboard
		int				mPlayerScope = 0;	// 0 everyone, 1 friends
		int				mTimeScope = 2;		// 0 today, 1 this week, 2 all time
		int				mRangeStart = 1;
		int				mRangeLength = 10;
	};

	typedef std::function < void ( int error, const Player& player )>						AuthenticateHandler;
	typedef std::function < void ( int error )>												ErrorHandler;
	typedef std::function < void ( int error, const std::vector < Achievement >& achievements )> AchievementsHandler;
	typedef std::function < void ( int error, const std::vector < Score >& scores )>		ScoresHandler;

	//----------------------------------------------------------------//
	virtual			~VEXOGameServices		() = default;

	virtual void	AuthenticateLocalPlayer	( AuthenticateHandler onDone ) = 0;
	virtual void	LoadAchievements		( AchievementsHandler onDone ) = 0;
	virtual void	LoadScores				( const ScoreQuery& query, ScoresHandler onDone ) = 0;
	virtual void	ReportAchievement		( const Achievement& achievement, ErrorHandler onDone ) = 0;
	virtual void	ReportScore				( const std::string& category, int64_t value, ErrorHandler onDone ) = 0;
};
