// The Lua extension libraries as scripts see them: SQL, sockets, curl and
// crypto opened into a fresh context. Network checks talk only to servers
// the test itself starts on 127.0.0.1.
#include "core/VXHCore.h"
#include "luaext/VXHLuaExt.h"

#include <gtest/gtest.h>
#include <lua.h>
#include <lauxlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// A one-thread HTTP server on an ephemeral loopback port. It answers a
// request that carries a body with that body and any other with "hello
// world", and gives up after a few idle seconds, so a test that goes wrong
// cannot hang.
class LoopbackHttpServer {
public:
	// Leaving sin_port at zero lets the kernel pick a free port, which getsockname then reads
	// back. If bind or listen fails, mPort stays 0, and the tests that use the server check for
	// that before they run a chunk.
	LoopbackHttpServer () {
		mListener = socket ( AF_INET, SOCK_STREAM, 0 );
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_addr.s_addr = htonl ( INADDR_LOOPBACK );
		socklen_t length = sizeof ( address );
		if ( bind ( mListener, reinterpret_cast < sockaddr* >( &address ), length ) == 0 && listen ( mListener, 4 ) == 0 ) {
			getsockname ( mListener, reinterpret_cast < sockaddr* >( &address ), &length );
			// The address holds the port in network byte order; scripts need it in host order to
			// write it into a URL.
			mPort = ntohs ( address.sin_port );
		}
		// Started last, once the socket is listening and the port is known. A client that connects
		// before Serve reaches accept simply waits in the listen queue.
		mThread = std::thread ([ this ] { this->Serve (); });
	}

	// The order matters: Serve uses mListener until the thread has ended, so the socket is closed
	// only after the join. The flag is seen after the current 100 ms wait or, when a request is
	// being handled, after its answer.
	~LoopbackHttpServer () {
		mStop = true;
		mThread.join ();
		close ( mListener );
	}

	int Port () const { return mPort; }
	// Counts answered connections. Each answer closes its connection, so a client that sends three
	// requests adds three.
	int Requests () const { return mRequests; }

private:
	// Reads until the request holds its headers and the body they announce.
	static std::string ReadRequest ( int connection ) {
		// Returns the body only. An empty string stands for a request without a body and also for
		// one that timed out or broke off; Serve answers these alike.
		std::string request;
		char chunk [ 512 ];
		for ( ;; ) {
			// Searched from the start on each pass, because the blank line may be split between
			// two reads.
			size_t headerEnd = request.find ( "\r\n\r\n" );
			if ( headerEnd != std::string::npos ) {
				// Header names are case-insensitive, so a lower-case copy is searched. The request
				// itself keeps its bytes, as the body has to be echoed unchanged.
				std::string headers = request.substr ( 0, headerEnd );
				for ( char& c : headers ) c = ( char )tolower ( c );
				size_t field = headers.find ( "content-length:" );
				// 15 is the length of "content-length:". strtoul skips the space after it and
				// stops at the line's end, so "content-length: 6" gives 6; without the field the
				// body counts as empty.
				size_t bodyLength = field == std::string::npos ? 0 : strtoul ( headers.c_str () + field + 15, nullptr, 10 );
				// The 4 covers the blank line's "\r\n\r\n". With headers ending at offset 100 and
				// a length of 6, the request is complete at 110 bytes and the body starts at 104.
				if ( request.size () >= headerEnd + 4 + bodyLength ) return request.substr ( headerEnd + 4, bodyLength );
			}
			pollfd reading = { connection, POLLIN, 0 };
			// The two seconds apply to each wait for more data, not to the request as a whole.
			if ( poll ( &reading, 1, 2000 ) <= 0 ) return "";
			ssize_t got = recv ( connection, chunk, sizeof ( chunk ), 0 );
			if ( got <= 0 ) return "";
			// Appended by length, not as a C string, so a body such as "a\0b" keeps its zero byte
			// and all 3 bytes.
			request.append ( chunk, ( size_t )got );
		}
	}

