// The curl HTTP task against a loopback server the tests start: codes,
// bodies, headers, redirects, failures, reuse and many requests at once.
#include "HttpTaskFixture.h"

#include "http/VEXOUrlMgrCurl.h"

#include <fstream>
#include <sstream>

//================================================================//
// VEXOHttpTaskCurlTest
//================================================================//
class VEXOHttpTaskCurlTest : public HttpTaskFixture {
};

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, ClassAndDefaults ) {

	EXPECT_EQ ( this->Eval ( "VEXOHttpTaskCurl.getClassName ()" ), "VEXOHttpTaskCurl" );
	EXPECT_EQ ( this->Eval ( "VEXOHttpTaskCurl.HTTP_POST" ), "2" );
	EXPECT_EQ ( this->Eval ( "VEXOHttpTaskCurl.HTTP_DELETE" ), "4" );
	EXPECT_TRUE ( this->RunLua ( "t = VEXOHttpTaskCurl.new ()" ));
	EXPECT_EQ ( this->Eval ( "t:isBusy ()" ), "false" );
	EXPECT_EQ ( this->Eval ( "t:getResponseCode ()" ), "0" );
	// The inner parentheses cut the call down to exactly one value, so a getString that returned
	// nothing at all would still evaluate as nil here.
	EXPECT_EQ ( this->Eval ( "( t:getString ())" ), "nil" );
	EXPECT_EQ ( this->Eval ( "t:getProgress ()" ), "0" );
	// An idle pump has nothing to do.
	EXPECT_TRUE ( GetGlobal < VEXOUrlMgrCurl >()->IsIdle ());
	// Process is called directly with no transfer started; it has to return rather than wait for
	// one.
	GetGlobal < VEXOUrlMgrCurl >()->Process ();
	// Discards what has been logged so far, so that the next TakeLog shows only what the
	// setTimeout call below it writes.
	this->TakeLog ();
	// A missing argument must not raise a Lua error: the chunk still runs to its end, and the
	// complaint shows up in the log instead.
	EXPECT_TRUE ( this->RunLua ( "t:setTimeout ()" ));
	EXPECT_NE ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, BlockingGetDeliversBodyHeadersAndCode ) {

	// The last argument makes httpGet block, so the callback has already run when the next Lua
	// line checks calls, with no frame delivery in between. The size of 5 is the length of
	// 'hello'. A header that comes twice is joined with a bare comma, and names are looked up by
	// exact case.
	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskCurl.new ()\n"
		"calls = 0\n"
		"t:setCallback ( function ( task, code ) calls = calls + 1; expectEq ( task, t, 'task' ); expectEq ( code, 200, 'code' ) end )\n"
		"t:httpGet ( BASE .. '/ok', nil, false, true )\n"
		"expectEq ( calls, 1, 'calls' )\n"
		"expectEq ( t:getString (), 'hello', 'body' )\n"
		"expectEq ( t:getSize (), 5, 'size' )\n"
		"expectEq ( t:getProgress (), 1, 'progress' )\n"
		"expectEq ( t:getResponseHeader ( 'X-Spaced' ), 'a b', 'trimmed' )\n"
		"expectEq ( t:getResponseHeader ( 'X-Dup' ), '1,2', 'joined' )\n"
		"expectEq ( t:getResponseHeader ( 'X-Empty' ), '', 'empty value' )\n"
		"expectEq ( t:getResponseHeader ( 'x-lower' ), 'v', 'exact spelling' )\n"
		"expectEq ( t:getResponseHeader ( 'X-Lower' ), nil, 'case-sensitive' )\n"
	));
	// The same task is used again, so anything left from the first response would show. The Lua
	// literal holds three bytes, the middle one zero, which fails if the body is ever handled as a
	// C string.
	EXPECT_TRUE ( this->RunLua (
		"t:httpGet ( BASE .. '/zeros', nil, false, true )\n"
		"expectEq ( t:getString (), 'a\\0b', 'zeros' )\n"
		"expectEq ( t:getResponseHeader ( 'X-Dup' ), nil, 'headers start over' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, RequestHeadersVerbsAndBodies ) {

	// Three requests share one task. Setting X-One again replaces its value, and the header whose
	// value holds a line break must not go out. The later httpGet has to drop the posted body but
	// keep the headers, and performSync then repeats the last URL with only the verb changed.
	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskCurl.new ()\n"
		"t:setHeader ( 'X-One', '1' )\n"
		"t:setHeader ( 'X-One', '2' )\n"
		"t:setHeader ( 'X-Bad', 'a\\r\\nInjected: yes' )\n"
		"buffer = VEXODataBuffer.new ()\n"
		"buffer:setString ( 'from buffer' )\n"
		"t:httpPost ( BASE .. '/echo', buffer, 'agent/7', false, true )\n"
		"first = t:getString ()\n"
		"t:httpGet ( BASE .. '/echo', nil, false, true )\n"
		"second = t:getString ()\n"
		"t:setVerb ( VEXOHttpTaskCurl.HTTP_DELETE )\n"
		"t:performSync ()\n"
		"third = t:getString ()\n"
	));
	// The echo path answers with the request as the server received it, so these strings hold the
	// raw request, with its request line at offset 0.
	std::string first = this->Eval ( "first" );
	EXPECT_EQ ( first.find ( "POST /echo" ), 0u ) << first;
	// The line breaks on both sides pin the whole header line; without them a value such as 21
	// would match as well.
	EXPECT_NE ( first.find ( "\r\nX-One: 2\r\n" ), std::string::npos );
	EXPECT_EQ ( first.find ( "X-One: 1" ), std::string::npos );
	EXPECT_EQ ( first.find ( "Injected" ), std::string::npos );
	EXPECT_NE ( first.find ( "User-Agent: agent/7" ), std::string::npos );
	// A blank line ends the headers, so text straight after it is the start of the body.
	EXPECT_NE ( first.find ( "\r\n\r\nfrom buffer" ), std::string::npos );
	std::string second = this->Eval ( "second" );
	EXPECT_EQ ( second.find ( "GET /echo" ), 0u ) << second;
	EXPECT_NE ( second.find ( "\r\nX-One: 2\r\n" ), std::string::npos );
	EXPECT_EQ ( second.find ( "from buffer" ), std::string::npos );
	EXPECT_EQ ( this->Eval ( "third" ).find ( "DELETE /echo" ), 0u );
	EXPECT_NE ( this->TakeLog ().find ( "X-Bad" ), std::string::npos );
}

