// The social client bridge on the fake client (login through a returned
// URL, token and expiry, graph requests, dialogs) and the tweet sheet.
#include "host/VEXOHostFixture.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace {

// main.lua: every event of the social bridge, as text in heard.
const char* const LISTENING_GAME =
	"heard = {}\n"
	"local F = VEXOFacebookIOS\n"
	"local names = { [ F.DIALOG_DID_COMPLETE ] = 'dialog done', [ F.DIALOG_DID_NOT_COMPLETE ] = 'dialog not done',\n"
	"	[ F.REQUEST_RESPONSE ] = 'response', [ F.REQUEST_RESPONSE_FAILED ] = 'request failed',\n"
	"	[ F.SESSION_DID_LOGIN ] = 'login', [ F.SESSION_DID_NOT_LOGIN ] = 'no login', [ F.SESSION_EXTENDED ] = 'extended' }\n"
	"for event, name in pairs ( names ) do\n"
	"	F.setListener ( event, function ( ... )\n"
	"		local parts = { name }\n"
	"		for i = 1, select ( '#', ... ) do parts [ #parts + 1 ] = tostring ( select ( i, ... )) end\n"
	"		heard [ #heard + 1 ] = table.concat ( parts, ' ' )\n"
	"	end )\n"
	"end\n"
	"function heardText () local text = table.concat ( heard, ', ' ) heard = {} return text end\n";

class VEXOHostSocialTest : public VEXOHostFixture {
protected:

	void SetUp () override {
		VEXOHostFixture::SetUp ();
		const char* zone = getenv ( "TZ" );
		this->mZone = zone ? zone : "";
		this->mHadZone = zone != nullptr;
		setenv ( "TZ", "UTC", 1 );
		tzset ();
	}

	void TearDown () override {
		VEXOHostFixture::TearDown ();
		if ( this->mHadZone ) {
			setenv ( "TZ", this->mZone.c_str (), 1 );
		}
		else {
			unsetenv ( "TZ" );
		}
		tzset ();
	}

	void LaunchGame () {
		this->WriteScript ( "main.lua", LISTENING_GAME );
		ASSERT_TRUE ( this->Launch ());
		this->Pass ();
		ASSERT_TRUE ( this->RunLua ( "VEXOFacebookIOS.init ( '123' )" ));
		ASSERT_NE ( this->mSocialClient, nullptr );
		this->mSocialClient->mNow = 1000.0;
	}

	// The application is opened with the URL, as the login page returns.
	void Open ( const std::string& url ) {
		this->mApplication->DeliverURL ( url, "" );
		this->Pass ( 2 );
	}

	std::string		mZone;
	bool			mHadZone = false;
};

std::string TextOf ( const VEXOPlatformValue& dictionary ) {
	std::string text;
	for ( const VEXOPlatformValue::Entry& entry : dictionary.GetEntries ()) {
		text += ( text.empty () ? "" : " " ) + entry.first.GetText () + "=" + entry.second.GetText ();
	}
	return text;
}

} // namespace

//----------------------------------------------------------------//
// Before init nothing reaches a client: no session, no token, no date.
TEST_F ( VEXOHostSocialTest, NothingHappensBeforeInit ) {

	this->WriteScript ( "main.lua", LISTENING_GAME );
	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua (
		"local F = VEXOFacebookIOS\n"
		"F.login () F.logout () F.extendToken () F.graphRequest ( 'me' ) F.postToFeed () F.sendRequest ( 'hi' )\n"
		"F.setToken ( 'abc' ) F.setExpirationDate ( '01-01-2099 00:00:00' )\n"
		"results = table.concat ({ tostring ( F.sessionValid ()), tostring ( F.getToken ()), tostring ( F.getExpirationDate ()) }, ' ' )\n"
	));
	this->Pass ( 2 );
	EXPECT_EQ ( this->mSocialClient, nullptr );
	EXPECT_EQ ( this->Lua ( "results" ), "false nil nil" );
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "" );
}

