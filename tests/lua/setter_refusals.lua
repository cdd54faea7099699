-- Setters of the scene's links given an object of another class, or a
-- userdata the engine did not make: the bad cast is logged and the object
-- set before stays; nil still clears where the setter takes it. Each object set is held by its owner alone, so it
-- outlives a collection only while it is still set.
local check = dofile ( "lib/check.lua" )

-- owner, setter, the class of the object set, the class the setter asks
-- for, an object of another class, whether nil clears
local SETTERS = {
	{ VEXOProp, "setScissorRect", VEXOScissorRect, "VEXOScissorRect", VEXOProp, true },
	{ VEXOProp, "setRemapper", VEXODeckRemapper, "VEXODeckRemapper", VEXOProp, true },
	{ VEXOProp, "setShader", VEXOShader, "VEXOShader", VEXOProp, true },
	{ VEXOProp, "setUVTransform", VEXOTransform, "VEXOTransformBase", VEXOGrid, true },
	{ VEXOFrameBuffer, "setClearColor", VEXOColor, "VEXOColor", VEXOGrid, true },
	{ VEXOGridDeck2D, "setBoundsDeck", VEXOBoundsDeck, "VEXOBoundsDeck", VEXOProp, true },
	{ VEXOGridDeck2D, "setDeck", VEXOGfxQuadDeck2D, "VEXODeck", VEXOProp, true },
	{ VEXOGridDeck2D, "setGrid", VEXOGrid, "VEXOGrid", VEXOProp, true },
	{ VEXOGridDeck2D, "setRemapper", VEXODeckRemapper, "VEXODeckRemapper", VEXOProp, true },
	{ VEXOGridDeck2D, "setShader", VEXOShader, "VEXOShader", VEXOProp, false },
	{ VEXOParticleState, "setPlugin", VEXOParticleCallbackPlugin, "VEXOParticlePlugin", VEXOProp, true },
	{ VEXOParticleState, "setInitScript", VEXOParticleScript, "VEXOParticleScript", VEXOProp, true },
	{ VEXOParticleState, "setRenderScript", VEXOParticleScript, "VEXOParticleScript", VEXOProp, true },
	{ VEXOLayer, "setPartition", VEXOPartition, "VEXOPartition", VEXOProp, false },
	{ VEXOScissorRect, "setScissorRect", VEXOScissorRect, "VEXOScissorRect", VEXOProp, true },
}

local cases = {}
for _, row in ipairs ( SETTERS ) do
	local owner, setter, class, expected, other, nilClears = unpack ( row )
	local name = owner.getClassName () .. ":" .. setter
	cases [ #cases + 1 ] = { name .. " refuses another class", function ()
		local object = owner.new ()
		local set = setmetatable ({}, { __mode = "v" })
		set [ 1 ] = class.new ()
		object [ setter ]( object, set [ 1 ])

		local wrong = other.new ()
		local log = check.captureLog ( function () object [ setter ]( object, wrong ) end )
		check.contains ( log, "Bad cast at position 2: unexpected '" .. wrong:getClassName () .. "', expected a '" .. expected .. "'" )
		collectgarbage ( "collect" )
		check.isTrue ( set [ 1 ], "the object set before is kept" )

		-- A userdata the engine did not make is no object of any class.
		log = check.captureLog ( function () object [ setter ]( object, io.stdout ) end )
		check.contains ( log, "Bad cast at position 2: unexpected 'userdata', expected a '" .. expected .. "'" )
		collectgarbage ( "collect" )
		check.isTrue ( set [ 1 ], "the object set before is kept after a foreign userdata" )

		if nilClears then
			object [ setter ]( object, nil )
			collectgarbage ( "collect" )
			check.equal ( set [ 1 ], nil, "cleared by nil" )
		end
	end }
end

