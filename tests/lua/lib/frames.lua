-- Runs test cases that wait for simulation steps. Each case runs in a
-- coroutine of its own, resumed once per step by a VEXOCoroutine, so a case
-- waits with frames.waitSteps ( n ). The host keeps running frames while the
-- cases run; the results are reported as check.run reports them.
--
--   local check = dofile ( "lib/check.lua" )
--   local frames = dofile ( "lib/frames.lua" )
--   frames.run ( check, "timers", {
--       { "a step passes", function () frames.waitSteps ( 1 ) end },
--   })

local frames = {}

-- Yields until the simulation has taken n more steps.
function frames.waitSteps ( n )
	local target = VEXOSim.getElapsedFrames () + n
	while VEXOSim.getElapsedFrames () < target do
		coroutine.yield ()
	end
end

-- Yields until done () holds; fails the case after many steps.
function frames.waitFor ( done, what )
	for _ = 1, 600 do
		if done () then return end
		coroutine.yield ()
	end
	error ( "timed out waiting for " .. what, 2 )
end

-- In a window (inWindow true) the game runs on once nothing does, so the
-- cases end it when they are done, with status 1 when any failed.
function frames.run ( check, suite, cases, inWindow )
	VEXOCoroutine.new ():run ( function ()
		local reported = {}
		for i, case in ipairs ( cases ) do
			local thread = coroutine.create ( case [ 2 ])
			local ok, message = coroutine.resume ( thread )
			while ok and coroutine.status ( thread ) ~= "dead" do
				coroutine.yield ()
				ok, message = coroutine.resume ( thread )
			end
			reported [ i ] = { case [ 1 ], function ()
				if not ok then error ( message, 0 ) end
			end }
		end
		if not inWindow then
			check.run ( suite, reported )
			return
		end
		local ok, message = pcall ( check.run, suite, reported )
		if not ok then
			io.stderr:write ( message, "\n" )
		end
		os.exit ( ok and 0 or 1 )
	end )
end

return frames
