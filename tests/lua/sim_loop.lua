-- The simulation layer as the host sets it up, and the host's frame loop.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local waitSteps = frames.waitSteps

frames.run ( check, "sim_loop", {

	{ "the host declares a phone's input and screen", function ()
		check.equal ( VEXOInputMgr.configuration, "iPhone" )
		check.equal ( VEXOInputMgr.device.touch:getClassName (), "VEXOTouchSensor" )
		check.equal ( VEXOInputMgr.device.touch:hasTouches (), false )
		check.equal ( VEXOEnvironment.horizontalResolution, 320 )
		check.equal ( VEXOEnvironment.verticalResolution, 480 )
		check.equal ( VEXOEnvironment.screenDpi, 163 )
	end },

	{ "every class of the layer is a global", function ()
		for _, name in ipairs { "VEXOAction", "VEXOAnim", "VEXOButtonSensor", "VEXOCoroutine", "VEXOEaseDriver", "VEXOInputDevice",
				"VEXOScriptNode", "VEXOTimer", "VEXOTouchSensor", "VEXOTransform", "VEXOWheelSensor" } do
			check.equal ( _G [ name ].getClassName (), name )
			check.equal ( type ( _G [ name ].new ), "function", name .. ".new" )
		end
		for _, name in ipairs { "VEXOActionMgr", "VEXOEaseType", "VEXOEnvironment", "VEXOInputMgr", "VEXOSim" } do
			check.equal ( _G [ name ].getClassName (), name )
		end
	end },

	{ "simulation time advances by whole steps across frames", function ()
		local before = VEXOSim.getElapsedTime ()
		waitSteps ( 3 )
		local steps = ( VEXOSim.getElapsedTime () - before ) / VEXOSim.getStep ()
		check.isTrue ( steps >= 3 and math.abs ( steps - math.floor ( steps + 0.5 )) < 1e-6, "whole steps, got " .. steps )
	end },

	{ "a timer started in a script runs in the following steps", function ()
		local timer = VEXOTimer.new ()
		local ended = false
		timer:setSpan ( 2 * VEXOSim.getStep ())
		timer:setListener ( VEXOTimer.EVENT_TIMER_END_SPAN, function () ended = true end )
		timer:start ()
		waitSteps ( 4 )
		check.isTrue ( ended, "the timer ended" )
	end },

	{ "--frames stops the loop of a game that never ends", function ()
		local status, out = check.runHost ( "--headless --frames 10 fixtures/sim_frames.lua" )
		check.equal ( status, 0 )
		local steps = tonumber ( out:match ( "steps (%d+)" ))
		check.isTrue ( steps and steps >= 1, "steps were taken: " .. out )
	end },

	{ "headless, each frame takes one step, paced or not", function ()
		for _, args in ipairs { "--headless --frames 30", "--headless --unpaced --frames 600" } do
			local status, out = check.runHost ( args .. " fixtures/sim_frames.lua" )
			check.equal ( status, 0, args )
			local frames = tonumber ( args:match ( "--frames (%d+)" ))
			check.equal ( tonumber ( out:match ( "steps (%d+)" )), frames, args )
		end
	end },

	{ "without --frames the loop ends when no action runs", function ()
		local status, out = check.runHost ( "--headless fixtures/sim_idle.lua" )
		check.equal ( status, 0 )
		check.equal ( out, "main done\ncoroutine done\n" )
	end },

	{ "an uncaught error in a frame fails the run", function ()
		local status, out, err = check.runHost ( "--headless fixtures/sim_frame_error.lua" )
		check.equal ( status, 1 )
		check.contains ( err, "failed in a frame" )
	end },

	{ "the help describes the frame loop", function ()
		local status, out = check.runHost ( "--help" )
		check.equal ( status, 0 )
		check.contains ( out, "stops once no action" )
	end },
})
