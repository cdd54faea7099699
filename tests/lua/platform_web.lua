-- The web view, the movie player and the browser in the host as a game
-- runs them headless: web views are simulated and load as frames go by;
-- movies (made by the test set-up in VEXO_TEST_MOVIES, or served on the
-- loopback address) play in real time.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
MOVIES = assert ( os.getenv ( "VEXO_TEST_MOVIES" ), "VEXO_TEST_MOVIES names no folder" )

frames.run ( check, "platform_web", {

	{ "the bridges are there under their platform names", function ()
		check.equal ( VEXOWebViewIOS.getClassName (), "VEXOWebViewIOS" )
		check.isTrue ( VEXOBrowser == VEXOBrowserIOS, "VEXOBrowser" )
		check.isTrue ( VEXOMoviePlayer == VEXOMoviePlayerIOS, "VEXOMoviePlayer" )
	end },

	{ "a page loads while frames go by and joins the history", function ()
		local webView = VEXOWebViewIOS.new ()
		local events = {}
		webView:setListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST, function ( self, url, navigation )
			events [ #events + 1 ] = "ask " .. navigation
			return true
		end )
		webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function ( self )
			events [ #events + 1 ] = "finish " .. self:getCurrentRequest ()
		end )
		webView:initWebView ( 0, 0, 320, 480, false )
		webView:loadRequest ( "http://example.org/one" )
		frames.waitFor ( function () return #events == 2 end, "the first page" )
		webView:loadHTML ( "<p>two</p>", "http://example.org/two" )
		frames.waitFor ( function () return #events == 4 end, "the second page" )
		check.equal ( webView:canGoBack (), true )
		webView:clickBack ()
		frames.waitFor ( function () return #events == 6 end, "the way back" )
		check.equal ( table.concat ( events, ", " ), "ask 5, finish http://example.org/one, ask 5, finish http://example.org/two, ask 2, finish http://example.org/one" )
		check.equal ( webView:runJavaScript ( "document.title" ), "" )
		webView:closeWebView ()
	end },

	{ "a request or a base that is no URL is logged", function ()
		local webView = VEXOWebViewIOS.new ()
		webView:initWebView ( 0, 0, 320, 480, false )
		local log = check.captureLog ( function ()
			webView:loadRequest ( "no url at all" )
			webView:loadHTML ( "<p>one</p>", "no base at all" )
			webView:loadRequest ( "javascript:alert(1)" )
			webView:loadRequest ( "data:text/html,<p>raw</p>" )
		end )
		check.contains ( log, "'no url at all' was not opened: it is not a URL" )
		check.contains ( log, "'no base at all' was not opened: it is not a URL" )
		check.contains ( log, "'javascript:alert(1)' was not loaded: a web view loads no javascript: URL" )
		check.contains ( log, "'data:text/html,<p>raw</p>' was not loaded: it is not a URL, as it holds characters a URL may not" )
		check.contains ( log, "in function 'loadHTML'" )
		check.equal ( check.captureLog ( function ()
			webView:loadHTML ( "<p>two</p>" )
			webView:loadHTML ( "<p>three</p>", "http://example.org/three" )
		end ), "", "no base, or one that is a URL" )
		webView:closeWebView ()
	end },

	{ "a movie plays until it is stopped", function ()
		VEXOMoviePlayer.init ( MOVIES .. "/movie.ogv" )
		VEXOMoviePlayer.play ()
		frames.waitSteps ( 5 )
		VEXOMoviePlayer.stop ()
		VEXOMoviePlayer.stop ()
	end },

	{ "a movie behind redirects that never end fails with their reason", function ()
		local socket = require ( "socket" )
		local server = assert ( socket.bind ( "127.0.0.1", 0 ))
		server:settimeout ( 0 )
		local _, port = server:getsockname ()
		local url = "http://127.0.0.1:" .. port .. "/loop.ogv"
		-- Every request is sent on to the same address.
		local function serve ()
			local client = server:accept ()
			while client do
				client:settimeout ( 5 )
				repeat local line = client:receive ( "*l" ) until line == "" or line == nil
				client:send ( "HTTP/1.1 302 Found\r\nLocation: " .. url .. "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n" )
				client:close ()
				client = server:accept ()
			end
		end
		VEXOMoviePlayer.init ( url )
		VEXOMoviePlayer.play ()
		frames.waitForLog ( "the movie '" .. url .. "' cannot play: the server's redirects led to no movie (HTTP 302 Found)", serve )
		VEXOMoviePlayer.stop ()
		server:close ()
	end },

	{ "a movie from a scheme movies do not play from is refused and logged", function ()
		local log = check.captureLog ( function ()
			VEXOMoviePlayer.init ( "data:video/ogg;base64,AAAA" )
			VEXOMoviePlayer.play ()
		end )
		check.contains ( log, "the movie 'data:video/ogg;base64,AAAA' was not opened" )
	end },

	{ "a file URL is refused and logged", function ()
		local log = check.captureLog ( function ()
			check.equal ( VEXOBrowser.canOpenURL ( "file:///bin/sh" ), false )
			VEXOBrowser.openURL ( "file:///bin/sh" )
			VEXOWebViewIOS.openUrlInSafari ( "javascript:alert(1)" )
		end )
		check.contains ( log, "'file:///bin/sh' was not opened" )
		check.contains ( log, "'javascript:alert(1)' was not opened" )
	end },
})
