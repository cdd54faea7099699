-- The first web view of a run, timed, then a second one made the same way:
-- how long initWebView and the first load call take, how long until the
-- page has loaded (the web view's module opens, GTK and WebKit start, the
-- first web process starts), and the longest wait between two frames from
-- the frame before initWebView to a second after the page loaded. CASE
-- (from the environment) says how each view is filled: "loaded", a load in
-- the frame of initWebView; "later", shown with nothing loaded for a second,
-- then loaded; "shown", made hidden, shown a second later with nothing
-- loaded, then loaded a second after that. Prints one line and ends the
-- game.
local socket = require "socket"
local CASE = os.getenv ( "CASE" ) or "loaded"
assert ( CASE == "loaded" or CASE == "later" or CASE == "shown", "CASE is loaded, later or shown" )

local last = socket.gettime ()
local longest = 0

-- One frame; the longest wait between two frames so far.
local function frame ()
	coroutine.yield ()
	local now = socket.gettime ()
	longest = math.max ( longest, now - last )
	last = now
end

local function framesFor ( seconds )
	local untilTime = socket.gettime () + seconds
	repeat frame () until socket.gettime () >= untilTime
end

-- One view, filled as CASE says; its figures, and the view.
local function timeView ()
	longest = 0
	local before = socket.gettime ()
	last = before
	local webView = VEXOWebViewIOS.new ()
	local loaded
	webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () loaded = loaded or socket.gettime () end )
	webView:initWebView ( 0, 0, 320, 400, CASE == "shown" )
	local made = socket.gettime ()
	if CASE == "shown" then
		framesFor ( 1 )
		webView:show ()
	end
	if CASE ~= "loaded" then
		framesFor ( 1 )
	end
	local asking = socket.gettime ()
	webView:loadHTML ( "<p>a page</p>" )
	local asked = socket.gettime ()
	while not loaded or socket.gettime () < loaded + 1 do frame () end
	return made - before, asked - asking, loaded - asking, longest, webView
end

VEXOCoroutine.new ():run ( function ()
	-- The window is up and frames are steady first.
	for _ = 1, 30 do coroutine.yield () end
	local init, load, loaded, longestFirst, first = timeView ()
	first:closeWebView ()
	local _, _, laterLoaded, longestLater = timeView ()
	print ( string.format ( "init=%.3f load=%.3f loaded=%.3f gap=%.3f loaded2=%.3f gap2=%.3f",
		init, load, loaded, longestFirst, laterLoaded, longestLater ))
	os.exit ( 0 )
end )
