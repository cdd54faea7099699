-- Sounds on the null sink (VEXO_AUDIO_OUTPUT=null), which plays nothing but
-- takes the frames a device would: in a headless run sounds keep pace with
-- the host's frames, play through and end.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

VEXOKwobSystem.initialize ()

-- A sound of the given length, in seconds, made from a sample buffer.
local function tone ( seconds )
	local count = math.floor ( 44100 * seconds )
	local buffer = VEXOKwobSampleBuffer.new ()
	buffer:prepareBuffer ( 1, count, 44100 )
	local samples = {}
	for i = 1, count do samples [ i ] = 0.25 end
	buffer:setData ( samples, 1 )
	local sound = VEXOKwobSound.new ()
	sound:load ( buffer )
	return sound
end

frames.run ( check, "audio_null_sink", {

	{ "a half-second sound ends after thirty frames", function ()
		local sound = tone ( 0.5 )
		sound:play ()
		local started = VEXOSim.getElapsedFrames ()
		frames.waitFor ( function () return sound:getPosition () > 0 end, "the sound to advance" )
		frames.waitFor ( function () return not sound:isPlaying () end, "the end" )
		local played = VEXOSim.getElapsedFrames () - started
		check.isTrue ( played >= 29 and played <= 40, "frames played: " .. played )
		check.equal ( sound:getPosition (), 0, "back at the start" )
	end },

	{ "a looping sound keeps playing until stopped", function ()
		local sound = tone ( 0.1 )
		sound:setLooping ( true )
		sound:play ()
		frames.waitSteps ( 30 )
		check.equal ( sound:isPlaying (), true, "still looping" )
		sound:stop ()
		check.equal ( sound:isPlaying (), false )
	end },
})
