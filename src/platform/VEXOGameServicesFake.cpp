// VEXOGameServicesFake: answers in the next pass, from what it holds.
#include "platform/VEXOGameServicesFake.h"

#include <algorithm>
#include <ctime>

//----------------------------------------------------------------//
void VEXOGameServicesFake::AuthenticateLocalPlayer ( AuthenticateHandler onDone ) {

	// Error and player are both read at the time of the call, so changing the fields before the
	// next pass does not alter an answer already on its way.
	int error = this->mAuthenticateError;
	Player player = this->mPlayer;
	// A failed sign-in still delivers the ID and alias, with only the flag cleared. The change is
	// made to the copy, so mPlayer keeps its own flag for the next call.
	if ( error != ERROR_NONE ) {
		player.mAuthenticated = false;
	}
	this->mRunLoop.Post ([ onDone, error, player ]() { onDone ( error, player ); }, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOGameServicesFake::LoadAchievements ( AchievementsHandler onDone ) {

	int error = this->mAchievementsError;
	std::vector < Achievement > achievements = error == ERROR_NONE ? this->mAchievements : std::vector < Achievement >();
	this->mRunLoop.Post ([ onDone, error, achievements ]() { onDone ( error, achievements ); }, 0.0, this );
}

//----------------------------------------------------------------//
// Each player's best score in the category, best first, ranked from 1;
// the range picks from that list.
void VEXOGameServicesFake::LoadScores ( const ScoreQuery& query, ScoresHandler onDone ) {

	// Recorded before the error is looked at, so a query that fails is listed too.
	this->mQueries.push_back ( query );
	int error = this->mScoresError;
	std::vector < Score > board;
	if ( error == ERROR_NONE ) {
		for ( const Score& score : this->mScores ) {
			if ( score.mCategory != query.mCategory ) continue;
			// The board holds one row per player. A later score takes the row only when strictly
			// higher, so on a tie the earlier one stays, with its date.
			auto same = std::find_if ( board.begin (), board.end (), [ &score ]( const Score& kept ) { return kept.mPlayerID == score.mPlayerID; });
			if ( same == board.end ()) {
				board.push_back ( score );
			}
			else if ( score.mValue > same->mValue ) {
				*same = score;
			}
		}
		// Stable, so players with equal values stay in the order they first appeared in mScores.
		// They still get separate ranks: 50, 70, 50 becomes 70 at rank 1 and the two 50s at ranks
		// 2 and 3.
		std::stable_sort ( board.begin (), board.end (), []( const Score& a, const Score& b ) { return a.mValue > b.mValue; });
	}
	std::vector < Score > scores;
	for ( size_t i = 0; i < board.size (); ++i ) {
		board [ i ].mRank = ( int )i + 1;
		// The end of the range is exclusive and computed in 64 bits, so a large start plus length
		// cannot overflow an int. Start 2 with length 2 picks ranks 2 and 3; a length of 0 picks
		// nothing.
		if ( board [ i ].mRank >= query.mRangeStart && board [ i ].mRank < ( int64_t )query.mRangeStart + query.mRangeLength ) {
			scores.push_back ( board [ i ]);
		}
	}
	this->mRunLoop.Post ([ onDone, error, scores ]() { onDone ( error, scores ); }, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOGameServicesFake::ReportAchievement ( const Achievement& achievement, ErrorHandler onDone ) {

	// The report is kept here even when mReportError refuses it; only an accepted one reaches
	// mAchievements below.
	this->mReportedAchievements.push_back ( achievement );
	int error = this->mReportError;
	if ( error == ERROR_NONE ) {
		auto kept = std::find_if ( this->mAchievements.begin (), this->mAchievements.end (), [ &achievement ]( const Achievement& known ) {
			return known.mIdentifier == achievement.mIdentifier;
		});
		// A known identifier has its whole entry replaced, so LoadAchievements returns one entry
		// per reported identifier, holding the latest report.
		if ( kept == this->mAchievements.end ()) {
			this->mAchievements.push_back ( achievement );
		}
		else {
			*kept = achievement;
		}
	}
	this->mRunLoop.Post ([ onDone, error ]() { onDone ( error ); }, 0.0, this );
}

//----------------------------------------------------------------//
void VEXOGameServicesFake::ReportScore ( const std::string& category, int64_t value, ErrorHandler onDone ) {

	Score score;
	score.mPlayerID = this->mPlayer.mID;
	score.mCategory = category;
	score.mValue = value;
	score.mFormattedValue = std::to_string ( value );
	// Setting mNow gives scores a fixed date; at 0 the clock is used, in whole seconds.
	score.mDate = this->mNow != 0.0 ? this->mNow : ( double )time ( nullptr );
	this->mReportedScores.push_back ( score );

	int error = this->mReportError;
	// A refused score stays out of mScores, so LoadScores does not show it. An accepted one is
	// stored with rank 0, as ranks are worked out on each load.
	if ( error == ERROR_NONE ) {
		this->mScores.push_back ( score );
	}
	this->mRunLoop.Post ([ onDone, error ]() { onDone ( error ); }, 0.0, this );
}

//----------------------------------------------------------------//
VEXOGameServicesFake::VEXOGameServicesFake ( VEXORunLoop& runLoop ) :
	mRunLoop ( runLoop ) {

	this->mPlayer.mAuthenticated = true;
	this->mPlayer.mID = "G:1";
	this->mPlayer.mAlias = "Player";
}

//----------------------------------------------------------------//
VEXOGameServicesFake::~VEXOGameServicesFake () {

	// The queued answers were posted with this object as owner, so this is the call that withdraws
	// them when the service goes away.
	this->mRunLoop.CancelOwner ( this );
}
