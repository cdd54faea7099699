-- Two games in windows (run under Xvfb), one after the other, each with a
-- web view on the same origin: each game's pages keep their local storage
-- in the game's own folders, where the other game does not see it and the
-- same game finds it again. A case of its own, since the games' windows
-- take the focus from this one's.
local check = dofile ( "../lib/check.lua" )
local frames = dofile ( "../lib/frames.lua" )

frames.run ( check, "web_storage", {

	{ "two games do not see each other's local storage", function ()
		-- Each game notes what it finds in the storage of one origin, then
		-- leaves its own name there.
		local game = [[
			local webView = VEXOWebViewIOS.new ()
			webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function ( self )
				print ( "found " .. self:runJavaScript ( "String ( localStorage.getItem ( 'game' ))" ))
				self:runJavaScript ( "localStorage.setItem ( 'game', '%s' )" )
				VEXOCoroutine.new ():run ( function ()
					for _ = 1, 30 do coroutine.yield () end
					os.exit ( 0 )
				end )
			end )
			webView:initWebView ( 0, 0, 320, 400, false )
			webView:loadHTML ( "<p>storage</p>", "http://storage.test/" )
			VEXOCoroutine.new ():run ( function () while true do coroutine.yield () end end )
		]]
		local root = os.tmpname ()
		os.remove ( root )
		local data, cache = root .. "/data", root .. "/cache"
		local function run ( name )
			local bundle = root .. "/" .. name
			os.execute ( "mkdir -p '" .. bundle .. "'" )
			local file = assert ( io.open ( bundle .. "/Info.txt", "w" ))
			file:write ( "CFBundleIdentifier = test.web." .. name .. "\n" )
			file:close ()
			file = assert ( io.open ( bundle .. "/main.lua", "w" ))
			file:write ( string.format ( game, name ))
			file:close ()
			local status, out, err = check.runHost ( "'" .. bundle .. "'", "XDG_DATA_HOME='" .. data .. "' XDG_CACHE_HOME='" .. cache .. "'" )
			check.equal ( status, 0, name .. ": " .. err )
			return out:match ( "found (%S+)" )
		end
		check.equal ( run ( "one" ), "null", "the first game, at first" )
		check.equal ( run ( "two" ), "null", "the second game" )
		check.equal ( run ( "one" ), "one", "the first game again" )
		-- Nothing is kept beside the games' own folders, and WebKit's is in each.
		local function list ( command )
			local pipe = io.popen ( "cd '" .. root .. "' && " .. command .. " | sort | tr '\\n' ' '" )
			local found = pipe:read ( "*a" )
			pipe:close ()
			return found
		end
		check.equal ( list ( "find data/vexo cache/vexo -mindepth 1 -maxdepth 1" ), "cache/vexo/test.web.one cache/vexo/test.web.two data/vexo/test.web.one data/vexo/test.web.two " )
		check.equal ( list ( "find data cache -path '*WebKit*' -prune" ), "cache/vexo/test.web.one/WebKit cache/vexo/test.web.two/WebKit data/vexo/test.web.one/Library/WebKit data/vexo/test.web.two/Library/WebKit " )
		os.execute ( "rm -rf '" .. root .. "'" )
	end },

}, true )
