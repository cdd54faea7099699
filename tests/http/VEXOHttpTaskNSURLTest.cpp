// The platform HTTP task: against the loopback server over the libcurl
// backend of the platform's URL loading, and over its fake where a test
// plays the connection's part.
#include "HttpTaskFixture.h"

#include "http/VEXOUrlMgrNSURL.h"
#include "platform/VEXOUrlLoaderFake.h"

#include <fstream>

//================================================================//
// VEXOHttpTaskNSURLTest
//================================================================//
class VEXOHttpTaskNSURLTest : public HttpTaskFixture {
protected:

	// The fake takes the place of the platform's loading; the manager owns it.
	VEXOUrlLoaderFake& UseFake () {
		// The plain pointer is kept because the unique_ptr hands ownership to the manager. The
		// returned reference is good only while the manager keeps this loader, and the swap has to
		// come before the request that is meant to go through the fake.
		VEXOUrlLoaderFake* fake = new VEXOUrlLoaderFake ();
		GetGlobal < VEXOUrlMgrNSURL >()->SetLoader ( std::unique_ptr < VEXOUrlLoader >( fake ));
		return *fake;
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskNSURLTest, BlockingRequestsIgnoreTheCurlOnlySettings ) {

	EXPECT_EQ ( this->Eval ( "VEXOHttpTaskNSURL.getClassName ()" ), "VEXOHttpTaskNSURL" );
	EXPECT_EQ ( this->Eval ( "VEXOHttpTaskNSURL.HTTP_PUT" ), "3" );
	// The settings that only the curl task honours are accepted here and change nothing: the jar
	// path does not exist, and the agent must not be sent. A blocking request also leaves response
	// headers and progress unset, which the asynchronous ones do fill in. performSync reuses the
	// URL from httpPost.
	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskNSURL.new ()\n"
		"expectEq ( t:getResponseCode (), 0, 'initial code' )\n"
		"calls = 0\n"
		"t:setCallback ( function ( task, code ) calls = calls + 1; last = code; expectEq ( task, t, 'task' ) end )\n"
		"t:setFailOnError ( true )\n"
		"t:setVerbose ( true )\n"
		"t:setCookieSrc ( '/nonexistent/jar' )\n"
		"t:setCookieDst ( '/nonexistent/jar' )\n"
		"t:setHeader ( 'X-One', '1' )\n"
		"t:httpPost ( BASE .. '/echo', 'posted', 'agent/7', true, true )\n"
		"first = t:getString ()\n"
		"expectEq ( calls, 1, 'calls' )\n"
		"expectEq ( last, 200, 'code' )\n"
		"expectEq ( t:getResponseHeader ( 'Content-Length' ), nil, 'no headers when blocking' )\n"
		"expectEq ( t:getProgress (), 0, 'no progress when blocking' )\n"
		"t:setVerb ( VEXOHttpTaskNSURL.HTTP_PUT )\n"
		"t:performSync ()\n"
		"second = t:getString ()\n"
		"t:httpGet ( BASE .. '/missing', nil, false, true )\n"
	));
	// As with the curl task, the echoed body is the raw request, so the position of a text in it
	// tells whether it was the request line, a header or the body.
	std::string first = this->Eval ( "first" );
	EXPECT_EQ ( first.find ( "POST /echo" ), 0u ) << first;
	EXPECT_NE ( first.find ( "\r\nX-One: 1\r\n" ), std::string::npos );
	EXPECT_EQ ( first.find ( "agent/7" ), std::string::npos );
	EXPECT_NE ( first.find ( "\r\n\r\nposted" ), std::string::npos );
	// The body went out with the first request only.
	std::string second = this->Eval ( "second" );
	// Only the verb was changed between the two requests, so the missing body shows that sending
	// it once used it up.
	EXPECT_EQ ( second.find ( "PUT /echo" ), 0u ) << second;
	EXPECT_EQ ( second.find ( "posted" ), std::string::npos );
	// Error statuses are ordinary responses, whatever setFailOnError said.
	EXPECT_EQ ( this->Eval ( "last" ), "404" );
	// The curl task gives nil for this same path when failing on errors is on; here the body is
	// still delivered.
	EXPECT_EQ ( this->Eval ( "t:getString ()" ), "nope" );
	// One callback each for the POST, the PUT and the GET, all of them made by blocking calls.
	EXPECT_EQ ( this->Eval ( "calls" ), "3" );
}

