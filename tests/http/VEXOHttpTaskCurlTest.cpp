// The curl HTTP task against a loopback server the tests start: codes,
// bodies, headers, redirects, failures, reuse and many requests at once.
#include "core/VEXOLuaFixture.h"
#include "http/VEXOUrlMgrCurl.h"
#include "http/VXHHttp.h"
#include "sim/VEXOFrameDeliveryList.h"
#include "util/VXHUtil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

//================================================================//
// LoopbackServer
//================================================================//
// Answers by path, one thread per connection; keeps every request's text.
class LoopbackServer {
public:

	LoopbackServer () {
		this->mListener = socket ( AF_INET, SOCK_STREAM, 0 );
		int yes = 1;
		setsockopt ( this->mListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof ( yes ));
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl ( INADDR_LOOPBACK );
		bind ( this->mListener, ( sockaddr* )&address, sizeof ( address ));
		listen ( this->mListener, 64 );
		socklen_t size = sizeof ( address );
		getsockname ( this->mListener, ( sockaddr* )&address, &size );
		this->mPort = ntohs ( address.sin_port );
		this->mAcceptor = std::thread ([ this ] { this->Accept (); });
	}

	~LoopbackServer () {
		this->mStopping = true;
		shutdown ( this->mListener, SHUT_RDWR );
		close ( this->mListener );
		this->mAcceptor.join ();
		for ( std::thread& worker : this->mWorkers ) worker.join ();
	}

	std::string Url ( const char* path ) const {
		return "http://127.0.0.1:" + std::to_string ( this->mPort ) + path;
	}

	std::vector < std::string > Requests () {
		std::lock_guard < std::mutex > lock ( this->mMutex );
		return this->mRequests;
	}

	int mPort = 0;

private:

	void Accept () {
		while ( !this->mStopping ) {
			int client = accept ( this->mListener, nullptr, nullptr );
			if ( client < 0 ) return;
			this->mWorkers.emplace_back ([ this, client ] { this->Serve ( client ); });
		}
	}

	static std::string Reply ( int code, const std::string& headers, const std::string& body ) {
		return "HTTP/1.1 " + std::to_string ( code ) + " X\r\nConnection: close\r\nContent-Length: " +
			std::to_string ( body.size ()) + "\r\n" + headers + "\r\n" + body;
	}

	void Serve ( int client ) {
		std::string request;
		char chunk [ 4096 ];
		size_t end = std::string::npos;
		while (( end = request.find ( "\r\n\r\n" )) == std::string::npos ) {
			ssize_t count = recv ( client, chunk, sizeof ( chunk ), 0 );
			if ( count <= 0 ) break;
			request.append ( chunk, count );
		}
		size_t lengthAt = request.find ( "Content-Length: " );
		if ( end != std::string::npos && lengthAt != std::string::npos ) {
			size_t length = std::stoul ( request.substr ( lengthAt + 16 ));
			while ( request.size () < end + 4 + length ) {
				ssize_t count = recv ( client, chunk, sizeof ( chunk ), 0 );
				if ( count <= 0 ) break;
				request.append ( chunk, count );
			}
		}
		{
			std::lock_guard < std::mutex > lock ( this->mMutex );
			this->mRequests.push_back ( request );
		}
		std::string path = request.substr ( request.find ( ' ' ) + 1 );
		path = path.substr ( 0, path.find ( ' ' ));

		std::string reply;
		if ( path == "/ok" ) {
			reply = Reply ( 200, "X-Spaced:   a b  \r\nX-Dup: 1\r\nX-Dup: 2\r\nX-Empty:\r\nx-lower: v\r\n", "hello" );
		}
		else if ( path == "/missing" ) {
			reply = Reply ( 404, "", "nope" );
		}
		else if ( path == "/redirect" ) {
			reply = Reply ( 302, "Location: /ok\r\n", "" );
		}
		else if ( path == "/file-redirect" ) {
			reply = Reply ( 302, "Location: file:///etc/hostname\r\n", "" );
		}
		else if ( path == "/cut" ) {
			reply = "HTTP/1.1 200 X\r\nContent-Length: 100\r\n\r\nshort";
		}
		else if ( path == "/slow" ) {
			std::this_thread::sleep_for ( std::chrono::milliseconds ( 2500 ));
			reply = Reply ( 200, "", "late" );
		}
		else if ( path == "/cookie" ) {
			reply = Reply ( 200, "Set-Cookie: flavour=oat; Path=/\r\n", "set" );
		}
		else if ( path == "/zeros" ) {
			reply = Reply ( 200, "", std::string ( "a\0b", 3 ));
		}
		else {
			reply = Reply ( 200, "", request );
		}
		send ( client, reply.data (), reply.size (), MSG_NOSIGNAL );
		close ( client );
	}

	int							mListener = -1;
	std::atomic < bool >		mStopping { false };
	std::thread					mAcceptor;
	std::vector < std::thread >	mWorkers;	// touched by the acceptor only, joined after it
	std::mutex					mMutex;
	std::vector < std::string >	mRequests;
};

} // namespace

