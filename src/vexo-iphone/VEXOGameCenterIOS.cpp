// VEXOGameCenterIOS: sign-in, scores, achievements and the service's screens.
#include "vexo-iphone/VEXOGameCenterIOS.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLogMgr.h"
#include "platform/VEXOApplication.h"
#include "vexo-iphone/VEXOBridgeEvents.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The oldest system whose game service the bridge speaks to.
const char* const OLDEST_SYSTEM = "4.1";

//----------------------------------------------------------------//
// Compares dotted version numbers part by part, as numbers: "4.10" comes
// after "4.9".
int CompareVersions ( const char* left, const char* right ) {

	// Runs until both texts are used up, so a shorter version is compared as if filled with zeros:
	// "4.1" equals "4.1.0" and comes before "4.1.1".
	while ( *left || *right ) {
		char* leftEnd;
		char* rightEnd;
		// strtoul gives 0 at the end of a text and where there is no digit, so a missing part
		// counts as 0.
		unsigned long leftPart = strtoul ( left, &leftEnd, 10 );
		unsigned long rightPart = strtoul ( right, &rightEnd, 10 );
		// The first part that differs decides: for "4.10" and "4.9" the 4s match, then 10 against
		// 9 gives 1.
		if ( leftPart != rightPart ) return leftPart < rightPart ? -1 : 1;
		// Steps over one separator, whatever character it is, but never past the terminating zero.
		// A part without digits moves on by a character as well, so the loop always ends.
		left = *leftEnd ? leftEnd + 1 : leftEnd;
		right = *rightEnd ? rightEnd + 1 : rightEnd;
		if ( leftEnd == left && rightEnd == right ) break;
	}
	return 0;
}

//----------------------------------------------------------------//
VEXOGameServices* GetServices () {

	VEXOApplication* application = VEXOApplication::Shared ();
	// Null both without an application and on a platform without a game service; callers test only
	// this one result.
	return application ? application->GetGameServices () : nullptr;
}

//----------------------------------------------------------------//
// Identifiers are strings; a number is taken as its text.
bool GetText ( VEXOLuaState& state, int index, std::string& text ) {

	if ( !state.IsType ( index, LUA_TSTRING ) && !state.IsType ( index, LUA_TNUMBER )) return false;
	size_t length = 0;
	// lua_tolstring turns a number on the stack into a string in place. The length is taken along
	// so that zero bytes inside the text are kept.
	const char* bytes = lua_tolstring ( state, index, &length );
	text.assign ( bytes, length );
	return true;
}

