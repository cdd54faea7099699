-- Setters of the scene's links given an object of another class: the bad
-- cast is logged and the object set before stays; nil still clears where
-- the setter takes it. Each object set is held by its owner alone, so it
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

		if nilClears then
			object [ setter ]( object, nil )
			collectgarbage ( "collect" )
			check.equal ( set [ 1 ], nil, "cleared by nil" )
		end
	end }
end

check.run ( "setter refusals", cases )
