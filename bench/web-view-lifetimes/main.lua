-- Many web views made, loaded and dropped in one run: after the run's first
-- view has started WebKit, BURSTS (20) bursts of PER (10) views each, every
-- view of a burst made and loaded in one frame (half of them an HTML text,
-- half a request to a port nobody listens on), kept for a few frames (0 to
-- 60, changing from burst to burst), then all dropped in one frame. Prints
-- the longest wait between two frames after the frame that made a burst,
-- after the frame that dropped one, and after any other frame, the longest
-- time the calls of one burst's making and of one burst's dropping took,
-- and how many pages loaded, then ends the game.
local socket = require "socket"
local BURSTS = tonumber ( os.getenv ( "BURSTS" ) or "20" )
local PER = tonumber ( os.getenv ( "PER" ) or "10" )

local last = socket.gettime ()
local phase = "other"
local longest = { made = 0, dropped = 0, other = 0, making = 0, dropping = 0 }

-- One frame; the wait before it counts for what the frame before did.
local function frame ()
	coroutine.yield ()
	local now = socket.gettime ()
	longest [ phase ] = math.max ( longest [ phase ], now - last )
	last = now
	phase = "other"
end

local function frames ( count )
	for _ = 1, count do frame () end
end

VEXOCoroutine.new ():run ( function ()
	frames ( 30 )
	local first = VEXOWebViewIOS.new ()
	first:initWebView ( 0, 0, 320, 400, false )
	first:loadHTML ( "<p>the first view</p>" )
	frames ( 200 )
	first:closeWebView ()
	frames ( 30 )
	longest = { made = 0, dropped = 0, other = 0, making = 0, dropping = 0 }

	local loaded = 0
	for burst = 1, BURSTS do
		local views = {}
		local start = socket.gettime ()
		for i = 1, PER do
			local webView = VEXOWebViewIOS.new ()
			webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () loaded = loaded + 1 end )
			webView:initWebView ( 0, ( i - 1 ) * 40, 320, 40, false )
			if i % 2 == 0 then
				webView:loadHTML ( "<p>view " .. i .. "</p>" )
			else
				webView:loadRequest ( "http://127.0.0.1:1/" )
			end
			views [ i ] = webView
		end
		longest.making = math.max ( longest.making, socket.gettime () - start )
		phase = "made"
		frames (( burst % 3 ) * 30 )
		start = socket.gettime ()
		for _, webView in ipairs ( views ) do
			webView:closeWebView ()
		end
		longest.dropping = math.max ( longest.dropping, socket.gettime () - start )
		phase = "dropped"
		frames ( 10 )
	end
	print ( string.format ( "made=%.3f dropped=%.3f other=%.3f making=%.3f dropping=%.3f pages=%d",
		longest.made, longest.dropped, longest.other, longest.making, longest.dropping, loaded ))
	os.exit ( 0 )
end )