//================================================================//
// VEXOHttpTaskCurlTest
//================================================================//
class VEXOHttpTaskCurlTest : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VXHUtilContextInit ();
		VXHHttpContextInit ();
		ASSERT_TRUE ( this->DefineExpectEq ());
		lua_pushstring ( this->L, this->mServer.Url ( "" ).c_str ());
		lua_setglobal ( this->L, "BASE" );
	}

	// Runs the frame deliveries until the Lua condition holds; bounded.
	bool PumpUntil ( const char* condition ) {
		for ( int i = 0; i < 1000; ++i ) {
			GetGlobal < VEXOFrameDeliveryList >()->Deliver ();
			if ( this->Eval ( condition ) == "true" ) return true;
			std::this_thread::sleep_for ( std::chrono::milliseconds ( 5 ));
		}
		return false;
	}

	LoopbackServer mServer;
};

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, ClassAndDefaults ) {

	EXPECT_EQ ( this->Eval ( "VEXOHttpTaskCurl.getClassName ()" ), "VEXOHttpTaskCurl" );
	EXPECT_EQ ( this->Eval ( "VEXOHttpTaskCurl.HTTP_POST" ), "2" );
	EXPECT_EQ ( this->Eval ( "VEXOHttpTaskCurl.HTTP_DELETE" ), "4" );
	EXPECT_TRUE ( this->RunLua ( "t = VEXOHttpTaskCurl.new ()" ));
	EXPECT_EQ ( this->Eval ( "t:isBusy ()" ), "false" );
	EXPECT_EQ ( this->Eval ( "t:getResponseCode ()" ), "0" );
	EXPECT_EQ ( this->Eval ( "( t:getString ())" ), "nil" );
	EXPECT_EQ ( this->Eval ( "t:getProgress ()" ), "0" );
	// An idle pump has nothing to do.
	EXPECT_TRUE ( GetGlobal < VEXOUrlMgrCurl >()->IsIdle ());
	GetGlobal < VEXOUrlMgrCurl >()->Process ();
	this->TakeLog ();
	EXPECT_TRUE ( this->RunLua ( "t:setTimeout ()" ));
	EXPECT_NE ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, BlockingGetDeliversBodyHeadersAndCode ) {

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
	EXPECT_TRUE ( this->RunLua (
		"t:httpGet ( BASE .. '/zeros', nil, false, true )\n"
		"expectEq ( t:getString (), 'a\\0b', 'zeros' )\n"
		"expectEq ( t:getResponseHeader ( 'X-Dup' ), nil, 'headers start over' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, RequestHeadersVerbsAndBodies ) {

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
	std::string first = this->Eval ( "first" );
	EXPECT_EQ ( first.find ( "POST /echo" ), 0u ) << first;
	EXPECT_NE ( first.find ( "\r\nX-One: 2\r\n" ), std::string::npos );
	EXPECT_EQ ( first.find ( "X-One: 1" ), std::string::npos );
	EXPECT_EQ ( first.find ( "Injected" ), std::string::npos );
	EXPECT_NE ( first.find ( "User-Agent: agent/7" ), std::string::npos );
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

	struct Case { const char* path; bool failOnError; bool follow; int code; const char* body; };
	const Case cases [] = {
		{ "/missing",		true,	false,	404,	"nil" },
		{ "/missing",		false,	false,	404,	"nope" },
		{ "/redirect",		true,	false,	302,	"hello" },	// an empty body keeps the earlier one
		{ "/redirect",		true,	true,	200,	"hello" },
		{ "/file-redirect",	true,	true,	0,		"nil" },
		{ "/cut",			true,	false,	0,		"nil" },
	};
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
		LoopbackServer gone;
		closedPort = gone.mPort;
	}
	EXPECT_TRUE ( this->RunLua (( "calls = 0\n"
		"t:setCallback ( function ( task, code ) calls = calls + 1; failed = code end )\n"
		"t:httpGet ( 'http://127.0.0.1:" + std::to_string ( closedPort ) + "/', nil, false, true )\n"
		"expectEq ( calls, 1, 'calls' )\nexpectEq ( failed, 0, 'code' )\n"
		"t:httpGet ( 'file:///etc/hostname', nil, false, true )\n"
		"expectEq ( t:getString (), nil, 'local files' )\n" ).c_str ()));
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, TimeoutCompletesWithCodeZero ) {

	EXPECT_TRUE ( this->RunLua (
		"t = VEXOHttpTaskCurl.new ()\n"
		"t:setTimeout ( 1 )\n"
		"t:httpGet ( BASE .. '/slow', nil, false, true )\n"
		"expectEq ( t:getResponseCode (), 0, 'code' )\n"
	));
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, AsyncRequestOutlivesTheScriptsReferenceAndTheTaskIsReused ) {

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
TEST_F ( VEXOHttpTaskCurlTest, FiftyConcurrentDownloadsDuringFrames ) {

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
	EXPECT_TRUE ( this->PumpUntil ( "true" ));
	EXPECT_TRUE ( GetGlobal < VEXOUrlMgrCurl >()->IsIdle ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOHttpTaskCurlTest, CookiesAreWrittenAndSentBack ) {

	std::string jar = testing::TempDir () + "vexo_cookies_" + std::to_string ( getpid ()) + ".txt";
	lua_pushstring ( this->L, jar.c_str ());
	lua_setglobal ( this->L, "JAR" );
	EXPECT_TRUE ( this->RunLua (
		"local t = VEXOHttpTaskCurl.new ()\n"
		"t:setCookieSrc ( JAR )\n"
		"t:httpGet ( BASE .. '/cookie', nil, false, true )\n"
		"t = nil\n"
		"collectgarbage ( 'collect' )\n"
		"u = VEXOHttpTaskCurl.new ()\n"
		"u:setCookieDst ( JAR )\n"
		"u:httpGet ( BASE .. '/echo', nil, false, true )\n"
	));
	EXPECT_NE ( this->Eval ( "u:getString ()" ).find ( "Cookie: flavour=oat" ), std::string::npos );
	remove ( jar.c_str ());
}