//----------------------------------------------------------------//
// Only a URL of the client's own scheme carrying the state of the login it
// started signs in, once; a denied login is reported; a valid session
// makes login do nothing.
TEST_F ( VEXOHostSocialTest, LoginReturnsOnlyThroughItsOwnSchemeAndState ) {

	this->LaunchGame ();
	ASSERT_TRUE ( this->RunLua ( "VEXOFacebookIOS.login ({ 'email', 'user_likes' })" ));
	ASSERT_EQ ( this->mSocialClient->mAuthorizations.size (), 1u );
	EXPECT_EQ ( this->mSocialClient->mAuthorizations [ 0 ].mPermissions, std::vector < std::string >({ "email", "user_likes" }));
	std::string state = this->mSocialClient->mAuthorizations [ 0 ].mState;
	EXPECT_EQ ( state.size (), 32u );

	const char* const refused [] = {
		"fb999://authorize#access_token=EVIL&expires_in=3600&state=",
		"https://authorize#access_token=EVIL&expires_in=3600&state=",
		"fb123://authorize#access_token=EVIL&expires_in=3600&state=0123",
		"fb123://authorize#access_token=EVIL&expires_in=3600",
	};
	for ( const char* url : refused ) {
		std::string full = url;
		if ( full.back () == '=' ) full += state;
		this->Open ( full );
		EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.sessionValid ()" ), "false" ) << url;
	}
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "" );

	this->Open ( "FB123://authorize#access_token=TOKEN%2F1&expires_in=3600&state=" + state );
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "login" );
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.sessionValid ()" ), "true" );
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.getToken ()" ), "TOKEN/1" );
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.getExpirationDate ()" ), "01-01-1970 01:16:40" );

	// The same state twice is refused.
	this->Open ( "fb123://authorize#access_token=AGAIN&expires_in=3600&state=" + state );
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.getToken ()" ), "TOKEN/1" );
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "" );

	ASSERT_TRUE ( this->RunLua ( "VEXOFacebookIOS.login ()" ));
	EXPECT_EQ ( this->mSocialClient->mAuthorizations.size (), 1u ) << "the session is valid";

	ASSERT_TRUE ( this->RunLua ( "VEXOFacebookIOS.logout ()" ));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.sessionValid ()" ), "false" );
	ASSERT_TRUE ( this->RunLua ( "VEXOFacebookIOS.login ()" ));
	ASSERT_EQ ( this->mSocialClient->mAuthorizations.size (), 2u );
	EXPECT_TRUE ( this->mSocialClient->mAuthorizations [ 1 ].mPermissions.empty ());
	this->Open ( "fb123://authorize?error=access_denied&error_reason=user_denied&state=" + this->mSocialClient->mAuthorizations [ 1 ].mState );
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "no login" );

	// Every URL was opened, whatever it was.
	EXPECT_EQ ( std::count_if ( this->mCalls.begin (), this->mCalls.end (), []( const std::string& call ) { return call.find ( " opened" ) != std::string::npos; }), 7 );
}

//----------------------------------------------------------------//
// A saved token and date restore the session; text that is not a date
// gives the client none; an empty token reads as nil. Extending the token
// reports the new token and date, and the token is never printed.
TEST_F ( VEXOHostSocialTest, TokensAndExpiryDatesRestoreTheSession ) {

	this->LaunchGame ();
	std::string log = this->mScratch / "log.txt";
	ASSERT_TRUE ( this->RunLua (
		"VEXOLogMgr.openFile ( '" + log + "' )\n"
		"VEXOFacebookIOS.setToken ( 'SAVED-TOKEN' )\n"
		"VEXOFacebookIOS.setExpirationDate ( '31-12-2099 23:59:59' )\n"
	));
	EXPECT_EQ ( this->mSocialClient->GetAccessToken (), "SAVED-TOKEN" );
	EXPECT_EQ ( this->mSocialClient->GetExpirationDate (), VEXOPlatformValue::Date ( 4102444799.0 ));
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.sessionValid ()" ), "true" );
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.getExpirationDate ()" ), "31-12-2099 23:59:59" );

	this->mSocialClient->mExtendedToken = "NEW-TOKEN";
	this->mSocialClient->mExtendedExpirationDate = VEXOPlatformValue::Date ( 86400.0 * 2 + 3661.0 );
	ASSERT_TRUE ( this->RunLua ( "VEXOFacebookIOS.extendToken ()" ));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "extended NEW-TOKEN 03-01-1970 01:01:01" );

	const char* const notDates [] = { "not a date", "31-02-2020 10:00:00", "2020-01-01 10:00:00", "01-01-2020 10:00:00 and more", "01-01-2020 25:00:00", "" };
	for ( const char* text : notDates ) {
		this->mSocialClient->SetExpirationDate ( VEXOPlatformValue::Date ( 4102444799.0 ));
		ASSERT_TRUE ( this->RunLua ( std::string ( "VEXOFacebookIOS.setExpirationDate ( '" ) + text + "' )" ));
		EXPECT_TRUE ( this->mSocialClient->GetExpirationDate ().IsNone ()) << text;
		EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.sessionValid ()" ), "false" ) << text;
	}
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.getExpirationDate ()" ), "nil" );

	ASSERT_TRUE ( this->RunLua ( "VEXOFacebookIOS.setToken ( '' )" ));
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.getToken ()" ), "nil" );
	ASSERT_TRUE ( this->RunLua ( "VEXOLogMgr.closeFile ()" ));

	std::string text = ScratchDir::ReadFile ( log );
	EXPECT_NE ( text.find ( "extending token....\n" ), std::string::npos ) << text;
	EXPECT_EQ ( text.find ( "TOKEN" ), std::string::npos ) << text;
}