//----------------------------------------------------------------//
// Each case: path, expected code, expected body; every request follows one
// that left a body and a code behind.
TEST_F ( VEXOHttpTaskNSURLTest, RedirectsFailuresAndTimeouts ) {

	// There is no column for following redirects or failing on errors, unlike in the curl test's
	// table, since neither is varied here.
	struct Case { const char* path; int code; const char* body; };
	const Case cases [] = {
		{ "/redirect",		200,	"hello" },	// the platform follows redirections itself
		{ "/file-redirect",	0,		"nil" },
		{ "/cut",			0,		"nil" },
		{ "/slow",			0,		"nil" },	// past the time-out
	};
	// Every case gets a new task and a successful request first, so that the 200 and 'hello' it
	// leaves would show up if the second request failed without clearing them.
	for ( const Case& test : cases ) {
		char code [ 512 ];
		snprintf ( code, sizeof ( code ),
			"t = VEXOHttpTaskNSURL.new ()\n"
			"t:httpGet ( BASE .. '/ok', nil, false, true )\n"
			"t:setTimeout ( 1 )\n"
			"t:httpGet ( BASE .. '%s', nil, false, true )\n", test.path );
		EXPECT_TRUE ( this->RunLua ( code ));
		EXPECT_EQ ( this->Eval ( "t:getResponseCode ()" ), std::to_string ( test.code )) << test.path;
		EXPECT_EQ ( this->Eval ( "( t:getString ())" ), test.body ) << test.path;
	}
	// This uses the task of the last case, which is still in the global t. A file URL must give no
	// body even though such a file may well exist on the machine.
	EXPECT_TRUE ( this->RunLua (
		"t:httpGet ( 'file:///etc/hostname', nil, false, true )\n"
		"expectEq ( t:getString (), nil, 'local files' )\n"
	));
	EXPECT_NE ( this->TakeLog ().find ( "HTTP request" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskNSURLTest, AsyncResponsesArriveWithTheFramesDeliveries ) {

	// The blocking argument is left out, so httpGet returns at once and the result comes later
	// through the callback.
	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskNSURL.new ()\n"
		"t:setCallback ( function ( task, code ) got = code end )\n"
		"t:httpGet ( BASE .. '/ok' )\n"
	));
	// Nothing reaches the task between frames, however long it waits.
	std::this_thread::sleep_for ( std::chrono::milliseconds ( 200 ));
	// The wait gives the loopback server time to answer, yet the callback has not run, because
	// nothing has called Deliver since the request began.
	EXPECT_EQ ( this->Eval ( "got" ), "nil" );
	EXPECT_TRUE ( this->PumpUntil ( "got ~= nil" ));
	// Headers and progress are available after an asynchronous request. Repeated headers are
	// joined with a comma and a space, '1, 2', where the curl task gives '1,2', so a script that
	// splits the value has to allow for both. Clearing got matters for the next wait, which would
	// otherwise end on the old value.
	EXPECT_TRUE ( this->RunLua (
		"expectEq ( got, 200, 'code' )\n"
		"expectEq ( t:getString (), 'hello', 'body' )\n"
		"expectEq ( t:getProgress (), 1, 'progress' )\n"
		"expectEq ( t:getResponseHeader ( 'X-Spaced' ), 'a b', 'trimmed' )\n"
		"expectEq ( t:getResponseHeader ( 'X-Dup' ), '1, 2', 'joined' )\n"
		"expectEq ( t:getResponseHeader ( 'x-lower' ), 'v', 'exact spelling' )\n"
		"got = nil\n"
		"t:httpGet ( BASE .. '/missing' )\n"
	));
	EXPECT_TRUE ( this->PumpUntil ( "got ~= nil" ));
	EXPECT_EQ ( this->Eval ( "got" ), "404" );
	EXPECT_EQ ( this->Eval ( "t:getString ()" ), "nope" );
	// The header came with the earlier response, so finding it now would mean that the headers
	// were not started over.
	EXPECT_EQ ( this->Eval ( "( t:getResponseHeader ( 'X-Dup' ))" ), "nil" );
	// This response states no length, so there is nothing to divide the received bytes by:
	// progress stays 0 even after the whole body has arrived.
	EXPECT_TRUE ( this->RunLua ( "got = nil\nt:httpGet ( BASE .. '/unsized' )\n" ));
	EXPECT_TRUE ( this->PumpUntil ( "got ~= nil" ));
	EXPECT_EQ ( this->Eval ( "t:getString ()" ), "no length" );
	EXPECT_EQ ( this->Eval ( "t:getProgress ()" ), "0" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskNSURLTest, DroppedTaskCallsBackAndIsReusedFromItsCallback ) {

	// The script gives up its only reference while the first request is open, so the request has
	// to keep the task alive. Inside the callback the task must already count as free, or the
	// httpGet made there would be refused as already running.
	EXPECT_TRUE ( this->RunLua (
		"results = {}\n"
		"local t = VEXOHttpTaskNSURL.new ()\n"
		"t:setCallback ( function ( task, code )\n"
		"	results [ #results + 1 ] = code\n"
		"	if #results == 1 then\n"
		"		expectEq ( task:isBusy (), false, 'busy in callback' )\n"
		"		task:httpGet ( BASE .. '/missing' )\n"
		"	end\n"
		"end )\n"
		"t:httpGet ( BASE .. '/ok' )\n"
		"t = nil\n"
		"collectgarbage ( 'collect' )\n"
	));
	EXPECT_TRUE ( this->PumpUntil ( "#results == 2" ));
	EXPECT_EQ ( this->Eval ( "results [ 1 ]" ), "200" );
	EXPECT_EQ ( this->Eval ( "results [ 2 ]" ), "404" );

	// The second start is refused with a log message, while the request already open goes on to
	// its end.
	EXPECT_TRUE ( this->RunLua (
		"u = VEXOHttpTaskNSURL.new ()\n"
		"u:httpGet ( BASE .. '/ok' )\n"
		"expectEq ( u:isBusy (), true, 'busy' )\n"
		"u:performAsync ()\n"
	));
	EXPECT_NE ( this->TakeLog ().find ( "already running" ), std::string::npos );
	EXPECT_TRUE ( this->PumpUntil ( "not u:isBusy ()" ));
	// Checked before the next request is opened, since that one is left running on purpose when
	// the test ends.
	EXPECT_TRUE ( GetGlobal < VEXOUrlMgrNSURL >()->IsIdle ());
	// A request still open when the context goes is dropped without its callback.
	EXPECT_TRUE ( this->RunLua ( "u:setCallback ( function () error ( 'called' ) end )\nu:httpGet ( BASE .. '/slow' )\n" ));
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskNSURLTest, FiftyConcurrentDownloadsIntoStreams ) {

	// With a stream set, the body goes there and getString stays nil. Each callback holds the
	// stream and number of its own pass, so a body delivered to the wrong task would be noticed.
	EXPECT_TRUE ( this->RunLua (
		"done = 0\n"
		"for i = 1, 50 do\n"
		"	local t = VEXOHttpTaskNSURL.new ()\n"
		"	local stream = VEXOMemStream.new ()\n"
		"	stream:open ()\n"
		"	t:setStream ( stream )\n"
		"	t:setCallback ( function ( task, code )\n"
		"		expectEq ( code, 200, 'code' )\n"
		"		expectEq ( task:getString (), nil, 'the body went to the stream' )\n"
		"		stream:seek ( 0 )\n"
		"		local want = 'GET /n' .. i .. ' '\n"
		"		expectEq ( stream:read ():sub ( 1, #want ), want, 'body' )\n"
		"		done = done + 1\n"
		"	end )\n"
		"	t:httpGet ( BASE .. '/n' .. i )\n"
		"end\n"
	));
	EXPECT_TRUE ( this->PumpUntil ( "done == 50" ));
	// Asked without running another frame: the manager must be idle by the end of the delivery
	// that ran the last callback.
	EXPECT_TRUE ( GetGlobal < VEXOUrlMgrNSURL >()->IsIdle ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskNSURLTest, ProgressFailuresAndRequestsOverTheFake ) {

	// The fake has to be in place before performAsync, because from here on the test itself
	// decides when a connection answers, sends data or ends.
	VEXOUrlLoaderFake& fake = this->UseFake ();
	// The headers are set in reverse order and the verb is a number that names no method, to show
	// what the task makes of both in the request it hands to the loader.
	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskNSURL.new ()\n"
		"codes = {}\n"
		"t:setCallback ( function ( task, code ) codes [ #codes + 1 ] = code end )\n"
		"t:setTimeout ( 7 )\n"
		"t:setHeader ( 'B', '2' )\n"
		"t:setHeader ( 'A', '1' )\n"
		"t:setBody ( 'once' )\n"
		"t:setVerb ( 99 )\n"
		"t:setUrl ( 'http://example.invalid/x' )\n"
		"t:performAsync ()\n"
	));
	ASSERT_EQ ( fake.mStarted.size (), 1u );
	// This refers to an entry inside mStarted, so it is used only until the next request is
	// started; the connection further down is copied instead.
	const VEXOUrlRequest& request = fake.mStarted [ 0 ].mRequest;
	EXPECT_EQ ( request.mUrl, "http://example.invalid/x" );
	// The unknown verb 99 falls back to GET.
	EXPECT_EQ ( request.mMethod, "GET" );
	EXPECT_EQ ( request.mTimeout, 7.0 );
	ASSERT_EQ ( request.mHeaders.size (), 2u );
	// Headers go out ordered by name: A comes first although B was set before it.
	EXPECT_EQ ( request.mHeaders [ 0 ].first, "A" );
	EXPECT_EQ ( std::string ( request.mBody.begin (), request.mBody.end ()), "once" );

	// The announced length is 8, so the four bytes of 'half' make 4 / 8 = 0.5.
	VEXOUrlResponse response;
	response.mStatusCode = 201;
	response.mExpectedLength = 8;
	response.mHeaders [ "Name" ] = "value";
	VEXOUrlLoader::Connection first = fake.mStarted [ 0 ].mConnection;
	// What the fake is told here reaches the task with the Deliver call that follows. By then the
	// headers and the progress can be read, but no code has been passed to the callback, since the
	// connection has not finished.
	fake.Respond ( first, response );
	fake.Data ( first, "half" );
	GetGlobal < VEXOFrameDeliveryList >()->Deliver ();
	EXPECT_EQ ( this->Eval ( "t:getProgress ()" ), "0.5" );
	EXPECT_EQ ( this->Eval ( "t:getResponseHeader ( 'Name' )" ), "value" );
	EXPECT_EQ ( this->Eval ( "#codes" ), "0" );
	// Four more bytes complete the eight, and only the finish that follows lets the callback run
	// with 201.
	fake.Data ( first, "done" );
	fake.Finish ( first );
	GetGlobal < VEXOFrameDeliveryList >()->Deliver ();
	EXPECT_EQ ( this->Eval ( "codes [ 1 ]" ), "201" );
	EXPECT_EQ ( this->Eval ( "t:getString ()" ), "halfdone" );

	// The next request starts from nothing: no body sent, no progress, and
	// a failure passes neither the earlier code nor the bytes it received.
	EXPECT_TRUE ( this->RunLua ( "t:performAsync ()\nexpectEq ( t:getProgress (), 0, 'progress' )\n" ));
	ASSERT_EQ ( fake.mStarted.size (), 2u );
	EXPECT_TRUE ( fake.mStarted [ 1 ].mRequest.mBody.empty ());
	VEXOUrlLoader::Connection second = fake.mStarted [ 1 ].mConnection;
	// The response object is reused and still carries status 201. The failure must win over it:
	// three bytes have arrived by then, yet the script sees code 0 and no body.
	response.mExpectedLength = -1;
	fake.Respond ( second, response );
	fake.Data ( second, "cut" );
	fake.Fail ( second, "the network connection was lost" );
	GetGlobal < VEXOFrameDeliveryList >()->Deliver ();
	EXPECT_EQ ( this->Eval ( "codes [ 2 ]" ), "0" );
	EXPECT_EQ ( this->Eval ( "( t:getString ())" ), "nil" );
	EXPECT_EQ ( this->Eval ( "t:getResponseCode ()" ), "0" );
	// The reason given by the loader is passed on to the log, since the script itself only gets
	// the code 0.
	EXPECT_NE ( this->TakeLog ().find ( "the network connection was lost" ), std::string::npos );

	// A connection the platform cannot make still completes.
	fake.mStartResult = false;
	// When the loader refuses to start, the callback runs inside performAsync itself: the third
	// code is there on the next Lua line, without any frame delivery.
	EXPECT_TRUE ( this->RunLua ( "t:performAsync ()\nexpectEq ( codes [ 3 ], 0, 'refused' )\nexpectEq ( t:isBusy (), false, 'busy' )\n" ));
	EXPECT_TRUE ( GetGlobal < VEXOUrlMgrNSURL >()->IsIdle ());
	this->TakeLog ();

	// A stream that refuses the body ends the request as a failure.
	std::string path = testing::TempDir () + "vexo_readonly_" + std::to_string ( getpid ()) + ".txt";
	{ std::ofstream ( path ) << "kept"; }
	lua_pushstring ( this->L, path.c_str ());
	lua_setglobal ( this->L, "READONLY" );
	// The refusal set above would otherwise still hold for this request.
	fake.mStartResult = true;
	// The file is opened for reading only, so the first attempt to write the body into it fails.
	EXPECT_TRUE ( this->RunLua (
		"local stream = VEXOFileStream.new ()\n"
		"stream:open ( READONLY, VEXOFileStream.READ )\n"
		"t:setStream ( stream )\n"
		"t:performAsync ()\n"
	));
	// Four requests have been made by now, but the refused one left no entry, so this one is the
	// third, at index 2.
	ASSERT_EQ ( fake.mStarted.size (), 3u );
	response.mExpectedLength = 4;
	fake.Respond ( fake.mStarted [ 2 ].mConnection, response );
	fake.Data ( fake.mStarted [ 2 ].mConnection, "lost" );
	// The connection itself ends normally with status 201, and still the callback gets 0, because
	// the body could not be stored.
	fake.Finish ( fake.mStarted [ 2 ].mConnection );
	GetGlobal < VEXOFrameDeliveryList >()->Deliver ();
	EXPECT_EQ ( this->Eval ( "codes [ 4 ]" ), "0" );
	// The task cancels the connection on its own once the stream has refused the data.
	EXPECT_EQ ( fake.mCanceled.count ( fake.mStarted [ 2 ].mConnection ), 1u );
	EXPECT_NE ( this->TakeLog ().find ( "full or closed" ), std::string::npos );
	EXPECT_TRUE ( GetGlobal < VEXOUrlMgrNSURL >()->IsIdle ());
	remove ( path.c_str ());
}