//----------------------------------------------------------------//
// Each case: path, fail-on-error, follow redirects, expected code, expected body.
TEST_F ( VEXOHttpTaskCurlTest, CodesRedirectsAndFailures ) {

	// The two /missing rows differ only in failOnError: the code is 404 both times, but the body
	// reaches the script only when the flag is off.
	struct Case { const char* path; bool failOnError; bool follow; int code; const char* body; };
	const Case cases [] = {
		{ "/missing",		true,	false,	404,	"nil" },
		{ "/missing",		false,	false,	404,	"nope" },
		{ "/redirect",		true,	false,	302,	"nil" },	// not the earlier response's body
		{ "/redirect",		true,	true,	200,	"hello" },
		{ "/file-redirect",	true,	true,	0,		"nil" },
		{ "/cut",			true,	false,	0,		"nil" },
	};
	// Each case begins with a fresh task that first fetches /ok. That leaves 200 and 'hello'
	// behind, so a failed second request that did not reset them would be caught.
	for ( const Case& test : cases ) {
		char code [ 512 ];
		snprintf ( code, sizeof ( code ),
			"t = VEXOHttpTaskCurl.new ()\n"
			"t:httpGet ( BASE .. '/ok', nil, false, true )\n"
			"t:setFailOnError ( %s )\n"
			"t:setFollowRedirects ( %s )\n"
			"t:httpGet ( BASE .. '%s', nil, false, true )\n",
			test.failOnError ? "true" : "false", test.follow ? "true" : "false", test.path );
		EXPECT_TRUE ( this->RunLua ( code ));
		EXPECT_EQ ( this->Eval ( "t:getResponseCode ()" ), std::to_string ( test.code )) << test.path;
		EXPECT_EQ ( this->Eval ( "( t:getString ())" ), test.body ) << test.path;
	}
	// Nothing listens on a port just closed.
	int closedPort;
	{
		// The server lives only inside this block. Its port number is copied out, and the listener
		// is gone before the request below is made.
		LoopbackServer gone;
		closedPort = gone.mPort;
	}
	// The task is the global left by the last case. The callback count is checked before the file
	// request, so a callback from that one cannot disturb it. The joined string is a temporary
	// that lives until RunLua returns, which keeps its c_str valid.
	EXPECT_TRUE ( this->RunLua (( "calls = 0\n"
		"t:setCallback ( function ( task, code ) calls = calls + 1; failed = code end )\n"
		"t:httpGet ( 'http://127.0.0.1:" + std::to_string ( closedPort ) + "/', nil, false, true )\n"
		"expectEq ( calls, 1, 'calls' )\nexpectEq ( failed, 0, 'code' )\n"
		"t:httpGet ( 'file:///etc/hostname', nil, false, true )\n"
		"expectEq ( t:getString (), nil, 'local files' )\n" ).c_str ()));
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, TimeoutCompletesWithCodeZero ) {

	// The path answers later than the time-out allows, and the blocking call must then return with
	// code 0, like the other failed transfers.
	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskCurl.new ()\n"
		"t:setTimeout ( 1 )\n"
		"t:httpGet ( BASE .. '/slow', nil, false, true )\n"
		"expectEq ( t:getResponseCode (), 0, 'code' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, AsyncRequestOutlivesTheScriptsReferenceAndTheTaskIsReused ) {

	// After the collection no script variable refers to the task, and the callback takes it as a
	// parameter instead of capturing it. The second result can therefore arrive only if the
	// running request itself keeps the task alive.
	EXPECT_TRUE ( this->RunLua (
		"results = {}\n"
		"local t = VEXOHttpTaskCurl.new ()\n"
		"t:setCallback ( function ( task, code )\n"
		"	results [ #results + 1 ] = code\n"
		"	if #results == 1 then\n"
		"		expectEq ( task:isBusy (), false, 'busy in callback' )\n"
		"		task:httpGet ( BASE .. '/missing' )\n"
		"	end\n"
		"end )\n"
		"t:performAsync ()\n"  // no URL yet: fails, still completes
		"t = nil\n"
		"collectgarbage ( 'collect' )\n"
	));
	EXPECT_TRUE ( this->PumpUntil ( "#results == 2" ));
	EXPECT_EQ ( this->Eval ( "results [ 1 ]" ), "0" );
	EXPECT_EQ ( this->Eval ( "results [ 2 ]" ), "404" );
	this->TakeLog ();

	// Both further starts, one asynchronous and one blocking, come while the first request is open
	// and must leave it undisturbed. The task is a global here because later chunks ask for its
	// state.
	EXPECT_TRUE ( this->RunLua (
		"u = VEXOHttpTaskCurl.new ()\n"
		"u:setUrl ( BASE .. '/ok' )\n"
		"u:performAsync ()\n"
		"expectEq ( u:isBusy (), true, 'busy' )\n"
		"u:performAsync ()\n"
		"u:performSync ()\n"
	));
	EXPECT_NE ( this->TakeLog ().find ( "already running" ), std::string::npos );
	EXPECT_TRUE ( this->PumpUntil ( "not u:isBusy ()" ));
	EXPECT_EQ ( this->Eval ( "u:getString ()" ), "hello" );
}

