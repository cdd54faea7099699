// The game service bridge on the fake service: who is signed in, scores
// reported and loaded, achievement progress, the service's screens, and
// answers that find their callback or their context gone.
#include "host/VEXOHostFixture.h"

#include <cstdint>

namespace {

class VEXOHostGameCenterTest : public VEXOHostFixture {
protected:

	// A launched game whose scores callback keeps what it hears as text:
	// "rank:playerId:category:formattedValue:date" per score, one line per call.
	void LaunchGame () {
		this->WriteScript ( "main.lua",
			"heard = {}\n"
			"VEXOGameCenterIOS.setGetScoresCallback ( function ( scores )\n"
			"	local line = {}\n"
			"	for i, score in ipairs ( scores ) do\n"
			"		line [ i ] = table.concat ({ score.rank, score.playerId, score.category, score.formattedValue, score.date }, ':')\n"
			"	end\n"
			"	heard [ #heard + 1 ] = table.concat ( line, ' ' )\n"
			"end )\n"
		);
		ASSERT_TRUE ( this->Launch ());
		this->Pass ();
	}

	void SignIn () {
		ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.authenticatePlayer ()" ));
		this->Pass ( 2 );
		ASSERT_EQ ( this->Lua ( "VEXOGameCenterIOS.isSupported ()" ), "true" );
	}

	static VEXOGameServices::Score MakeScore ( const char* player, const char* category, int64_t value, double date ) {
		VEXOGameServices::Score score;
		score.mPlayerID = player;
		score.mCategory = category;
		score.mValue = value;
		score.mFormattedValue = std::to_string ( value ) + " pts";
		score.mDate = date;
		return score;
	}
};

struct AuthenticationCase {
	const char*		mName;
	const char*		mSystemVersion;
	bool			mHasService;
	int				mError;
	bool			mAuthenticated;
	const char*		mSupported;
	const char*		mAlias;
};

} // namespace

//----------------------------------------------------------------//
// Signing in makes the service supported; an unrecognised game or an
// unsupported service makes it unsupported, a player who is not signed in
// changes nothing, and a system older than 4.1 or a platform without the
// service is never asked.
TEST_F ( VEXOHostGameCenterTest, AuthenticationDecidesWhetherTheServiceIsSupported ) {

	const AuthenticationCase cases [] = {
		{ "signed in", "5.1", true, VEXOGameServices::ERROR_NONE, true, "true", "Player" },
		{ "newer numbered system", "4.10", true, VEXOGameServices::ERROR_NONE, true, "true", "Player" },
		{ "exactly 4.1", "4.1", true, VEXOGameServices::ERROR_NONE, true, "true", "Player" },
		{ "not signed in", "5.1", true, VEXOGameServices::ERROR_NONE, false, "false", "nil" },
		{ "not supported", "5.1", true, VEXOGameServices::ERROR_NOT_SUPPORTED, true, "false", "nil" },
		{ "game unrecognized", "5.1", true, VEXOGameServices::ERROR_GAME_UNRECOGNIZED, true, "false", "nil" },
		{ "older system", "4.0.2", true, VEXOGameServices::ERROR_NONE, true, "false", "nil" },
		{ "no service", "5.1", false, VEXOGameServices::ERROR_NONE, true, "false", "nil" },
	};
	for ( const AuthenticationCase& entry : cases ) {
		SCOPED_TRACE ( entry.mName );
		this->mProfile.mSystemVersion = entry.mSystemVersion;
		this->LaunchGame ();
		this->mGameServices->mAuthenticateError = entry.mError;
		this->mGameServices->mPlayer.mAuthenticated = entry.mAuthenticated;
		if ( !entry.mHasService ) {
			this->mApplication->SetGameServices ( nullptr );
		}
		ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.authenticatePlayer ()" ));
		EXPECT_EQ ( this->Lua ( "VEXOGameCenterIOS.isSupported ()" ), "false" ) << "the answer comes later";
		this->Pass ( 2 );
		EXPECT_EQ ( this->Lua ( "VEXOGameCenterIOS.isSupported ()" ), entry.mSupported );
		EXPECT_EQ ( this->Lua ( "VEXOGameCenterIOS.getPlayerAlias ()" ), entry.mAlias );
	}

	// A later answer that the service is not supported takes it back.
	this->mProfile.mSystemVersion = "5.1";
	this->LaunchGame ();
	this->SignIn ();
	this->mGameServices->mAuthenticateError = VEXOGameServices::ERROR_NOT_SUPPORTED;
	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.authenticatePlayer ()" ));
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "VEXOGameCenterIOS.isSupported ()" ), "false" );
}

