-- The microphone sampler as a script records with it: here the recorder is
-- the generated tone, so what comes back is known.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

frames.run ( check, "audio_sampler", {

	{ "a sampler never prepared reads nothing", function ()
		local sampler = VEXOAudioSampler.new ()
		check.equal ( sampler:read (), nil )
		sampler:start ()
	end },

	{ "recorded buffers come back in each form", function ()
		local sampler = VEXOAudioSampler.new ()
		sampler:setFrequency ( 8000 )
		sampler:setNumChannels ( 1 )
		sampler:prepareBuffer ( 0.05, 4 )
		sampler:start ()
		local raw
		frames.waitFor ( function () raw = sampler:read ( "raw" ) return raw end, "a buffer" )
		check.equal ( #raw, 800 )
		frames.waitFor ( function () return sampler:read () ~= nil or nil end, "a second buffer" )

		local shorts
		frames.waitFor ( function () shorts = sampler:read ( "short" ) return shorts end, "a third buffer" )
		check.equal ( #shorts, 400 )
		local peak = 0
		for _, sample in ipairs ( shorts ) do
			check.isTrue ( sample == math.floor ( sample ) and math.abs ( sample ) <= 16384, "a half-scale integer" )
			peak = math.max ( peak, sample )
		end
		check.isTrue ( peak > 16000, "the tone's peak: " .. peak )

		local floats
		frames.waitFor ( function () floats = sampler:read ( "float" ) return floats end, "a fourth buffer" )
		for _, sample in ipairs ( floats ) do
			check.isTrue ( math.abs ( sample ) <= 0.5, "within half scale" )
		end
		check.equal ( sampler:read ( "wide" ), nil, "an unknown format" )
		sampler:stop ()
	end },

	{ "pause keeps what was recorded", function ()
		local sampler = VEXOAudioSampler.new ()
		sampler:setFrequency ( 8000 )
		sampler:setNumChannels ( 2 )
		sampler:prepareBuffer ( 0.02, 2 )
		sampler:start ()
		-- Paused until a pause finds a buffer recorded before it.
		local kept
		frames.waitFor ( function ()
			sampler:pause ()
			kept = sampler:read ( "char" )
			if not kept then sampler:resume () end
			return kept
		end, "a buffer from before a pause" )
		check.equal ( #kept, 320, "a buffer from before the pause" )
		while sampler:read () do end
		frames.waitSteps ( 10 )
		check.equal ( sampler:read (), nil, "nothing kept while paused" )
		sampler:resume ()
		frames.waitFor ( function () return sampler:read () end, "recording again" )
	end },
})