//----------------------------------------------------------------//
// A parameter table makes a POST, even an empty one, of the values that
// have a platform kind; the raw response reaches Lua byte for byte; a
// failed request is reported.
TEST_F ( VEXOHostSocialTest, GraphRequestsPostTheirParameters ) {

	this->LaunchGame ();
	this->mSocialClient->mRequestAnswers.push_back ({ false, std::string ( "{\"id\":1}\0!", 10 ) });
	ASSERT_TRUE ( this->RunLua (
		"VEXOFacebookIOS.setListener ( VEXOFacebookIOS.REQUEST_RESPONSE, function ( bytes ) response = bytes end )\n"
		"VEXOFacebookIOS.graphRequest ( 'me' )\n"
		"VEXOFacebookIOS.graphRequest ( 'me/feed', { message = 'hi', flag = true })\n"
		"VEXOFacebookIOS.graphRequest ( 'me/likes', {})\n"
		"VEXOFacebookIOS.graphRequest ( 'me/likes', VEXOFacebookIOS )\n"
	));
	const std::vector < VEXOSocialClientFake::Request >& requests = this->mSocialClient->mRequests;
	ASSERT_EQ ( requests.size (), 4u );
	EXPECT_EQ ( requests [ 0 ].mPath, "me" );
	EXPECT_EQ ( requests [ 0 ].mMethod, "GET" );
	EXPECT_EQ ( requests [ 0 ].mParameters, VEXOPlatformValue::Dictionary ());
	EXPECT_EQ ( requests [ 1 ].mMethod, "POST" );
	EXPECT_EQ ( TextOf ( requests [ 1 ].mParameters ), "message=hi" );
	EXPECT_EQ ( requests [ 2 ].mMethod, "POST" );
	EXPECT_EQ ( requests [ 3 ].mMethod, "POST" );
	EXPECT_EQ ( requests [ 3 ].mParameters, VEXOPlatformValue::Dictionary ());

	this->Pass ();
	EXPECT_EQ ( this->Lua ( "#response" ), "10" );
	EXPECT_EQ ( this->Lua ( "response == '{\"id\":1}\\0!'" ), "true" );
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "request failed, request failed, request failed" );
}