//----------------------------------------------------------------//
void PrintError ( const char* what, int error ) {

	// ERROR_NONE prints nothing, so completion callbacks can pass their error on without testing
	// it.
	if ( error != VEXOGameServices::ERROR_NONE ) {
		VEXOPrint ( "Error in %s: %d\n", what, error );
	}
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOGameCenterIOS, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXOGameCenterIOS.getPlayerAlias ()
	static int _getPlayerAlias ( lua_State* L ) {

		// The macro supplies self, and in the handlers that read arguments state as well; neither
		// is declared in the handler itself.
		VEXO_LUA_SETUP_SINGLETON ( VEXOGameCenterIOS, "" )
		if ( !self->mLocalPlayer.mAuthenticated ) {
			// Until a sign-in has succeeded there is no alias, and the script gets nil, not an
			// empty string.
			lua_pushnil ( L );
			return 1;
		}
		lua_pushlstring ( L, self->mLocalPlayer.mAlias.data (), self->mLocalPlayer.mAlias.size ());
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOGameCenterIOS.getScores ( [ category [, playerScope [, timeScope [, rangeStart [, rangeLength ]]]]] )
	static int _getScores ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOGameCenterIOS, "snnnn" )

		VEXOGameServices::ScoreQuery query;
		// With no arguments the query asks for an empty category, all players, all time, and a
		// range that starts at 1 and is 10 long.
		query.mCategory = state.GetValue < STLString >( 1, "" );
		query.mPlayerScope = state.GetValue < int >( 2, PLAYERSCOPE_GLOBAL );
		query.mTimeScope = state.GetValue < int >( 3, TIMESCOPE_ALLTIME );
		query.mRangeStart = state.GetValue < int >( 4, 1 );
		query.mRangeLength = state.GetValue < int >( 5, 10 );
		// Returns nothing to the script: the scores arrive later, through the function given to
		// setGetScoresCallback.
		self->GetScores ( query );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOGameCenterIOS.reportAchievementProgress ( identifier, percent )
	static int _reportAchievementProgress ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOGameCenterIOS, ".N" )
		std::string identifier;
		// An identifier that is neither string nor number ends the call before anything is cached
		// or sent.
		if ( !GetText ( state, 1, identifier )) return 0;
		self->ReportAchievementProgress ( identifier, state.GetValue < float >( 2, 0.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOGameCenterIOS.reportScore ( score [, category ] ): a score that is
	// not finite is refused; one past the 64-bit range takes its end.
	static int _reportScore ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOGameCenterIOS, "Ns" )
		double score = state.GetValue < double >( 1, 0.0 );
		// Tested before the conversion, because NaN and the infinities have no whole number to
		// stand for them.
		if ( !std::isfinite ( score )) {
			VEXOLog ( L, VEXOGameCenterIOS_ScoreNotFinite_F, score );
			return 0;
		}
		// The score is read as a double, so whole numbers beyond 2^53 may already be rounded
		// before they are converted.
		self->ReportScore ( state.GetValue < STLString >( 2, "" ), VEXOConvert::ToSigned < int64_t >( score ));
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOGameCenterIOS.setGetScoresCallback ( callback ): nil clears it.
	static int _setGetScoresCallback ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOGameCenterIOS, "f" )
		self->mGetScoresCallback.SetStrongRef ( L, 1 );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOGameCenterIOS.showDefaultAchievements (), showDefaultLeaderboard ()
	template < const char* KIND >
	static int _showDefault ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOGameCenterIOS, "" )
		self->ShowDefaultScreen ( KIND );
		return 0;
	}

	// Named arrays because a string literal cannot be a template argument; a static member can,
	// and _showDefault takes its address.
	static constexpr char ACHIEVEMENTS [] = "achievements";
	static constexpr char LEADERBOARD [] = "leaderboard";

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( PLAYERSCOPE_FRIENDS ),
		VEXO_CONST ( PLAYERSCOPE_GLOBAL ),
		VEXO_CONST ( TIMESCOPE_ALLTIME ),
		VEXO_CONST ( TIMESCOPE_TODAY ),
		VEXO_CONST ( TIMESCOPE_WEEK ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOGameCenterIOS::AuthenticatePlayer >( "authenticatePlayer" ),
		Handler ( "getPlayerAlias", _getPlayerAlias ),
		Handler ( "getScores", _getScores ),
		Method < &VEXOGameCenterIOS::IsSupported >( "isSupported" ),
		Handler ( "reportAchievementProgress", _reportAchievementProgress ),
		Handler ( "reportScore", _reportScore ),
		Handler ( "setGetScoresCallback", _setGetScoresCallback ),
		Handler ( "showDefaultAchievements", _showDefault < ACHIEVEMENTS > ),
		Handler ( "showDefaultLeaderboard", _showDefault < LEADERBOARD > ),
	};
};

//================================================================//
// VEXOGameCenterIOS
//================================================================//

//----------------------------------------------------------------//
// Nothing on a platform without the service or on a system too old for it.
void VEXOGameCenterIOS::AuthenticatePlayer () {

	VEXOGameServices* services = GetServices ();
	// "4.0" is refused, while "4.1" and "4.1.3" go on. Shared cannot be null here, since
	// GetServices found the services through it. mIsGameCenterSupported is not tested, as the
	// answer to this very call is what sets it.
	if ( !services || CompareVersions ( VEXOApplication::Shared ()->GetDeviceProfile ().mSystemVersion.c_str (), OLDEST_SYSTEM ) < 0 ) return;

	// The answer may come after the bridge has gone, so the callback holds a weak pointer and does
	// nothing when no live bridge is found.
	VEXOWeakPtr < VEXOGameCenterIOS > bridge ( this );
	services->AuthenticateLocalPlayer ([ bridge ]( int error, const VEXOGameServices::Player& player ) mutable {
		VEXOGameCenterIOS* self = VEXOLiveBridge ( bridge );
		if ( self ) {
			self->OnAuthenticated ( error, player );
		}
	});
}

