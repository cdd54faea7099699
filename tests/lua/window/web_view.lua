-- Web views as a game in a window shows them (run under Xvfb): WebKit's
-- view over the game's window loads local pages, from files and from a
-- loopback HTTP server this script serves as frames go by, raises the
-- events in their order, lets the listener refuse a navigation, answers
-- JavaScript, walks its history, and can be closed or collected while a
-- page loads or a script runs.
local check = dofile ( "../lib/check.lua" )
local frames = dofile ( "../lib/frames.lua" )
local socket = require "socket"

-- The loopback server: /one and /two are pages, /missing is a 404 page and
-- /slow never answers.
local server = assert ( socket.bind ( "127.0.0.1", 0 ))
server:settimeout ( 0 )
local _, port = server:getsockname ()
local base = "http://127.0.0.1:" .. port
local clients = {}
local pages = {
	[ "/one" ] = { "200 OK", "<title>one</title><p>page one</p>" },
	[ "/two" ] = { "200 OK", "<title>two</title><p>page two</p>" },
	[ "/missing" ] = { "404 Not Found", "<title>missing</title><p>not here</p>" },
}

local function serve ()
	local client = server:accept ()
	while client do
		client:settimeout ( 0 )
		clients [ #clients + 1 ] = { socket = client, request = "" }
		client = server:accept ()
	end
	for i = #clients, 1, -1 do
		local entry = clients [ i ]
		local chunk, err, partial = entry.socket:receive ( 4096 )
		entry.request = entry.request .. ( chunk or partial or "" )
		local path = entry.request:find ( "\r\n\r\n", 1, true ) and entry.request:match ( "^GET (%S+)" )
		local page = path and pages [ path ]
		if page then
			entry.socket:settimeout ( 1 )
			entry.socket:send ( "HTTP/1.1 " .. page [ 1 ] .. "\r\nContent-Type: text/html\r\nContent-Length: " .. #page [ 2 ] .. "\r\nConnection: close\r\n\r\n" .. page [ 2 ])
			entry.socket:close ()
			table.remove ( clients, i )
		elseif err == "closed" then
			entry.socket:close ()
			table.remove ( clients, i )
		end
	end
end

local function waitFor ( done, what )
	frames.waitFor ( function () serve () return done () end, what )
end

local function waitFrames ( n )
	for _ = 1, n do
		serve ()
		coroutine.yield ()
	end
end

-- A view whose listeners note every event in events.
local function makeView ( events, allow )
	local webView = VEXOWebViewIOS.new ()
	webView:setListener ( VEXOWebViewIOS.SHOULD_START_LOAD_WITH_REQUEST, function ( self, url, navigation )
		events [ #events + 1 ] = "ask " .. navigation .. " " .. url
		return not allow or allow ( url )
	end )
	webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_START_LOAD, function () events [ #events + 1 ] = "start" end )
	webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () events [ #events + 1 ] = "finish" end )
	webView:setListener ( VEXOWebViewIOS.DID_FAIL_LOAD_WITH_ERROR, function ( self, err )
		events [ #events + 1 ] = "fail"
		events.error = err
	end )
	webView:initWebView ( 0, 0, 320, 400, false )
	return webView
end

local function last ( events )
	return events [ #events ]
end

-- Loads and waits for the load to end.
local function load ( webView, events, url )
	local before = #events
	webView:loadRequest ( url )
	waitFor ( function () return #events > before and ( last ( events ) == "finish" or last ( events ) == "fail" ) end, url )
end

local log = os.tmpname ()

frames.run ( check, "web_view", {

	{ "a file page is asked for, starts and finishes, in that order", function ()
		local path = os.tmpname () .. ".html"
		local file = assert ( io.open ( path, "w" ))
		file:write ( "<title>local</title><p>a local page</p>" )
		file:close ()
		local events = {}
		local webView = makeView ( events )
		load ( webView, events, "file://" .. path )
		check.equal ( table.concat ( events, ", " ), "ask 5 file://" .. path .. ", start, finish" )
		check.equal ( webView:getCurrentRequest (), "file://" .. path )
		check.equal ( webView:runJavaScript ( "document.title" ), "local" )
		check.equal ( webView:isLoading (), false )
		webView:closeWebView ()
		os.remove ( path )
	end },

	{ "pages come over loopback HTTP, and a 404 page is a finished load", function ()
		local events = {}
		local webView = makeView ( events )
		load ( webView, events, base .. "/one" )
		check.equal ( webView:runJavaScript ( "document.title" ), "one" )
		load ( webView, events, base .. "/missing" )
		check.equal ( last ( events ), "finish" )
		check.equal ( webView:runJavaScript ( "document.body.textContent" ), "not here" )
		webView:closeWebView ()
	end },

	{ "a load from a port nobody listens on fails with WebKit's reason", function ()
		local closed = assert ( socket.bind ( "127.0.0.1", 0 ))
		local _, closedPort = closed:getsockname ()
		closed:close ()
		local events = {}
		local webView = makeView ( events )
		load ( webView, events, "http://127.0.0.1:" .. closedPort .. "/" )
		check.equal ( table.concat ( events, ", " ), "ask 5 http://127.0.0.1:" .. closedPort .. "/, start, fail" )
		check.isTrue ( events.error ~= nil, "the error" )
		webView:closeWebView ()
	end },

	{ "a navigation the listener refuses goes nowhere", function ()
		local events = {}
		local webView = makeView ( events, function ( url ) return not url:find ( "/two" ) end )
		load ( webView, events, base .. "/one" )
		local before = #events
		webView:loadRequest ( base .. "/two" )
		waitFrames ( 30 )
		check.equal ( table.concat ( events, ", ", before + 1 ), "ask 5 " .. base .. "/two" )
		check.equal ( webView:getCurrentRequest (), base .. "/one" )
		check.equal ( webView:runJavaScript ( "document.title" ), "one" )
		webView:closeWebView ()
	end },

	{ "runJavaScript answers numbers, strings, undefined and thrown errors", function ()
		local events = {}
		local webView = makeView ( events )
		load ( webView, events, base .. "/one" )
		VEXOLogMgr.openFile ( log )
		local answers = {
			webView:runJavaScript ( "6 * 7" ),
			webView:runJavaScript ( "'a ' + 'string'" ),
			webView:runJavaScript ( "undefined" ),
			webView:runJavaScript ( "throw new Error ( 'boom' )" ),
		}
		VEXOLogMgr.closeFile ()
		check.equal ( table.concat ( answers, "|" ), "42|a string||" )
		check.contains ( check.readFile ( log ), "a web view's script failed" )
		check.contains ( check.readFile ( log ), "boom" )
		webView:closeWebView ()
	end },

	{ "back and forward walk the history", function ()
		local events = {}
		local webView = makeView ( events )
		load ( webView, events, base .. "/one" )
		load ( webView, events, base .. "/two" )
		check.equal ( webView:canGoBack (), true )
		check.equal ( webView:canGoForward (), false )
		local before = #events
		webView:clickBack ()
		waitFor ( function () return last ( events ) == "finish" and #events > before end, "the way back" )
		check.equal ( webView:getCurrentRequest (), base .. "/one" )
		check.equal ( events [ before + 1 ], "ask 2 " .. base .. "/one" )
		check.equal ( webView:canGoForward (), true )
		before = #events
		webView:clickForward ()
		waitFor ( function () return last ( events ) == "finish" and #events > before end, "the way forward" )
		check.equal ( webView:getCurrentRequest (), base .. "/two" )
		webView:closeWebView ()
	end },

	{ "a view closed while its page loads hears nothing more", function ()
		local events = {}
		local webView = makeView ( events )
		webView:loadRequest ( base .. "/slow" )
		waitFor ( function () return last ( events ) == "start" end, "the start" )
		webView:closeWebView ()
		local heard = #events
		waitFrames ( 30 )
		check.equal ( #events, heard )
		check.equal ( webView:isLoading (), false )
	end },

	{ "a view collected while its script still runs stays gone", function ()
		local events = {}
		local webView = makeView ( events )
		load ( webView, events, base .. "/one" )
		VEXOLogMgr.openFile ( log )
		local answer = webView:runJavaScript ( "var until = Date.now () + 6000; while ( Date.now () < until ) {} 'late'" )
		VEXOLogMgr.closeFile ()
		check.equal ( answer, "" )
		check.contains ( check.readFile ( log ), "gave no answer within 5 seconds" )
		webView = nil
		collectgarbage ( "collect" )
		waitFrames ( 120 )
	end },
}, true )
