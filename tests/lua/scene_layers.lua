-- Layers as a game builds them, rendered through the host: a viewport and
-- camera, colour clears kept inside the viewport, a layer moved on screen,
-- layers drawn by other layers, and links that would let a layer draw
-- itself refused.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

local screen = VEXOGfxDevice.getFrameBuffer ()

-- Renders the table on the screen over black and returns the grabbed frame.
local function renderFrame ( renderTable )
	screen:setClearColor ( 0, 0, 0, 1 )
	screen:setRenderTable ( renderTable )
	local image = VEXOImage.new ()
	local grabbed = false
	screen:grabNextFrame ( image, function () grabbed = true end )
	frames.waitFor ( function () return grabbed end, "a grabbed frame" )
	screen:setRenderTable ( nil )
	return image
end

local function makeLayer ( x0, y0, x1, y1 )
	local viewport = VEXOViewport.new ()
	viewport:setSize ( x0, y0, x1, y1 )
	viewport:setScale ( x1 - x0, 0 )
	local layer = VEXOLayer.new ()
	layer:setViewport ( viewport )
	return layer, viewport
end

local RED, GREEN, BLACK = 0xFF0000FF, 0xFF00FF00, 0xFF000000

local function countOf ( text, piece )
	local _, count = text:gsub ( piece, "" )
	return count
end

-- Past the frames a layer given props may go undrawn before it says so.
local UNDRAWN_GRACE_STEPS = 70

local function propWithDeck ()
	local deck = VEXOScriptDeck.new ()
	deck:setRect ( -8, -8, 8, 8 )
	local prop = VEXOProp.new ()
	prop:setDeck ( deck )
	return prop
end