//----------------------------------------------------------------//
// A large body still going out while the script tries to change or start
// the task's request: every such call is refused, and the request that
// runs sends and gets back what it started with.
TEST_F ( VEXOHttpTaskCurlTest, CallsThatWouldChangeARunningRequestAreRefused ) {

	// The body is 8 * 1024 * 1024 = 8388608 bytes so that it is still going out when the calls
	// below arrive. With a short one the request could end first, and nothing would be refused.
	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskCurl.new ()\n"
		"codes = {}\n"
		"t:setCallback ( function ( task, code ) codes [ #codes + 1 ] = code end )\n"
		"t:setHeader ( 'Expect' )\n"  // no wait for a 100 the server never sends
		"body = string.rep ( 'b', 8 * 1024 * 1024 )\n"
		"t:httpPost ( BASE .. '/echo', body )\n"
	));
	// The transfer has begun sending the body.
	GetGlobal < VEXOFrameDeliveryList >()->Deliver ();
	// The count of messages below must cover only the refused calls.
	this->TakeLog ();
	EXPECT_TRUE ( this->RunLua (
		"t:setBody ( 'tiny' )\n"
		"t:httpPost ( BASE .. '/echo', 'tiny' )\n"
		"t:httpGet ( BASE .. '/ok' )\n"
		"t:setUrl ( BASE .. '/ok' )\n"
		"t:setVerb ( VEXOHttpTaskCurl.HTTP_GET )\n"
		"t:setUserAgent ( 'other' )\n"
		"t:setVerbose ( false )\n"
		"t:setFailOnError ( false )\n"
		"t:setCookieDst ( 'cookies.txt' )\n"
		"t:setCookieSrc ( 'cookies.txt' )\n"
		"t:performAsync ()\n"
	));
	std::string log = this->TakeLog ();
	// Eleven calls give eleven messages, so httpPost and httpGet each complain once, not once for
	// every setting they would have changed.
	EXPECT_EQ ( CountOf ( log, "already running" ), 11u ) << log;

	EXPECT_TRUE ( this->PumpUntil ( "#codes > 0" ));
	// If one of the refused starts had gone through after all, a second code could turn up here.
	EXPECT_EQ ( this->Eval ( "#codes" ), "1" );
	EXPECT_EQ ( this->Eval ( "codes [ 1 ]" ), "200" );
	std::string echo = this->Eval ( "t:getString ()" );
	EXPECT_EQ ( echo.find ( "POST /echo " ), 0u ) << echo.substr ( 0, 200 );
	EXPECT_NE ( echo.find ( "\r\n\r\n" + std::string ( 8 * 1024 * 1024, 'b' )), std::string::npos ) << "the whole body went out";
	EXPECT_EQ ( echo.find ( "tiny" ), std::string::npos );
	EXPECT_EQ ( echo.find ( "other" ), std::string::npos );

	// Once it has ended the task takes a new request.
	EXPECT_TRUE ( this->RunLua ( "t:httpGet ( BASE .. '/ok', nil, false, true )\nexpectEq ( t:getString (), 'hello' )\n" ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, FiftyConcurrentDownloadsDuringFrames ) {

	// Each pass of the loop makes its own stream and its own i, so every callback checks the
	// download it belongs to. The stream is rewound before it is read. The space that ends the
	// wanted text keeps /n1 from matching /n10.
	EXPECT_TRUE ( this->RunLua (
		"done = 0\n"
		"for i = 1, 50 do\n"
		"	local t = VEXOHttpTaskCurl.new ()\n"
		"	local stream = VEXOMemStream.new ()\n"
		"	stream:open ()\n"
		"	t:setStream ( stream )\n"
		"	t:setCallback ( function ( task, code )\n"
		"		expectEq ( code, 200, 'code' )\n"
		"		stream:seek ( 0 )\n"
		"		local want = 'GET /n' .. i .. ' '\n"
		"		expectEq ( stream:read ():sub ( 1, #want ), want, 'body' )\n"
		"		done = done + 1\n"
		"	end )\n"
		"	t:httpGet ( BASE .. '/n' .. i )\n"
		"end\n"
	));
	EXPECT_TRUE ( this->PumpUntil ( "done == 50" ));
	// PumpUntil delivers before it tests, so a condition that already holds still runs one more
	// frame before the manager is asked whether it is idle.
	EXPECT_TRUE ( this->PumpUntil ( "true" ));
	EXPECT_TRUE ( GetGlobal < VEXOUrlMgrCurl >()->IsIdle ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, CookiesAreWrittenAndSentBack ) {

	// The process id keeps test processes that run at the same time from sharing a jar.
	std::string jar = testing::TempDir () + "vexo_cookies_" + std::to_string ( getpid ()) + ".txt";
	// Handing the path over as a global avoids having to escape it inside Lua source.
	lua_pushstring ( this->L, jar.c_str ());
	lua_setglobal ( this->L, "JAR" );
	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskCurl.new ()\n"
		"t:setCookieSrc ( JAR )\n"
		"t:httpGet ( BASE .. '/cookie', nil, false, true )\n"
	));
	// The jar is written when the task lets go of its handle.
	EXPECT_FALSE ( std::ifstream ( jar ).good ());
	// The global was the last reference to the task, so a full collection destroys it and the jar
	// gets written.
	EXPECT_TRUE ( this->RunLua (
		"t = nil\n"
		"collectgarbage ( 'collect' )\n"
	));
	std::stringstream written;
	written << std::ifstream ( jar ).rdbuf ();
	// The cookie file separates its fields with tabs, the name coming just before the value.
	EXPECT_NE ( written.str ().find ( "flavour\toat" ), std::string::npos ) << written.str ();
	EXPECT_EQ ( written.str ().find ( "stale" ), std::string::npos ) << written.str ();
	// This is a new task that has received no cookie itself, so the one it sends can come only
	// from the file.
	EXPECT_TRUE ( this->RunLua (
		"u = VEXOHttpTaskCurl.new ()\n"
		"u:setCookieDst ( JAR )\n"
		"u:httpGet ( BASE .. '/echo', nil, false, true )\n"
	));
	EXPECT_NE ( this->Eval ( "u:getString ()" ).find ( "Cookie: flavour=oat" ), std::string::npos );
	remove ( jar.c_str ());
}