-- Handlers with more to them than a setter, each given an image where it
-- asks for an object of another class, then a file handle: the bad cast is
-- logged and what the object held stays. Each row makes its owner and says
-- how to call it with the argument, and whether what it held is still there.
local function heldOnly ( owner, set, object )
	local held = setmetatable ({ object }, { __mode = "v" })
	set ( owner, object )
	return function ()
		collectgarbage ( "collect" )
		return held [ 1 ] ~= nil
	end
end

local HANDLERS = {
	{ "timer:attach", "VEXOAction", function ()
		local timer = VEXOTimer.new ()
		timer:attach ( VEXOAction.new ())
		return function ( wrong ) return timer:attach ( wrong ) end, function () return timer:isActive () end
	end },
	{ "timer:start under a paused parent", "VEXOAction", function ()
		local parent, timer = VEXOAction.new (), VEXOTimer.new ()
		parent:pause ()
		timer:start ( parent )
		-- Still the parent's child when clearing the parent detaches it.
		return function ( wrong ) return timer:start ( wrong ) end, function ()
			local kept = timer:isActive ()
			parent:clear ()
			local cleared = not timer:isActive ()
			timer:start ( parent )
			return kept and cleared
		end
	end },
	{ "particleSystem:setState", "VEXOParticleState", function ()
		local sys = VEXOParticleSystem.new ()
		sys:reserveStates ( 1 )
		local state = VEXOParticleState.new ()
		sys:setState ( 1, state )
		return function ( wrong ) return sys:setState ( 1, wrong ) end, function () return sys:getState ( 1 ) == state end
	end },
	{ "dataBufferStream:open", "VEXODataBuffer", function ()
		local buffer = VEXODataBuffer.new ()
		buffer:setString ( "kept" )
		local stream = VEXODataBufferStream.new ()
		stream:open ( buffer )
		return function ( wrong ) return stream:open ( wrong ) end, function ()
			stream:seek ( 0 )
			return stream:read ( 4 ) == "kept"
		end
	end },
	{ "textBox:setCurve", "VEXOAnimCurve", function ()
		local box = VEXOTextBox.new ()
		box:reserveCurves ( 1 )
		local kept = heldOnly ( box, function ( owner, curve ) owner:setCurve ( 1, curve ) end, VEXOAnimCurve.new ())
		return function ( wrong ) return box:setCurve ( 1, wrong ) end, kept
	end },
	{ "multiTexture:setTexture", "VEXOTextureBase", function ()
		local multi = VEXOMultiTexture.new ()
		multi:reserve ( 1 )
		local kept = heldOnly ( multi, function ( owner, texture ) owner:setTexture ( 1, texture ) end, VEXOTexture.new ())
		return function ( wrong ) return multi:setTexture ( 1, wrong ) end, kept
	end },
	{ "fitter:snapToTarget", "VEXOTransform", function ()
		local fitter, camera = VEXOCameraFitter2D.new (), VEXOCamera.new ()
		camera:setLoc ( 7, 8 )
		fitter:setCamera ( camera )
		-- Refused, the camera is not snapped in the transform's place.
		return function ( wrong ) return fitter:snapToTarget ( wrong ) end, function ()
			local x, y = camera:getLoc ()
			return x == 7 and y == 8
		end
	end },
}

for _, row in ipairs ( HANDLERS ) do
	local name, expected, make = unpack ( row )
	cases [ #cases + 1 ] = { name .. " refuses another class and a foreign userdata", function ()
		local call, kept = make ()
		for _, wrong in ipairs ({{ VEXOImage.new (), "VEXOImage" }, { io.stdout, "userdata" }}) do
			local results
			local log = check.captureLog ( function () results = select ( "#", call ( wrong [ 1 ])) end )
			local found = wrong [ 2 ]
			check.contains ( log, "Bad cast at position ", name )
			check.contains ( log, "unexpected '" .. found .. "', expected a '" .. expected .. "'", name )
			check.equal ( results, 0, name .. ": refused" )
			check.isTrue ( kept (), name .. ": nothing changed by " .. found )
		end
	end }
end

check.run ( "setter refusals", cases )
