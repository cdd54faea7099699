-- Skeletons as a game uses them: data loaded from files the test writes
-- (a page of three coloured squares, an atlas and a small skeleton),
-- skeletons initialised, animated on tracks, drawn in a layer, with bone
-- and slot objects in the node graph. Scripts that replace, clear or drop
-- what the engine is walking from inside the skeleton's listener run too.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

local STEP = 0.25
steps.fix ( STEP )

local base = os.tmpname ()
local name = base:match ( "[^/]+$" )
local folder = base:sub ( 1, #base - #name )

local function write ( path, text )
	local file = assert ( io.open ( path, "wb" ))
	file:write ( text )
	file:close ()
end

-- A 64 x 16 page: red, green and blue squares of 16 texels.
local page = VEXOImage.new ()
page:init ( 64, 16 )
for x = 0, 47 do
	for y = 0, 15 do
		local k = math.floor ( x / 16 )
		page:setRGBA ( x, y, k == 0 and 1 or 0, k == 1 and 1 or 0, k == 2 and 1 or 0, 1 )
	end
end
page:writePNG ( base .. ".png" )

local function atlasText ( filter )
	local text = "\n" .. name .. ".png\nformat: RGBA8888\nfilter: " .. ( filter or "Linear,Linear" ) .. "\nrepeat: none\n"
	for i, region in ipairs ({ "red", "green", "blue" }) do
		text = text .. string.format ( "%s\n  rotate: false\n  xy: %d, 0\n  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n", region, ( i - 1 ) * 16 )
	end
	return text
end

-- A body with a hand 60 to its right and a head 20 above it; the head's
-- slot glows (additive) over the body's top half and above it; a bounding box and an empty slot
-- draw nothing. Animations: the body turns, the body slides, events fire.
local SKELETON = [[{
"bones": [
	{ "name": "root" },
	{ "name": "body", "parent": "root" },
	{ "name": "hand", "parent": "body", "x": 60 },
	{ "name": "head", "parent": "body", "y": 20 }
],
"slots": [
	{ "name": "box", "bone": "root", "attachment": "box" },
	{ "name": "body", "bone": "body", "attachment": "red" },
	{ "name": "hand", "bone": "hand", "attachment": "green" },
	{ "name": "glow", "bone": "head", "attachment": "blue", "additive": true },
	{ "name": "empty", "bone": "root" }
],
"skins": {
	"default": {
		"box": { "box": { "type": "boundingbox", "vertices": [ -200, -200, 200, -200, 200, 200, -200, 200 ] } },
		"body": { "red": { "width": 40, "height": 40 } },
		"hand": { "green": { "width": 20, "height": 20 }, "blue": { "width": 20, "height": 20 } },
		"glow": { "blue": { "width": 20, "height": 20 } }
	}
},
"events": { "hit": { "int": 3, "float": 1.5, "string": "x" }, "mark": {} },
"animations": {
	"turn": { "bones": { "body": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
	"slide": { "bones": { "body": { "translate": [ { "time": 0, "x": 0, "y": 0 }, { "time": 1, "x": 100, "y": 0 } ] } } },
	"ping": {
		"bones": { "hand": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } },
		"events": [ { "time": 0.25, "name": "hit" }, { "time": 0.5, "name": "mark" } ]
	}
}
}]]

write ( base .. ".atlas", atlasText ())
write ( base .. ".json", SKELETON )
write ( base .. "-nearest.atlas", atlasText ( "Nearest,Nearest" ))
write ( base .. "-badbone.json", [[{ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "hip" } ] }]] )

local function loadData ( scale )
	local data = VEXOSpineSkeletonData.new ()
	data:load ( base .. ".json", base .. ".atlas", scale )
	return data
end

local DATA = loadData ()

local running = {}

