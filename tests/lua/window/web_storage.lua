-- Two games in windows (run under Xvfb), one after the other, each with a
-- web view on the same origin: each game's pages keep their local storage
-- and their cookies in the game's own folders, where the other game does
-- not see them and the same game finds them again, and nothing a run
-- leaves outside them grows. A case of its own, since the games' windows
-- take the focus from this one's.
local check = dofile ( "../lib/check.lua" )
local frames = dofile ( "../lib/frames.lua" )

frames.run ( check, "web_storage", {

	{ "two games do not see each other's local storage or cookies", function ()
		-- Each game notes what it finds in the storage and the cookies of
		-- one origin, then leaves its own name there.
		local game = [[
			local webView = VEXOWebViewIOS.new ()
			webView:setListener ( VEXOWebViewIOS.WEB_VIEW_DID_FINISH_LOAD, function ( self )
				print ( "found " .. self:runJavaScript ( "String ( localStorage.getItem ( 'game' ))" ))
				print ( "cookie " .. self:runJavaScript ( "document.cookie || 'none'" ))
				self:runJavaScript ( "localStorage.setItem ( 'game', '%s' )" )
				self:runJavaScript ( "document.cookie = 'game=%s; Max-Age=86400; Path=/'" )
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
			file:write ( string.format ( game, name, name ))
			file:close ()
			local status, out, err = check.runHost ( "'" .. bundle .. "'", "XDG_DATA_HOME='" .. data .. "' XDG_CACHE_HOME='" .. cache .. "'" )
			check.equal ( status, 0, name .. ": " .. err )
			return out:match ( "found (%S+)" ) .. " " .. out:match ( "cookie (%S+)" )
		end
		check.equal ( run ( "one" ), "null none", "the first game, at first" )
		check.equal ( run ( "two" ), "null none", "the second game" )
		check.equal ( run ( "one" ), "one game=one", "the first game again" )
		-- Nothing is kept beside the games' own folders, and WebKit's is in each.
		local function list ( command )
			local pipe = io.popen ( "cd '" .. root .. "' && " .. command .. " | sort | tr '\\n' ' '" )
			local found = pipe:read ( "*a" )
			pipe:close ()
			return found
		end
		check.equal ( list ( "find data/vexo cache/vexo -mindepth 1 -maxdepth 1" ), "cache/vexo/test.web.one cache/vexo/test.web.two data/vexo/test.web.one data/vexo/test.web.two " )
		check.equal ( list ( "find data cache -path '*WebKit*' -prune" ), "cache/vexo/test.web.one/WebKit cache/vexo/test.web.two/WebKit data/vexo/test.web.one/Library/WebKit data/vexo/test.web.two/Library/WebKit " )
		check.equal ( list ( "find data -name cookies.sqlite" ), "data/vexo/test.web.one/Library/WebKit/cookies.sqlite data/vexo/test.web.two/Library/WebKit/cookies.sqlite " )
		-- The sandbox's notes of the web processes of the three runs are gone with them.
		check.equal ( list ( "find cache -path '*.flatpak/webkit-*'" ), "" )
		os.execute ( "rm -rf '" .. root .. "'" )
	end },

}, true )