//----------------------------------------------------------------//
// Scores are truncated to integers and clamped to the 64-bit range; a
// score that is not finite is refused with a message. Nothing is reported
// before the player signs in.
TEST_F ( VEXOHostGameCenterTest, ReportedScoresAreWholeNumbersWithinRange ) {

	this->LaunchGame ();
	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.reportScore ( 10, 'board' )" ));
	EXPECT_TRUE ( this->mGameServices->mReportedScores.empty ()) << "not signed in";

	this->SignIn ();
	std::string log = this->mScratch / "log.txt";
	ASSERT_TRUE ( this->RunLua (
		"VEXOLogMgr.openFile ( '" + log + "' )\n"
		"VEXOGameCenterIOS.reportScore ( 12.9, 'board' )\n"
		"VEXOGameCenterIOS.reportScore ( -12.9, 'board' )\n"
		"VEXOGameCenterIOS.reportScore ( 1e300, 'board' )\n"
		"VEXOGameCenterIOS.reportScore ( -1e300 )\n"
		"VEXOGameCenterIOS.reportScore ( 1 / 0, 'board' )\n"
		"VEXOGameCenterIOS.reportScore ( 0 / 0, 'board' )\n"
		"VEXOLogMgr.closeFile ()\n"
	));
	const std::vector < VEXOGameServices::Score >& reported = this->mGameServices->mReportedScores;
	ASSERT_EQ ( reported.size (), 4u );
	EXPECT_EQ ( reported [ 0 ].mValue, 12 );
	EXPECT_EQ ( reported [ 1 ].mValue, -12 );
	EXPECT_EQ ( reported [ 2 ].mValue, INT64_MAX );
	EXPECT_EQ ( reported [ 3 ].mValue, INT64_MIN );
	EXPECT_EQ ( reported [ 0 ].mCategory, "board" );
	EXPECT_EQ ( reported [ 3 ].mCategory, "" ) << "the default leaderboard";

	std::string text = ScratchDir::ReadFile ( log );
	EXPECT_NE ( text.find ( "inf is not a finite score" ), std::string::npos ) << text;
	EXPECT_NE ( text.find ( "nan is not a finite score" ), std::string::npos ) << text;
}

//----------------------------------------------------------------//
// The callback gets one table per score, in the order they came; a query
// passes its scopes and range; a load with no scores, or before signing
// in, calls nothing.
TEST_F ( VEXOHostGameCenterTest, LoadedScoresReachTheCallbackOneTableEach ) {

	this->LaunchGame ();
	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.getScores ( 'board' )" ));
	this->Pass ( 2 );
	EXPECT_TRUE ( this->mGameServices->mQueries.empty ()) << "not signed in";

	this->SignIn ();
	this->mGameServices->mScores = {
		MakeScore ( "G:2", "board", 300, 0.0 ),
		MakeScore ( "G:3", "board", 500, 86400.5 ),
		MakeScore ( "G:4", "other", 900, 0.0 ),
		MakeScore ( "G:5", "board", 100, 1.0 ),
	};
	ASSERT_TRUE ( this->RunLua (
		"VEXOGameCenterIOS.getScores ( 'board' )\n"
		"VEXOGameCenterIOS.getScores ( 'board', VEXOGameCenterIOS.PLAYERSCOPE_FRIENDS, VEXOGameCenterIOS.TIMESCOPE_WEEK, 2, 1 )\n"
		"VEXOGameCenterIOS.getScores ( 'nobody' )\n"
	));
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "#heard" ), "2" );
	EXPECT_EQ ( this->Lua ( "heard [ 1 ]" ),
		"1:G:3:board:500 pts:1970-01-02T00:00:00.500Z 2:G:2:board:300 pts:1970-01-01T00:00:00Z 3:G:5:board:100 pts:1970-01-01T00:00:01Z" );
	EXPECT_EQ ( this->Lua ( "heard [ 2 ]" ), "2:G:2:board:300 pts:1970-01-01T00:00:00Z" );

	const std::vector < VEXOGameServices::ScoreQuery >& queries = this->mGameServices->mQueries;
	ASSERT_EQ ( queries.size (), 3u );
	EXPECT_EQ ( queries [ 0 ].mPlayerScope, 0 );
	EXPECT_EQ ( queries [ 0 ].mTimeScope, 2 );
	EXPECT_EQ ( queries [ 0 ].mRangeStart, 1 );
	EXPECT_EQ ( queries [ 0 ].mRangeLength, 10 );
	EXPECT_EQ ( queries [ 1 ].mPlayerScope, 1 );
	EXPECT_EQ ( queries [ 1 ].mTimeScope, 1 );
	EXPECT_EQ ( queries [ 1 ].mRangeStart, 2 );
	EXPECT_EQ ( queries [ 1 ].mRangeLength, 1 );

	// A failed load calls nothing either.
	this->mGameServices->mScoresError = VEXOGameServices::ERROR_UNKNOWN;
	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.getScores ( 'board' )" ));
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "#heard" ), "2" );
}

