-- The first web view of a run, timed: how long initWebView and the first
-- load call take, how long until the page has loaded (the web view's
-- module opens, GTK and WebKit start, the first web process starts), and
-- the longest wait between two frames from the frame before initWebView to
-- a second after the page loaded. Prints one line and ends the game.
local socket = require "socket"

VEXOCoroutine.new ():run ( function ()
	-- The window is up and frames are steady first.
	for _ = 1, 30 do coroutine.yield () end
	local before = socket.gettime ()
	local webView = VEXOWebViewIOS.new ()
	local loaded
	webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () loaded = loaded or socket.gettime () end )
	webView:initWebView ( 0, 0, 320, 400, false )
	local made = socket.gettime ()
	webView:loadHTML ( "<p>a page</p>" )
	local asked = socket.gettime ()
	local longest, last = 0, before
	while not loaded or socket.gettime () < loaded + 1 do
		coroutine.yield ()
		local now = socket.gettime ()
		longest = math.max ( longest, now - last )
		last = now
	end
	print ( string.format ( "init=%.3f load=%.3f loaded=%.3f longest-frame=%.3f", made - before, asked - made, loaded - before, longest ))
	os.exit ( 0 )
end )
