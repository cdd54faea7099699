// What both HTTP transports do alike with asynchronous requests against the
// loopback server: failures and time-outs, bodies of unknown length, long
// header lines, and script streams that change while the body is on its way.
#include "HttpTaskFixture.h"

#include "support/PeakResident.h"

//================================================================//
// VEXOHttpTaskTransportsTest
//================================================================//
// The parameter is the task's Lua class.
class VEXOHttpTaskTransportsTest : public HttpTaskFixture, public testing::WithParamInterface < const char* > {
protected:

	void SetUp () override {
		HttpTaskFixture::SetUp ();
		lua_getglobal ( this->L, GetParam ());
		lua_setglobal ( this->L, "Task" );
		ASSERT_TRUE ( this->RunLua (
			"calls = 0\n"
			"function newTask ()\n"
			"	local task = Task.new ()\n"
			"	task:setCallback ( function ( self, code ) calls = calls + 1; got = code end )\n"
			"	return task\n"
			"end\n"
		));
	}
};

INSTANTIATE_TEST_SUITE_P ( Transports, VEXOHttpTaskTransportsTest, testing::Values ( "VEXOHttpTaskCurl", "VEXOHttpTaskNSURL" ));

//----------------------------------------------------------------//
// Each request follows one that left a body and a code behind; none of them
// may pass for that response, or call back twice.
TEST_P ( VEXOHttpTaskTransportsTest, FailedAsyncRequestsCompleteOnceWithCodeZero ) {

	int closedPort;
	{
		LoopbackServer gone;
		closedPort = gone.mPort;
	}
	const std::string cases [] = {
		this->mServer.Url ( "/cut" ),
		this->mServer.Url ( "/slow" ),	// past the time-out
		"http://127.0.0.1:" + std::to_string ( closedPort ) + "/",
	};
	EXPECT_TRUE ( this->RunLua ( "t = newTask ()\nt:setTimeout ( 1 )\n" ));
	for ( const std::string& url : cases ) {
		EXPECT_TRUE ( this->RunLua ( "calls = 0\nt:httpGet ( BASE .. '/ok', nil, false, true )\ncalls = 0\n" ));
		lua_pushstring ( this->L, url.c_str ());
		lua_setglobal ( this->L, "URL" );
		EXPECT_TRUE ( this->RunLua ( "t:httpGet ( URL )\n" ));
		EXPECT_TRUE ( this->PumpUntil ( "calls > 0" )) << url;
		EXPECT_EQ ( this->Eval ( "got" ), "0" ) << url;
		EXPECT_EQ ( this->Eval ( "( t:getString ())" ), "nil" ) << url;
		EXPECT_EQ ( this->Eval ( "t:getResponseCode ()" ), "0" ) << url;
		EXPECT_TRUE ( this->PumpUntil ( "true" ));
		EXPECT_EQ ( this->Eval ( "calls" ), "1" ) << url;
	}
	this->TakeLog ();
}

//----------------------------------------------------------------//
// The header list is grown at its tail: every header goes out, in order.
TEST_P ( VEXOHttpTaskTransportsTest, RequestHeadersGoOutWholeAndInOrder ) {

	EXPECT_TRUE ( this->RunLua (
		"t = newTask ()\n"
		"for i = 1, 5 do t:setHeader ( 'X-H' .. i, tostring ( i )) end\n"
		"t:httpGet ( BASE .. '/echo' )\n"
	));
	EXPECT_TRUE ( this->PumpUntil ( "calls == 1" ));
	std::string echo = this->Eval ( "t:getString ()" );
	EXPECT_NE ( echo.find ( "\r\nX-H1: 1\r\nX-H2: 2\r\nX-H3: 3\r\nX-H4: 4\r\nX-H5: 5\r\n" ), std::string::npos ) << echo;
}