//----------------------------------------------------------------//
void VEXOGameCenterIOS::GetScores ( const VEXOGameServices::ScoreQuery& query ) {

	VEXOGameServices* services = GetServices ();
	// The flag is set once a player has signed in, so a script has to call authenticatePlayer, and
	// have it succeed, before scores can be loaded or reported.
	if ( !services || !this->mIsGameCenterSupported ) return;

	VEXOWeakPtr < VEXOGameCenterIOS > bridge ( this );
	services->LoadScores ( query, [ bridge ]( int error, const std::vector < VEXOGameServices::Score >& scores ) mutable {
		VEXOGameCenterIOS* self = VEXOLiveBridge ( bridge );
		if ( self ) {
			self->OnScoresLoaded ( error, scores );
		}
	});
}

//----------------------------------------------------------------//
// A failed achievement load leaves the cache as it was; later reports make
// the achievements they need.
void VEXOGameCenterIOS::OnAuthenticated ( int error, const VEXOGameServices::Player& player ) {

	// These two errors mean the service cannot be used for this application at all, so score and
	// achievement calls are switched off until a later sign-in succeeds.
	if ( error == VEXOGameServices::ERROR_NOT_SUPPORTED || error == VEXOGameServices::ERROR_GAME_UNRECOGNIZED ) {
		this->mIsGameCenterSupported = false;
		return;
	}
	VEXOGameServices* services = GetServices ();
	// Any other failure shows as a player who is not authenticated, and leaves the flag and the
	// stored player as they were.
	if ( !player.mAuthenticated || !services ) return;

	this->mLocalPlayer = player;
	this->mIsGameCenterSupported = true;

	VEXOWeakPtr < VEXOGameCenterIOS > bridge ( this );
	// Runs after the flag is set and does not hold it up: scores and achievements can be reported
	// while this load is still under way.
	services->LoadAchievements ([ bridge ]( int error, const std::vector < VEXOGameServices::Achievement >& achievements ) mutable {
		VEXOGameCenterIOS* self = VEXOLiveBridge ( bridge );
		if ( !self || error != VEXOGameServices::ERROR_NONE ) return;
		for ( const VEXOGameServices::Achievement& achievement : achievements ) {
			// Entries are merged by identifier: a loaded achievement replaces the one cached under
			// its name, and the others stay.
			self->mAchievements [ achievement.mIdentifier ] = achievement;
		}
	});
}

//----------------------------------------------------------------//
// One table per score, in the order they came.
void VEXOGameCenterIOS::OnScoresLoaded ( int error, const std::vector < VEXOGameServices::Score >& scores ) {

	// Comes before the early returns, so an error is printed even when there is no callback or no
	// score to hand over.
	PrintError ( "getting leaderboard scores", error );

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	// An empty result does not call the script at all, so a callback cannot count on one call for
	// each request.
	if ( scores.empty () || !runtime || this->mGetScoresCallback.IsNil ()) return;

	VEXOScopedLuaState state = runtime->State ();
	lua_State* L = state;
	// Four slots: the callback, the list, one score's table and the field being set.
	if ( !lua_checkstack ( L, 4 )) return;
	// The function has to lie below its argument, so it is pushed before the list is built.
	this->mGetScoresCallback.PushRef ( L );
	// The size only reserves room in advance; a count that does not fit an int reserves none, and
	// the list grows as it fills.
	lua_createtable ( L, scores.size () < INT_MAX ? ( int )scores.size () : 0, 0 );
	int index = 1;
	for ( const VEXOGameServices::Score& score : scores ) {
		lua_createtable ( L, 0, 5 );
		state.SetField ( -1, "formattedValue", score.mFormattedValue.c_str ());
		state.SetField ( -1, "playerId", score.mPlayerID.c_str ());
		state.SetField ( -1, "category", score.mCategory.c_str ());
		state.SetField ( -1, "rank", score.mRank );
		// The date goes to the script as ISO 8601 text, not as a number.
		state.SetField ( -1, "date", VEXOPlatformValue::Date ( score.mDate ).ISO8601String ().c_str ());
		// Stores the score's table in the list, at -2, and pops it, so the list is on top again
		// for the next round. Indices start at 1, as Lua lists do.
		lua_rawseti ( L, -2, index++ );
	}
	// One argument, the list, and no results.
	state.DebugCall ( 1, 0 );
}