//----------------------------------------------------------------//
// The feed dialog carries all seven entries, empty ones too; app requests
// carry suggestions only when there are some, joined by commas. A dialog
// completed with a URL that has a query is done; one without, or not
// completed, is not; a plain completion raises nothing.
TEST_F ( VEXOHostSocialTest, DialogsCarryTheirParametersAndReportHowTheyEnded ) {

	this->LaunchGame ();
	typedef VEXOSocialClientFake::DialogAnswer Answer;
	this->mSocialClient->mDialogAnswers = {
		{ Answer::COMPLETE_WITH_URL, "fbconnect://success?post_id=1" },
		{ Answer::COMPLETE_WITH_URL, "fbconnect://success" },
		{ Answer::NOT_COMPLETE, "" },
		{ Answer::COMPLETE, "" },
	};
	ASSERT_TRUE ( this->RunLua (
		"VEXOFacebookIOS.postToFeed ( 'http://example.com', nil, 'Name' )\n"
		"VEXOFacebookIOS.sendRequest ( 'join me', {})\n"
		"VEXOFacebookIOS.sendRequest ( 'join me', { 'a', 2, true })\n"
		"VEXOFacebookIOS.sendRequest ()\n"
	));
	const std::vector < VEXOSocialClientFake::DialogCall >& dialogs = this->mSocialClient->mDialogs;
	ASSERT_EQ ( dialogs.size (), 4u );
	EXPECT_EQ ( dialogs [ 0 ].mName, "feed" );
	EXPECT_EQ ( TextOf ( dialogs [ 0 ].mParameters ), "app_id=123 link=http://example.com picture= name=Name caption= description= message=" );
	EXPECT_EQ ( dialogs [ 1 ].mName, "apprequests" );
	EXPECT_EQ ( TextOf ( dialogs [ 1 ].mParameters ), "message=join me" );
	EXPECT_EQ ( TextOf ( dialogs [ 2 ].mParameters ), "message=join me suggestions=a,2" );
	EXPECT_EQ ( TextOf ( dialogs [ 3 ].mParameters ), "message=" );

	this->Pass ();
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "dialog done, dialog not done, dialog not done" );
}

//----------------------------------------------------------------//
// A login listener that starts a new client (ending the one reporting),
// listeners that replace themselves and collect, and answers still on
// their way when the context goes.
TEST_F ( VEXOHostSocialTest, ListenersThatEndTheClientOrTheirOwnListener ) {

	this->LaunchGame ();
	typedef VEXOSocialClientFake::DialogAnswer Answer;
	this->mSocialClient->mDialogAnswers = {{ Answer::COMPLETE_WITH_URL, "fbconnect://success?post_id=1" }};
	ASSERT_TRUE ( this->RunLua (
		"local F = VEXOFacebookIOS\n"
		"F.setListener ( F.DIALOG_DID_COMPLETE, function ()\n"
		"	heard [ #heard + 1 ] = 'done'\n"
		"	F.init ( '456' )\n"
		"	F.setListener ( F.DIALOG_DID_COMPLETE, nil )\n"
		"	collectgarbage ( 'collect' )\n"
		"	F.postToFeed ()\n"
		"end )\n"
		"F.postToFeed ()\n"
	));
	this->Pass ( 3 );
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "done, dialog not done" ) << "the new client's dialog was not completed";
	ASSERT_EQ ( this->mSocialClient->mAppID, "456" );

	ASSERT_TRUE ( this->RunLua (
		"VEXOFacebookIOS.login ()\n"
		"VEXOFacebookIOS.graphRequest ( 'me' )\n"
		"VEXOFacebookIOS.postToFeed ()\n"
	));
	this->Open ( "fb456://authorize#access_token=T&state=" + this->mSocialClient->mAuthorizations [ 0 ].mState );
	EXPECT_EQ ( this->Lua ( "heardText ()" ), "request failed, dialog not done, login" );

	ASSERT_TRUE ( this->RunLua ( "VEXOFacebookIOS.graphRequest ( 'me' ) VEXOFacebookIOS.logout ()" ));
	this->mSocialClient = nullptr;
	this->View ()->vexoInit ( this->mApplication.get ());
	this->Pass ( 2 );
	EXPECT_EQ ( this->Lua ( "VEXOFacebookIOS.sessionValid ()" ), "false" );
}

