-- Sound: a three-note chime made in a sample buffer and played; tap or
-- press a key to play it again. The game ends with the window (headless:
-- after its frames).
--
--   vexo samples/sound                          (in a window, until closed)
--   vexo --headless --frames 120 samples/sound

VEXOKwobSystem.initialize ()
local RATE = VEXOKwobSystem.getSampleRate ()

-- Three notes of a fifth of a second, each fading out.
local NOTES = { 523.25, 659.25, 783.99 }
local NOTE_FRAMES = math.floor ( RATE / 5 )
local samples = {}
for n, hz in ipairs ( NOTES ) do
	for i = 0, NOTE_FRAMES - 1 do
		local fade = 1 - i / NOTE_FRAMES
		samples [ #samples + 1 ] = 0.4 * fade * math.sin ( 2 * math.pi * hz * i / RATE )
	end
end

local buffer = VEXOKwobSampleBuffer.new ()
buffer:prepareBuffer ( 1, #samples, RATE )
buffer:setData ( samples, 1 )

local chime = VEXOKwobSound.new ()
chime:load ( buffer )
print ( string.format ( "a chime of %.2f s at %d Hz", chime:getLength (), RATE ))

local function play ()
	chime:stop ()
	chime:play ()
	print ( "playing" )
end

VEXOInputMgr.device.touch:setCallback ( function ( event )
	if event == VEXOTouchSensor.TOUCH_DOWN then play () end
end )
VEXOInputMgr.device.keyboard:setCallback ( function ( keyCode, down )
	if down then play () end
end )

-- Keeps the game running, and says when each playing ends.
VEXOCoroutine.new ():run ( function ()
	local wasPlaying = false
	while true do
		local playing = chime:isPlaying ()
		if wasPlaying and not playing then print ( "done" ) end
		wasPlaying = playing
		coroutine.yield ()
	end
end )

play ()