//----------------------------------------------------------------//
void VEXOGameCenterIOS::ReportAchievementProgress ( const std::string& identifier, float percent ) {

	VEXOGameServices* services = GetServices ();
	if ( !services || !this->mIsGameCenterSupported ) return;

	// A reference into the cache: the changes below are kept for later reports. An identifier not
	// seen before gets a new entry here.
	VEXOGameServices::Achievement& achievement = this->mAchievements [ identifier ];
	achievement.mIdentifier = identifier;
	// Progress only goes up: with 40 cached, a report of 30 or 40 is dropped and 55 is sent.
	// Written as a negated "less than" so that NaN, which compares false, is dropped as well.
	if ( !( achievement.mPercentComplete < percent ) || achievement.mCompleted ) return;

	achievement.mPercentComplete = percent;
	// Reaching 100 marks the achievement complete, and the test above then drops every later
	// report for it.
	achievement.mCompleted = percent >= 100.0f;
	// The callback only prints and captures nothing, so unlike the loads it needs no weak pointer
	// to the bridge.
	services->ReportAchievement ( achievement, []( int error ) {
		PrintError ( "achievement reporting", error );
	});
}

//----------------------------------------------------------------//
void VEXOGameCenterIOS::ReportScore ( const std::string& category, int64_t score ) {

	VEXOGameServices* services = GetServices ();
	if ( !services || !this->mIsGameCenterSupported ) return;

	services->ReportScore ( category, score, []( int error ) {
		PrintError ( "score reporting", error );
	});
}

//----------------------------------------------------------------//
// Over the key window's root controller; closing the screen dismisses it.
void VEXOGameCenterIOS::ShowDefaultScreen ( const char* kind ) {

	VEXOApplication* application = VEXOApplication::Shared ();
	// Needs a game service and a root controller to present over, but no signed-in player:
	// mIsGameCenterSupported is not asked.
	if ( !application || !application->GetGameServices () || !application->GetPresenter ().GetRootViewController ()) return;

	VEXOUIPresenter& presenter = application->GetPresenter ();
	// The callback needs the ID that PresentModal returns, but has to be built before that call.
	// Both share this box, which holds 0 until the ID is stored; the callback's copy of the
	// pointer keeps it alive after this method returns.
	std::shared_ptr < VEXOUIPresenter::PresentationID > shown ( new VEXOUIPresenter::PresentationID ( 0 ));
	*shown = presenter.PresentModal ( kind, [ &presenter, shown ]( const VEXOPlatformValue& ) {
		// Reads the ID when the screen closes, not when the callback was made.
		presenter.Dismiss ( *shown );
	});
}

//----------------------------------------------------------------//
VEXOGameCenterIOS::VEXOGameCenterIOS () {

	LuaBinding::SetType ( this );

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	if ( logMgr ) {
		// The %f takes the double that _reportScore passes to VEXOLog, and shows whether it was
		// NaN or an infinity.
		logMgr->RegisterLogMessage ( VEXOGameCenterIOS_ScoreNotFinite_F, VEXOLogMgr::LOG_ERROR, "reportScore: %f is not a finite score; nothing was reported" );
	}
}

//----------------------------------------------------------------//
VEXOGameCenterIOS::~VEXOGameCenterIOS () {

	// Lets go of the script's function, which setGetScoresCallback holds by a strong reference.
	this->mGetScoresCallback.Clear ();
}