//----------------------------------------------------------------//
// Without a sheet, or one that cannot send, nothing is composed; a sheet
// shown over the root controller reports sent or cancelled and goes; a
// malformed link is left out and logged.
TEST_F ( VEXOHostSocialTest, TheTweetSheetReportsSentOrCancelled ) {

	this->WriteScript ( "main.lua",
		"heard = {}\n"
		"local T = VEXOTwitterIOS\n"
		// The start-up script's login shim owns the ids 1 and 2 of setListener.
		"local setListener = T._oldSetListener\n"
		"setListener ( T.TWEET_SUCCESSFUL, function ( ... ) heard [ #heard + 1 ] = 'sent ' .. select ( '#', ... ) end )\n"
		"setListener ( T.TWEET_CANCELLED, function ()\n"
		"	heard [ #heard + 1 ] = 'cancelled'\n"
		"	setListener ( T.TWEET_CANCELLED, function () heard [ #heard + 1 ] = 'cancelled again' end )\n"
		"	collectgarbage ( 'collect' )\n"
		"	T.composeTweet ( 'from the listener' )\n"
		"end )\n"
		"setListener ( 2, function () heard [ #heard + 1 ] = 'no such event' end )\n"
		"shim = tostring ( VEXOTwitter == T ) .. ' ' .. T.SESSION_DID_LOGIN .. ' ' .. T.SESSION_DID_NOT_LOGIN .. ' ' .. type ( T.sendTweet )\n"
	);
	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	VEXOUIPresenter& presenter = this->mApplication->GetPresenter ();
	EXPECT_EQ ( this->Lua ( "shim" ), "true 1 2 function" );

	EXPECT_EQ ( this->Lua ( "VEXOTwitterIOS.canTweet ()" ), "false" );
	ASSERT_TRUE ( this->RunLua ( "VEXOTwitterIOS.composeTweet ( 'hello' )" ));
	EXPECT_TRUE ( presenter.GetPresented ().empty ());
	this->mShareSheet->mCanSend = true;
	EXPECT_EQ ( this->Lua ( "VEXOTwitterIOS.canTweet ()" ), "true" );

	std::string log = this->mScratch / "log.txt";
	ASSERT_TRUE ( this->RunLua (
		"VEXOLogMgr.openFile ( '" + log + "' )\n"
		"VEXOTwitterIOS.composeTweet ( 'hello', 'http://example.com/a?b=%20c' )\n"
		"VEXOTwitterIOS.composeTweet ( 'bad link', 'http://example.com/a b' )\n"
		"VEXOTwitterIOS.composeTweet ()\n"
		"VEXOLogMgr.closeFile ()\n"
	));
	std::string logged = ScratchDir::ReadFile ( log );
	EXPECT_EQ ( logged.find ( "'http://example.com/a?b=%20c'" ), std::string::npos ) << logged;
	EXPECT_NE ( logged.find ( "'http://example.com/a b' was not opened: it is not a URL" ), std::string::npos ) << logged;
	ASSERT_EQ ( this->mShareSheet->mSheets.size (), 3u );
	EXPECT_EQ ( this->mShareSheet->mSheets [ 0 ].mText, "hello" );
	EXPECT_EQ ( this->mShareSheet->mSheets [ 0 ].mURL, "http://example.com/a?b=%20c" );
	EXPECT_EQ ( this->mShareSheet->mSheets [ 1 ].mURL, "" );
	EXPECT_EQ ( this->mShareSheet->mSheets [ 2 ].mText, "" );
	ASSERT_EQ ( presenter.GetPresented ().size (), 3u );
	EXPECT_EQ ( presenter.GetPresented ()[ 0 ].mKind, "tweet" );

	presenter.Answer ( VEXOPlatformValue::Number ( 1 ));
	this->Pass ();
	presenter.Answer ( VEXOPlatformValue::Number ( 0 ));
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "table.concat ( heard, ', ' )" ), "sent 0, cancelled" );
	ASSERT_EQ ( presenter.GetPresented ().size (), 2u ) << "the listener's sheet is shown";
	EXPECT_EQ ( this->mShareSheet->mSheets.back ().mText, "from the listener" );
	presenter.Answer ( VEXOPlatformValue ());
	this->Pass ();
	EXPECT_EQ ( this->Lua ( "table.concat ( heard, ', ' )" ), "sent 0, cancelled, cancelled again" );

	// An answer that comes after the context is gone reaches nothing.
	VXHContextDelete ( this->View ()->vxhInitialized ());
	presenter.Answer ( VEXOPlatformValue::Number ( 1 ));
	this->Pass ();

	this->mApplication->SetShareSheet ( nullptr );
	this->View ()->vexoInit ( this->mApplication.get ());
	EXPECT_EQ ( this->Lua ( "VEXOTwitterIOS.canTweet ()" ), "false" );
}
