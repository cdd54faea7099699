-- Particle systems built from Lua and run over simulation steps: scripts,
-- states, forces and both emitters. Counts are read by filling the rest of a
-- capped pool, positions from the sprites' bounds. Systems and emitters
-- never finish by themselves, so every case stops the ones it started, also
-- when it fails, or the host would run for ever; every wait has a limit.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

local STEP = 0.25
steps.fix ( STEP )

local S = VEXOParticleScript
local c = S.packConst
local R1 = S.packReg ( 1 )

-- Sprites are boxes of the deck's half size 0.5 grown by 1.4 for rotation.
local EXTENT = 0.7

local running = {}

local function start ( action )
	action:start ()
	running [ #running + 1 ] = action
	return action
end

-- The case runs in a coroutine of its own, so its actions are stopped
-- whichever way it ends.
local function case ( name, body )
	return { name, function ()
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

-- A started system of count records with one state in slot 1, whose render
-- script pushes a sprite at the particle and counts its renders in user
-- register 1; the sprites' bounds are kept.
local function makeSystem ( count, term )
	local script = S.new ()
	script:sprite ()
	script:add ( R1, R1, c ( 1 ))
	local state = VEXOParticleState.new ()
	state:setTerm ( term or 100 )
	state:setRenderScript ( script )

	local deck = VEXOGfxQuadDeck2D.new ()
	deck:reserve ( 1 )
	deck:setRect ( 1, -0.5, -0.5, 0.5, 0.5 )

	local sys = VEXOParticleSystem.new ()
	sys:setDeck ( deck )
	sys:reserveParticles ( count, 1 )
	sys:reserveSprites ( count )
	sys:reserveStates ( 1 )
	sys:setState ( 1, state )
	sys:setComputeBounds ( true )
	return start ( sys ), state
end

-- The live particles: the free records are filled (and so used up).
local function liveCount ( sys, count )
	sys:capParticles ( true )
	local free = 0
	while free <= count and sys:pushParticle () do free = free + 1 end
	return count - free
end

-- The centre of the last step's sprites and their spread in x.
local function spriteCentre ( sys )
	local x0, y0, z0, x1, y1 = sys:getBounds ()
	check.isTrue ( x0, "the system has sprites" )
	return ( x0 + x1 ) / 2, ( y0 + y1 ) / 2, x1 - x0
end

local function near ( actual, expected, what )
	check.isTrue ( math.abs ( actual - expected ) < 1e-3, string.format ( "%s: expected %g, got %g", what, expected, actual ))
end

frames.run ( check, "scene_particles", {

	case ( "particle classes carry their bases' constants and methods", function ()
		check.equal ( VEXOParticleSystem.GL_SRC_ALPHA, VEXOProp.GL_SRC_ALPHA, "a prop's constant" )
		check.equal ( VEXOParticleTimedEmitter.EVENT_STOP, VEXOAction.EVENT_STOP, "an action's constant" )
		check.equal ( VEXOParticleForce.OFFSET ~= nil, true, "its own constant" )
		local sys = VEXOParticleSystem.new ()
		check.equal ( type ( sys.setDeck ), "function", "a prop's method" )
		check.equal ( type ( sys.isActive ), "function", "an action's method" )
		local emitter = VEXOParticleDistanceEmitter.new ()
		check.equal ( type ( emitter.setLoc ), "function", "a transform's method" )
		check.equal ( type ( emitter.surge ), "function", "the emitter base's method" )
		check.equal ( type ( VEXOParticleCallbackPlugin.new ().getSize ), "function", "the plug-in base's method" )
	end ),

	case ( "a particle moves with its velocity and its state's force", function ()
		local sys, state = makeSystem ( 4 )
		local pull = VEXOParticleForce.new ()
		pull:initLinear ( 0, -8 )
		pull:forceUpdate ()
		state:pushForce ( pull )
		sys:pushParticle ( 0, 0, 4, 0 )

		-- x grows by 1 a step; after n steps the pull has moved y by
		-- -0.5 x (1 + ... + n).
		frames.waitFor ( function ()
			local x0 = sys:getBounds ()
			return x0 and ( x0 + EXTENT ) >= 3
		end, "the particle to move" )
		local x, y, spread = spriteCentre ( sys )
		local n = math.floor ( x + 0.5 )
		near ( x, n, "x after whole steps" )
		near ( y, -0.25 * n * ( n + 1 ), "y after " .. n .. " steps" )
		near ( spread, 2 * EXTENT, "one sprite" )
		check.equal ( liveCount ( sys, 4 ), 1 )
	end ),

	case ( "a timed emitter fills a started system, which empties after it stops", function ()
		local sys = makeSystem ( 30, 1 )
		local emitter = VEXOParticleTimedEmitter.new ()
		emitter:setSystem ( sys )
		emitter:setFrequency ( 0.5 )
		emitter:setEmission ( 3 )
		emitter:setMagnitude ( 0 )
		emitter:setLoc ( 5, 5 )
		start ( emitter )

		frames.waitFor ( function () return not sys:isIdle () end, "the first batch" )
		frames.waitSteps ( 6 )
		emitter:stop ()
		frames.waitSteps ( 1 )
		local x, y = spriteCentre ( sys )
		near ( x, 5, "emitted at the emitter, x" )
		near ( y, 5, "emitted at the emitter, y" )

		-- A term of one second is four steps: the batches die in turn.
		frames.waitFor ( function () return sys:isIdle () end, "every particle to die" )
		check.equal ( liveCount ( sys, 30 ), 0 )
	end ),

	case ( "a timed emitter's batches are whole and come at its frequency", function ()
		local sys = makeSystem ( 30 )
		local emitter = VEXOParticleTimedEmitter.new ()
		emitter:setSystem ( sys )
		emitter:setFrequency ( 0.5 )
		emitter:setEmission ( 3 )
		start ( emitter )
		frames.waitFor ( function () return not sys:isIdle () end, "the first batch" )
		-- Eight more steps are two seconds: four more batches.
		frames.waitSteps ( 8 )
		emitter:stop ()
		frames.waitSteps ( 1 )
		local live = liveCount ( sys, 30 )
		check.equal ( live % 3, 0, "whole batches" )
		check.isTrue ( live >= 12 and live <= 18, "four or five batches, got " .. live )
	end ),

	case ( "a distance emitter lays batches along the path it moved", function ()
		local sys = makeSystem ( 16 )
		local emitter = VEXOParticleDistanceEmitter.new ()
		emitter:setSystem ( sys )
		emitter:setDistance ( 10 )
		emitter:setMagnitude ( 0 )
		-- The first node update anchors the path where the emitter stands.
		emitter:setLoc ( 0, 0 )
		start ( emitter )
		frames.waitSteps ( 2 )
		emitter:setLoc ( 35, 0 )
		frames.waitFor ( function () return not sys:isIdle () and sys:getBounds () end, "the batches" )
		frames.waitSteps ( 1 )

		local x, y, spread = spriteCentre ( sys )
		near ( x, 10, "centre of 0, 10 and 20" )
		near ( y, 0, "y" )
		near ( spread, 20 + 2 * EXTENT, "from 0 to 20" )
		check.equal ( liveCount ( sys, 16 ), 3 )
	end ),

	-- An object of another class leaves the next state as it was.
	case ( "a state hands its particles to the next one at the end of its term", function ()
		local sys, first = makeSystem ( 4, 0.5 )
		local second = VEXOParticleState.new ()
		second:setTerm ( 0.5 )
		local drift = S.new ()
		drift:set ( S.PARTICLE_X, c ( 50 ))
		second:setInitScript ( drift )
		local script = S.new ()
		script:sprite ()
		second:setRenderScript ( script )
		first:setNext ( second )
		local log = check.captureLog ( function () first:setNext ( VEXOProp.new ()) end )
		check.contains ( log, "Bad cast at position 2: unexpected 'VEXOProp', expected a 'VEXOParticleState'" )
		sys:pushParticle ( 1, 1 )

		-- The init script of the next state moves the particle to x = 50.
		frames.waitFor ( function ()
			local x0 = sys:getBounds ()
			return x0 and x0 > 40
		end, "the hand-over" )
		local x = spriteCentre ( sys )
		near ( x, 50, "moved by the next state's init script" )
		frames.waitFor ( function () return sys:isIdle () end, "the second term to end" )
	end ),

	-- Past the reserve every push recycles a particle of the same surge or
	-- batch: the counts are capped there, so none of these stalls a step.
	case ( "counts past the system's reserve are capped, with a warning", function ()
		local sys = makeSystem ( 4 )
		local emitter = VEXOParticleTimedEmitter.new ()
		emitter:setSystem ( sys )
		emitter:setFrequency ( STEP )
		emitter:setMagnitude ( 0 )

		local cases = {
			{ function () sys:surge ( 2 ^ 31 ) end, "2147483648 particles asked for at once; the system reserves 4" },
			{ function () sys:surge ( 1e300, 1, 1 ) end, "4294967295 particles asked for at once; the system reserves 4" },
			{ function () emitter:surge ( 2 ^ 31 ) end, "2147483648 particles asked for at once; the system reserves 4" },
			{ function () emitter:setEmission ( 2 ^ 28 ) end, "268435456 particles asked for at once; the system reserves 4" },
			{ function () emitter:setEmission ( 1, 5 ) end, "5 particles asked for at once; the system reserves 4" },
			{ function () sys:surge ( 4 ) emitter:surge ( 4 ) emitter:setEmission ( 4, 2 ) end, nil },
		}
		for i, test in ipairs ( cases ) do
			local log = check.captureLog ( test [ 1 ])
			if test [ 2 ] then
				check.contains ( log, "PARTICLES: " .. test [ 2 ], "case " .. i )
			else
				check.equal ( log, "", "counts within the reserve" )
			end
		end

		-- The emitter's batches of up to 2^28 and a queued surge of 2^31 each
		-- fill the four records and no more.
		emitter:setEmission ( 2 ^ 28 )
		emitter:surge ( 2 ^ 31 )
		start ( emitter )
		frames.waitSteps ( 3 )
		emitter:stop ()
		check.equal ( liveCount ( sys, 4 ), 4 )
	end ),
})