//----------------------------------------------------------------//
TEST_P ( VEXOHttpTaskTransportsTest, UnsizedBodiesAndLongHeaderLines ) {

	EXPECT_TRUE ( this->RunLua ( "t = newTask ()\nt:httpGet ( BASE .. '/unsized' )\n" ));
	EXPECT_TRUE ( this->PumpUntil ( "calls == 1" ));
	EXPECT_EQ ( this->Eval ( "t:getString ()" ), "no length" );
	EXPECT_EQ ( this->Eval ( "t:getProgress ()" ), "0" );
	EXPECT_TRUE ( this->RunLua ( "t:httpGet ( BASE .. '/long-header' )\n" ));
	EXPECT_TRUE ( this->PumpUntil ( "calls == 2" ));
	EXPECT_EQ ( this->Eval ( "t:getResponseHeader ( 'X-Long' ) == string.rep ( 'a', 5000 )" ), "true" );
	EXPECT_EQ ( this->Eval ( "t:getString ()" ), "long" );
}

//----------------------------------------------------------------//
// A request writes into the stream it started with. Replaced and collected
// before the body arrives, that stream still takes the body; closed, or
// closed and opened again, it takes nothing more and the request fails,
// rather than passing a body cut short or written into what the stream
// became.
TEST_P ( VEXOHttpTaskTransportsTest, ScriptStreamChangedMidTransfer ) {

	EXPECT_TRUE ( this->RunLua (
		"t = newTask ()\n"
		"do\n"
		"	local first = VEXOMemStream.new ()\n"
		"	first:open ()\n"
		"	t:setStream ( first )\n"
		"end\n"
		"t:httpGet ( BASE .. '/ok' )\n"
		"later = VEXOMemStream.new ()\n"
		"later:open ()\n"
		"t:setStream ( later )\n"
		"collectgarbage ( 'collect' )\n"
	));
	EXPECT_TRUE ( this->PumpUntil ( "calls == 1" ));
	EXPECT_EQ ( this->Eval ( "got" ), "200" );
	EXPECT_EQ ( this->Eval ( "later:getLength ()" ), "0" );
	EXPECT_EQ ( this->Eval ( "( t:getString ())" ), "nil" );

	const char* const changes [] = { "later:close ()", "later:close (); later:open ()" };
	for ( const char* change : changes ) {
		EXPECT_TRUE ( this->RunLua (( std::string ( "later:open ()\ncalls = 0\nt:httpGet ( BASE .. '/ok' )\n" ) + change ).c_str ()));
		EXPECT_TRUE ( this->PumpUntil ( "calls == 1" )) << change;
		EXPECT_EQ ( this->Eval ( "got" ), "0" ) << change;
		EXPECT_EQ ( this->Eval ( "later:getLength () or 0" ), "0" ) << change;
		EXPECT_NE ( this->TakeLog (), "" ) << change;
	}
}

//----------------------------------------------------------------//
// A body that never ends, while the game takes nothing for longer than the
// time-out: the transfer reads only a few MB ahead of the game, and the
// time-out still ends it, with code 0 and the same message for both
// transports, as soon as the game runs its frames again.
TEST_P ( VEXOHttpTaskTransportsTest, EndlessBodyEndsAtTheTimeOutWithinBoundedMemory ) {

	typedef std::chrono::steady_clock Clock;
	ResetPeakResident ();
	double before = PeakResidentMb ();
	Clock::time_point start = Clock::now ();
	EXPECT_TRUE ( this->RunLua ( "t = newTask ()\nt:setTimeout ( 1 )\nt:httpGet ( BASE .. '/endless' )\n" ));
	std::this_thread::sleep_for ( std::chrono::milliseconds ( 1500 ));
	double grown = PeakResidentMb () - before;

	EXPECT_TRUE ( this->PumpUntil ( "calls > 0" ));
	double seconds = std::chrono::duration < double >( Clock::now () - start ).count ();
	EXPECT_LT ( seconds, 4.0 );
	EXPECT_LT ( grown, 150.0 ) << "MB read ahead of the game";
	EXPECT_EQ ( this->Eval ( "got" ), "0" );
	EXPECT_EQ ( this->Eval ( "( t:getString ())" ), "nil" );
	EXPECT_NE ( this->TakeLog ().find ( "HTTP request: Timeout was reached" ), std::string::npos );
}
