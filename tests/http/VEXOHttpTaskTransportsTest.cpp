// What both HTTP transports do alike with asynchronous requests against the
// loopback server: failures and time-outs, bodies of unknown length, long
// header lines, script streams that change while the body is on its way,
// the ceiling of a body kept in memory, and memory that runs short.
#include "HttpTaskFixture.h"

#include "http/VEXOHttpTaskBase.h"
#include "support/AddressSpaceLimit.h"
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

//----------------------------------------------------------------//
// A lower ceiling for bodies kept in memory, for one test.
struct BodyCeiling {
	explicit BodyCeiling ( uint32_t limit ) { VEXOHttpTaskBase::SetBodyInMemoryLimit ( limit ); }
	~BodyCeiling () { VEXOHttpTaskBase::SetBodyInMemoryLimit ( 0 ); }
};

//----------------------------------------------------------------//
// A body kept in memory may be as long as the ceiling and no longer,
// asynchronous or blocking; an endless one ends at the ceiling rather than
// at its time-out. Into a stream a body goes on past it.
TEST_P ( VEXOHttpTaskTransportsTest, BodyInMemoryStopsAtItsCeiling ) {

	BodyCeiling ceiling ( 1 << 20 );
	EXPECT_EQ ( VEXOHttpTaskBase::GetBodyInMemoryLimit (), 1u << 20 );
	struct Case { const char* path; bool blocking; const char* code; const char* size; };
	const Case cases [] = {
		{ "/bytes/1048576",	false,	"200",	"1048576" },
		{ "/bytes/1048577",	false,	"0",	"0" },
		{ "/bytes/1048576",	true,	"200",	"1048576" },
		{ "/bytes/1048577",	true,	"0",	"0" },
		{ "/endless",		false,	"0",	"0" },
	};
	EXPECT_TRUE ( this->RunLua ( "t = newTask ()\nt:setTimeout ( 30 )\n" ));
	for ( const Case& test : cases ) {
		std::string trace = std::string ( test.path ) + ( test.blocking ? " blocking" : "" );
		lua_pushstring ( this->L, test.path );
		lua_setglobal ( this->L, "PATH" );
		lua_pushboolean ( this->L, test.blocking );
		lua_setglobal ( this->L, "BLOCKING" );
		EXPECT_TRUE ( this->RunLua ( "calls = 0\nt:httpGet ( BASE .. PATH, nil, false, BLOCKING )\n" )) << trace;
		EXPECT_TRUE ( this->PumpUntil ( "calls == 1" )) << trace;
		EXPECT_EQ ( this->Eval ( "got" ), test.code ) << trace;
		EXPECT_EQ ( this->Eval ( "t:getSize ()" ), test.size ) << trace;
		std::string log = this->TakeLog ();
		if ( std::string ( test.code ) == "0" ) {
			EXPECT_NE ( log.find ( "longer than the 1048576 bytes a task keeps in memory" ), std::string::npos ) << trace << "\n" << log;
		}
		else {
			EXPECT_EQ ( log, "" ) << trace;
		}
	}

	EXPECT_TRUE ( this->RunLua ( "s = VEXOMemStream.new ()\ns:open ()\nt:setStream ( s )\ncalls = 0\nt:httpGet ( BASE .. '/bytes/3000000' )\n" ));
	EXPECT_TRUE ( this->PumpUntil ( "calls == 1" ));
	EXPECT_EQ ( this->Eval ( "got" ), "200" );
	EXPECT_EQ ( this->Eval ( "s:getLength ()" ), "3000000" );
}

//----------------------------------------------------------------//
// A hundred endless bodies into memory, in a child whose address space can
// grow by little more than the transfers' threads take: memory runs out on
// the transfer threads and the main thread alike, every request is called
// back with code 0, the log names memory, and the process lives on.
TEST_P ( VEXOHttpTaskTransportsTest, MemoryRunningShortFailsRequestsAndTheGameGoesOn ) {

#ifdef VEXO_TEST_ALLOCATOR_ABORTS
	GTEST_SKIP () << "the sanitizer's allocator ends the process where memory runs out";
#endif
	int status = RunWithAddressSpaceLimit ( 600, [ this ] {
		if ( !this->RunLua (
			"tasks = {}\nzeros = 0\n"
			"for i = 1, 100 do\n"
			"	local task = Task.new ()\n"
			"	task:setCallback ( function ( self, code ) calls = calls + 1; if code == 0 then zeros = zeros + 1 end end )\n"
			"	task:setTimeout ( 30 )\n"
			"	task:httpGet ( BASE .. '/endless' )\n"
			"	tasks [ i ] = task\n"
			"end\n" )) return 1;
		if ( !this->PumpUntil ( "calls == 100" )) return 2;
		if ( this->Eval ( "zeros" ) != "100" ) return 3;
		if ( this->TakeLog ().find ( "memory ran out" ) == std::string::npos ) return 4;
		return this->RunLua ( "tasks = nil\ncollectgarbage ( 'collect' )\n" ) ? 0 : 5;
	});
	EXPECT_EQ ( status, 0 ) << "1-5: a step of the child failed; 134: it aborted";
}
