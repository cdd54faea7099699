// VEXOGameServicesFake: the game service as this platform simulates it, in
// memory: a local player who signs in, achievements it keeps, and
// leaderboards made of the scores reported in this run, best first. Tests
// inject errors and answers and read what was asked.
#pragma once

#include "platform/VEXOGameServices.h"
#include "platform/VEXORunLoop.h"

class VEXOGameServicesFake : public VEXOGameServices {
public:

	//----------------------------------------------------------------//
	explicit		VEXOGameServicesFake	( VEXORunLoop& runLoop );
					~VEXOGameServicesFake	() override;

	void			AuthenticateLocalPlayer	( AuthenticateHandler onDone ) override;
	void			LoadAchievements		( AchievementsHandler onDone ) override;
	void			LoadScores				( const ScoreQuery& query, ScoresHandler onDone ) override;
	void			ReportAchievement		( const Achievement& achievement, ErrorHandler onDone ) override;
	void			ReportScore				( const std::string& category, int64_t value, ErrorHandler onDone ) override;

	// What the service answers.
	int								mAuthenticateError = ERROR_NONE;
	Player							mPlayer;				// signed in unless a test says otherwise
	int								mAchievementsError = ERROR_NONE;
	std::vector < Achievement >		mAchievements;			// the player's, as the service keeps them
	int								mScoresError = ERROR_NONE;
	int								mReportError = ERROR_NONE;
	std::vector < Score >			mScores;				// every leaderboard, in the order reported
	double							mNow = 0.0;				// the date given to reported scores; 0: the clock

	// What was asked.
	std::vector < ScoreQuery >		mQueries;
	std::vector < Achievement >		mReportedAchievements;
	std::vector < Score >			mReportedScores;

private:
	VEXORunLoop&	mRunLoop;
};
