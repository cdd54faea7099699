-- The movie and web-view backends come in modules that the host opens the
-- first time a game needs them: a game that makes neither has none of
-- GStreamer's, GTK's or WebKit's libraries mapped; headless web views are
-- simulated and load no module; the first movie loads GStreamer's and plays
-- for real; a host without its modules beside it says so once and
-- simulates them.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

-- The mapped libraries of this process whose file names hold a piece of
-- one of the names given.
local function mapped ( ... )
	local found = {}
	for line in io.lines ( "/proc/self/maps" ) do
		local name = line:match ( "/([^/]+%.so[%.%d]*)$" )
		for _, piece in ipairs ({ ... }) do
			if name and name:find ( piece, 1, true ) and not found [ name ] then
				found [ name ] = true
				found [ #found + 1 ] = name
			end
		end
	end
	return table.concat ( found, " " )
end

local function noMovie ()
	local name = os.tmpname ()
	os.remove ( name )
	local path = name .. ".mp4"
	local file = assert ( io.open ( path, "w" ))
	file:write ( "this is no movie" )
	file:close ()
	return path
end

frames.run ( check, "host_backends", {

	{ "a game that makes neither maps no GStreamer, GTK or WebKit library", function ()
		check.equal ( mapped ( "libgst", "libgtk", "libgdk-3", "libwebkit", "libjavascriptcore", "vexo-" ), "" )
	end },

	{ "a headless web view is simulated and loads no module", function ()
		local webView = VEXOWebViewIOS.new ()
		local finished = false
		webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () finished = true end )
		webView:initWebView ( 0, 0, 320, 480, false )
		webView:loadRequest ( "http://example.org/" )
		frames.waitFor ( function () return finished end, "the simulated load" )
		webView:closeWebView ()
		check.equal ( mapped ( "libgtk", "libwebkit", "vexo-webview-gtk" ), "" )
	end },

	{ "the first movie loads GStreamer, which reads the file", function ()
		local path = noMovie ()
		VEXOMoviePlayer.init ( path )
		VEXOMoviePlayer.play ()
		check.contains ( mapped ( "vexo-movie-gst" ), "vexo-movie-gst.so" )
		check.contains ( mapped ( "libgstreamer" ), "libgstreamer-1.0" )
		-- The simulated player prepares anything; GStreamer finds no stream in it.
		frames.waitForLog ( "the movie '" .. path .. "' cannot play" )
		VEXOMoviePlayer.stop ()
		os.remove ( path )
		check.equal ( mapped ( "libgtk", "libwebkit" ), "" )
	end },

	{ "without its module beside the host a movie is simulated, said once", function ()
		local folder = os.tmpname ()
		os.remove ( folder )
		check.equal ( os.execute ( string.format ( "mkdir '%s' && cp '%s' '%s/vexo'", folder, check.host (), folder )), 0 )
		local gameName = os.tmpname ()
		os.remove ( gameName )
		local game = gameName .. ".lua"
		local first, second = noMovie (), noMovie ()
		local file = assert ( io.open ( game, "w" ))
		file:write ( string.format ( "VEXOMoviePlayer.init ( %q ) VEXOMoviePlayer.play () VEXOMoviePlayer.init ( %q ) print ( 'played' )", first, second ))
		file:close ()
		local status, out, err = check.runHost ( "--headless --frames 10 " .. game, nil, folder .. "/vexo" )
		os.execute ( string.format ( "rm -r '%s'", folder ))
		os.remove ( game )
		os.remove ( first )
		os.remove ( second )
		check.equal ( status, 0, "exit status (stderr: " .. err .. ")" )
		local _, said = out:gsub ( "movies are simulated, as their module cannot be loaded: [^\n]*vexo%-movie%-gst%.so", "" )
		check.equal ( said, 1, out )
		check.contains ( out, "played" )
		check.notContains ( out, "cannot play" )
	end },
})
