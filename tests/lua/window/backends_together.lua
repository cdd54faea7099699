-- A movie and the first web view started close together (run under Xvfb),
-- each game a new process whose GStreamer builds its plug-in registry
-- afresh: the web view's libraries load while the movie's plug-ins do, at
-- several delays between the two, and every game loads its page and ends.
-- A case of its own, since the games' windows take the focus from this one's.
local check = dofile ( "../lib/check.lua" )
local frames = dofile ( "../lib/frames.lua" )
local MOVIES = assert ( os.getenv ( "VEXO_TEST_MOVIES" ), "VEXO_TEST_MOVIES names no folder" )

-- The game: the movie plays at once, the web view is made the given number
-- of frames later, and the game ends once its page has loaded.
local GAME = [[
	VEXOMoviePlayer.init ( %q )
	VEXOMoviePlayer.play ()
	VEXOCoroutine.new ():run ( function ()
		for _ = 1, %d do coroutine.yield () end
		local webView = VEXOWebViewIOS.new ()
		local finished = false
		webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () finished = true end )
		webView:initWebView ( 0, 0, 160, 120, false )
		webView:loadHTML ( "<p>together</p>", nil )
		while not finished do coroutine.yield () end
		print ( "the page loaded" )
		os.exit ( 0 )
	end )
]]

frames.run ( check, "backends_together", {

	{ "a movie and the first web view at several delays, with a cold plug-in registry, always end", function ()
		local root = os.tmpname ()
		os.remove ( root )
		os.execute ( "mkdir -p '" .. root .. "'" )
		local game = root .. "/main.lua"
		local failures = {}
		-- From the same frame to four seconds on, past the registry's making.
		for _, delay in ipairs ({ 0, 10, 30, 60, 120, 240 }) do
			local file = assert ( io.open ( game, "w" ))
			file:write ( string.format ( GAME, MOVIES .. "/movie.ogv", delay ))
			file:close ()
			local registry = root .. "/registry-" .. delay .. ".bin"
			-- runHost kills a game still running after a minute.
			local status, out, err = check.runHost ( "'" .. game .. "'",
				"GST_REGISTRY='" .. registry .. "' XDG_DATA_HOME='" .. root .. "/data' XDG_CACHE_HOME='" .. root .. "/cache'" )
			if status ~= 0 or not out:find ( "the page loaded", 1, true ) then
				failures [ #failures + 1 ] = string.format ( "web view %d frames after the movie: status %d, out %q, err %q", delay, status, out, err:sub ( -2000 ))
			end
		end
		os.execute ( "rm -rf '" .. root .. "'" )
		check.equal ( table.concat ( failures, "\n" ), "" )
	end },
}, true )