	void Serve () {
		// Idle waits add up over the server's life and are not reset by a request: 50 waits of 100
		// ms make 5 seconds. The short wait also bounds how long the destructor has to wait for an
		// idle server.
		for ( int idle = 0; !mStop && idle < 50; ) {
			pollfd waiting = { mListener, POLLIN, 0 };
			if ( poll ( &waiting, 1, 100 ) <= 0 ) {
				++idle;
				continue;
			}
			int connection = accept ( mListener, nullptr, nullptr );
			if ( connection < 0 ) continue;
			std::string body = ReadRequest ( connection );
			if ( body.empty ()) body = "hello world";
			// The length comes from the final body, so the greeting is announced as 11 bytes, the
			// number the curl test expects as its download size.
			std::string response = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string ( body.size ())
				+ "\r\nConnection: close\r\n\r\n" + body;
			// Counted before the client can see the answer, so a test reads a settled count.
			++mRequests;
			// A client may have hung up already, as when a callback aborts its transfer.
			// MSG_NOSIGNAL turns that into a failed send; otherwise SIGPIPE could end the whole
			// test process.
			send ( connection, response.data (), response.size (), MSG_NOSIGNAL );
			close ( connection );
		}
	}

	int mListener = -1;
	int mPort = 0;
	// Atomic, like the counter below, because the test's thread and the server's thread both touch
	// it without a lock.
	std::atomic < bool > mStop { false };
	std::atomic < int > mRequests { 0 };
	std::thread mThread;
};

// Each test gets a new fixture and so its own context and Lua state; globals or loaded modules
// left by one test do not reach the next.
class LuaExtTest : public ::testing::Test {
protected:
	void SetUp () override {
		// The context has to exist before the openers run, since they work on the current context
		// and take no argument to name one.
		mContext = VXHContextCreate ();
		VXHLuaExtOpenSql ();
		VXHLuaExtOpenCurl ();
		VXHLuaExtOpenCrypto ();
		VXHLuaExtOpenSocket ();
		// Borrowed from the context: the fixture never closes L itself, and nothing may use it
		// once TearDown has deleted the context.
		L = VXHContextGetLuaState ();
	}

	void TearDown () override {
		VXHContextDelete ( mContext );
	}

	// Runs a chunk; returns its error with a traceback, or "" when it passed.
	std::string Run ( const std::string& chunk ) {
		// Everything pushed below sits above this mark, so restoring it at the end leaves the
		// stack as it was, whether the chunk loaded, ran or failed.
		int top = lua_gettop ( L );
		lua_getglobal ( L, "debug" );
		lua_getfield ( L, -1, "traceback" );
		// Dropping the debug table from beneath its field moves traceback down to top + 1, the
		// index given to lua_pcall as error handler.
		lua_remove ( L, -2 );
		std::string error;
		// A syntax error stops at the load, so the handler does not run and the message has no
		// traceback. The "=" makes Lua show the chunk name as plain "test" in messages.
		if ( luaL_loadbuffer ( L, chunk.data (), chunk.size (), "=test" ) != 0 || lua_pcall ( L, 0, 0, top + 1 ) != 0 ) {
			// Copied into a std::string before lua_settop pops the value, after which Lua may
			// collect the original.
			error = lua_tostring ( L, -1 );
		}
		lua_settop ( L, top );
		return error;
	}

	// Must be called before Run: the chunks join the global PORT into their URLs.
	void SetPort ( int port ) {
		lua_pushnumber ( L, port );
		lua_setglobal ( L, "PORT" );
	}