//----------------------------------------------------------------//
// Progress is reported only when it goes up and the achievement is not yet
// complete; the progress the service had at sign-in counts.
TEST_F ( VEXOHostGameCenterTest, AchievementProgressNeverGoesDown ) {

	this->LaunchGame ();
	VEXOGameServices::Achievement known;
	known.mIdentifier = "known";
	known.mPercentComplete = 80.0;
	this->mGameServices->mAchievements = { known };
	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.reportAchievementProgress ( 'first', 10 )" ));
	EXPECT_TRUE ( this->mGameServices->mReportedAchievements.empty ()) << "not signed in";
	this->SignIn ();
	this->Pass ();

	ASSERT_TRUE ( this->RunLua (
		"VEXOGameCenterIOS.reportAchievementProgress ( 'first', 50 )\n"
		"VEXOGameCenterIOS.reportAchievementProgress ( 'first', 40 )\n"
		"VEXOGameCenterIOS.reportAchievementProgress ( 'first', 50 )\n"
		"VEXOGameCenterIOS.reportAchievementProgress ( 'known', 70 )\n"
		"VEXOGameCenterIOS.reportAchievementProgress ( 'known', 90 )\n"
		"VEXOGameCenterIOS.reportAchievementProgress ( 7, 100 )\n"
		"VEXOGameCenterIOS.reportAchievementProgress ( 7, 120 )\n"
	));
	const std::vector < VEXOGameServices::Achievement >& reported = this->mGameServices->mReportedAchievements;
	ASSERT_EQ ( reported.size (), 3u );
	EXPECT_EQ ( reported [ 0 ].mIdentifier, "first" );
	EXPECT_EQ ( reported [ 0 ].mPercentComplete, 50.0 );
	EXPECT_EQ ( reported [ 1 ].mIdentifier, "known" );
	EXPECT_EQ ( reported [ 1 ].mPercentComplete, 90.0 );
	EXPECT_EQ ( reported [ 2 ].mIdentifier, "7" ) << "a number identifier is its text";
	EXPECT_TRUE ( reported [ 2 ].mCompleted );
}

//----------------------------------------------------------------//
// The screens show over the root controller, without signing in, and go
// when the player closes them; a platform without the service shows none.
TEST_F ( VEXOHostGameCenterTest, DefaultScreensShowUntilClosed ) {

	this->LaunchGame ();
	VEXOUIPresenter& presenter = this->mApplication->GetPresenter ();
	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.showDefaultLeaderboard ()" ));
	ASSERT_EQ ( presenter.GetPresented ().size (), 1u );
	EXPECT_EQ ( presenter.GetPresented ()[ 0 ].mKind, "leaderboard" );
	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.showDefaultAchievements ()" ));
	ASSERT_EQ ( presenter.GetPresented ().size (), 2u );
	EXPECT_EQ ( presenter.GetPresented ()[ 1 ].mKind, "achievements" );

	presenter.Answer ( VEXOPlatformValue ());
	this->Pass ();
	ASSERT_EQ ( presenter.GetPresented ().size (), 1u );
	EXPECT_EQ ( presenter.GetPresented ()[ 0 ].mKind, "leaderboard" );
	presenter.Answer ( VEXOPlatformValue ());
	this->Pass ();
	EXPECT_TRUE ( presenter.GetPresented ().empty ());

	this->mApplication->SetGameServices ( nullptr );
	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.showDefaultLeaderboard ()" ));
	EXPECT_TRUE ( presenter.GetPresented ().empty ());
}

//----------------------------------------------------------------//
// A callback that drops itself and collects, one that replaces itself, and
// answers that come after the context is gone.
TEST_F ( VEXOHostGameCenterTest, AnswersSurviveCallbacksAndContextsThatGo ) {

	this->LaunchGame ();
	this->SignIn ();
	this->mGameServices->mScores = { MakeScore ( "G:2", "board", 1, 0.0 ) };
	ASSERT_TRUE ( this->RunLua (
		"calls = 0\n"
		"VEXOGameCenterIOS.setGetScoresCallback ( function ( scores )\n"
		"	calls = calls + 1\n"
		"	VEXOGameCenterIOS.setGetScoresCallback ( nil )\n"
		"	scores [ 1 ] = nil\n"
		"	collectgarbage ( 'collect' )\n"
		"	VEXOGameCenterIOS.setGetScoresCallback ( function () calls = calls + 10 end )\n"
		"	collectgarbage ( 'collect' )\n"
		"end )\n"
		"VEXOGameCenterIOS.getScores ( 'board' )\n"
		"VEXOGameCenterIOS.getScores ( 'board' )\n"
	));
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "calls" ), "11" );

	// Pending answers of every kind, then a new context in the view.
	ASSERT_TRUE ( this->RunLua (
		"VEXOGameCenterIOS.getScores ( 'board' )\n"
		"VEXOGameCenterIOS.authenticatePlayer ()\n"
	));
	this->View ()->vexoInit ( this->mApplication.get ());
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "VEXOGameCenterIOS.isSupported ()" ), "false" ) << "the new context's bridge heard nothing";

	ASSERT_TRUE ( this->RunLua ( "VEXOGameCenterIOS.authenticatePlayer ()" ));
	VXHContextDelete ( this->View ()->vxhInitialized ());
	this->Pass ( 2 );
}