//----------------------------------------------------------------//
// The platform keeps one cookie store for the process, in memory: cookies a
// response set go out with later requests of any task to their host and
// path until they expire, while the task itself writes no cookie file.
TEST_F ( VEXOHttpTaskNSURLTest, CookiesSetForOneTaskGoWithAnothersRequests ) {

	std::string jar = testing::TempDir () + "vexo_platform_cookies_" + std::to_string ( getpid ()) + ".txt";
	lua_pushstring ( this->L, jar.c_str ());
	lua_setglobal ( this->L, "JAR" );
	// The callback does not refer to the setter, so nothing in the script holds the task after
	// this chunk; the global it sets tells the test that the response has come.
	EXPECT_TRUE ( this->RunLua (
		"local setter = VEXOHttpTaskNSURL.new ()\n"
		"setter:setCookieSrc ( JAR )\n"
		"setter:setCallback ( function () set = true end )\n"
		"setter:httpGet ( BASE .. '/cookie' )\n"
		"setter = nil\n"
		"collectgarbage ( 'collect' )\n"
	));
	EXPECT_TRUE ( this->PumpUntil ( "set" ));
	// The collection comes first so that the task which received the cookies is gone before
	// another one asks for the echo. The curl request runs while the cookie is still held, as it
	// would prove nothing after the clearing.
	EXPECT_TRUE ( this->RunLua (
		"collectgarbage ( 'collect' )\n"
		"t = VEXOHttpTaskNSURL.new ()\n"
		"t:httpGet ( BASE .. '/echo', nil, false, true )\n"
		"root = t:getString ()\n"
		"t:httpGet ( BASE .. '/jar/echo', nil, false, true )\n"
		"inPath = t:getString ()\n"
		"curl = VEXOHttpTaskCurl.new ()\n"
		"curl:httpGet ( BASE .. '/echo', nil, false, true )\n"
		"t:httpGet ( BASE .. '/cookie-clear', nil, false, true )\n"
		"t:httpGet ( BASE .. '/echo', nil, false, true )\n"
		"cleared = t:getString ()\n"
	));
	// Neither the cookie of another path nor the expired one goes along.
	std::string root = this->Eval ( "root" );
	// Matching the line from break to break also shows that flavour is the only cookie sent: a
	// second one would stand on the same line.
	EXPECT_NE ( root.find ( "\r\nCookie: flavour=oat\r\n" ), std::string::npos ) << root;
	// Both cookies apply under this path. They are looked for one at a time because their order in
	// the line is not part of the test.
	std::string inPath = this->Eval ( "inPath" );
	EXPECT_NE ( inPath.find ( "crumb=1" ), std::string::npos ) << inPath;
	EXPECT_NE ( inPath.find ( "flavour=oat" ), std::string::npos ) << inPath;
	// The curl task does not draw on the platform's cookie store.
	EXPECT_EQ ( this->Eval ( "curl:getString ()" ).find ( "Cookie:" ), std::string::npos );
	EXPECT_EQ ( this->Eval ( "cleared" ).find ( "flavour" ), std::string::npos );
	// The curl task writes its jar only when it is destroyed, so the file is looked for only after
	// the last platform task has been collected too.
	EXPECT_TRUE ( this->RunLua ( "t = nil\ncollectgarbage ( 'collect' )\n" ));
	EXPECT_FALSE ( std::ifstream ( jar ).good ());
}