frames.run ( check, "scene_layers", {

	-- One frame of several layers, each in its own part of the screen.
	{ "a frame of several layers", function ()
		local camera = VEXOCamera.new ()
		camera:setOrtho ( true )

		-- Clears only inside its viewport.
		local clipped = makeLayer ( 20, 40, 120, 90 )
		clipped:setCamera ( camera )
		clipped:insertProp ( VEXOProp.new ())
		clipped:setClearColor ( 1, 0, 0, 1 )

		-- Moved with setLoc: its viewport moves on screen.
		local moved = makeLayer ( 0, 0, 50, 50 )
		moved:setClearColor ( 0, 1, 0, 1 )
		moved:setLoc ( 100, 200 )
		moved:forceUpdate ()

		-- Hidden, or without a viewport: nothing drawn.
		local hidden = makeLayer ( 0, 300, 50, 350 )
		hidden:setClearColor ( 1, 0, 0, 1 )
		hidden:setVisible ( false )
		local bare = VEXOLayer.new ()
		bare:setClearColor ( 1, 0, 0, 1 )

		-- Drawn by the layer whose partition holds it.
		local outer = makeLayer ( 0, 0, 320, 480 )
		outer:setViewport ( nil )	-- fails the signature: the viewport stays
		local inner = makeLayer ( 100, 10, 120, 30 )
		inner:setClearColor ( 0, 1, 0, 1 )
		outer:insertProp ( inner )
		inner:forceUpdate ()

		-- Links that would let a layer draw itself are refused with a log;
		-- b, drawn by a and by the table, is drawn twice and the frame ends.
		local a = makeLayer ( 0, 0, 320, 480 )
		local b = makeLayer ( 0, 0, 320, 480 )
		a:insertProp ( b )
		local log = check.captureLog ( function ()
			b:insertProp ( a )
			a:getPartition ():insertProp ( a )
			b:setPartition ( a:getPartition ())
		end )
		local _, refused = log:gsub ( "LAYER: a layer cannot draw itself", "" )
		check.equal ( refused, 3, "loops refused" )
		check.equal ( b:getPartition ():propListForRect ( -1000, -1000, 1000, 1000 ), nil, "a stays out of b" )
		a:forceUpdate ()
		b:forceUpdate ()

		local image = renderFrame { clipped, moved, hidden, bare, outer, a, b }
		check.equal ( image:getColor32 ( 21, 41 ), RED, "clipped: inside, top-left" )
		check.equal ( image:getColor32 ( 119, 89 ), RED, "clipped: inside, bottom-right" )
		check.equal ( image:getColor32 ( 19, 41 ), BLACK, "clipped: left of it" )
		check.equal ( image:getColor32 ( 60, 91 ), BLACK, "clipped: below it" )
		check.equal ( image:getColor32 ( 25, 25 ), BLACK, "moved: old place" )
		check.equal ( image:getColor32 ( 125, 225 ), GREEN, "moved: new place" )
		local x, y = moved:worldToWnd ( 0, 0 )
		check.equal ( math.floor ( x + 0.5 ) .. "," .. math.floor ( y + 0.5 ), "125,225", "moved: the view centre follows" )
		check.equal ( image:getColor32 ( 25, 325 ), BLACK, "hidden" )
		check.equal ( image:getColor32 ( 110, 20 ), GREEN, "inner drawn" )
		check.equal ( image:getColor32 ( 200, 20 ), BLACK, "outer clears nothing" )
	end },

	-- A prop of a layer drawn by another layer takes itself out and collects
	-- itself and its own shader while it draws: both go once the inner pass
	-- is done with them, and the outer pass goes on without them.
	{ "a prop drops itself and its shader while a nested layer draws it", function ()
		local outer = makeLayer ( 0, 0, 320, 480 )
		local inner = makeLayer ( 0, 0, 320, 480 )
		outer:insertProp ( inner )
		local shader = VEXOShader.new ()
		shader:setVertexAttribute ( 1, "position" )
		shader:load ( "attribute vec4 position; void main () { gl_Position = position; }", "void main () { gl_FragColor = vec4 ( 1.0 ); }" )
		local deck = VEXOScriptDeck.new ()
		deck:setRect ( -10, -10, 10, 10 )
		deck:setDrawCallback ( function () inner:clear () collectgarbage () end )
		local prop = VEXOProp.new ()
		prop:setDeck ( deck )
		prop:setShader ( shader )
		inner:insertProp ( prop )
		inner:forceUpdate ()
		prop:forceUpdate ()
		local gone = setmetatable ({ prop, shader }, { __mode = "v" })
		prop, shader = nil, nil
		renderFrame { outer }
		collectgarbage ()
		check.equal ( gone [ 1 ], nil, "the prop" )
		check.equal ( gone [ 2 ], nil, "its shader" )
	end },

	-- The first prop's draw takes every prop out of the layer and collects
	-- what it can: the pass still draws the props it gathered, and they go
	-- once it is done with them.
	{ "a prop's draw takes the props after it out of the layer", function ()
		local layer = makeLayer ( 0, 0, 320, 480 )
		local deck = VEXOScriptDeck.new ()
		deck:setRect ( -10, -10, 10, 10 )
		local drawn = 0
		deck:setDrawCallback ( function ()
			drawn = drawn + 1
			if drawn == 1 then
				layer:clear ()
				collectgarbage ()
			end
		end )
		local gone = setmetatable ({}, { __mode = "v" })
		for i = 1, 3 do
			local prop = VEXOProp.new ()
			prop:setDeck ( deck )
			layer:insertProp ( prop )
			prop:forceUpdate ()
			gone [ i ] = prop
		end
		renderFrame { layer }
		check.equal ( drawn, 3, "every gathered prop drawn" )
		collectgarbage ()
		for i = 1, 3 do
			check.equal ( gone [ i ], nil, "prop " .. i .. " collected" )
		end
	end },

	-- A draw callback that takes the viewport away while the layer draws: a
	-- prop of the wrong class is refused, nil (with checks off) is taken
	-- for the next pass, and the nested layer drawn next still finds the
	-- outer layer's viewport to load the device state back from.
	{ "a layer keeps its viewport for the whole pass", function ()
		local outer = makeLayer ( 0, 0, 320, 480 )
		local inner = makeLayer ( 0, 0, 320, 480 )
		inner:setPriority ( 2 )
		outer:insertProp ( inner )
		local log
		local deck = VEXOScriptDeck.new ()
		deck:setRect ( -10, -10, 10, 10 )
		deck:setDrawCallback ( function ()
			log = check.captureLog ( function () outer:setViewport ( VEXOProp.new ()) end )
			VEXOLogMgr.setTypeCheckLuaParams ( false )
			outer:setViewport ( nil )
			VEXOLogMgr.setTypeCheckLuaParams ( true )
			collectgarbage ()
		end )
		local prop = VEXOProp.new ()
		prop:setDeck ( deck )
		prop:setPriority ( 1 )
		outer:insertProp ( prop )
		inner:forceUpdate ()
		prop:forceUpdate ()
		renderFrame { outer }
		check.contains ( log, "Bad cast at position 2: unexpected 'VEXOProp', expected a 'VEXOViewport'" )
		check.equal ( outer:getBounds (), nil, "no viewport from the next pass on" )
	end },

	-- The layer draws its props' debug lines after the props, unless told not to.
	{ "a layer draws its props' debug lines while a style is shown", function ()
		local layer = makeLayer ( 0, 0, 320, 480 )
		local prop = VEXOProp.new ()
		prop:setBounds ( -50, -50, 0, 50, 50, 0 )
		layer:insertProp ( prop )
		prop:forceUpdate ()

		-- Red pixels on the row through the middle of the screen.
		local function redOnMiddleRow ( image )
			local count = 0
			for x = 0, 319 do
				if image:getColor32 ( x, 240 ) == RED then count = count + 1 end
			end
			return count
		end

		check.equal ( redOnMiddleRow ( renderFrame { layer }), 0, "no style shown" )
		VEXODebugLines.setStyle ( VEXODebugLines.PROP_WORLD_BOUNDS, 1, 1, 0, 0, 1 )
		VEXODebugLines.showStyle ( VEXODebugLines.PROP_WORLD_BOUNDS, true )
		local shown = redOnMiddleRow ( renderFrame { layer })
		layer:showDebugLines ( false )
		local hidden = redOnMiddleRow ( renderFrame { layer })
		VEXODebugLines.showStyle ( VEXODebugLines.PROP_WORLD_BOUNDS, false )
		check.equal ( shown >= 2, true, "both sides of the bounds cross the row (" .. shown .. " red pixels)" )
		check.equal ( hidden, 0, "showDebugLines ( false )" )
	end },

	-- A grid prop expanded for sorting asks its script deck for each cell's
	-- bounds while the layer gathers; the script gives the layer another
	-- partition and collects the old one, with the props the pass is about
	-- to draw.
	{ "a script run by a layer's gather replaces the layer's partition", function ()
		local layer = makeLayer ( 0, 0, 320, 480 )
		local armed, replaced = false, false
		-- Made in a function of their own, so that only the partition holds them.
		local function build ()
			local deck = VEXOScriptDeck.new ()
			deck:setRectCallback ( function ()
				if armed then
					armed, replaced = false, true
					layer:setPartition ( VEXOPartition.new ())
					collectgarbage ()
				end
				return -8, -8, 8, 8
			end )
			local cells = VEXOGrid.new ()
			cells:setSize ( 2, 2, 16, 16 )
			cells:fill ( 1 )
			local grid = VEXOProp.new ()
			grid:setDeck ( deck )
			grid:setGrid ( cells )
			grid:setExpandForSort ( true )
			layer:insertProp ( grid )
			for i = 1, 3 do
				local prop = VEXOProp.new ()
				prop:setDeck ( deck )
				layer:insertProp ( prop )
			end
		end
		build ()
		-- Placed by their first update; from then on only gathers ask.
		frames.waitSteps ( 1 )
		armed = true
		renderFrame { layer }
		check.equal ( replaced, true, "the script ran" )
	end },

	-- Placed and sent off in one go, before any update: drawn from the first
	-- frame on, where its move has taken it.
	{ "a prop given setLoc and then seekLoc before its first update is drawn", function ()
		local layer = makeLayer ( 0, 0, 320, 480 )
		local deck = VEXOScriptDeck.new ()
		deck:setRect ( -8, -8, 8, 8 )
		local drawn = 0
		deck:setDrawCallback ( function () drawn = drawn + 1 end )
		local prop = VEXOProp.new ()
		prop:setDeck ( deck )
		layer:insertProp ( prop )
		prop:setLoc ( -100, 50 )
		prop:seekLoc ( 100, 20, 0, 1 )
		renderFrame { layer }
		check.equal ( drawn, 1, "drawn" )
		local x, y = prop:getLoc ()
		check.equal ( layer:getPartition ():propForPoint ( x, y ), prop, "found where it is" )
	end },

	-- A scene set up to show nothing says why, once per prop or layer, on
	-- its first frame; what draws, or is hidden on purpose, says nothing.
	{ "a prop with no deck, a layer never pushed and one with no viewport each say so once", function ()
		local shown = makeLayer ( 0, 0, 320, 480 )
		local deck = VEXOScriptDeck.new ()
		deck:setRect ( -8, -8, 8, 8 )
		local drawn = VEXOProp.new ()
		drawn:setDeck ( deck )
		local hidden = VEXOProp.new ()
		hidden:setVisible ( false )
		for _, prop in ipairs { VEXOProp.new (), VEXOProp.new (), drawn, hidden } do
			shown:insertProp ( prop )
		end
		local late = VEXOProp.new ()
		shown:insertProp ( late )
		late:setDeck ( deck )                    -- given before the frame: it draws
		local function withDeck ()
			local prop = VEXOProp.new ()
			prop:setDeck ( deck )
			return prop
		end
		local unpushed = makeLayer ( 0, 0, 320, 480 )
		unpushed:insertProp ( withDeck ())
		local noViewport = VEXOLayer.new ()
		noViewport:insertProp ( withDeck ())
		local empty = VEXOLayer.new ()
		local gridWithoutDeck = VEXOProp.new ()
		local grid = VEXOGrid.new ()
		grid:setSize ( 2, 2, 16, 16 )
		gridWithoutDeck:setGrid ( grid )
		shown:insertProp ( gridWithoutDeck )

		screen:setRenderTable { shown, noViewport, empty }
		-- A layer left undrawn has 60 frames to be pushed.
		local log = frames.logOverSteps ( UNDRAWN_GRACE_STEPS )
		check.equal ( countOf ( log, "has no deck, so it draws nothing" ), 3, "the props with no deck, the grid's among them (log: " .. log .. ")" )
		check.equal ( countOf ( log, "no render pass drew it, and no query read its partition, in the 60 frames" ), 1, "the layer never pushed" )
		check.equal ( countOf ( log, "has no viewport, so none of them shows" ), 1, "the layer with no viewport" )

		unpushed:insertProp ( withDeck ())
		shown:insertProp ( VEXOProp.new ())
		log = frames.logOverSteps ( 3 )
		screen:setRenderTable ( nil )
		check.equal ( countOf ( log, "has no deck" ), 1, "only the new prop with no deck" )
		check.equal ( countOf ( log, "LAYER:" ), 0, "each layer said so once" )
	end },

	-- What draws nothing on purpose says nothing: an empty prop that other
	-- props follow, a layer pushed some frames after it was filled, and a
	-- layer kept for picking alone; a layer forgotten beside them still says
	-- so, and so does an empty prop that nothing follows.
	{ "a group's parent, a layer pushed later and a picking layer are quiet", function ()
		local shown = makeLayer ( 0, 0, 320, 480 )
		local parent = VEXOProp.new ()
		local child = propWithDeck ()
		child:setParent ( parent )
		local linked = VEXOProp.new ()
		local follower = propWithDeck ()
		follower:setAttrLink ( VEXOColor.ATTR_R_COL, linked, VEXOColor.ATTR_R_COL )
		local alone = VEXOProp.new ()
		for _, prop in ipairs { parent, child, linked, follower, alone } do
			shown:insertProp ( prop )
		end
		local later = makeLayer ( 0, 0, 320, 480 )
		later:insertProp ( propWithDeck ())
		local picking = makeLayer ( 0, 0, 320, 480 )
		local target = propWithDeck ()
		picking:insertProp ( target )
		local forgotten = makeLayer ( 0, 0, 320, 480 )
		forgotten:insertProp ( propWithDeck ())

		screen:setRenderTable { shown }
		local path = os.tmpname ()
		VEXOLogMgr.openFile ( path )
		frames.waitSteps ( 10 )
		screen:setRenderTable { shown, later }
		check.equal ( picking:getPartition ():propForPoint ( 0, 0 ), target, "picked" )
		frames.waitSteps ( UNDRAWN_GRACE_STEPS )
		VEXOLogMgr.closeFile ()
		local log = check.readFile ( path )
		os.remove ( path )
		screen:setRenderTable ( nil )
		check.equal ( countOf ( log, "has no deck" ), 1, "only the prop nothing follows (log: " .. log .. ")" )
		check.equal ( countOf ( log, "no render pass drew it" ), 1, "only the forgotten layer" )
	end },
})