	int mContext = 0;
	lua_State* L = nullptr;
};

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, OpenersDoNothingWithoutACurrentContext ) {
	// Context 0 means none is current. The openers must return without harm, and the libraries
	// opened by SetUp must still be there afterwards.
	VXHContextSetCurrent ( 0 );
	VXHLuaExtOpenSql ();
	VXHLuaExtOpenCurl ();
	VXHLuaExtOpenCrypto ();
	VXHLuaExtOpenSocket ();
	// Made current again before the check, so the rest of the test and TearDown find the state
	// SetUp left.
	VXHContextSetCurrent ( mContext );
	EXPECT_EQ ( "", Run ( "assert ( luasql and curl and crypto and package.preload [ 'socket.core' ])" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, SqlTableRoundTripsThroughMemoryDatabase ) {
	// The insert returns its row count, 3. The filter drops bob with 12, and descending order puts
	// cy's 45 before ada's 30. Passing row back to fetch reuses the table, so each value is joined
	// into a string before the next fetch. A bad query returns nil and a message instead of
	// raising an error.
	EXPECT_EQ ( "", Run ( R"lua(
		assert ( require ( "luasql.sqlite3" ) == luasql )
		local env = assert ( luasql.sqlite3 ())
		local db = assert ( env:connect ( ":memory:" ))
		assert ( db:execute ( "CREATE TABLE scores ( name TEXT, points INTEGER )" ))
		assert ( db:execute ( "INSERT INTO scores VALUES ( 'ada', 30 ), ( 'bob', 12 ), ( 'cy', 45 )" ) == 3 )
		local cursor = assert ( db:execute ( "SELECT name, points FROM scores WHERE points > 20 ORDER BY points DESC" ))
		local rows = {}
		local row = cursor:fetch ({}, "a" )
		while row do
			rows [ #rows + 1 ] = row.name .. "=" .. row.points
			row = cursor:fetch ( row, "a" )
		end
		cursor:close ()
		assert ( table.concat ( rows, "," ) == "cy=45,ada=30", table.concat ( rows, "," ))
		local ok, message = db:execute ( "SELECT * FROM missing" )
		assert ( ok == nil and message:find ( "missing" ), "a bad query reports its error" )
		db:close ()
		env:close ()
	)lua" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, SocketModulesLoadOnlyWhenRequired ) {
	// The check that nothing is loaded has to come before the first require, since socket.http
	// pulls in other modules of the list. The base64 value can be worked out by hand: "vexo" is 4
	// bytes, so three give "dmV4" and the last gives "bw" with two padding signs.
	EXPECT_EQ ( "", Run ( R"lua(
		local names = { "socket.core", "mime.core", "ltn12", "mime", "socket", "socket.ftp",
			"socket.headers", "socket.http", "socket.smtp", "socket.tp", "socket.url" }
		for _, name in ipairs ( names ) do
			assert ( type ( package.preload [ name ]) == "function", name .. " has a loader" )
			assert ( package.loaded [ name ] == nil, name .. " is not loaded yet" )
		end
		local http = require "socket.http"
		assert ( type ( http.request ) == "function" )
		assert ( debug.getinfo ( require ( "socket.url" ).parse, "S" ).source == "socket/url.lua" )
		assert ( require "ltn12" == package.loaded.ltn12 and type ( ltn12.sink.table ) == "function" )
		assert ( require ( "mime" ).b64 ( "vexo" ) == "dmV4bw==" )
		assert ( require ( "socket.url" ).escape ( "a b" ) == "a%20b" )
		for _, name in ipairs ( names ) do
			assert ( require ( name ), name )
		end
	)lua" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, SocketEchoesOverLoopbackTcp ) {
	// One thread plays both ends. This works because the kernel completes the connection in the
	// listen queue before accept is called. "*l" strips the newline, so "ping\n" arrives as "ping"
	// and comes back as "ping pong". The time-outs turn a missing byte into a failure instead of a
	// hang.
	EXPECT_EQ ( "", Run ( R"lua(
		local socket = require "socket"
		local server = assert ( socket.bind ( "127.0.0.1", 0 ))
		server:settimeout ( 2 )
		local _, port = server:getsockname ()
		local client = assert ( socket.connect ( "127.0.0.1", port ))
		client:settimeout ( 2 )
		local peer = assert ( server:accept ())
		peer:settimeout ( 2 )
		assert ( client:send ( "ping\n" ))
		local line = assert ( peer:receive ( "*l" ))
		assert ( peer:send ( line .. " pong\n" ))
		assert ( client:receive ( "*l" ) == "ping pong" )
		client:close ()
		assert ( select ( 2, peer:receive ( "*l" )) == "closed" )
		peer:close ()
		server:close ()
	)lua" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, SocketHttpGetsFromLoopbackServer ) {
	LoopbackHttpServer server;
	ASSERT_NE ( 0, server.Port ());
	SetPort ( server.Port ());
	// Covers both call forms: with a plain URL the body is the first result, while with a table
	// the body goes to the sink and the first result is 1.
	EXPECT_EQ ( "", Run ( R"lua(
		local http = require "socket.http"
		local ltn12 = require "ltn12"
		http.TIMEOUT = 5
		local body, code, headers = http.request ( "http://127.0.0.1:" .. PORT .. "/greeting" )
		assert ( body == "hello world", tostring ( body ) .. " " .. tostring ( code ))
		assert ( code == 200 and headers [ "content-type" ] == "text/plain" )

		local parts = {}
		local ok, code = http.request { url = "http://127.0.0.1:" .. PORT .. "/", sink = ltn12.sink.table ( parts )}
		assert ( ok == 1 and code == 200 and table.concat ( parts ) == "hello world" )
	)lua" ));
	EXPECT_EQ ( 2, server.Requests ());
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, CurlGetsFromLoopbackServer ) {
	LoopbackHttpServer server;
	ASSERT_NE ( 0, server.Port ());
	SetPort ( server.Port ());
	// One handle performs three times and keeps its options between them; only the write callback
	// is replaced. WRITEDATA arrives as that callback's first argument. Code 23 is libcurl's write
	// error, expected both when the callback raises an error and when it reports fewer bytes than
	// it got.
	EXPECT_EQ ( "", Run ( R"lua(
		assert ( require ( "luacurl" ) == curl )
		local c = curl.new ()
		local chunks, headers = {}, {}
		assert ( c:setopt ( curl.OPT_URL, "http://127.0.0.1:" .. PORT .. "/data" ))
		assert ( c:setopt ( curl.OPT_TIMEOUT, 5 ))
		assert ( c:setopt ( curl.OPT_HTTPHEADER, { "X-Game: vexo" }))
		assert ( c:setopt ( curl.OPT_WRITEDATA, chunks ))
		assert ( c:setopt ( curl.OPT_WRITEFUNCTION, function ( sink, bytes )
			sink [ #sink + 1 ] = bytes
			return #bytes
		end ))
		assert ( c:setopt ( curl.OPT_HEADERFUNCTION, function ( _, line )
			headers [ #headers + 1 ] = line
			return #line
		end ))
		assert ( c:perform ())
		assert ( table.concat ( chunks ) == "hello world" )
		assert ( headers [ 1 ]:find ( "^HTTP/1.0 200" ))
		assert ( c:getinfo ( curl.INFO_RESPONSE_CODE ) == 200 )
		assert ( c:getinfo ( curl.INFO_CONTENT_TYPE ) == "text/plain" )
		assert ( c:getinfo ( curl.INFO_SIZE_DOWNLOAD ) == 11 )
		assert ( c:getinfo ( curl.INFO_EFFECTIVE_URL ):find ( "/data$" ))

		-- An error inside a callback ends the transfer and comes back from perform.
		assert ( c:setopt ( curl.OPT_WRITEFUNCTION, function () error ( "sink is full" ) end ))
		local ok, message, code = c:perform ()
		assert ( ok == nil and message:find ( "sink is full" ) and code == 23, tostring ( message ))

		-- A write callback that takes fewer bytes than it was given aborts too.
		assert ( c:setopt ( curl.OPT_WRITEFUNCTION, function () return 0 end ))
		ok, message, code = c:perform ()
		assert ( ok == nil and code == 23 )

		c:close ()
		assert ( not pcall ( c.perform, c ), "a closed handle refuses work" )
	)lua" ));
	// The two aborted transfers count as well: they fail while the answer is being received, after
	// the server has counted the request.
	EXPECT_EQ ( 3, server.Requests ());
}

//----------------------------------------------------------------//
// Built with libcurl's own append, a list of this size took minutes.
TEST_F ( LuaExtTest, CurlHeaderListOfManyEntriesIsTakenAtOnce ) {
	// Appending by walking the list each time would take about 5 billion steps for 100,000
	// entries. os.clock measures processor time, so waiting on a busy machine hardly counts
	// towards the 3 seconds, which cover both calls. Nothing is sent, so no server is needed.
	EXPECT_EQ ( "", Run ( R"lua(
		local lines = {}
		for i = 1, 100000 do lines [ i ] = "X-Entry-" .. i .. ": v" end
		local c = curl.new ()
		local start = os.clock ()
		assert ( c:setopt ( curl.OPT_HTTPHEADER, lines ))
		assert ( c:setopt ( curl.OPT_HTTPHEADER, lines ), "a list replaced by another" )
		local seconds = os.clock () - start
		assert ( seconds < 3, seconds .. " s" )
		c:close ()
	)lua" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, CurlSendsBodiesAndObeysProgressCallback ) {
	LoopbackHttpServer server;
	ASSERT_NE ( 0, server.Port ());
	SetPort ( server.Port ());
	// setup runs after the common options and just before perform, so each case adds only what it
	// tests. The size 6 is "up" plus "load", 2 + 4 bytes. libcurl leaves progress calls off by
	// default, hence NOPROGRESS is set to false; code 42 is its result for an abort by callback.
	EXPECT_EQ ( "", Run ( R"lua(
		local function fetch ( setup )
			local c = curl.new ()
			local chunks = {}
			assert ( c:setopt ( curl.OPT_URL, "http://127.0.0.1:" .. PORT .. "/echo" ))
			assert ( c:setopt ( curl.OPT_TIMEOUT, 5 ))
			assert ( c:setopt ( curl.OPT_WRITEFUNCTION, function ( _, bytes ) chunks [ #chunks + 1 ] = bytes return #bytes end ))
			setup ( c )
			local ok, message, code = c:perform ()
			c:close ()
			return table.concat ( chunks ), ok, message, code
		end

		-- Post data is copied, zero bytes included.
		assert ( fetch ( function ( c ) assert ( c:setopt ( curl.OPT_POSTFIELDS, "a\0b" )) end ) == "a\0b" )

		-- The read callback is asked for at most size bytes and ends with "".
		local pieces = { "up", "load", "" }
		local body = fetch ( function ( c )
			assert ( c:setopt ( curl.OPT_POST, 1 ))
			assert ( c:setopt ( curl.OPT_POSTFIELDSIZE, 6 ))
			assert ( c:setopt ( curl.OPT_READFUNCTION, function ( _, size )
				assert ( size > 0 )
				return table.remove ( pieces, 1 )
			end ))
		end )
		assert ( body == "upload", body )

		-- A progress callback that answers true stops the transfer.
		local calls = 0
		local _, ok, message, code = fetch ( function ( c )
			assert ( c:setopt ( curl.OPT_NOPROGRESS, false ))
			assert ( c:setopt ( curl.OPT_PROGRESSFUNCTION, function ( data, downTotal, downNow, upTotal, upNow )
				assert ( data == "mine" and type ( downNow ) == "number" )
				calls = calls + 1
				return true
			end ))
			assert ( c:setopt ( curl.OPT_PROGRESSDATA, "mine" ))
		end )
		assert ( ok == nil and code == 42 and calls == 1, tostring ( message ))
	)lua" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, CurlRefusesBadOptionsAndReportsFailures ) {
	// Bad arguments raise a Lua error, so they go through pcall, whereas a failed transfer returns
	// nil, message and code; 7 means it could not connect. 2 ^ 63 is one past the largest signed
	// 64-bit integer, and 0 / 0 is NaN, for which every ordered comparison is false, so a range
	// test must be written to refuse it.
	EXPECT_EQ ( "", Run ( R"lua(
		local c = curl.new ()
		local cases = {
			{ curl.OPT_URL, "http://127.0.0.1/\0evil", "zero byte" },
			{ curl.OPT_TIMEOUT, "soon", "integer" },
			{ curl.OPT_TIMEOUT, 1e300, "integer" },
			{ curl.OPT_TIMEOUT, 2 ^ 63, "integer" },
			{ curl.OPT_TIMEOUT, 0 / 0, "integer" },
			{ 999999, 1, "unknown curl option" },
			{ curl.OPT_HTTPHEADER, { "ok", {} }, "bad entry 2" },
			{ curl.OPT_ERRORBUFFER, "x", "not available" },
		}
		for _, case in ipairs ( cases ) do
			local ok, message = pcall ( c.setopt, c, case [ 1 ], case [ 2 ])
			assert ( not ok and message:find ( case [ 3 ], 1, true ), case [ 3 ] .. ": " .. tostring ( message ))
		end
		assert ( not pcall ( c.getinfo, c, 12345 ), "unknown info ids are refused" )

		-- Nothing listens on this port: the failure comes back as nil, message, code.
		assert ( c:setopt ( curl.OPT_URL, "http://127.0.0.1:1/" ))
		local ok, message, code = c:perform ()
		assert ( ok == nil and type ( message ) == "string" and code == 7, tostring ( message ))

		assert ( curl.escape ( "a b&c" ) == "a%20b%26c" )
		assert ( curl.unescape ( "a%20b%00c" ) == "a b\0c" )
		c:close ()
	)lua" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, CryptoMatchesKnownDigestsAndHmacs ) {
	// Argument order differs: crypto.hmac takes the text before the key, hmac.new takes only kind
	// and key. Raw output is half as long as hex, 16 bytes against 32 for md5. Text passed to
	// final is added to the object itself, and only the finishing is done on a copy: d holds "ab",
	// final ( "c" ) makes it "abc", and a later final () still gives that digest. The clone was
	// taken before, so it needs its own "c". An hmac keeps its key through reset, and its digest
	// starts afresh even when text was already added.
	EXPECT_EQ ( "", Run ( R"lua(
		local digests = {
			{ "md5", "", "d41d8cd98f00b204e9800998ecf8427e" },
			{ "md5", "abc", "900150983cd24fb0d6963f7d28e17f72" },
			{ "sha1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
			{ "sha256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
		}
		for _, case in ipairs ( digests ) do
			local kind, text, hex = case [ 1 ], case [ 2 ], case [ 3 ]
			assert ( crypto.digest ( kind, text ) == hex, kind .. " of " .. text )
			assert ( #crypto.digest ( kind, text, true ) == #hex / 2 )
			local d = crypto.digest.new ( kind )
			for i = 1, #text do d:update ( text:sub ( i, i )) end
			assert ( d:final () == hex and tostring ( d ) == hex, "incremental " .. kind )
			assert ( d:final ( true ) == crypto.digest ( kind, text, true ) and d:final ( nil, true ) == d:final ( true ))
		end

		local hmacs = {
			{ "md5", "Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738" },
			{ "sha256", "Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" },
			{ "sha256", "", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad" },
		}
		for _, case in ipairs ( hmacs ) do
			local kind, key, text, hex = case [ 1 ], case [ 2 ], case [ 3 ], case [ 4 ]
			assert ( crypto.hmac ( kind, text, key ) == hex, "hmac " .. kind )
			local h = crypto.hmac.new ( kind, key )
			h:update ( text:sub ( 1, 4 )):update ( text:sub ( 5 ))
			assert ( h:final () == hex, "incremental hmac " .. kind )
			assert ( h:reset ():final ( text ) == hex, "hmac after reset" )
			assert ( h:digest ( text ) == hex, "hmac one-shot on an object" )
		end

		-- final reads a copy: the object keeps its state and can be cloned.
		local d = crypto.digest.new ( "sha256" )
		d:update ( "ab" )
		local copy = d:clone ()
		assert ( d:final ( "c" ) == crypto.digest ( "sha256", "abc" ))
		assert ( copy:final ( "c" ) == crypto.digest ( "sha256", "abc" ))
		assert ( d:final () == crypto.digest ( "sha256", "abc" ), "final twice gives the same" )
		assert ( d:reset ():final () == crypto.digest ( "sha256", "" ))
		local h = crypto.hmac.new ( "sha256", "Jefe" ):update ( "what do ya " )
		assert ( h:clone ():final ( "want for nothing?" ) == hmacs [ 2 ][ 4 ])
	)lua" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, CryptoUnknownDigestIsALuaError ) {
	// All four ways in must name the unknown kind in the same message; find runs in plain mode, so
	// the text is not read as a pattern. The last check passes an hmac object to the digest's
	// update, which must be refused although both were made with md5.
	EXPECT_EQ ( "", Run ( R"lua(
		local calls = {
			function () return crypto.digest ( "nodigest", "x" ) end,
			function () return crypto.digest.new ( "nodigest" ) end,
			function () return crypto.hmac ( "nodigest", "x", "key" ) end,
			function () return crypto.hmac.new ( "nodigest", "key" ) end,
		}
		for i, call in ipairs ( calls ) do
			local ok, message = pcall ( call )
			assert ( not ok and message:find ( "unknown digest 'nodigest'", 1, true ), i .. ": " .. tostring ( message ))
		end
		assert ( not pcall ( crypto.digest.new ( "md5" ).update, crypto.hmac.new ( "md5", "k" ), "x" ), "objects check their kind" )
	)lua" ));
}

//----------------------------------------------------------------//
TEST_F ( LuaExtTest, CryptoRandomBytesHaveTheAskedLength ) {
	// Zero is a valid count and gives an empty string, while a negative one must raise an error.
	// Two draws of 32 bytes could match by chance only about once in 2^256, so equal results mean
	// the generator repeats itself.
	EXPECT_EQ ( "", Run ( R"lua(
		for _, count in ipairs { 0, 1, 16, 100000 } do
			assert ( #crypto.rand.bytes ( count ) == count, count )
			assert ( #crypto.rand.pseudo_bytes ( count ) == count, count )
		end
		assert ( crypto.rand.bytes ( 32 ) ~= crypto.rand.bytes ( 32 ))
		assert ( crypto.rand.status ())
		assert ( not pcall ( crypto.rand.bytes, -1 ))
	)lua" ));
}

} // namespace
