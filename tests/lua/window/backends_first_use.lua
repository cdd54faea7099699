-- The movie and web-view modules opened on first use in a window (run
-- under Xvfb): before either is used none of their libraries is mapped; a
-- movie then shows the test pattern's bars over the game's window, a web
-- view made after it in the same run loads a page, shows it on the screen
-- and answers a script, and a second movie plays beside the view; views
-- shown with nothing loaded (at once, or made hidden and shown) hold no
-- frame, and show their pages once loaded.
local check = dofile ( "../lib/check.lua" )
local frames = dofile ( "../lib/frames.lua" )
local socket = require "socket"
local MOVIES = assert ( os.getenv ( "VEXO_TEST_MOVIES" ), "VEXO_TEST_MOVIES names no folder" )

local function mapped ( piece )
	for line in io.lines ( "/proc/self/maps" ) do
		if line:find ( piece, 1, true ) then return true end
	end
	return false
end

-- Calls visit with the red, green and blue of every fourth pixel of every
-- fourth row of a shot of the whole screen.
local function eachPixelOnScreen ( visit )
	local shot = os.tmpname () .. ".png"
	check.equal ( os.execute ( "gst-launch-1.0 -q ximagesrc num-buffers=1 ! videoconvert ! pngenc ! filesink location=" .. shot ), 0, "the screen shot" )
	local image = VEXOImage.new ()
	image:load ( shot )
	os.remove ( shot )
	local width, height = image:getSize ()
	for y = 0, height - 1, 4 do
		for x = 0, width - 1, 4 do
			visit ( image:getRGBA ( x, y ))
		end
	end
end

local function high ( value ) return value > 0.6 end
local function low ( value ) return value < 0.25 end

-- Which of the bars' colours (75% yellow, cyan and magenta, as y, c and m)
-- the screen shows.
local function barsOnScreen ()
	local seen = {}
	eachPixelOnScreen ( function ( r, g, b )
		if high ( r ) and high ( g ) and low ( b ) then seen.y = "y" end
		if low ( r ) and high ( g ) and high ( b ) then seen.c = "c" end
		if high ( r ) and low ( g ) and high ( b ) then seen.m = "m" end
	end )
	return ( seen.y or "" ) .. ( seen.c or "" ) .. ( seen.m or "" )
end

-- Whether the screen shows the page's orange, which no bar has.
local function pageOnScreen ()
	local seen = false
	eachPixelOnScreen ( function ( r, g, b )
		seen = seen or ( r > 0.9 and g > 0.35 and g < 0.65 and b < 0.15 )
	end )
	return seen
end

-- Plays the movie, which starts once prepared, and looks at the screen
-- until its bars show, then stops it.
local function playUntilShown ()
	VEXOMoviePlayer.init ( MOVIES .. "/movie.ogv" )
	VEXOMoviePlayer.play ()
	local shown = ""
	frames.waitFor ( function ()
		shown = barsOnScreen ()
		return shown == "ycm"
	end, "the movie's bars" )
	VEXOMoviePlayer.stop ()
	return shown
end

-- The longest wait between two frames over the seconds given.
local function longestFrameFor ( seconds )
	local last = socket.gettime ()
	local stop = last + seconds
	local longest = 0
	repeat
		coroutine.yield ()
		local now = socket.gettime ()
		longest = math.max ( longest, now - last )
		last = now
	until now >= stop
	return longest
end

local webView

frames.run ( check, "backends_first_use", {

	{ "before either is used, no GStreamer, GTK or WebKit library is mapped", function ()
		for _, piece in ipairs ({ "libgst", "libgtk", "libwebkit", "vexo-movie-gst", "vexo-webview-gtk" }) do
			check.equal ( mapped ( piece ), false, piece )
		end
	end },

	{ "the first movie shows its picture over the game", function ()
		check.equal ( playUntilShown (), "ycm" )
		check.isTrue ( mapped ( "vexo-movie-gst.so" ), "the movie module" )
		check.equal ( mapped ( "libwebkit" ), false, "WebKit" )
	end },

	{ "a web view made after it loads a page, shows it and answers", function ()
		webView = VEXOWebViewIOS.new ()
		local finished = false
		webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () finished = true end )
		webView:initWebView ( 0, 0, 160, 120, false )
		webView:loadHTML ( "<title>first use</title><body style='background: #ff8000'><p>a page</p></body>", nil )
		frames.waitFor ( function () return finished end, "the page" )
		frames.waitFor ( pageOnScreen, "the page on the screen" )
		check.equal ( webView:runJavaScript ( "document.title" ), "first use" )
		check.equal ( webView:runJavaScript ( "1+1" ), "2" )
		check.isTrue ( mapped ( "vexo-webview-gtk.so" ), "the web-view module" )
	end },

	{ "a second movie plays beside the view", function ()
		webView:hideWebView ()
		check.equal ( playUntilShown (), "ycm" )
		webView:closeWebView ()
	end },

	-- WebKit's view, drawn with no page, waits half a second for a frame
	-- that never comes; a frame held 0.3 s is far past the display's pace,
	-- even in the sanitizer build.
	{ "a view shown with nothing loaded holds no frame, and shows once loaded", function ()
		for _, madeHidden in ipairs ({ false, true }) do
			local view = VEXOWebViewIOS.new ()
			local finished = false
			view:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () finished = true end )
			view:initWebView ( 0, 0, 160, 120, madeHidden )
			local longest = longestFrameFor ( 0.3 )
			view:show ()
			longest = math.max ( longest, longestFrameFor ( 1 ))
			check.isTrue ( longest < 0.3, string.format ( "made hidden %s: a frame waited %.3f s", tostring ( madeHidden ), longest ))
			view:loadHTML ( "<body style='background: #ff8000'><p>a page</p></body>", nil )
			frames.waitFor ( function () return finished end, "the page" )
			frames.waitFor ( pageOnScreen, "the page on the screen" )
			view:closeWebView ()
			frames.waitFor ( function () return not pageOnScreen () end, "the page gone" )
		end
	end },
}, true )
