-- Objects that a script deletes while the engine is inside them, in each
-- kind of callback the engine makes: with vexo.deleteLuaData, and with the
-- "__gc" that plain Lua reaches through the metatable. The run stays clean
-- under the sanitizers, the object reads as deleted at once, and it is
-- freed once the engine lets go of it.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local physics = dofile ( "lib/physics.lua" )
local loopback = dofile ( "lib/loopback.lua" )

local screen = VEXOGfxDevice.getFrameBuffer ()
VEXOSim.setHistogramEnabled ( true )

-- The live objects of a class once Lua has collected what it can.
local function live ( class )
	collectgarbage ()
	collectgarbage ()
	return VEXOSim.getHistogram () [ class ] or 0
end

local function makeLayer ()
	local viewport = VEXOViewport.new ()
	viewport:setSize ( 0, 0, 320, 480 )
	viewport:setScale ( 320, 480 )
	local layer = VEXOLayer.new ()
	layer:setViewport ( viewport )
	return layer
end

-- A prop whose deck calls draw each time the prop draws.
local function drawnProp ( draw )
	local deck = VEXOScriptDeck.new ()
	deck:setRect ( -10, -10, 10, 10 )
	deck:setDrawCallback ( draw )
	local prop = VEXOProp.new ()
	prop:setDeck ( deck )
	prop:forceUpdate ()
	return prop
end

local function renderFrames ( renderTable )
	screen:setRenderTable ( renderTable )
	frames.waitSteps ( 2 )
	screen:setRenderTable ( nil )
end

-- A world stepped under a parent action, so that the case can stop it
-- whatever the handler deleted; a box falls onto its ground.
local function fallingBox ()
	local world = physics.world ()
	local parent = VEXOAction.new ()
	world:attach ( parent )
	parent:start ()
	local body, fixture = physics.box ( world, 0, 0.4, 0.5 )
	return parent, world, body, fixture
end

