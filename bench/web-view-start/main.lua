-- The first web view of a run, timed: how long initWebView takes (GTK and
-- WebKit start in it), how long the first load call takes, and the longest
-- frame in the two seconds after. Prints one line and ends the game.
local socket = require "socket"

VEXOCoroutine.new ():run ( function ()
	-- The window is up and frames are steady first.
	for _ = 1, 30 do coroutine.yield () end
	local before = socket.gettime ()
	local webView = VEXOWebViewIOS.new ()
	webView:initWebView ( 0, 0, 320, 400, false )
	local made = socket.gettime ()
	webView:loadHTML ( "<p>a page</p>", "" )
	local asked = socket.gettime ()
	local longest, last = 0, asked
	for _ = 1, 120 do
		coroutine.yield ()
		local now = socket.gettime ()
		longest = math.max ( longest, now - last )
		last = now
	end
	print ( string.format ( "init=%.3f load=%.3f longest-frame=%.3f", made - before, asked - made, longest ))
	os.exit ( 0 )
end )
