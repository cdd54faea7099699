-- Sounds as a game plays them: the system started by the script, a WAV it
-- writes loaded, played, looped, faded and stopped on the audio device, and
-- a sound made from a sample buffer the script fills.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

-- A mono 16-bit PCM WAV of the samples (numbers in [-1, 1]).
local function wavBytes ( rate, samples )
	local function u16 ( value ) return string.char ( value % 256, math.floor ( value / 256 ) % 256 ) end
	local function u32 ( value ) return u16 ( value % 65536 ) .. u16 ( math.floor ( value / 65536 )) end
	local data = {}
	for i, sample in ipairs ( samples ) do
		data [ i ] = u16 ( math.floor ( sample * 32767 ) % 65536 )
	end
	data = table.concat ( data )
	return "RIFF" .. u32 ( 36 + #data ) .. "WAVEfmt " .. u32 ( 16 ) .. u16 ( 1 ) .. u16 ( 1 )
		.. u32 ( rate ) .. u32 ( rate * 2 ) .. u16 ( 2 ) .. u16 ( 16 ) .. "data" .. u32 ( #data ) .. data
end

local function writeWav ( seconds, value )
	local samples = {}
	for i = 1, math.floor ( 44100 * seconds ) do samples [ i ] = value end
	local base = os.tmpname ()
	os.remove ( base )
	local path = base .. ".wav"
	local file = assert ( io.open ( path, "wb" ))
	file:write ( wavBytes ( 44100, samples ))
	file:close ()
	return path
end

local long = writeWav ( 2, 0.25 )
local short = writeWav ( 0.1, 0.25 )

check.run ( "audio_sound before initialize", {

	{ "the classes and their constants", function ()
		check.equal ( VEXOKwobSound.getClassName (), "VEXOKwobSound" )
		check.equal ( VEXOKwobSampleBuffer.getClassName (), "VEXOKwobSampleBuffer" )
		check.equal ( VEXOKwobSystem.RECORDABLE, 256 )
		check.equal ( type ( VEXOKwobSound.ATTR_VOLUME ), "number" )
	end },

	{ "nothing loads or answers before initialize", function ()
		check.equal ( select ( "#", VEXOKwobSystem.getSampleRate ()), 0 )
		local sound = VEXOKwobSound.new ()
		sound:load ( short )
		check.equal ( sound:getLength (), 0 )
	end },
})

VEXOKwobSystem.initialize ()

frames.run ( check, "audio_sound", {

	{ "the system runs at 44.1 kHz", function ()
		check.equal ( VEXOKwobSystem.getSampleRate (), 44100 )
	end },

	{ "a missing file is logged with the traceback and leaves no sound", function ()
		local sound = VEXOKwobSound.new ()
		sound:load ( short )
		for _, inMemory in ipairs ({ true, false }) do
			local log = check.captureLog ( function () sound:load ( "no/such/sound.wav", inMemory ) end )
			check.contains ( log, "File not found: " )
			check.contains ( log, "no/such/sound.wav" )
			check.contains ( log, "stack traceback:" )
			check.contains ( log, "in function 'load'" )
			check.equal ( sound:getLength (), 0, "no length" )
			check.equal ( select ( "#", sound:getPosition ()), 0, "nor any other answer" )
		end
	end },

	{ "a sound plays on the device and stops", function ()
		local sound = VEXOKwobSound.new ()
		sound:load ( long )
		check.equal ( sound:getLength (), 2 )
		sound:play ()
		frames.waitFor ( function () return sound:getPosition () > 0.1 end, "the sound to advance" )
		sound:pause ()
		local position = sound:getPosition ()
		frames.waitSteps ( 5 )
		check.equal ( sound:getPosition (), position, "paused" )
		sound:stop ()
		check.equal ( sound:isPlaying (), false )
		check.equal ( sound:getPosition (), 0 )
	end },

	{ "a short sound ends by itself unless it loops", function ()
		local sound = VEXOKwobSound.new ()
		sound:load ( short, false )	-- streamed
		sound:play ()
		frames.waitFor ( function () return not sound:isPlaying () end, "the end" )
		sound:setLooping ( true )
		sound:play ()
		frames.waitSteps ( 30 )	-- half a second: several loops
		check.equal ( sound:isPlaying (), true, "still looping" )
		sound:stop ()
	end },

	{ "a fade eases the volume out over frames", function ()
		local sound = VEXOKwobSound.new ()
		sound:load ( long )
		sound:play ()
		local fade = sound:seekVolume ( 0, 0.25 )
		check.isTrue ( fade, "a driver" )
		frames.waitSteps ( 2 )
		local volume = sound:getVolume ()
		check.isTrue ( volume < 1 and volume > 0, "part way: " .. volume )
		frames.waitFor ( function () return not fade:isActive () end, "the fade" )
		check.isTrue ( sound:getVolume () < 1e-6, "faded out" )
		sound:moveVolume ( 0.5, 0 )
		check.equal ( sound:getVolume (), 0.5 )
		sound:stop ()
	end },

	-- The mixer clamps no volume, so a NaN never reaches it: the calls are
	-- refused with a line, and a NaN that comes through an attribute keeps
	-- the volume as it was.
	{ "a volume or position that is not finite is refused", function ()
		local sound = VEXOKwobSound.new ()
		sound:load ( short )
		sound:setVolume ( 0.5 )
		sound:setPosition ( 0.05 )
		local nan, inf = 0 / 0, 1 / 0
		for _, case in ipairs {
			{ "setVolume", function () sound:setVolume ( nan ) end },
			{ "setPosition", function () sound:setPosition ( inf ) end },
			{ "seekVolume", function () sound:seekVolume ( nan, 0.1 ) end },
			{ "moveVolume", function () sound:moveVolume ( nan, 0 ) end },
			{ "setLoopPoints", function () sound:setLoopPoints ( 0, nan ) end },
			{ "master setVolume", function () VEXOKwobSystem.setVolume ( nan ) end },
		} do
			check.contains ( check.captureLog ( case [ 2 ]), "not a finite number", case [ 1 ])
		end
		check.equal ( sound:getVolume (), 0.5 )
		check.isTrue ( math.abs ( sound:getPosition () - 0.05 ) < 1e-3, "position kept" )
		check.equal ( VEXOKwobSystem.getVolume (), 1 )
		sound:setAttr ( VEXOKwobSound.ATTR_VOLUME, nan )
		check.equal ( sound:getVolume (), 0.5, "through the attribute" )
	end },

	{ "a sound plays what the script writes into a sample buffer", function ()
		local buffer = VEXOKwobSampleBuffer.new ()
		buffer:prepareBuffer ( 1, 4410, 44100 )
		local sine = {}
		for i = 1, 4410 do sine [ i ] = 0.5 * math.sin ( i * 2 * math.pi * 440 / 44100 ) end
		buffer:setData ( sine, 1 )
		check.isTrue ( math.abs ( buffer:getData ()[ 100 ] - sine [ 100 ]) < 1e-6, "stored as floats" )
		local sound = VEXOKwobSound.new ()
		sound:load ( buffer )
		check.equal ( sound:getLength (), 0.1 )
		buffer = nil
		collectgarbage ()
		sound:play ()
		frames.waitFor ( function () return not sound:isPlaying () end, "the end" )
	end },

	{ "raw 16-bit samples go in from the first sample, or from a 0-based start", function ()
		local buffer = VEXOKwobSampleBuffer.new ()
		buffer:prepareBuffer ( 1, 4, 44100 )
		local raw = string.char ( 0x00, 0x40, 0x01, 0x80 )   -- 16384, -32767
		local cases = {
			{ "no start", {}, { 16384 / 32767, -1, 0, 0 }},
			{ "start 0", { 0 }, { 16384 / 32767, -1, 0, 0 }},
			{ "start 1", { 1 }, { 0, 16384 / 32767, -1, 0 }},
			{ "start 3, clamped to the buffer", { 3 }, { 0, 0, 0, 16384 / 32767 }},
			{ "start past the end", { 4 }, { 0, 0, 0, 0 }},
		}
		for _, case in ipairs ( cases ) do
			buffer:setData ({ 0, 0, 0, 0 }, 1 )
			buffer:setRawData ( raw, #raw, unpack ( case [ 2 ]))
			local samples = buffer:getData ()
			for i, expected in ipairs ( case [ 3 ]) do
				check.isTrue ( math.abs ( samples [ i ] - expected ) < 1e-6, case [ 1 ] .. ": sample " .. i .. " is " .. samples [ i ])
			end
		end
	end },

	{ "the files go", function ()
		check.isTrue ( os.remove ( long ) and os.remove ( short ))
	end },
})