-- Each case: the victim's class and a function that sets up the callback
-- (given the way to delete), runs the engine until it has been called and
-- returns the victim.
local CASES = {

	{ "a timer's stop listener, in timer:stop ()", "VEXOTimer", function ( kill )
		local timer = VEXOTimer.new ()
		timer:setSpan ( 1 )
		timer:setListener ( VEXOAction.EVENT_STOP, kill )
		timer:start ()
		timer:stop ()
		return timer
	end },

	{ "a timer's begin-span listener, in timer:start ()", "VEXOTimer", function ( kill )
		local timer = VEXOTimer.new ()
		timer:setSpan ( 0.001 )
		timer:setListener ( VEXOTimer.EVENT_TIMER_BEGIN_SPAN, kill )
		timer:start ()
		-- Still the action tree's, it runs to the end of its span.
		frames.waitSteps ( 2 )
		return timer
	end },

	{ "a timer's end-of-span listener, in the action pass", "VEXOTimer", function ( kill )
		local timer = VEXOTimer.new ()
		timer:setSpan ( 0.001 )
		timer:setListener ( VEXOTimer.EVENT_TIMER_END_SPAN, kill )
		timer:start ()
		frames.waitSteps ( 2 )
		return timer
	end },

	{ "a child's stop listener deletes its parent, in parent:clear ()", "VEXOAction", function ( kill )
		local parent = VEXOAction.new ()
		local first = VEXOAction.new ()
		parent:addChild ( first )
		parent:addChild ( VEXOAction.new ())
		first:setListener ( VEXOAction.EVENT_STOP, function () kill ( parent ) end )
		parent:clear ()
		return parent
	end },

	{ "a coroutine deletes itself while it runs", "VEXOCoroutine", function ( kill )
		local thread = VEXOCoroutine.new ()
		thread:run ( function () kill ( thread ) coroutine.yield () end )
		frames.waitSteps ( 2 )
		return thread
	end },

	{ "a node's update listener, in the node pass", "VEXOTransform", function ( kill )
		local node = VEXOTransform.new ()
		node:setListener ( VEXONode.EVENT_UPDATE, kill )
		node:scheduleUpdate ()
		frames.waitSteps ( 1 )
		return node
	end },

	{ "a node's update listener, in node:forceUpdate ()", "VEXOTransform", function ( kill )
		local node = VEXOTransform.new ()
		node:setListener ( VEXONode.EVENT_UPDATE, kill )
		node:forceUpdate ()
		return node
	end },

	{ "a script node's callback, in the node pass", "VEXOScriptNode", function ( kill )
		local node = VEXOScriptNode.new ()
		node:setCallback ( kill )
		node:scheduleUpdate ()
		frames.waitSteps ( 1 )
		return node
	end },

	{ "a prop's draw callback deletes the layer drawing it", "VEXOLayer", function ( kill )
		local layer = makeLayer ()
		layer:insertProp ( drawnProp ( function () kill ( layer ) end ))
		renderFrames { layer }
		return layer
	end },

	{ "a prop's draw callback deletes the prop, drawn from the render table", "VEXOProp", function ( kill )
		local prop
		prop = drawnProp ( function () kill ( prop ) end )
		renderFrames { prop }
		return prop
	end },

	{ "a prop's draw callback deletes the frame buffer drawing it", "VEXOFrameBufferTexture", function ( kill )
		local buffer = VEXOFrameBufferTexture.new ()
		buffer:init ( 32, 32 )
		local layer = makeLayer ()
		layer:insertProp ( drawnProp ( function () kill ( buffer ) end ))
		buffer:setRenderTable { layer }
		VEXORenderMgr.setBufferTable { buffer }
		frames.waitSteps ( 2 )
		VEXORenderMgr.setBufferTable ( nil )
		return buffer
	end },

	{ "a frame buffer's grab callback deletes the buffer", "VEXOFrameBufferTexture", function ( kill )
		local buffer = VEXOFrameBufferTexture.new ()
		buffer:init ( 32, 32 )
		buffer:grabNextFrame ( nil, function () kill ( buffer ) end )
		VEXORenderMgr.setBufferTable { buffer }
		frames.waitSteps ( 2 )
		VEXORenderMgr.setBufferTable ( nil )
		return buffer
	end },

	{ "a deck's bounds callback deletes the deck, in prop:forceUpdate ()", "VEXOScriptDeck", function ( kill )
		local deck = VEXOScriptDeck.new ()
		local function bounds () kill ( deck ) return -1, -1, 1, 1 end
		deck:setRectCallback ( bounds )
		deck:setTotalRectCallback ( bounds )
		local prop = VEXOProp.new ()
		prop:setDeck ( deck )
		prop:forceUpdate ()
		return deck
	end },

	{ "a data buffer's load callback deletes the buffer and its task", "VEXODataIOTask", function ( kill )
		local path = os.tmpname ()
		local file = assert ( io.open ( path, "wb" ))
		file:write ( "bytes" )
		file:close ()
		local task, called
		task = VEXODataBuffer.new ():loadAsync ( path, VEXOTaskThread.new (), function ( buffer )
			called = true
			kill ( buffer )
			kill ( task )
		end )
		frames.waitFor ( function () return called end, "the load's callback" )
		os.remove ( path )
		return task
	end },

	{ "an HTTP task's callback deletes the task", "VEXOHttpTaskCurl", function ( kill )
		local server = loopback.listen ()
		local task, called = VEXOHttpTaskCurl.new ()
		task:setCallback ( function ( self ) called = true kill ( self ) end )
		task:httpGet ( server.url .. "/" )
		server:answer ( "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok" )
		frames.waitFor ( function () return called end, "the task's callback" )
		return task
	end },
}

-- The collision handler, deleting each of what the contact involves.
for _, victim in ipairs { "body", "fixture", "world", "other fixture" } do
	local classes = { body = "VEXOBox2DBody", fixture = "VEXOBox2DFixture", world = "VEXOBox2DWorld", [ "other fixture" ] = "VEXOBox2DFixture" }
	CASES [ #CASES + 1 ] = { "a collision handler deletes its " .. victim, classes [ victim ], function ( kill )
		local parent, world, body, fixture = fallingBox ()
		local deleted
		fixture:setCollisionHandler ( function ( phase, own, other )
			deleted = deleted or ({ body = body, fixture = fixture, world = world, [ "other fixture" ] = other })[ victim ]
			kill ( deleted )
		end )
		frames.waitFor ( function () return deleted end, "a contact" )
		frames.waitSteps ( 1 )
		-- The world holds its bodies and fixtures, the parent the world:
		-- stopped, they go with the parent.
		parent:stop ()
		return deleted
	end }
end

local cases = {}
for _, case in ipairs ( CASES ) do
	local title, class, run = unpack ( case )
	for _, way in ipairs ( check.KILLS ) do
		cases [ #cases + 1 ] = { title .. " (" .. way [ 1 ] .. ")", function ()
			local before = live ( class )
			local victim = run ( way [ 2 ])
			check.isTrue ( check.isDeleted ( victim ), "reads as deleted" )
			victim = nil
			-- Nodes the case scheduled leave the queue in the next pass.
			frames.waitSteps ( 1 )
			check.equal ( live ( class ), before, "live " .. class .. " objects" )
		end }
	end
end

frames.run ( check, "deleted_in_callbacks", cases )
