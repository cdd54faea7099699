-- The extension libraries every context opens: SQL, sockets, curl and crypto.
local check = dofile ( "lib/check.lua" )

-- Starts the HTTP fixture in another vexo and hands its port to use; the
-- fixture is told to stop afterwards, and gives up by itself when idle.
local function withServer ( use )
	local server = io.popen ( string.format ( "'%s' --headless fixtures/ext_http_server.lua", check.host ()))
	local port = tonumber ( server:read ( "*l" ) or "" )
	if not port then server:close () end
	check.isTrue ( port, "the server reports its port" )
	local ok, message = pcall ( use, "http://127.0.0.1:" .. port )
	require ( "socket.http" ).request ( "http://127.0.0.1:" .. port .. "/quit" )
	server:close ()
	assert ( ok, message )
end

check.run ( "ext_libraries", {

	{ "an in-memory SQLite table is created, filled and queried", function ()
		local env = assert ( luasql.sqlite3 ())
		local db = assert ( env:connect ( ":memory:" ))
		assert ( db:execute ( "CREATE TABLE scores ( name TEXT, points INTEGER )" ))
		check.equal ( db:execute ( "INSERT INTO scores VALUES ( 'ada', 30 ), ( 'cy', 45 )" ), 2 )
		local cursor = assert ( db:execute ( "SELECT name FROM scores ORDER BY points DESC" ))
		check.equal ( cursor:fetch (), "cy" )
		check.equal ( cursor:fetch (), "ada" )
		check.equal ( cursor:fetch (), nil )
		db:close ()
		env:close ()
	end },

	{ "socket modules load when required", function ()
		check.equal ( package.loaded [ "socket.http" ], nil )
		check.equal ( type ( require ( "socket.http" ).request ), "function" )
		check.equal ( type ( require ( "ltn12" ).pump.all ), "function" )
	end },

	{ "TCP echo over loopback", function ()
		local socket = require "socket"
		local server = assert ( socket.bind ( "127.0.0.1", 0 ))
		local _, port = server:getsockname ()
		local client = assert ( socket.connect ( "127.0.0.1", port ))
		local peer = assert ( server:accept ())
		client:settimeout ( 2 )
		peer:settimeout ( 2 )
		client:send ( "ping\n" )
		peer:send ( peer:receive ( "*l" ) .. " pong\n" )
		check.equal ( client:receive ( "*l" ), "ping pong" )
		client:close ()
		peer:close ()
		server:close ()
	end },

	{ "HTTP GET through socket.http and curl", function ()
		withServer ( function ( base )
			local http = require "socket.http"
			http.TIMEOUT = 5
			local body, code = http.request ( base .. "/greeting" )
			check.equal ( body, "hello world" )
			check.equal ( code, 200 )

			local c = curl.new ()
			local chunks = {}
			c:setopt ( curl.OPT_URL, base .. "/greeting" )
			c:setopt ( curl.OPT_TIMEOUT, 5 )
			c:setopt ( curl.OPT_WRITEFUNCTION, function ( _, bytes ) chunks [ #chunks + 1 ] = bytes return #bytes end )
			check.equal ( c:perform (), true )
			check.equal ( table.concat ( chunks ), "hello world" )
			check.equal ( c:getinfo ( curl.INFO_RESPONSE_CODE ), 200 )
			c:close ()
		end )
	end },

	{ "digests and HMAC match known vectors", function ()
		check.equal ( crypto.digest ( "md5", "abc" ), "900150983cd24fb0d6963f7d28e17f72" )
		check.equal ( crypto.digest ( "sha256", "abc" ), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" )
		check.equal ( crypto.hmac ( "sha256", "what do ya want for nothing?", "Jefe" ),
			"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843" )
		check.equal ( crypto.hmac.new ( "md5", "Jefe" ):update ( "what do ya " ):final ( "want for nothing?" ),
			"750c783e6ab0b503eaa86e310a5db738" )
		check.raises ( function () crypto.digest ( "nodigest", "abc" ) end, "unknown digest 'nodigest'" )
	end },

	{ "a finalized digest or HMAC refuses every method, and its finalizer anything else", function ()
		for kind, object in pairs { digest = crypto.digest.new ( "sha1" ), hmac = crypto.hmac.new ( "sha1", "key" ) } do
			local finalize = getmetatable ( object ).__gc
			finalize ( object )
			finalize ( object )
			for _, method in ipairs { "clone", "digest", "final", "reset", "tostring", "update" } do
				check.raises ( function () object [ method ]( object, "x" ) end, "attempt to use a finalized crypto." .. kind .. " object" )
			end
			check.raises ( function () return tostring ( object ) end, "finalized" )
			check.raises ( function () finalize ( "text" ) end, "crypto." .. kind .. " expected" )
			check.raises ( function () finalize ( newproxy ()) end, "crypto." .. kind .. " expected" )
		end
	end },

	{ "a digest a finalizer brings back after both died refuses its methods", function ()
		local revived
		do
			-- The newer object is finalized first: the digest, then the proxy.
			local proxy = newproxy ( true )
			local digest = crypto.digest.new ( "sha1" )
			getmetatable ( proxy ).__gc = function () revived = digest end
		end
		collectgarbage ( "collect" )
		check.isTrue ( revived, "the proxy's finalizer ran" )
		check.raises ( function () revived:update ( "x" ) end, "finalized" )
	end },

	{ "a curl handle finalized in its own callback is cleaned up once perform returns", function ()
		withServer ( function ( base )
			local cases = {
				{ curl.OPT_WRITEFUNCTION, function ( _, bytes ) return #bytes end },
				{ curl.OPT_HEADERFUNCTION, function ( _, line ) return #line end },
				{ curl.OPT_PROGRESSFUNCTION, function () return 0 end },
			}
			for _, case in ipairs ( cases ) do
				local option, answer = case [ 1 ], case [ 2 ]
				local c = curl.new ()
				local calls = 0
				c:setopt ( curl.OPT_URL, base .. "/greeting" )
				c:setopt ( curl.OPT_TIMEOUT, 5 )
				c:setopt ( curl.OPT_NOPROGRESS, option ~= curl.OPT_PROGRESSFUNCTION )
				c:setopt ( curl.OPT_HTTPHEADER, { "X-Game: vexo" })
				c:setopt ( option, function ( ... )
					calls = calls + 1
					getmetatable ( c ).__gc ( c )
					check.raises ( function () c:getinfo ( curl.INFO_RESPONSE_CODE ) end, "attempt to use a closed curl handle" )
					return answer ( ... )
				end )
				local ok, message = c:perform ()
				check.equal ( ok, nil, "perform fails" )
				check.contains ( message, "finalized during perform" )
				check.equal ( calls, 1, "no callback after the finalizer" )
				for _, use in ipairs { function () c:perform () end, function () c:setopt ( curl.OPT_URL, base ) end, function () c:close () end } do
					check.raises ( use, "attempt to use a closed curl handle" )
				end
				getmetatable ( c ).__gc ( c )
			end
		end )
		collectgarbage ( "collect" )
		check.raises ( function () getmetatable ( curl.new ()).__gc ( "text" ) end, "curl.easy expected" )
	end },

	{ "random bytes come in the asked length", function ()
		for _, count in ipairs { 0, 7, 4096 } do
			check.equal ( #crypto.rand.bytes ( count ), count )
		end
	end },
})
