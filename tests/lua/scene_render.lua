-- The render manager's buffer table and frame buffers' render tables as a
-- game script drives them through the host: off-screen buffers render
-- before the screen each frame, clear as set, and hand frames back to the
-- script through grabs.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

local screen = VEXOGfxDevice.getFrameBuffer ()

-- Asks the buffer for its next frame; returns the image and a function that
-- tells how many times the grab called back.
local function grab ( buffer, image )
	local calls = 0
	buffer:grabNextFrame ( image, function () calls = calls + 1 end )
	return image, function () return calls end
end

local function waitForGrab ( count, what )
	frames.waitFor ( function () return count () > 0 end, what )
end

frames.run ( check, "scene_render", {

	{ "the render manager is a singleton with its class functions", function ()
		check.equal ( VEXORenderMgr.getClassName (), "VEXORenderMgr" )
		check.equal ( VEXORenderMgr.getBufferTable (), nil, "no buffer table" )
		local buffers = {}
		VEXORenderMgr.setBufferTable ( buffers )
		check.equal ( VEXORenderMgr.getBufferTable (), buffers )
		VEXORenderMgr.setBufferTable ( nil )
		check.equal ( VEXORenderMgr.getBufferTable (), nil, "cleared" )
		check.equal ( type ( VEXORenderMgr.getPerformanceDrawCount ()), "number" )
	end },

	{ "the screen clears to its colour and grabs its next frame once", function ()
		screen:setClearColor ( 0, 0.5, 1, 1 )
		local image, calls = grab ( screen, VEXOImage.new ())
		waitForGrab ( calls, "the screen's grab" )
		local width, height = image:getSize ()
		check.equal ( width, 320, "width" )
		check.equal ( height, 480, "height" )
		local r, g, b, a = image:getRGBA ( 100, 400 )
		check.equal ( r, 0 )
		check.isTrue ( math.abs ( g - 0.5 ) < 0.01, "green half on" )
		check.equal ( b, 1 )
		check.equal ( a, 1 )
		frames.waitSteps ( 2 )
		check.equal ( calls (), 1, "one call" )
		check.equal ( screen:getPerformanceDrawCount (), 0, "a clear draws nothing" )
	end },

	{ "buffers of the buffer table render and grab before the screen", function ()
		local target = VEXOFrameBufferTexture.new ()
		target:init ( 64, 32 )
		target:setClearColor ( 1, 0, 0, 1 )
		local other = VEXOFrameBuffer.new ()
		VEXORenderMgr.setBufferTable { target, { other }}
		local order = {}
		target:grabNextFrame ( nil, function () order [ #order + 1 ] = "target" end )
		other:grabNextFrame ( nil, function () order [ #order + 1 ] = "other" end )
		screen:grabNextFrame ( nil, function () order [ #order + 1 ] = "screen" end )
		frames.waitFor ( function () return #order == 3 end, "three grabs" )
		check.equal ( table.concat ( order, " " ), "target other screen" )

		local image, calls = grab ( target, VEXOImage.new ())
		waitForGrab ( calls, "the texture's grab" )
		local width, height = image:getSize ()
		check.equal ( width, 64 )
		check.equal ( height, 32 )
		check.equal ( image:getColor32 ( 63, 31 ), 0xFF0000FF, "red" )
		VEXORenderMgr.setBufferTable ( nil )
	end },

	{ "a buffer with colour clearing off keeps what it had", function ()
		local target = VEXOFrameBufferTexture.new ()
		target:init ( 8, 8 )
		target:setClearColor ( 0, 1, 0, 1 )
		VEXORenderMgr.setBufferTable { target }
		local _, cleared = grab ( target, nil )
		waitForGrab ( cleared, "the first frame" )
		target:setClearColor ()
		target:setClearDepth ( true )
		local image, calls = grab ( target, VEXOImage.new ())
		waitForGrab ( calls, "a frame without the colour clear" )
		check.equal ( image:getColor32 ( 4, 4 ), 0xFF00FF00, "still green" )
		VEXORenderMgr.setBufferTable ( nil )
	end },

	{ "render tables hold props, holes, other values and themselves", function ()
		local list = { VEXOProp.new (), { VEXOProp.new () }}
		list [ 3 ] = list
		list [ 5 ] = VEXOProp.new ()
		screen:setRenderTable ( list )
		check.equal ( screen:getRenderTable (), list )
		local _, calls = grab ( screen, nil )
		waitForGrab ( calls, "a frame of the table" )
		screen:setRenderTable ( 5 )
		local _, again = grab ( screen, nil )
		waitForGrab ( again, "a frame of a number" )
		screen:setRenderTable ( nil )
		check.equal ( screen:getRenderTable (), nil )
	end },

	-- A draw callback that shows an image each frame uploads it once, and
	-- again only once the image has changed; it may drop the image as it
	-- draws, and the texture goes with the image.
	{ "drawTexture keeps an image's texture until the image changes", function ()
		local viewport = VEXOViewport.new ()
		viewport:setSize ( 0, 0, 320, 480 )
		viewport:setScale ( 320, 480 )
		local layer = VEXOLayer.new ()
		layer:setViewport ( viewport )
		local image = VEXOImage.new ()
		image:init ( 4, 4 )
		image:fillRect ( 0, 0, 4, 4, 1, 0, 0, 1 )
		local shown = image
		local dropAfterDraw = false
		local sheetBase = os.tmpname ()
		local sheet = sheetBase .. ".png"
		image:writePNG ( sheet )
		local deck = VEXOScriptDeck.new ()
		deck:setRect ( -160, -240, 160, 240 )
		deck:setDrawCallback ( function ()
			if not shown then return end
			VEXODraw.drawTexture ( -160, 200, -150, 210, sheet )
			VEXODraw.drawTexture ( -160, -240, 160, 240, shown )
			if dropAfterDraw then
				vexo.deleteLuaData ( shown )
				shown = nil
			end
		end )
		local prop = VEXOProp.new ()
		prop:setDeck ( deck )
		layer:insertProp ( prop )
		screen:setRenderTable { layer }

		local function logged ( steps )
			local text = frames.logOverSteps ( steps )
			local _, made = text:gsub ( "TEXTURE: '%+'[^\n]*%(texture from VEXOImage%)", "" )
			local _, freed = text:gsub ( "TEXTURE: '%-'[^\n]*%(texture from VEXOImage%)", "" )
			local read = 0
			for line in text:gmatch ( "[^\n]+" ) do
				if line:find ( "TEXTURE: '+'", 1, true ) and line:find ( sheet, 1, true ) then
					read = read + 1
				end
			end
			return made, freed, read
		end
		local function centre ()
			local frame, calls = grab ( screen, VEXOImage.new ())
			waitForGrab ( calls, "a frame of the image" )
			return frame:getColor32 ( 160, 240 )
		end

		local made, freed, read = logged ( 5 )
		check.equal ( made, 1, "one upload over five frames" )
		check.equal ( freed, 0 )
		check.equal ( read, 1, "the file drawn each frame read once" )
		check.equal ( centre (), 0xFF0000FF, "red" )

		image:fillRect ( 0, 0, 4, 4, 0, 1, 0, 1 )
		made, freed = logged ( 3 )
		check.equal ( made, 1, "the changed image uploaded once more" )
		check.equal ( freed, 1, "in place of the old texture" )
		check.equal ( centre (), 0xFF00FF00, "green" )

		local other = VEXOImage.new ()
		other:init ( 2, 2 )
		other:fillRect ( 0, 0, 2, 2, 0, 0, 1, 1 )
		shown = other
		check.equal ( centre (), 0xFFFF0000, "a replacing image shows" )
		local imageTexture = VEXOImageTexture.new ()
		imageTexture:init ( 2, 2 )
		imageTexture:fillRect ( 0, 0, 2, 2, 1, 1, 1, 1 )
		imageTexture:invalidate ()
		shown = imageTexture
		made = logged ( 3 )
		check.equal ( made, 0, "an image texture draws as the texture it is" )
		check.equal ( centre (), 0xFFFFFFFF, "white" )
		shown = other
		image = nil
		dropAfterDraw = true
		made, freed = logged ( 3 )
		check.equal ( freed, 1, "the texture went with the image dropped while drawing" )
		check.equal ( shown, nil )
		screen:setRenderTable ( nil )
		os.remove ( sheet )
		os.remove ( sheetBase )
	end },
})
