-- The start-up script the host runs before main.lua, as a game sees it: the
-- 2D classes over the 3D ones, render passes on the screen, fonts and text
-- boxes ready to use, the class aliases with and without the platform's
-- classes, and the chunk compiled into the host, which is the source file.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

local SOURCE = "../../src/host/startup.lua"
local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local Transform3D = VEXOTransform.getInterfaceTable ()
local screen = VEXOGfxDevice.getFrameBuffer ()


local function count ( ... ) return select ( "#", ... ) end

-- Every 2D class, made with its own new.
local CLASSES_2D = { "VEXOTransform2D", "VEXOProp2D", "VEXOCamera2D", "VEXOLayer2D" }

-- Renders one frame and returns it.
local function grabFrame ()
	local image = VEXOImage.new ()
	local grabbed = false
	screen:grabNextFrame ( image, function () grabbed = true end )
	frames.waitFor ( function () return grabbed end, "a grabbed frame" )
	return image
end

-- A layer over the whole screen, y up, seen through the 2D camera.
local function screenLayer ()
	local viewport = VEXOViewport.new ()
	viewport:setSize ( 320, 480 )
	viewport:setScale ( 320, 480 )
	local layer = VEXOLayer2D.new ()
	layer:setViewport ( viewport )
	layer:setCamera ( VEXOCamera2D.new ())
	return layer, viewport
end

-- A prop whose drawing only runs the function.
local function scriptedProp ( onDraw )
	local deck = VEXOScriptDeck.new ()
	deck:setRect ( -10, -10, 10, 10 )
	deck:setDrawCallback ( onDraw )
	local prop = VEXOProp2D.new ()
	prop:setDeck ( deck )
	return prop
end

