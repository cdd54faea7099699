-- Actions, coroutines, timers and script nodes running over simulation steps.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

local STEP = 0.25
steps.fix ( STEP )

-- Starts a coroutine that yields count times; returns it and the list of
-- the values its yields handed back. setUp, when given, runs once it started.
local function yieldsOf ( count, setUp )
	local got = {}
	local worker = VEXOCoroutine.new ()
	worker:run ( function ()
		for i = 1, count do got [ #got + 1 ] = coroutine.yield () end
	end )
	if setUp then setUp ( worker ) end
	return worker, got
end

frames.run ( check, "sim_actions", {

	{ "a coroutine gets its arguments first, then each step's length", function ()
		-- The run's first update takes a step of length 0 before its first
		-- real step, and sim time counts only the real ones.
		frames.waitSteps ( 1 )
		local args, firstStep
		local worker = VEXOCoroutine.new ()
		local started = steps.now ()
		worker:run ( function ( a, b )
			args = a .. "," .. b
			firstStep = steps.now ()
			local lengths = { coroutine.yield (), coroutine.yield () }
			args = args .. ";" .. table.concat ( lengths, "," )
		end, 1, 2 )
		check.isTrue ( worker:isBusy (), "running after run" )
		check.equal ( steps.untilStopped ( worker ), 2 )
		check.equal ( firstStep, started, "first resumed in the step it was started in" )
		check.equal ( args, "1,2;0.25,0.25" )
		check.equal ( worker:isActive (), false )
	end },

	{ "run again on a finished coroutine starts the new function", function ()
		local worker, got = yieldsOf ( 1 )
		check.equal ( steps.untilStopped ( worker ), 1 )
		local again
		worker:run ( function ( word ) again = word end, "again" )
		check.equal ( steps.untilStopped ( worker ), 0 )
		check.equal ( again, "again" )
	end },

	{ "stop from outside ends a coroutine for good", function ()
		local worker, got = yieldsOf ( 100 )
		local stopped = {}
		worker:setListener ( VEXOAction.EVENT_STOP, function ( self ) stopped [ #stopped + 1 ] = self end )
		frames.waitSteps ( 3 )
		worker:stop ()
		local count = #got
		frames.waitSteps ( 3 )
		check.equal ( #got, count, "not resumed after stop" )
		check.equal ( #stopped, 1 )
		check.equal ( stopped [ 1 ], worker )
		check.equal ( worker:isActive (), false )
	end },

	{ "a coroutine that stops itself is not resumed again", function ()
		local resumed = 0
		local worker = VEXOCoroutine.new ()
		worker:run ( function ()
			resumed = resumed + 1
			worker:stop ()
			coroutine.yield ()
			resumed = resumed + 1
		end )
		frames.waitSteps ( 3 )
		check.equal ( resumed, 1 )
		check.equal ( worker:isActive (), false )
	end },

	{ "a paused coroutine skips steps and resumes with a full step", function ()
		local worker, got = yieldsOf ( 100 )
		frames.waitSteps ( 2 )
		worker:pause ()
		local count = #got
		frames.waitSteps ( 3 )
		check.equal ( #got, count, "no resume while paused" )
		check.isTrue ( worker:isActive (), "still attached while paused" )
		worker:pause ( false )
		frames.waitSteps ( 2 )
		check.isTrue ( #got > count, "resumed after unpausing" )
		check.equal ( got [ count + 1 ], STEP )
		worker:stop ()
	end },

	{ "throttles multiply down the action tree", function ()
		local group = VEXOAction.new ()
		group:throttle ( 2 ):start ()
		local fast, fastSteps = yieldsOf ( 2, function ( worker ) worker:start ( group ) end )
		local even, evenSteps = yieldsOf ( 2, function ( worker ) worker:start ( group ):throttle ( 0.5 ) end )
		check.equal ( steps.untilStopped ( group ), 2, "the group stops once its last child has" )
		check.equal ( table.concat ( fastSteps, "," ), "0.5,0.5" )
		check.equal ( table.concat ( evenSteps, "," ), "0.25,0.25" )
	end },

	{ "a group of actions stops after its longest child", function ()
		local group = VEXOAction.new ()
		local short, long = VEXOTimer.new (), VEXOTimer.new ()
		short:setSpan ( 2 * STEP )
		long:setSpan ( 5 * STEP )
		group:addChild ( short ):addChild ( long )
		check.equal ( group:isBusy (), false, "not started yet" )
		group:start ()
		check.equal ( group:isBusy (), true )
		check.equal ( steps.untilStopped ( group ), 5 )
		check.equal ( short:isActive (), false )
	end },

	{ "clear detaches every child and the group stops", function ()
		local group = VEXOAction.new ():start ()
		local a, b = VEXOTimer.new (), VEXOTimer.new ()
		a:setSpan ( 10 )
		b:setSpan ( 10 )
		a:start ( group )
		b:start ( group )
		group:clear ()
		check.equal ( a:isActive (), false )
		check.equal ( b:isActive (), false )
		check.equal ( steps.untilStopped ( group ), 0 )
	end },

	{ "an action started in a coroutine gets its first update in the same step", function ()
		local innerStep
		local outer = VEXOCoroutine.new ()
		outer:run ( function ()
			coroutine.yield ()
			local inner = VEXOCoroutine.new ()
			local startedIn = steps.now ()
			inner:run ( function () innerStep = steps.now () - startedIn end )
		end )
		frames.waitSteps ( 3 )
		check.equal ( innerStep, 0 )
	end },

	{ "blockOnAction waits for the action to stop", function ()
		local timer = VEXOTimer.new ()
		timer:setSpan ( 3 * STEP )
		local timerStopped, resumedIn, length, currentThread
		local worker = VEXOCoroutine.new ()
		worker:run ( function ()
			currentThread = VEXOCoroutine.currentThread ()
			timer:setListener ( VEXOAction.EVENT_STOP, function () timerStopped = steps.now () end )
			timer:start ()
			length = VEXOCoroutine.blockOnAction ( timer )
			resumedIn = steps.now ()
		end )
		steps.untilStopped ( worker )
		check.equal ( currentThread, worker )
		check.isTrue ( timerStopped, "the timer ran to its end" )
		check.equal ( resumedIn, timerStopped + 1, "resumed at the next step" )
		check.equal ( length, STEP, "the resume hands over a full step" )
	end },

	{ "blockOnAction on an action that is not running returns at once", function ()
		local sameStep
		local worker = VEXOCoroutine.new ()
		worker:run ( function ()
			local before = steps.now ()
			VEXOCoroutine.blockOnAction ( VEXOTimer.new ())
			VEXOCoroutine.blockOnAction ( "not an action" )
			sameStep = steps.now () == before
		end )
		steps.untilStopped ( worker )
		check.equal ( sameStep, true )
	end },

	{ "a normal timer ends its span once", function ()
		local timer = VEXOTimer.new ()
		local ends = {}
		timer:setListener ( VEXOTimer.EVENT_TIMER_END_SPAN, function ( self, times )
			ends [ #ends + 1 ] = string.format ( "%g after %d", self:getTime (), times )
		end )
		timer:setSpan ( 1 )
		timer:start ()
		check.equal ( steps.untilStopped ( timer ), 4 )
		check.equal ( table.concat ( ends, ";" ), "1 after 0" )
		check.equal ( timer:getTimesExecuted (), 1 )
	end },

	{ "a timer's update listener set after it moved in a step runs in that step", function ()
		-- The timer has no listener or link while it moves, so its node
		-- update is owed rather than queued; the listener set later in the
		-- same step still sees that step's update, and every one after it.
		local timer = VEXOTimer.new ()
		timer:setSpan ( 100 )
		timer:start ()
		local setIn
		local seen = {}
		local late = VEXOCoroutine.new ()
		late:run ( function ()
			coroutine.yield ()
			setIn = steps.now ()
			timer:setListener ( VEXOTimer.EVENT_UPDATE, function ( self )
				seen [ #seen + 1 ] = steps.now () - setIn .. ":" .. self:getTime ()
			end )
		end )
		frames.waitSteps ( 4 )
		timer:stop ()
		check.equal ( table.concat ( seen, "," , 1, 3 ), "0:0.25,1:0.5,2:0.75" )
	end },

	{ "drivers stopped, replaced and collected by a coroutine walked beside them", function ()
		-- The coroutine runs between the drivers in the action walk: it stops
		-- the one due next, replaces the first with a new one and lets both
		-- be collected while the walk and the node pass are at them.
		local prop = VEXOProp.new ()
		local first = prop:moveRot ( 0, 0, 100, 1, VEXOEaseType.LINEAR )
		local second
		local meddler = VEXOCoroutine.new ()
		meddler:run ( function ()
			coroutine.yield ()
			second:stop ()
			first:stop ()
			first = prop:moveRot ( 0, 0, -20, 1, VEXOEaseType.LINEAR )
			second = nil
			collectgarbage ( "collect" )
		end )
		second = prop:moveRot ( 0, 0, 100, 1, VEXOEaseType.LINEAR )
		frames.waitSteps ( 6 )
		collectgarbage ( "collect" )
		local _, _, rot = prop:getRot ()
		-- The first turned one step (25) before the coroutine stopped both,
		-- the second none; the new one then turned back all of its way.
		check.equal ( string.format ( "%.3f", rot ), "5.000" )
		check.equal ( first:isActive (), false )
	end },

	{ "timer modes step the time across the span", function ()
		for _, case in ipairs {
			{ "NORMAL", "0,0.25,0.5" },
			{ "REVERSE", "0.5,0.25,0" },
			{ "LOOP", "0,0.25,0,0.25,0,0.25" },
			{ "LOOP_REVERSE", "0.5,0.25,0.5,0.25,0.5,0.25" },
			{ "PING_PONG", "0,0.25,0.5,0.25,0,0.25" },
			{ "CONTINUE", "0,0.25,0.5,0.75,1,1.25" },
		} do
			local mode, expected = case [ 1 ], case [ 2 ]
			local timer = VEXOTimer.new ()
			timer:setSpan ( 0.5 )
			timer:setMode ( VEXOTimer [ mode ])
			timer:start ()
			local times = steps.record ( timer, function () return timer:getTime () end, 5 )
			check.equal ( table.concat ( times, "," ), expected, mode )
		end
	end },

	{ "a looping timer reports span ends, loops and span beginnings", function ()
		local timer = VEXOTimer.new ()
		local log = {}
		local started = steps.now ()
		local function note ( text ) log [ #log + 1 ] = text .. "@" .. ( steps.now () - started ) end
		timer:setListener ( VEXOTimer.EVENT_TIMER_BEGIN_SPAN, function ( self, times ) note ( "begin" .. times ) end )
		timer:setListener ( VEXOTimer.EVENT_TIMER_END_SPAN, function ( self, times ) note ( "end" .. times ) end )
		timer:setListener ( VEXOTimer.EVENT_TIMER_LOOP, function () note ( "loop" ) end )
		timer:setSpan ( 0.5 )
		timer:setMode ( VEXOTimer.LOOP )
		timer:start ()
		steps.record ( timer, function () end, 4 )
		check.equal ( table.concat ( log, " " ), "begin0@0 end0@2 loop@2 begin1@2 end1@4 loop@4 begin2@4" )
	end },

	{ "keyframes of a curve fire as the timer passes them", function ()
		local keys = VEXOAnimCurve.new ()
		keys:reserveKeys ( 3 )
		keys:setKey ( 1, 0, 10 )
		keys:setKey ( 2, 0.5, 20 )
		keys:setKey ( 3, 1, 30 )
		local timer = VEXOTimer.new ()
		timer:setCurve ( keys )
		local fired = {}
		local started = steps.now ()
		timer:setListener ( VEXOTimer.EVENT_TIMER_KEYFRAME, function ( self, index, times, time, value )
			fired [ #fired + 1 ] = string.format ( "%d:%g=%g@%d", index, time, value, steps.now () - started )
		end )
		timer:start ()
		check.equal ( steps.untilStopped ( timer ), 4 )
		check.equal ( table.concat ( fired, " " ), "1:0=10@1 2:0.5=20@3 3:1=30@4" )
	end },

	{ "a script node's callback follows a timer through a link", function ()
		local timer = VEXOTimer.new ()
		local follower = VEXOScriptNode.new ()
		follower:reserveAttrs ( 1 )
		local seen = {}
		follower:setCallback ( function ( self ) seen [ #seen + 1 ] = self:getAttr ( 0 ) end )
		follower:setAttrLink ( 0, timer, VEXOTimer.ATTR_TIME )
		timer:start ()
		steps.untilStopped ( timer )
		frames.waitSteps ( 3 )
		check.equal ( table.concat ( seen, "," ), "0,0.25,0.5,0.75,1" )
	end },

	{ "errors in coroutines, listeners and callbacks are printed and the game goes on", function ()
		local status, out, err = check.runHost ( "--headless fixtures/sim_errors.lua" )
		check.equal ( status, 1, "uncaught errors fail the run" )
		for _, message in ipairs { "the enemy ai failed", "the spawn timer failed", "the score node failed" } do
			check.contains ( err, message )
		end
		check.contains ( err, "stack traceback:" )
		check.contains ( err, "sim_errors.lua:" )
		check.equal ( out, "scored\nai stopped\nspawned\nstill running\n" )
	end },

	{ "a listener error while main.lua runs fails the run as well", function ()
		local status, out, err = check.runHost ( "--headless fixtures/main_listener_error.lua" )
		check.equal ( status, 1, "stderr: " .. err )
		check.equal ( out, "main done\n" )
		check.contains ( err, "the wave failed to begin\nstack traceback:" )
		check.contains ( err, "caught by the script" )
	end },
})
