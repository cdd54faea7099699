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

-- How long a case waits for what another thread or process does: the wait
-- ends as soon as it holds, so only an event that never comes takes this
-- long, which is enough for a cold cache, the sanitizer build and a loaded
-- two-core machine.
frames.DEADLINE = 60

-- Yields until done () holds; fails the case once the deadline has passed.
function frames.waitFor ( done, what )
	local deadline = os.time () + frames.DEADLINE
	while not done () do
		if os.time () > deadline then
			error ( "timed out waiting for " .. tostring ( what ), 2 )
		end
		coroutine.yield ()
	end
end

-- Yields until what the engine logs from now holds the plain piece (the
-- log goes to a file a step at a time, as a file is written only once it
-- is closed), calling eachStep, when given, once a step; returns all it
-- logged. Fails the case once the deadline has passed.
function frames.waitForLog ( piece, eachStep )
	local path = os.tmpname ()
	local logged = {}
	local deadline = os.time () + frames.DEADLINE
	repeat
		VEXOLogMgr.openFile ( path )
		coroutine.yield ()
		if eachStep then eachStep () end
		VEXOLogMgr.closeFile ()
		local file = assert ( io.open ( path ))
		logged [ #logged + 1 ] = file:read ( "*a" )
		file:close ()
		local text = table.concat ( logged )
		if text:find ( piece, 1, true ) then
			os.remove ( path )
			return text
		end
	until os.time () > deadline
	os.remove ( path )
	error ( "timed out waiting for the log to say " .. piece .. "; it said: " .. table.concat ( logged ), 2 )
end

-- What the engine logs over the next count steps.
function frames.logOverSteps ( count )
	local path = os.tmpname ()
	VEXOLogMgr.openFile ( path )
	frames.waitSteps ( count )
	VEXOLogMgr.closeFile ()
	local file = assert ( io.open ( path ))
	local text = file:read ( "*a" )
	file:close ()
	os.remove ( path )
	return text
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
		-- A failed case may leave something running (a fitter, a timer) that
		-- would keep a headless run going, so a failure ends the run itself.
		local ok, message = pcall ( check.run, suite, reported )
		if ok and not inWindow then return end
		if not ok then
			io.stderr:write ( message, "\n" )
		end
		os.exit ( ok and 0 or 1 )
	end )
end

return frames