frames.run ( check, "startup_script", {

	{ "the chunk compiled into the host is the source file and a zero byte", function ()
		local generated = os.getenv ( "VEXO_STARTUP_EMBEDDED" )
		check.isTrue ( generated, "VEXO_STARTUP_EMBEDDED names the generated source (ctest sets it)" )
		local bytes = {}
		for hex in check.readFile ( generated ):gmatch ( "0x(%x%x)" ) do
			bytes [ #bytes + 1 ] = string.char ( tonumber ( hex, 16 ))
		end
		local packed = table.concat ( bytes )
		check.isTrue ( #packed > 0, "compressed bytes" )
		local source = check.readFile ( SOURCE )
		check.isTrue ( #packed < #source, "compressed" )
		check.isTrue ( VEXODataBuffer.inflate ( packed, -15 ) == source .. "\0", "inflates to the source, byte for byte" )
		check.equal ( VEXODataBuffer.inflate ( packed, 15 ), nil, "raw deflate, without a zlib header" )
	end },

	{ "2D methods call the 3D ones with z filled in", function ()
		-- method, 2D arguments, 3D getter, the getter's results after the
		-- call on a transform at loc 1, 2, 5, rot 10, 20, 30, scl 2, 2, 3,
		-- piv 1, 1, 1. Moves and seeks of length 0 apply at once.
		local cases = {
			{ "setLoc", { 3, 4 }, "getLoc", { 3, 4, 0 }},
			{ "addLoc", { 1, 1 }, "getLoc", { 2, 3, 5 }},
			{ "setPiv", { 3, 4 }, "getPiv", { 3, 4, 0 }},
			{ "addPiv", { 1, 2 }, "getPiv", { 2, 3, 1 }},
			{ "setRot", { 45 }, "getRot", { 0, 0, 45 }},
			{ "addRot", { 15 }, "getRot", { 10, 20, 45 }},
			{ "setScl", { 4, 5 }, "getScl", { 4, 5, 1 }},
			{ "addScl", { 1, 2 }, "getScl", { 3, 4, 3 }},
			{ "moveLoc", { 1, 1, 0 }, "getLoc", { 2, 3, 5 }},
			{ "seekLoc", { 7, 8, 0 }, "getLoc", { 7, 8, 0 }},
			{ "movePiv", { 1, 1, 0 }, "getPiv", { 2, 2, 1 }},
			{ "seekPiv", { 7, 8, 0 }, "getPiv", { 7, 8, 0 }},
			{ "moveRot", { 15, 0 }, "getRot", { 10, 20, 45 }},
			{ "seekRot", { 90, 0 }, "getRot", { 0, 0, 90 }},
			{ "moveScl", { 1, 2, 0 }, "getScl", { 3, 4, 3 }},
			{ "seekScl", { 4, 5, 0 }, "getScl", { 4, 5, 1 }},
			{ "move", { 1, 1, 15, 1, 2, 0 }, "getLoc", { 2, 3, 5 }},
			{ "move", { 1, 1, 15, 1, 2, 0 }, "getRot", { 10, 20, 45 }},
			{ "move", { 1, 1, 15, 1, 2, 0 }, "getScl", { 3, 4, 3 }},
			{ "seek", { 7, 8, 90, 4, 5, 0 }, "getLoc", { 7, 8, 0 }},
			{ "seek", { 7, 8, 90, 4, 5, 0 }, "getRot", { 0, 0, 90 }},
			{ "seek", { 7, 8, 90, 4, 5, 0 }, "getScl", { 4, 5, 1 }},
		}
		for _, name in ipairs ( CLASSES_2D ) do
			for _, case in ipairs ( cases ) do
				local method, args, getter, expected = unpack ( case )
				local object = _G [ name ].new ()
				Transform3D.setLoc ( object, 1, 2, 5 )
				Transform3D.setRot ( object, 10, 20, 30 )
				Transform3D.setScl ( object, 2, 2, 3 )
				Transform3D.setPiv ( object, 1, 1, 1 )
				check.equal ( count ( object [ method ]( object, unpack ( args ))), 0, name .. ":" .. method .. " results" )
				steps.near ({ Transform3D [ getter ]( object )}, expected, name .. ":" .. method .. " then " .. getter )
			end
		end
	end },

	{ "2D getters answer x and y, or the z rotation, only", function ()
		for _, name in ipairs ( CLASSES_2D ) do
			local object = _G [ name ].new ()
			Transform3D.setLoc ( object, 3, 4, 5 )
			Transform3D.setPiv ( object, 6, 7, 8 )
			Transform3D.setRot ( object, 10, 20, 30 )
			Transform3D.setScl ( object, 2, 3, 4 )
			for _, case in ipairs {
				{ "getLoc", { 3, 4 }},
				{ "getPiv", { 6, 7 }},
				{ "getRot", { 30 }},
				{ "getScl", { 2, 3 }},
			} do
				local method, expected = unpack ( case )
				steps.near ({ object [ method ]( object )}, expected, name .. ":" .. method )
			end
			object:setLoc ( 3, 4 )
			local x, y = object:getLoc ()
			check.equal ( x, 3, name .. " x exactly" )
			check.equal ( y, 4, name .. " y exactly" )
		end
	end },

	{ "2D points go to the world and back through the transform", function ()
		for _, name in ipairs ( CLASSES_2D ) do
			local object = _G [ name ].new ()
			object:setLoc ( 10, 20 )
			object:setScl ( 2, 2 )
			object:forceUpdate ()
			steps.near ({ object:modelToWorld ( 1, 1 )}, { 12, 22 }, name .. ":modelToWorld" )
			steps.near ({ object:worldToModel ( 12, 22 )}, { 1, 1 }, name .. ":worldToModel" )
		end
	end },

	{ "2D moves and seeks with a length return the action they start", function ()
		local prop = VEXOProp2D.new ()
		for _, case in ipairs {
			{ "moveLoc", 1, 1, 1 }, { "seekLoc", 1, 1, 1 }, { "movePiv", 1, 1, 1 }, { "seekPiv", 1, 1, 1 },
			{ "moveRot", 10, 1 }, { "seekRot", 10, 1 }, { "moveScl", 1, 1, 1 }, { "seekScl", 1, 1, 1 },
			{ "move", 1, 1, 10, 1, 1, 1 }, { "seek", 1, 1, 10, 1, 1, 1 },
		} do
			local action = prop [ case [ 1 ]]( prop, unpack ( case, 2 ))
			check.equal ( action and action:getClassName (), "VEXOEaseDriver", case [ 1 ])
			action:stop ()
		end
	end },

	{ "a 2D camera is orthographic between near 1 and far -1", function ()
		local camera = VEXOCamera2D.new ()
		check.equal ( camera:getClassName (), "VEXOCamera2D" )
		check.equal ( camera:getNearPlane (), 1 )
		check.equal ( camera:getFarPlane (), -1 )
		for _, removed in ipairs { "getFieldOfView", "getFocalLength", "setFieldOfView", "setOrtho" } do
			check.equal ( camera [ removed ], nil, removed )
		end
		camera:setNearPlane ( 5 )
		camera:setFarPlane ( 50 )
		check.equal ( camera:getNearPlane (), 5, "near" )
		check.equal ( camera:getFarPlane (), 50, "far" )
		camera:setNearPlane ()
		camera:setFarPlane ()
		check.equal ( camera:getNearPlane (), 1, "near by default" )
		check.equal ( camera:getFarPlane (), -1, "far by default" )

		-- Seen through a layer, it projects as an orthographic camera set by hand.
		local layer, viewport = screenLayer ()
		local byHand = VEXOCamera.new ()
		byHand:setOrtho ( true )
		byHand:setNearPlane ( 1 )
		byHand:setFarPlane ( -1 )
		local plain = VEXOLayer.new ()
		plain:setViewport ( viewport )
		plain:setCamera ( byHand )
		local x, y, z = plain:worldToWnd ( 10, 20, 0 )
		check.equal ( z ~= nil, true, "the 3D form answers z" )
		steps.near ({ layer:worldToWnd ( 10, 20 )}, { x, y }, "worldToWnd" )
		steps.near ({ layer:worldToWnd ( 10, 20 )}, { 170, 220 }, "the window point, y down" )
		steps.near ({ layer:wndToWorld ( 170, 220 )}, { 10, 20 }, "wndToWorld" )
		check.equal ( count ( layer:wndToWorld ( 0, 0 )), 2, "wndToWorld answers x, y" )
		check.equal ( count ( layer:worldToWnd ( 0, 0 )), 2, "worldToWnd answers x, y" )
	end },

	{ "a 2D layer sorts in 2D only", function ()
		check.equal ( VEXOLayer2D.SORT_Z_ASCENDING, nil )
		check.equal ( VEXOLayer2D.SORT_Z_DESCENDING, nil )
		check.equal ( VEXOLayer.SORT_Z_ASCENDING, 6, "the 3D class keeps its constant" )
		check.equal ( VEXOLayer2D.SORT_Y_ASCENDING, VEXOLayer.SORT_Y_ASCENDING )
		local layer = VEXOLayer2D.new ()
		check.equal ( layer.setPartitionCull2D, nil )
		check.isTrue ( VEXOLayer.new ().setPartitionCull2D, "the 3D layer keeps setPartitionCull2D" )
		layer:setSortScale ( 2, 3, 4 )
		steps.near ({ layer:getSortScale ()}, { 2, 3, 4 }, "x, y and priority" )
	end },

	{ "a 2D prop's frame is its bounds at z 0", function ()
		local prop = VEXOProp2D.new ()
		prop:setFrame ( -1, -2, 3, 4 )
		steps.near ({ prop:getBounds ()}, { -1, -2, 0, 3, 4, 0 }, "bounds" )
		steps.near ({ prop:getRect ()}, { -1, -2, 3, 4 }, "rect" )
		check.equal ( VEXOProp.new ().setFrame, nil, "the 3D prop has no frame" )
	end },

	{ "render passes stack on the screen's render table", function ()
		local a, b = VEXOLayer2D.new (), VEXOLayer2D.new ()
		VEXORenderMgr.clearRenderStack ()
		check.equal ( screen:getRenderTable (), nil, "no table after a clear" )
		VEXORenderMgr.pushRenderPass ( a )
		VEXOSim.pushRenderPass ( b )
		local passes = screen:getRenderTable ()
		check.isTrue ( passes == VEXORenderMgr.getRenderTable (), "the screen's table" )
		check.isTrue ( #passes == 2 and passes [ 1 ] == a and passes [ 2 ] == b, "pushed in order" )
		VEXORenderMgr.removeRenderPass ( a )
		check.equal ( #passes, 1 )
		check.isTrue ( passes [ 1 ] == b, "b is left" )
		VEXOSim.removeRenderPass ( a )
		check.equal ( #passes, 1, "removing a pass that is not there" )
		VEXORenderMgr.popRenderPass ()
		check.equal ( #passes, 0, "popped" )
		VEXOSim.popRenderPass ()
		check.equal ( #passes, 0, "popping an empty stack" )

		-- The first of equal passes goes; affirm keeps a table that is set.
		VEXOSim.pushRenderPass ( a )
		VEXOSim.pushRenderPass ( b )
		VEXOSim.pushRenderPass ( a )
		VEXOSim.removeRenderPass ( a )
		check.isTrue ( passes [ 1 ] == b and passes [ 2 ] == a and #passes == 2, "the first a removed" )
		check.isTrue ( VEXORenderMgr.affirmRenderTable () == passes, "affirm keeps the table" )
		VEXOSim.clearRenderStack ()
		check.equal ( VEXORenderMgr.getRenderTable (), nil, "cleared through the simulation" )
		local fresh = VEXORenderMgr.affirmRenderTable ()
		check.isTrue ( screen:getRenderTable () == fresh and #fresh == 0, "affirm sets an empty table" )
		local own = { a }
		VEXORenderMgr.setRenderTable ( own )
		check.isTrue ( screen:getRenderTable () == own, "setRenderTable" )
		VEXORenderMgr.clearRenderStack ()
		check.equal ( VEXORenderMgr.getBufferTable (), nil, "the buffer table is not touched" )
	end },

	{ "a pushed pass draws after the screen's clear in the colour set on the device", function ()
		local layer = screenLayer ()
		local draws = 0
		layer:insertProp ( scriptedProp ( function () draws = draws + 1 end ))
		VEXOGfxDevice.setClearColor ( 0, 0, 1, 1 )
		VEXOSim.pushRenderPass ( layer )
		local image = grabFrame ()
		check.isTrue ( draws > 0, "the layer drew its prop" )
		check.equal ( image:getColor32 ( 10, 10 ), 0xFFFF0000, "the clear colour" )

		-- The render manager's grabNextFrame asks the screen again with no
		-- arguments: the image stays, the callback goes.
		local again = VEXOImage.new ()
		local called = false
		screen:grabNextFrame ( again, function () called = true end )
		VEXORenderMgr.grabNextFrame ()
		frames.waitFor ( function () return again:getColor32 ( 10, 10 ) == 0xFFFF0000 end, "the frame in the image" )
		check.equal ( called, false, "no callback" )
		VEXORenderMgr.clearRenderStack ()
		VEXOGfxDevice.setClearColor ( 0, 0, 0, 1 )
	end },

	{ "a prop drawing may change the render stack it is drawn from", function ()
		local first, second = screenLayer (), screenLayer ()
		local draws = 0
		first:insertProp ( scriptedProp ( function ()
			draws = draws + 1
			-- The table being walked is emptied, replaced and collected.
			VEXORenderMgr.popRenderPass ()
			VEXORenderMgr.clearRenderStack ()
			VEXOSim.pushRenderPass ( second )
			collectgarbage ( "collect" )
		end ))
		local seen = 0
		second:insertProp ( scriptedProp ( function () seen = seen + 1 end ))
		VEXOSim.pushRenderPass ( first )
		VEXOSim.pushRenderPass ( first )
		frames.waitFor ( function () return seen > 0 end, "the second layer drawn" )
		check.equal ( draws, 1, "the first layer drew once" )
		local passes = VEXORenderMgr.getRenderTable ()
		check.isTrue ( #passes == 1 and passes [ 1 ] == second, "the stack the drawing left" )
		VEXORenderMgr.clearRenderStack ()
	end },

	{ "a new font reads TrueType files on demand", function ()
		check.isTrue ( io.open ( FONT ), FONT .. " (fonts-dejavu-core)" )
		local font = VEXOFont.new ()
		check.equal ( font:getClassName (), "VEXOFont" )
		font:loadFromTTF ( FONT, "VEXO engine", 16, 144 )
		check.equal ( font:getFilename (), FONT )
		check.equal ( font:getDefaultSize (), 32, "16 points at 144 dpi" )
		local image = font:getImage ()
		check.isTrue ( image, "the glyph cache's page" )
		local width, height = image:getSize ()
		check.isTrue ( width > 0 and height >= 32, "a page tall enough for a line" )
	end },

	{ "a text box gets a style of its own for its font and size", function ()
		local font = VEXOFont.new ()
		font:load ( FONT )
		local box = VEXOTextBox.new ()
		check.equal ( box:getStyle (), nil, "no style yet" )
		local style = box:affirmStyle ()
		check.equal ( style:getClassName (), "VEXOTextStyle" )
		check.isTrue ( box:getStyle () == style and box:affirmStyle () == style, "affirmed once" )
		box:setFont ( font )
		box:setTextSize ( 12, 144 )
		check.isTrue ( style:getFont () == font, "the style's font" )
		check.equal ( style:getSize (), 24, "12 points at 144 dpi" )
		box:setTextSize ( 10 )
		check.equal ( style:getSize (), 10, "72 dpi by default" )

		-- A style set by the script is the one the helpers change.
		local other = VEXOTextBox.new ()
		local own = VEXOTextStyle.new ()
		other:setStyle ( own )
		other:setFont ( font )
		check.isTrue ( other:getStyle () == own and own:getFont () == font, "the script's style" )

		-- Laid out with the real font's glyphs.
		box:setRect ( 0, 0, 200, 60 )
		box:setString ( "Hello VEXO" )
		box:forceUpdate ()
		local xMin, yMin, xMax, yMax = box:getStringBounds ( 1, 10 )
		check.isTrue ( xMin and xMax > xMin and yMax > yMin, "the string has bounds" )
	end },

	{ "aliases name the engine's classes", function ()
		check.isTrue ( VEXOThread == VEXOCoroutine, "VEXOThread" )
		check.isTrue ( VEXOLayerBridge2D == VEXOLayerBridge, "VEXOLayerBridge2D" )
		check.isTrue ( VEXOHttpTask == VEXOHttpTaskNSURL, "the platform's HTTP task on this host" )
		-- Each platform name is its bridge.
		for _, case in ipairs {
			{ "VEXOApp", "VEXOAppIOS" }, { "VEXOBrowser", "VEXOBrowserIOS" }, { "VEXOSafariIOS", "VEXOBrowserIOS" },
			{ "VEXODialog", "VEXODialogIOS" }, { "VEXOMoviePlayer", "VEXOMoviePlayerIOS" },
			{ "VEXOFacebook", "VEXOFacebookIOS" }, { "VEXONotifications", "VEXONotificationsIOS" },
		} do
			check.isTrue ( _G [ case [ 1 ]] == _G [ case [ 2 ]], case [ 1 ])
		end
		check.isTrue ( VEXOTwitter == VEXOTwitterIOS, "VEXOTwitter" )
	end },

	-- An alias is the engine's class under another name: extend keeps it.
	{ "extend refuses the aliases' names", function ()
		for _, name in ipairs { "VEXOThread", "VEXOLayerBridge2D", "VEXOHttpTask", "VEXOApp", "VEXOBrowser",
				"VEXOSafariIOS", "VEXODialog", "VEXOMoviePlayer", "VEXOFacebook", "VEXONotifications", "VEXOTwitter" } do
			local class = _G [ name ]
			check.isTrue ( class ~= nil, name .. " is set on this host" )
			local log = check.captureLog ( function () VEXOProp.extend ( name ) end )
			check.contains ( log, "CLASS: no class was defined as '" .. name .. "': the engine's own class", name )
			check.isTrue ( _G [ name ] == class, name .. " kept" )
		end
	end },

	-- Last: the script runs again with other classes registered.
	{ "with the platform's classes the aliases name them and Twitter logs in", function ()
		local platform = {}
		for _, name in ipairs { "VEXOAppIOS", "VEXOBrowserIOS", "VEXODialogIOS", "VEXOMoviePlayerIOS", "VEXOFacebookIOS", "VEXONotificationsIOS" } do
			platform [ name ] = { name = name }
			_G [ name ] = platform [ name ]
		end

		-- The tweet bridge, a singleton class as the platform's will be, in
		-- place of the host's (extend takes no name an engine class holds).
		local calls = {}
		local hostTwitter = VEXOTwitterIOS
		VEXOTwitterIOS = nil
		VEXOSim.extend ( "VEXOTwitterIOS", function ( class )
			class.TWEET_SUCCESSFUL = 0
			class.TWEET_CANCELLED = 1
			class.canSend = true
			function class.canTweet () return class.canSend end
			function class.composeTweet ( text, url ) calls [ #calls + 1 ] = { "compose", text, url } end
			function class.setListener ( event, listener ) calls [ #calls + 1 ] = { "listener", event, listener } end
		end )
		local tweetSetListener = VEXOTwitterIOS.setListener

		local curl, nsurl, freeType, font = VEXOHttpTaskCurl, VEXOHttpTaskNSURL, VEXOFreeTypeFontReader, VEXOFont
		VEXOHttpTaskNSURL, VEXOFreeTypeFontReader = nil, nil
		dofile ( SOURCE )
		check.isTrue ( VEXOHttpTask == curl, "the curl task without the platform's" )
		check.isTrue ( VEXOFont == font, "no font class made without the FreeType reader" )
		VEXOHttpTaskNSURL, VEXOFreeTypeFontReader = nsurl, freeType

		for _, case in ipairs {
			{ "VEXOApp", "VEXOAppIOS" }, { "VEXOBrowser", "VEXOBrowserIOS" }, { "VEXOSafariIOS", "VEXOBrowserIOS" },
			{ "VEXODialog", "VEXODialogIOS" }, { "VEXOMoviePlayer", "VEXOMoviePlayerIOS" },
			{ "VEXOFacebook", "VEXOFacebookIOS" }, { "VEXONotifications", "VEXONotificationsIOS" },
		} do
			check.isTrue ( _G [ case [ 1 ]] == platform [ case [ 2 ]], case [ 1 ] .. " is " .. case [ 2 ])
		end

		-- The shim lives on the tweet bridge's own table.
		local twitter = VEXOTwitter
		check.isTrue ( twitter == VEXOTwitterIOS, "VEXOTwitter is the bridge" )
		check.equal ( twitter.SESSION_DID_LOGIN, 1 )
		check.equal ( twitter.SESSION_DID_NOT_LOGIN, 2 )
		check.isTrue ( twitter.setListener ~= tweetSetListener, "the shim's setListener" )
		check.isTrue ( twitter._oldSetListener == tweetSetListener, "_oldSetListener" )

		check.raises ( function () twitter.login () end )

		local logins = {}
		twitter.setListener ( twitter.SESSION_DID_LOGIN, function ( ... ) logins [ #logins + 1 ] = { "in", select ( "#", ... )} end )
		twitter.setListener ( twitter.SESSION_DID_NOT_LOGIN, function () logins [ #logins + 1 ] = { "out" } end )
		check.equal ( #calls, 0, "login listeners stay with the shim" )
		check.equal ( type ( twitter.loginListeners [ 1 ]), "function" )
		-- The cancelled tweet's id is the login's: only _oldSetListener reaches it.
		local cancelled = function () end
		twitter._oldSetListener ( twitter.TWEET_CANCELLED, cancelled )
		twitter.setListener ( twitter.TWEET_SUCCESSFUL, cancelled )
		check.equal ( #calls, 2, "tweet listeners reach the bridge" )
		check.isTrue ( calls [ 1 ][ 2 ] == 1 and calls [ 1 ][ 3 ] == cancelled, "cancelled, through _oldSetListener" )
		check.isTrue ( calls [ 2 ][ 2 ] == 0 and calls [ 2 ][ 3 ] == cancelled, "successful, through the shim" )

		check.equal ( twitter.isLoggedIn (), true )
		twitter.login ()
		VEXOTwitterIOS.canSend = false
		check.equal ( twitter.isLoggedIn (), false )
		twitter.login ()
		check.equal ( #logins, 2 )
		check.isTrue ( logins [ 1 ][ 1 ] == "in" and logins [ 1 ][ 2 ] == 0, "logged in, with no arguments" )
		check.equal ( logins [ 2 ][ 1 ], "out" )

		twitter.init ()
		twitter.setAccessToken ( "token" )
		twitter.sendTweet ( "hello", "http://example.com" )
		check.equal ( #calls, 3, "only sendTweet reaches the bridge" )
		check.isTrue ( calls [ 3 ][ 1 ] == "compose" and calls [ 3 ][ 2 ] == "hello" and calls [ 3 ][ 3 ] == "http://example.com", "sendTweet composes" )

		for name in pairs ( platform ) do _G [ name ] = nil end
		VEXOTwitterIOS, VEXOTwitter = nil, nil
		dofile ( SOURCE )
		VEXOTwitterIOS = hostTwitter
		check.isTrue ( VEXOHttpTask == VEXOHttpTaskNSURL and VEXOApp == nil, "the aliases as they were" )
	end },
})
