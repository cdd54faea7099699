-- Helpers for cases that follow actions step by step, inside frames.run.
--
--   local steps = dofile ( "lib/steps.lua" )
--   steps.fix ( 0.25 )
--   local xs = steps.record ( prop:moveLoc ( 10, 0, 0, 1 ), function () return ( prop:getLoc ()) end )

local steps = {}

-- Most cases run longer than this only when the engine hangs.
local LIMIT = 200

-- One step of the given length per frame, so that step counts and the
-- values reached are exact whatever the machine's speed.
function steps.fix ( length )
	VEXOSim.clearLoopFlags ()
	VEXOSim.setLoopFlags ( VEXOSim.LOOP_FLAGS_FIXED )
	VEXOSim.setStep ( length )
end

-- The simulation step being taken now, counted from the first.
function steps.now ()
	return VEXOSim.getElapsedFrames ()
end

-- Calls read in the step the action was started in (after its zero step)
-- and after its update in every later step, until the action stops or
-- count steps have passed (the action is then stopped). Returns the list of
-- results: count + 1 of them, or one more than the steps the action ran.
function steps.record ( action, read, count )
	local values = {}
	-- Started after the action, the watcher runs after it in every step.
	local watcher = VEXOCoroutine.new ()
	watcher:run ( function ()
		for taken = 0, count or LIMIT do
			values [ taken + 1 ] = read ()
			if not action:isActive () then return end
			if taken < ( count or LIMIT ) then coroutine.yield () end
		end
		action:stop ()
	end )
	while watcher:isActive () do coroutine.yield () end
	if not count and action:isActive () then
		action:stop ()
		error ( "the action is still running after " .. LIMIT .. " steps", 2 )
	end
	return values
end

-- Waits until the action stops; returns the number of steps from now to
-- the step in which it stopped.
function steps.untilStopped ( action )
	local started = steps.now ()
	local stopped
	action:setListener ( VEXOAction.EVENT_STOP, function () stopped = steps.now () end )
	for i = 1, LIMIT do
		if stopped then return stopped - started end
		coroutine.yield ()
	end
	action:stop ()
	error ( "the action is still running after " .. LIMIT .. " steps", 2 )
end

-- Compares two numbers, or two lists of numbers, within a tolerance.
function steps.near ( actual, expected, what )
	if type ( expected ) == "number" then
		actual, expected = { actual }, { expected }
	end
	local function show ( list )
		local parts = {}
		for i, value in ipairs ( list ) do parts [ i ] = string.format ( "%.4g", value ) end
		return "{ " .. table.concat ( parts, ", " ) .. " }"
	end
	local same = #actual == #expected
	for i = 1, #expected do
		same = same and math.abs ( actual [ i ] - expected [ i ]) < 1e-4
	end
	if not same then
		error ( string.format ( "%s: expected %s, got %s", what or "values", show ( expected ), show ( actual )), 2 )
	end
end

return steps
