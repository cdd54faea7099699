-- Web views as a game in a window shows them (run under Xvfb): WebKit's
-- view over the game's window loads local pages, from files and from a
-- loopback HTTP server this script serves as frames go by, raises the
-- events in their order, lets the listener refuse a navigation, answers
-- JavaScript, walks its history, and can be closed or collected while a
-- page loads or a script runs. What it cannot show it refuses and saves
-- nowhere; a script that never ends costs the page, not the view; a page
-- loaded hidden fits once shown; a page's new windows load in the view;
-- a page's dialogs are answered at once. No web
-- process outlives its view or its close.
local check = dofile ( "../lib/check.lua" )
local frames = dofile ( "../lib/frames.lua" )
local socket = require "socket"

-- The loopback server: /one and /two are pages, /missing is a 404 page,
-- /slow never answers, /save is a file to save and /to-save sends a page
-- there; /links opens /two in a new window; /data-links goes to a data: URL;
-- /to-file, /to-data and /to-about redirect to addresses pages may not
-- reach, /file-frame holds a frame of /to-file and /file-reads fetches it.
local server = assert ( socket.bind ( "127.0.0.1", 0 ))
server:settimeout ( 0 )
local _, port = server:getsockname ()
local base = "http://127.0.0.1:" .. port
local clients = {}
local pages = {
	[ "/one" ] = { "200 OK", "<title>one</title><p>page one</p>" },
	[ "/two" ] = { "200 OK", "<title>two</title><p>page two</p>" },
	[ "/missing" ] = { "404 Not Found", "<title>missing</title><p>not here</p>" },
	[ "/save" ] = { "200 OK", "saved nowhere", "Content-Type: text/plain\r\nContent-Disposition: attachment; filename=\"vexo-saved-nowhere.txt\"" },
	[ "/to-save" ] = { "200 OK", "<script>location = '/save'</script>" },
	[ "/links" ] = { "200 OK", "<a id='blank' target='_blank' href='/two'>two</a>" },
	[ "/data-links" ] = { "200 OK", "<title>data links</title><a id='data' href='data:text/html,hi'>hi</a>" },
	[ "/to-file" ] = { "302 Found", "", "Location: file:///etc/passwd\r\nContent-Type: text/html" },
	[ "/to-data" ] = { "302 Found", "", "Location: data:text/html,hi\r\nContent-Type: text/html" },
	[ "/to-about" ] = { "302 Found", "", "Location: about:blank\r\nContent-Type: text/html" },
	[ "/file-frame" ] = { "200 OK", "<title>framed</title><iframe src='/to-file'></iframe>" },
	[ "/file-reads" ] = { "200 OK", [[<title>reads</title><script>
		var fetched = fetch ( '/to-file' ).then ( function ( response ) { return response.text () } ).then ( function ( text ) { return 'read ' + text }, function () { return 'refused' } )
		var requested = new Promise ( function ( resolve ) {
			var request = new XMLHttpRequest ()
			request.open ( 'GET', '/to-file' )
			request.onload = function () { resolve ( 'read ' + request.responseText ) }
			request.onerror = function () { resolve ( 'refused' ) }
			request.send ()
		} )
		Promise.all ([ fetched, requested ]).then ( function ( answers ) { document.title = answers.join ( ', ' ) } )
	</script>]] },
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
			entry.socket:send ( "HTTP/1.1 " .. page [ 1 ] .. "\r\n" .. ( page [ 3 ] or "Content-Type: text/html" ) .. "\r\nContent-Length: " .. #page [ 2 ] .. "\r\nConnection: close\r\n\r\n" .. page [ 2 ])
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
local function makeView ( events, allow, hidden )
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
	webView:initWebView ( 0, 0, 320, 400, hidden )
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

-- Loads the HTML and waits for the load to end.
local function loadPage ( webView, events, html )
	local before = #events
	webView:loadHTML ( html, base .. "/" )
	waitFor ( function () return #events > before and ( last ( events ) == "finish" or last ( events ) == "fail" ) end, html )
end

-- The lines a shell command prints.
local function lines ( command )
	local pipe = io.popen ( command )
	local found = {}
	for line in pipe:lines () do found [ #found + 1 ] = line end
	pipe:close ()
	return found
end

-- WebKit's web processes this run started: those among this process's
-- descendants (the sandbox may stand between) that run a page.
local function webProcesses ()
	local host = lines ( "echo $PPID" ) [ 1 ]
	local children, commands = {}, {}
	for _, line in ipairs ( lines ( "ps -e -o pid= -o ppid= -o args=" )) do
		local pid, ppid, args = line:match ( "^%s*(%d+)%s+(%d+)%s+(.*)$" )
		if pid then
			children [ ppid ] = children [ ppid ] or {}
			table.insert ( children [ ppid ], pid )
			commands [ pid ] = args
		end
	end
	local count = 0
	local function walk ( pid )
		for _, child in ipairs ( children [ pid ] or {}) do
			if commands [ child ]:find ( "WebKitWebProcess", 1, true ) then count = count + 1 end
			walk ( child )
		end
	end
	walk ( host )
	return count
end

local log = os.tmpname ()

frames.run ( check, "web_view", {

	-- First, so that this view is the run's first and starts over frames.
	{ "a script asked as the first view starts ends the start in the call and is answered, the load asked before it kept", function ()
		local events = {}
		local webView = makeView ( events )
		webView:loadHTML ( "<title>early</title>", base .. "/" )
		check.equal ( webView:runJavaScript ( "1+1" ), "2" )
		waitFor ( function () return last ( events ) == "finish" end, "the early page" )
		check.equal ( webView:runJavaScript ( "document.title" ), "early" )
		webView:closeWebView ()
	end },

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

	{ "a load from a port nobody listens on, or one WebKit blocks, fails with WebKit's reason", function ()
		local closed = assert ( socket.bind ( "127.0.0.1", 0 ))
		local _, closedPort = closed:getsockname ()
		closed:close ()
		for _, port in ipairs ({ closedPort, 1 }) do
			local events = {}
			local webView = makeView ( events )
			load ( webView, events, "http://127.0.0.1:" .. port .. "/" )
			check.equal ( table.concat ( events, ", " ), "ask 5 http://127.0.0.1:" .. port .. "/, start, fail", "port " .. port )
			check.isTrue ( events.error ~= nil, "the error" )
			webView:closeWebView ()
		end
	end },

	{ "a file to save, loaded or reached from a page, fails the load and is saved nowhere", function ()
		local home = assert ( os.getenv ( "HOME" ))
		local cases = {
			{ "/save", "ask 5 " .. base .. "/save, start, fail" },
			{ "/to-save", "ask 5 " .. base .. "/to-save, start, finish, ask 5 " .. base .. "/save, start, fail" },
		}
		for _, case in ipairs ( cases ) do
			local events = {}
			local webView = makeView ( events )
			webView:loadRequest ( base .. case [ 1 ])
			waitFor ( function () return last ( events ) == "fail" end, case [ 1 ])
			waitFrames ( 30 )
			check.equal ( table.concat ( events, ", " ), case [ 2 ], case [ 1 ])
			check.contains ( events.error, "saves no file", case [ 1 ])
			webView:closeWebView ()
		end
		local folders = { home, os.getenv ( "XDG_DATA_HOME" ) or "", os.getenv ( "XDG_CACHE_HOME" ) or "", os.getenv ( "TMPDIR" ) or "/tmp" }
		check.equal ( table.concat ( lines ( "find '" .. table.concat ( folders, "' '" ) .. "' -name 'vexo-saved-nowhere*' 2>/dev/null" ), ", " ), "" )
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

	{ "after a script that never ends, the view loads and answers again", function ()
		local events = {}
		local webView = makeView ( events )
		load ( webView, events, base .. "/one" )
		VEXOLogMgr.openFile ( log )
		check.equal ( webView:runJavaScript ( "while ( true ) {}" ), "" )
		VEXOLogMgr.closeFile ()
		check.contains ( check.readFile ( log ), "gave no answer within 5 seconds: its page was ended" )
		load ( webView, events, base .. "/two" )
		check.equal ( last ( events ), "finish" )
		check.equal ( webView:runJavaScript ( "1+1" ), "2" )
		check.equal ( webView:runJavaScript ( "document.title" ), "two" )
		webView:closeWebView ()
	end },

	{ "a page loaded while the view is hidden fits the view's width once shown", function ()
		local events = {}
		local webView = makeView ( events, nil, true )
		load ( webView, events, base .. "/one" )
		waitFrames ( 10 )
		webView:show ()
		local width
		waitFor ( function ()
			width = webView:runJavaScript ( "window.innerWidth" )
			return width == "320"
		end, "the page's fit" )
		check.equal ( width, "320" )
		webView:closeWebView ()
	end },

	{ "a page's new windows are asked for and, let, load in the view", function ()
		local cases = {
			-- what the page does, the navigation the listener hears, whether it lets it
			{ "document.getElementById ( 'blank' ).click ()", "ask 0 " .. base .. "/two", true },
			{ "window.open ( '/one' ); ''", "ask 5 " .. base .. "/one", true },
			{ "window.open ( '/one' ); ''", "ask 5 " .. base .. "/one", false },
		}
		for _, case in ipairs ( cases ) do
			local events = {}
			local webView = makeView ( events, function ( url ) return case [ 3 ] or not url:find ( "/one" ) end )
			load ( webView, events, base .. "/links" )
			local before = #events
			webView:runJavaScript ( case [ 1 ])
			if case [ 3 ] then
				waitFor ( function () return last ( events ) == "finish" and #events > before end, case [ 1 ])
				check.equal ( table.concat ( events, ", ", before + 1 ), case [ 2 ] .. ", start, finish", case [ 1 ])
				check.equal ( webView:getCurrentRequest (), case [ 2 ]:match ( "%S+$" ), case [ 1 ])
			else
				waitFrames ( 30 )
				check.equal ( table.concat ( events, ", ", before + 1 ), case [ 2 ], case [ 1 ])
				check.equal ( webView:getCurrentRequest (), base .. "/links", case [ 1 ])
			end
			webView:closeWebView ()
		end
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

	{ "a page's own way to a data: URL, which WebKit refuses, ends in a failure", function ()
		local cases = {
			-- what the page does, the navigation the listener hears
			{ "location.href = 'data:text/html,hi'; ''", "ask 5 data:text/html,hi" },
			{ "document.getElementById ( 'data' ).click (); ''", "ask 0 data:text/html,hi" },
		}
		for _, case in ipairs ( cases ) do
			local events = {}
			local webView = makeView ( events )
			load ( webView, events, base .. "/data-links" )
			local before = #events
			webView:runJavaScript ( case [ 1 ])
			waitFor ( function () return #events > before and ( last ( events ) == "finish" or last ( events ) == "fail" ) end, case [ 1 ])
			check.equal ( table.concat ( events, ", ", before + 1 ), case [ 2 ] .. ", start, fail", case [ 1 ])
			check.contains ( events.error, "its address is one pages may not reach", case [ 1 ])
			check.equal ( webView:runJavaScript ( "document.title" ), "data links", case [ 1 ])
			webView:closeWebView ()
		end
	end },

	{ "a server's redirect to an address pages may not reach gives the page nothing of it, and the view loads again", function ()
		local cases = {
			-- what is loaded, how its load ends (nil: either way), what its failure says
			{ "/to-data", "fail", "its address is one pages may not reach (its server redirected it to an address of the data: scheme)" },
			{ "/to-about", "fail", "its address is one pages may not reach (its server redirected it to an address of the about: scheme)" },
			-- WebKit ends the web process of a page that meets a redirect
			-- to a file: address before the view hears of it, so that the
			-- page with the frame fails too.
			{ "/to-file", "fail" },
			{ "/file-frame", nil },
			-- A fetch or an XHR is refused in the page, which goes on.
			{ "/file-reads", "finish" },
		}
		for _, case in ipairs ( cases ) do
			local events = {}
			local webView = makeView ( events )
			load ( webView, events, base .. case [ 1 ])
			if case [ 2 ] then check.equal ( last ( events ), case [ 2 ], case [ 1 ] .. " ends" ) end
			if case [ 3 ] then check.contains ( events.error, case [ 3 ], case [ 1 ]) end
			check.isTrue ( not ( webView:getCurrentRequest () or "" ):find ( "^file:" ), case [ 1 ] .. " shows no file" )
			if case [ 1 ] == "/to-file" then
				-- Its web process gone, the view has no page for a script.
				VEXOLogMgr.openFile ( log )
				check.equal ( webView:runJavaScript ( "document.title" ), "", "a script on the ended page" )
				VEXOLogMgr.closeFile ()
				check.contains ( check.readFile ( log ), "a web view's script failed: the view has no page: its web process ended" )
			end
			if case [ 1 ] == "/file-reads" then
				waitFor ( function () return webView:runJavaScript ( "document.title" ) ~= "reads" end, "the page's reads" )
				check.equal ( webView:runJavaScript ( "document.title" ), "refused, refused" )
			end
			load ( webView, events, base .. "/one" )
			check.equal ( last ( events ), "finish", "the load after " .. case [ 1 ])
			check.equal ( webView:runJavaScript ( "document.title" ), "one", "the load after " .. case [ 1 ])
			webView:closeWebView ()
		end
	end },

	{ "a blob: URL of nothing fails with a reason", function ()
		local events = {}
		local webView = makeView ( events )
		load ( webView, events, base .. "/one" )
		load ( webView, events, "blob:" .. base .. "/no-such-blob" )
		check.equal ( last ( events ), "fail", "a blob: URL of nothing" )
		check.contains ( events.error, "nothing was found at its address" )
		webView:closeWebView ()
	end },

	{ "a page's dialogs are answered at once, holding neither its scripts nor the game's", function ()
		local events = {}
		local webView = makeView ( events )
		local cases = {
			-- the page, what its title says once its script has run
			{ "<script>alert ( 'from the page' ); document.title = 'after the alert'</script>", "after the alert" },
			{ "<script>document.title = String ( confirm ( 'sure?' ))</script>", "false" },
			{ "<script>document.title = String ( prompt ( 'your name?', 'someone' ))</script>", "null" },
		}
		for _, case in ipairs ( cases ) do
			VEXOLogMgr.openFile ( log )
			loadPage ( webView, events, case [ 1 ])
			check.equal ( last ( events ), "finish", case [ 1 ])
			check.equal ( webView:runJavaScript ( "document.title" ), case [ 2 ], case [ 1 ])
			load ( webView, events, base .. "/one" )
			VEXOLogMgr.closeFile ()
			check.equal ( last ( events ), "finish", "the game's load after " .. case [ 1 ])
			check.equal ( webView:runJavaScript ( "document.title" ), "one", case [ 1 ])
			local logged = check.readFile ( log )
			if case [ 2 ] == "after the alert" then
				check.contains ( logged, "a web view's page alerted, dismissed at once: from the page" )
			else
				check.notContains ( logged, "alerted", case [ 1 ])
			end
		end
		-- A page that asks before it is left, once the game's script has
		-- touched it, is left for the game's next load.
		loadPage ( webView, events, "<script>onbeforeunload = function ( event ) { event.preventDefault (); event.returnValue = 'stay'; return 'stay' }</script><p id='p'>stay</p>" )
		webView:runJavaScript ( "document.getElementById ( 'p' ).click (); 1" )
		load ( webView, events, base .. "/two" )
		check.equal ( last ( events ), "finish", "the load away from a page that asks before it is left" )
		check.equal ( webView:runJavaScript ( "document.title" ), "two" )
		webView:closeWebView ()
	end },

	{ "views closed and never collected leave at most one web process; a closed view inits again", function ()
		local closed = {}
		for i = 1, 20 do
			local events = {}
			local webView = makeView ( events )
			load ( webView, events, base .. "/one" )
			check.equal ( webView:runJavaScript ( "document.title" ), "one" )
			webView:closeWebView ()
			check.equal ( webView:isLoading (), false )
			check.equal ( webView:getCurrentRequest (), nil )
			closed [ i ] = webView
		end
		waitFor ( function () return webProcesses () <= 1 end, "the closed views' web processes' end" )
		local events = {}
		local again = closed [ 20 ]
		again:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function () events [ #events + 1 ] = "finish" end )
		again:initWebView ( 0, 0, 320, 400 )
		load ( again, events, base .. "/two" )
		check.equal ( again:runJavaScript ( "document.title" ), "two" )
		again:closeWebView ()
	end },

	{ "no web process outlives its view", function ()
		collectgarbage ( "collect" )
		waitFor ( function () return webProcesses () == 0 end, "the web processes' end" )
	end },
}, true )