local function makeSkeleton ( data )
	local skeleton = VEXOSpineSkeleton.new ()
	skeleton:init ( data or DATA )
	skeleton:initAnimationState ()
	skeleton:start ()
	running [ #running + 1 ] = skeleton
	return skeleton
end

-- Each case stops what it started, whichever way it ends.
local function case ( title, body )
	return { title, function ()
		local thread = coroutine.create ( body )
		local ok, message = coroutine.resume ( thread )
		while ok and coroutine.status ( thread ) ~= "dead" do
			coroutine.yield ()
			ok, message = coroutine.resume ( thread )
		end
		for _, action in ipairs ( running ) do action:stop () end
		running = {}
		if not ok then error ( message, 0 ) end
	end }
end

local function near ( actual, expected, what )
	check.isTrue ( math.abs ( actual - expected ) < 1e-3, string.format ( "%s: expected %g, got %s", what, expected, tostring ( actual )))
end

local function worldLoc ( transform )
	return transform:modelToWorld ( 0, 0, 0 )
end

-- Renders the skeletons in a layer the size of the screen, one unit a
-- pixel and the origin at its centre, over the clear colour.
local screen = VEXOGfxDevice.getFrameBuffer ()
local function renderFrame ( props, clear )
	local viewport = VEXOViewport.new ()
	viewport:setSize ( 0, 0, 320, 480 )
	viewport:setScale ( 320, 480 )
	local layer = VEXOLayer.new ()
	layer:setViewport ( viewport )
	for _, prop in ipairs ( props ) do layer:insertProp ( prop ) end
	screen:setClearColor ( unpack ( clear or { 0, 0, 0, 1 }))
	screen:setRenderTable ({ layer })
	local image = VEXOImage.new ()
	local grabbed = false
	screen:grabNextFrame ( image, function () grabbed = true end )
	frames.waitFor ( function () return grabbed end, "a grabbed frame" )
	screen:setRenderTable ( nil )
	return image
end

-- The pixel at a point of the layer, as 0-255 components.
local function pixel ( image, x, y )
	local _, height = image:getSize ()
	local r, g, b, a = image:getRGBA ( 160 + x, height - 1 - ( 240 + y ))
	local function byte ( v ) return math.floor ( v * 255 + 0.5 ) end
	return byte ( r ), byte ( g ), byte ( b ), byte ( a )
end

local function checkPixel ( image, x, y, expected, what )
	local r, g, b = pixel ( image, x, y )
	local ok = true
	for i, value in ipairs ({ r, g, b }) do
		ok = ok and math.abs ( value - expected [ i ]) <= 8
	end
	check.isTrue ( ok, string.format ( "%s: expected %d %d %d, got %d %d %d", what, expected [ 1 ], expected [ 2 ], expected [ 3 ], r, g, b ))
end

frames.run ( check, "skeletal_skeleton", {

	case ( "the classes carry their bases' constants and methods", function ()
		check.equal ( VEXOSpineSkeleton.EVENT_ANIMATION_START, 2 )
		check.equal ( VEXOSpineSkeleton.EVENT_ANIMATION_EVENT, 5 )
		check.equal ( VEXOSpineSkeleton.EVENT_STOP, VEXOAction.EVENT_STOP, "an action's constant" )
		check.equal ( VEXOSpineSkeleton.BLEND_ADD, VEXOProp.BLEND_ADD, "a prop's constant" )
		check.equal ( VEXOSpineBone.LOCK_ALL, 7 )
		check.equal ( VEXOSpineBone.ATTR_Z_ROT, VEXOTransform.ATTR_Z_ROT, "a transform's attribute" )
		local skeleton = VEXOSpineSkeleton.new ()
		check.equal ( type ( skeleton.setLoc ), "function", "a transform's method" )
		check.equal ( type ( skeleton.start ), "function", "an action's method" )
	end ),

	case ( "a skeleton before init prints its notice, has no bounds and draws nothing", function ()
		local skeleton = VEXOSpineSkeleton.new ()
		local log = check.captureLog ( function ()
			skeleton:setAnimation ( 0, "turn", true )
			skeleton:initAnimationState ()
			check.equal ( skeleton:setAttachment ( "hand", "blue" ), false, "setAttachment" )
			check.equal ( skeleton:getBone ( "hand" ), nil, "getBone" )
			check.equal ( skeleton:getSlot ( "hand" ), nil, "getSlot" )
		end )
		local _, notices = log:gsub ( "VEXOSpineSkeleton not initialized \n", "" )
		check.equal ( notices, 3, "one notice per method that needs the skeleton" )
		skeleton:forceUpdate ()
		check.equal ( skeleton:getBounds (), nil, "empty bounds" )
		checkPixel ( renderFrame ({ skeleton }), 0, 0, { 0, 0, 0 }, "nothing drawn" )
	end ),

	case ( "failed loads log what failed and leave the data empty", function ()
		local data = VEXOSpineSkeletonData.new ()
		local log = check.captureLog ( function () data:load ( base .. ".json", base .. ".missing" ) end )
		check.contains ( log, "File not found: " .. base .. ".missing" )
		log = check.captureLog ( function () data:load ( base .. ".nothing", base .. ".atlas" ) end )
		check.contains ( log, "Couldn't open file: 'Unable to read skeleton file: " .. base .. ".nothing'" )
		log = check.captureLog ( function () data:load ( base .. "-badbone.json", base .. ".atlas" ) end )
		check.contains ( log, "Couldn't open file: 'spSlot bone not found: hip'" )
		local skeleton = VEXOSpineSkeleton.new ()
		log = check.captureLog ( function () skeleton:init ( data ) end )
		check.contains ( log, "Empty skeleton data \n" )
		log = check.captureLog ( function () skeleton:init ( VEXOProp.new ()) end )
		check.contains ( log, "Bad cast", "another class is a bad cast" )
		check.equal ( skeleton:getBone ( "root" ), nil, "still not initialised" )
	end ),

	case ( "a scale halves bone positions and attachment sizes", function ()
		local skeleton = VEXOSpineSkeleton.new ()
		skeleton:init ( loadData ( 0.5 ))
		near ( skeleton:getBone ( "hand" ):getAttr ( VEXOTransform.ATTR_X_LOC ), 30, "the hand's x" )
		skeleton:forceUpdate ()
		local x0, y0, _, x1, y1 = skeleton:getBounds ()
		near ( x0, -10, "left" ) near ( y0, -10, "bottom" ) near ( x1, 35, "right" ) near ( y1, 15, "top" )
	end ),

	case ( "the script's file reader and texture maker stand in for the engine's", function ()
		local asked = {}
		VEXOSpine.setReadFile ( function ( path )
			asked [ #asked + 1 ] = path
			return ( path:gsub ( "%.wanted", "" ))
		end )
		VEXOSpine.setReadFile ( 42 )
		local data = VEXOSpineSkeletonData.new ()
		data:load ( base .. ".wanted.json", base .. ".wanted.atlas" )
		check.equal ( #asked, 2, "both files asked for" )
		check.equal ( asked [ 1 ], base .. ".wanted.atlas", "the atlas first" )
		local skeleton = VEXOSpineSkeleton.new ()
		skeleton:init ( data )
		check.isTrue ( skeleton:getBone ( "hand" ), "loaded from the returned paths" )

		VEXOSpine.setReadFile ( function () return nil end )
		local filters = {}
		VEXOSpine.setCreateTexture ( function ( path, min, mag )
			filters = { path, min, mag }
			local texture = VEXOTexture.new ()
			texture:load ( path )
			return texture
		end )
		VEXOSpineSkeletonData.new ():load ( base .. ".json", base .. "-nearest.atlas" )
		check.equal ( filters [ 1 ], folder .. name .. ".png", "the page's path" )
		check.equal ( filters [ 2 ], VEXOTexture.GL_LINEAR, "nearest min filter" )
		check.equal ( filters [ 3 ], VEXOTexture.GL_LINEAR, "nearest mag filter" )
		VEXOSpine.setCreateTexture ( function () return "no texture" end )
		local textureless = VEXOSpineSkeletonData.new ()
		textureless:load ( base .. ".json", base .. ".atlas" )
		local bare = VEXOSpineSkeleton.new ()
		bare:init ( textureless )
		checkPixel ( renderFrame ({ bare }), 40, 40, { 0, 0, 0 }, "a page without texture draws outside its quads' area nothing" )
		-- Scripts the hooks run may load the same object again (refused), or
		-- drop it and collect.
		local reentered = VEXOSpineSkeletonData.new ()
		VEXOSpine.setReadFile ( function ( path )
			if reentered then
				reentered:load ( base .. ".json", base .. ".atlas" )
				reentered = nil
				collectgarbage ()
			end
			return path
		end )
		local log = check.captureLog ( function () reentered:load ( base .. ".json", base .. ".atlas" ) end )
		check.contains ( log, "skeleton data cannot be loaded again", "the load inside the load" )
		-- Functions the tests leave behind would serve every later load.
		VEXOSpine.setReadFile ( function ( path ) return path end )
		VEXOSpine.setCreateTexture ( function ( path, min, mag )
			local texture = VEXOTexture.new ()
			texture:load ( path )
			texture:setFilter ( min, mag )
			return texture
		end )
	end ),

	case ( "a second load is refused while skeletons use the data", function ()
		local data = loadData ()
		local skeleton = VEXOSpineSkeleton.new ()
		skeleton:init ( data )
		local log = check.captureLog ( function () data:load ( base .. "-badbone.json", base .. ".atlas" ) end )
		check.contains ( log, "skeleton data cannot be loaded again" )
		check.isTrue ( skeleton:getBone ( "hand" ), "the skeleton keeps its instance" )
		-- Once the skeleton takes other data, the load goes ahead.
		skeleton:init ( DATA )
		log = check.captureLog ( function () data:load ( base .. ".json", base .. ".atlas" ) end )
		check.notContains ( log, "cannot be loaded again" )
	end ),

	case ( "tracks mix, queue and tell the listener", function ()
		local skeleton = makeSkeleton ()
		local heard = {}
		local function listen ( id )
			skeleton:setListener ( id, function ( self, ... )
				check.isTrue ( rawequal ( self, skeleton ), "self first" )
				heard [ #heard + 1 ] = { id, ... }
			end )
		end
		for id = 2, 5 do listen ( id ) end
		local log = check.captureLog ( function ()
			skeleton:setAnimation ( 0, "no such", true )
			skeleton:addAnimation ( 0, "nor this", true )
		end )
		check.contains ( log, "no animation named 'no such'" )
		check.contains ( log, "no animation named 'nor this'" )
		check.equal ( #heard, 0, "an unknown name changes nothing" )

		skeleton:setAnimation ( 0, "ping", false )
		skeleton:addAnimation ( 0, "turn", true )
		skeleton:setAnimation ( 1, "slide", true )
		frames.waitSteps ( 8 )
		local S, E, C, V = 2, 3, 4, 5
		local expected = {
			{ S, 0 }, { S, 1 },
			{ V, 0, "hit", 3, 1.5, "x" }, { V, 0, "mark", 0, 0, nil },
			{ C, 0, 1 }, { C, 1, 1 }, { E, 0 }, { S, 0 },
		}
		for i, entry in ipairs ( expected ) do
			for k = 1, 6 do
				check.equal ( heard [ i ] and heard [ i ][ k ], entry [ k ], string.format ( "notice %d, value %d", i, k ))
			end
		end
		-- The two tracks pose together: the body slides and turns.
		local body = skeleton:getBone ( "body" )
		check.isTrue ( body:getAttr ( VEXOTransform.ATTR_X_LOC ) > 0, "slid" )
		check.isTrue ( body:getAttr ( VEXOTransform.ATTR_Z_ROT ) > 0, "turned" )
		skeleton:clearTrack ()
		check.equal ( heard [ #heard ][ 1 ], E, "clearTrack without a track ends track 0" )
		skeleton:clearAllTracks ()
		check.equal ( heard [ #heard ][ 1 ], E, "clearAllTracks ends the rest" )
	end ),

	case ( "tracks out of range are refused; loop and delay may be left out", function ()
		local skeleton = makeSkeleton ()
		local heard = {}
		for id = 2, 3 do
			skeleton:setListener ( id, function ( self, track ) heard [ #heard + 1 ] = id .. ":" .. track end )
		end
		local calls = {
			function () skeleton:setAnimation ( 1e9, "turn", true ) end,
			function () skeleton:setAnimation ( 2e7, "turn" ) end,
			function () skeleton:setAnimation ( -1, "turn" ) end,
			function () skeleton:addAnimation ( 64, "turn", true, 0 ) end,
			function () skeleton:addAnimation ( 1e30, "turn" ) end,
			function () skeleton:clearTrack ( 1e9 ) end,
			function () skeleton:clearTrack ( -5 ) end,
		}
		for i, call in ipairs ( calls ) do
			local log = check.captureLog ( call )
			check.contains ( log, "is out of acceptable range [0, 63]", "call " .. i )
			check.equal ( select ( 2, log:gsub ( "out of acceptable range", "" )), 1, "one line for call " .. i )
		end
		check.equal ( #heard, 0, "nothing started" )

		-- Without a loop flag the animation plays once; without a delay it
		-- follows the one before.
		check.equal ( check.captureLog ( function ()
			skeleton:setAnimation ( 0, "ping" )
			skeleton:addAnimation ( 0, "turn" )
			skeleton:setAnimation ( 63, "slide" )
		end ), "" )
		check.equal ( table.concat ( heard, " " ), "2:0 2:63" )
		frames.waitSteps ( 8 )
		check.contains ( table.concat ( heard, " " ), "3:0 2:0", "ping ended and turn took over" )
		skeleton:clearAllTracks ()
	end ),

	case ( "a delay or mix duration that is no finite number is refused, and the queue runs on", function ()
		local skeleton = makeSkeleton ()
		local heard = {}
		for id = 2, 3 do
			skeleton:setListener ( id, function ( self, track ) heard [ #heard + 1 ] = id .. ":" .. track end )
		end
		skeleton:setAnimation ( 0, "ping" )
		for _, delay in ipairs ({ 0 / 0, math.huge, -math.huge, 1e39 }) do
			local log = check.captureLog ( function () skeleton:addAnimation ( 0, "turn", true, delay ) end )
			check.contains ( log, "Param at position 5 is ", tostring ( delay ))
			check.contains ( log, "not a finite number a float can hold; nothing was done", tostring ( delay ))
			-- A mix that never ends would hold the old pose over the new for ever.
			log = check.captureLog ( function () skeleton:setMix ( "ping", "turn", delay ) end )
			check.contains ( log, "Param at position 4 is ", "mix " .. tostring ( delay ))
		end
		skeleton:addAnimation ( 0, "turn" )
		frames.waitSteps ( 8 )
		check.contains ( table.concat ( heard, " " ), "3:0 2:0", "ping ended and turn took over" )
		skeleton:clearAllTracks ()
	end ),

	case ( "setMix without a duration crossfades for 0.1 seconds", function ()
		steps.fix ( 0.025 )
		local byDefault, explicit, unmixed = makeSkeleton (), makeSkeleton (), makeSkeleton ()
		byDefault:setMix ( "slide", "turn" )
		explicit:setMix ( "slide", "turn", 0.1 )
		local all = { byDefault, explicit, unmixed }
		for _, skeleton in ipairs ( all ) do skeleton:setAnimation ( 0, "slide", true ) end
		frames.waitSteps ( 1 )
		for _, skeleton in ipairs ( all ) do skeleton:setAnimation ( 0, "turn", true ) end
		local differed = false
		for _ = 1, 6 do
			frames.waitSteps ( 1 )
			local r = {}
			for i, skeleton in ipairs ( all ) do r [ i ] = skeleton:getBone ( "body" ):getAttr ( VEXOTransform.ATTR_Z_ROT ) end
			near ( r [ 1 ], r [ 2 ], "the default mix is 0.1 s" )
			differed = differed or ( math.abs ( r [ 1 ] - r [ 3 ]) > 1e-3 )
		end
		steps.fix ( STEP )
		check.isTrue ( differed, "the mix shows" )
	end ),

	case ( "bone objects chain to the root and carry props on the skeleton's transform and flips", function ()
		local skeleton = makeSkeleton ()
		local hand = skeleton:getBone ( "hand" )
		local body = skeleton:getBone ( "body" )
		check.isTrue ( rawequal ( skeleton:getBone ( "hand" ), hand ), "the same object again" )
		check.equal ( skeleton:getBone ( "no such" ), nil, "no object for an unknown bone" )
		local carried = VEXOProp.new ()
		carried:setAttrLink ( VEXOTransform.INHERIT_TRANSFORM, hand, VEXOTransform.TRANSFORM_TRAIT )

		skeleton:setLoc ( 10, 20 )
		skeleton:setRot ( 0, 0, 90 )
		frames.waitSteps ( 1 )
		local x, y = worldLoc ( carried )
		near ( x, 10, "turned with the skeleton: x" )
		near ( y, 80, "turned with the skeleton: y" )

		skeleton:setRot ( 0, 0, 0 )
		skeleton:setFlip ( true, false )
		frames.waitSteps ( 1 )
		x, y = worldLoc ( carried )
		near ( x, -50, "mirrored: x" )
		near ( y, 20, "mirrored: y" )
		-- The mirror holds for a root placed away from the origin too.
		local root = skeleton:getBone ( "root" )
		root:lockTransform ( VEXOSpineBone.LOCK_LOC )
		root:setLoc ( 5, 0 )
		frames.waitSteps ( 1 )
		x = worldLoc ( carried )
		near ( x, -55, "mirrored with the root moved" )
		x = worldLoc ( body )
		near ( x, 5, "the body object where the instance puts the body" )
	end ),

	case ( "a locked rotation overrides the animation until the lock is cleared", function ()
		local skeleton = makeSkeleton ()
		skeleton:setAnimation ( 0, "turn", true )
		skeleton:setAnimation ( 1, "slide", true )
		local body = skeleton:getBone ( "body" )
		local hand = skeleton:getBone ( "hand" )
		frames.waitSteps ( 2 )
		check.isTrue ( body:getAttr ( VEXOTransform.ATTR_Z_ROT ) > 0, "the animated rotation" )

		body:lockTransform ( VEXOSpineBone.LOCK_ROT )
		body:setRot ( 0, 0, 0 )
		frames.waitSteps ( 1 )
		check.equal ( body:getAttr ( VEXOTransform.ATTR_Z_ROT ), 0, "the lock's rotation" )
		local bodyX = body:getAttr ( VEXOTransform.ATTR_X_LOC )
		check.isTrue ( bodyX > 0, "the location still follows the animation" )
		local x, y = worldLoc ( hand )
		near ( x, bodyX + 60, "unturned: x" )
		near ( y, 0, "unturned: y" )
		-- Stopped, the pose stays as this step left it while the frame renders.
		skeleton:stop ()
		checkPixel ( renderFrame ({ skeleton }), bodyX + 60, 0, { 0, 255, 0 }, "the hand drawn unturned" )
		skeleton:start ()

		body:clearLock ()
		frames.waitSteps ( 1 )
		check.isTrue ( body:getAttr ( VEXOTransform.ATTR_Z_ROT ) > 0, "animated again" )
	end ),

	case ( "ease drivers move a bound bone's pose itself, locked or not", function ()
		local skeleton = makeSkeleton ()
		local body = skeleton:getBone ( "body" )
		local x0 = body:getAttr ( VEXOTransform.ATTR_X_LOC )
		local r0 = body:getAttr ( VEXOTransform.ATTR_Z_ROT )
		body:lockTransform ( VEXOSpineBone.LOCK_ROT )
		local slide = body:moveLoc ( 8, 0, 0, 2 * STEP, VEXOEaseType.LINEAR )
		local turn = body:moveRot ( 0, 0, 30, 2 * STEP, VEXOEaseType.LINEAR )
		running [ #running + 1 ] = slide
		running [ #running + 1 ] = turn
		frames.waitSteps ( 1 )
		body:clearLock ()
		frames.waitFor ( function () return not ( slide:isBusy () or turn:isBusy ()) end, "the drivers' end" )
		near ( body:getAttr ( VEXOTransform.ATTR_X_LOC ), x0 + 8, "the bone's x" )
		near ( body:getAttr ( VEXOTransform.ATTR_Z_ROT ), r0 + 30, "the bone's rotation, locked for the first half" )
	end ),

	case ( "slot objects read, write and lock the slot's colour", function ()
		local skeleton = makeSkeleton ()
		local slot = skeleton:getSlot ( "hand" )
		check.isTrue ( rawequal ( skeleton:getSlot ( "hand" ), slot ), "the same object again" )
		check.equal ( skeleton:getSlot ( "no such" ), nil )
		slot:setColor ( 1, 0, 0 )
		check.equal ( slot:getAttr ( VEXOColor.ATTR_A_COL ), 1, "alpha defaults to 1" )
		checkPixel ( renderFrame ({ skeleton }), 60, 0, { 0, 0, 0 }, "green times red is black" )

		slot:setColor ( 1, 1, 1, 1 )
		slot:setAttr ( VEXOColor.ATTR_A_COL, 0.5 )
		slot:moveAttr ( VEXOColor.ATTR_A_COL, 1, 0 )
		frames.waitSteps ( 1 )
		near ( slot:getAttr ( VEXOColor.ATTR_A_COL ), 1.5, "unclamped" )

		slot:lockColor ( true )
		slot:setColor ( 0, 0, 1, 1 )
		frames.waitSteps ( 1 )
		near ( slot:getAttr ( VEXOColor.ATTR_B_COL ), 1, "the node's colour drives the slot" )
		checkPixel ( renderFrame ({ skeleton }), 60, 0, { 0, 0, 0 }, "green times blue is black" )
		slot:lockColor ( false )
		slot:setColor ( 1, 1, 1, 1 )
		checkPixel ( renderFrame ({ skeleton }), 60, 0, { 0, 255, 0 }, "green again" )
	end ),

	case ( "quads draw in draw order with the slots' blends and the prop's colour", function ()
		local skeleton = makeSkeleton ()
		skeleton:forceUpdate ()
		local x0, y0, _, x1, y1 = skeleton:getBounds ()
		near ( x0, -20, "left" ) near ( y0, -20, "bottom" ) near ( x1, 70, "right" ) near ( y1, 30, "top" )

		local image = renderFrame ({ skeleton })
		checkPixel ( image, -15, -15, { 255, 0, 0 }, "the body" )
		checkPixel ( image, 60, 0, { 0, 255, 0 }, "the hand" )
		checkPixel ( image, 0, 15, { 255, 0, 255 }, "the additive glow over the body" )
		checkPixel ( image, 0, 25, { 0, 0, 255 }, "the glow over black" )
		checkPixel ( image, 150, 150, { 0, 0, 0 }, "no bounding box drawn" )

		check.equal ( skeleton:setAttachment ( "hand", "blue" ), true, "a default-skin attachment" )
		check.equal ( skeleton:setAttachment ( "hand", "red" ), false, "no such attachment for the slot" )
		check.equal ( skeleton:setAttachment ( "nope", "red" ), false, "no such slot" )
		skeleton:setColor ( 1, 1, 1, 0.5 )
		skeleton:forceUpdate ()
		image = renderFrame ({ skeleton }, { 1, 1, 1, 1 })
		checkPixel ( image, 60, 0, { 128, 128, 255 }, "half alpha over white" )
		skeleton:setSlotsToSetupPose ()
		skeleton:setColor ( 1, 1, 1, 1 )
		skeleton:forceUpdate ()
		checkPixel ( renderFrame ({ skeleton }), 60, 0, { 0, 255, 0 }, "the setup attachment back" )
	end ),

	case ( "a skeleton that is not running shows a new flip or pose at the next frame", function ()
		local skeleton = VEXOSpineSkeleton.new ()
		skeleton:init ( DATA )
		skeleton:setFlip ( true, false )
		local image = renderFrame ({ skeleton })
		checkPixel ( image, -60, 0, { 0, 255, 0 }, "the hand mirrored" )
		checkPixel ( image, 60, 0, { 0, 0, 0 }, "and not where it was" )
		skeleton:setAttachment ( "hand", "blue" )
		checkPixel ( renderFrame ({ skeleton }), -60, 0, { 0, 0, 255 }, "the new attachment" )
	end ),

	case ( "with explicit bounds the quads still follow the animation", function ()
		local skeleton = makeSkeleton ()
		skeleton:setBounds ( -1000, -1000, 0, 1000, 1000, 0 )
		skeleton:setAnimation ( 0, "slide", true )
		frames.waitSteps ( 2 )
		local image = renderFrame ({ skeleton })
		local x = skeleton:getBone ( "body" ):getAttr ( VEXOTransform.ATTR_X_LOC )
		checkPixel ( image, x, -10, { 255, 0, 0 }, "the body where it slid" )
		checkPixel ( image, 0, -10, { 0, 0, 0 }, "not where it was" )
		skeleton:setToSetupPose ()
		skeleton:setBonesToSetupPose ()
	end ),

	case ( "bone and slot objects made by their classes are a plain transform and colour", function ()
		local bone = VEXOSpineBone.new ()
		bone:setLoc ( 7, 0 )
		check.equal ( bone:getAttr ( VEXOTransform.ATTR_X_LOC ), 7 )
		bone:forceUpdate ()
		near ( worldLoc ( bone ), 7, "its own matrix" )
		local log = check.captureLog ( function () bone:new () end )
		check.contains ( log, "Method 'new' is unsupported" )
		local slot = VEXOSpineSlot.new ()
		slot:setColor ( 0.5, 0.5, 0.5 )
		check.equal ( slot:getAttr ( VEXOColor.ATTR_R_COL ), 0.5 )
	end ),

	case ( "a second init unbinds the old objects and builds anew", function ()
		local skeleton = makeSkeleton ()
		local oldHand = skeleton:getBone ( "hand" )
		local oldSlot = skeleton:getSlot ( "hand" )
		skeleton:setAnimation ( 0, "turn", true )
		frames.waitSteps ( 1 )
		skeleton:init ( DATA )
		oldHand:setLoc ( 3, 0 )
		check.equal ( oldHand:getAttr ( VEXOTransform.ATTR_X_LOC ), 3, "unbound: its own location" )
		oldSlot:setColor ( 0.25, 0, 0 )
		check.equal ( oldSlot:getAttr ( VEXOColor.ATTR_R_COL ), 0.25, "unbound: its own colour" )
		check.isTrue ( not rawequal ( skeleton:getBone ( "hand" ), oldHand ), "a new bone object" )
		local log = check.captureLog ( function () skeleton:setAnimation ( 0, "turn", true ) end )
		check.contains ( log, "VEXOSpineSkeleton not initialized", "the player went with the old instance" )
		skeleton:initAnimationState ()
		skeleton:setAnimation ( 0, "turn", true )
		frames.waitSteps ( 1 )
		near ( skeleton:getBone ( "body" ):getAttr ( VEXOTransform.ATTR_Z_ROT ), 22.5, "the new player poses the new instance" )
	end ),

	-- The listener runs inside the player's walk of its tracks and entries,
	-- and of the instance it poses.
	case ( "listeners that re-init, replace, clear or drop what the engine is walking", function ()
		-- The listener acts a few times, never inside itself: the notices its
		-- own calls raise would otherwise recurse without end.
		local function listenAll ( skeleton, func )
			local acted, busy = 0, false
			local function listener ( ... )
				if busy or acted >= 6 then return end
				busy, acted = true, acted + 1
				func ( ... )
				busy = false
			end
			for id = 2, 5 do skeleton:setListener ( id, listener ) end
		end

		local reinit = makeSkeleton ()
		reinit:getBone ( "hand" )
		reinit:getSlot ( "glow" )
		listenAll ( reinit, function ( self, track )
			self:init ( DATA )
			self:initAnimationState ()
			self:getBone ( "hand" )
			collectgarbage ()
			self:setAnimation ( track, "ping", false )
		end )
		reinit:setAnimation ( 0, "ping", false )

		local replacer = makeSkeleton ()
		listenAll ( replacer, function ( self, track )
			self:initAnimationState ()
			self:setAnimation ( track, "turn", true )
			self:setAnimation ( track + 1, "slide", true )
			self:clearAllTracks ()
			self:setAnimation ( 0, "ping", true )
			self:addAnimation ( 0, "ping", false, 0 )
		end )
		replacer:setAnimation ( 0, "ping", true )
		replacer:setAnimation ( 1, "ping", true )

		-- Dropped by everything but the engine's walk, then collected.
		local dropped = makeSkeleton ()
		running [ #running ] = nil
		dropped:getBone ( "hand" )
		listenAll ( dropped, function ( self )
			self:stop ()
			self:setListener ( 2, nil )
			dropped = nil
			collectgarbage ()
			collectgarbage ()
		end )
		dropped:setAnimation ( 0, "ping", false )

		local data = loadData ()
		local other = makeSkeleton ( data )
		listenAll ( other, function ( self )
			self:init ( DATA )
			data = nil
			collectgarbage ()
		end )
		other:setAnimation ( 0, "ping", false )

		frames.waitSteps ( 8 )
		collectgarbage ()
		check.isTrue ( reinit:getBone ( "hand" ), "re-initialised and still posed" )
		check.isTrue ( replacer:getBone ( "body" ), "still running" )
	end ),

	-- A listener of each event deletes its own skeleton, with
	-- vexo.deleteLuaData or with the "__gc" plain Lua reaches, inside the
	-- player's walk: the skeleton reads as deleted at once and the steps go
	-- on. The engine's action tree still holds it, under a parent that the
	-- case stops at the end.
	case ( "a listener deletes its own skeleton", function ()
		local parent = VEXOAction.new ()
		parent:start ()
		local fired = {}
		for _, way in ipairs ( check.KILLS ) do
			for id = 2, 5 do
				local skeleton = VEXOSpineSkeleton.new ()
				skeleton:init ( DATA )
				skeleton:initAnimationState ()
				skeleton:attach ( parent )
				skeleton:setAnimation ( 0, "ping", false )
				skeleton:addAnimation ( 0, "turn", false, 0 )
				skeleton:setListener ( id, function ( self )
					fired [ #fired + 1 ] = { id, self }
					way [ 2 ]( self )
				end )
			end
		end
		frames.waitSteps ( 8 )
		local ids = {}
		for _, call in ipairs ( fired ) do
			check.isTrue ( check.isDeleted ( call [ 2 ]), "deleted by the listener of " .. call [ 1 ])
			ids [ call [ 1 ]] = true
		end
		for id = 2, 5 do
			check.isTrue ( ids [ id ], "the listener of " .. id .. " ran" )
		end
		parent:stop ()
	end ),

	case ( "the written files are removed", function ()
		for _, suffix in ipairs ({ "", ".png", ".atlas", ".json", "-nearest.atlas", "-badbone.json" }) do
			check.isTrue ( os.remove ( base .. suffix ), base .. suffix )
		end
	end ),
})
