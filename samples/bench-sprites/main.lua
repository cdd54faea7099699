-- Sprite benchmark: N textured 32x32 quads in one layer, each turned by its
-- own rotation action, so no Lua runs per sprite per frame. It times a fixed
-- number of frames and prints ms per frame and draw calls per frame.
--
--   vexo --headless --unpaced samples/bench-sprites
--
-- Environment: BENCH_SPRITES (N, default 10000), BENCH_SCALE (sprite scale,
-- default 1: 32 px; 0.1 for 3 px), BENCH_FRAMES (default 300).

local function envNumber ( name, default )
	local value = tonumber ( os.getenv ( name ) or "" )
	return value or default
end

local COUNT = math.floor ( envNumber ( "BENCH_SPRITES", 10000 ))
local SCALE = envNumber ( "BENCH_SCALE", 1 )
local FRAMES = math.floor ( envNumber ( "BENCH_FRAMES", 300 ))
local WIDTH, HEIGHT = 320, 480
local SIZE = 32

-- One step per frame, whatever the frame's length.
VEXOSim.setLoopFlags ( VEXOSim.LOOP_FLAGS_FIXED )

local viewport = VEXOViewport.new ()
viewport:setSize ( WIDTH, HEIGHT )
viewport:setScale ( WIDTH, -HEIGHT )

-- The sprites lie at z = 0, in front of the camera and behind it alike.
local camera = VEXOCamera.new ()
camera:setOrtho ( true )
camera:setNearPlane ( -1 )
camera:setFarPlane ( 1 )

local layer = VEXOLayer.new ()
layer:setViewport ( viewport )
layer:setCamera ( camera )
layer:setPartition ( VEXOPartition.new ())

-- The same gradient as the floor program's texture, drawn with linear
-- filtering and straight alpha blending.
local image = VEXOImage.new ()
image:init ( SIZE, SIZE )
for y = 0, SIZE - 1 do
	for x = 0, SIZE - 1 do
		image:setRGBA ( x, y, x * 8 / 255, y * 8 / 255, 128 / 255, 1 )
	end
end
local texture = VEXOTexture.new ()
texture:load ( image )
texture:setFilter ( VEXOTexture.GL_LINEAR )

local half = SIZE * SCALE / 2
local deck = VEXOGfxQuad2D.new ()
deck:setTexture ( texture )
deck:setRect ( -half, -half, half, half )

-- Placed at random over the screen, each turning at its own speed for far
-- longer than the run.
math.randomseed ( 1 )
local SPAN = 1000
local actions = {}
for i = 1, COUNT do
	local prop = VEXOProp.new ()
	prop:setDeck ( deck )
	prop:setBlendMode ( VEXOProp.GL_SRC_ALPHA, VEXOProp.GL_ONE_MINUS_SRC_ALPHA )
	prop:setLoc ( math.random ( 0, WIDTH - 1 ) - WIDTH / 2, math.random ( 0, HEIGHT - 1 ) - HEIGHT / 2 )
	prop:setRot ( 0, 0, math.random ( 0, 359 ))
	-- As the floor program turns its quads: up to 0.05 radians a frame.
	local degreesPerFrame = math.deg (( math.random ( 0, 99 ) - 50 ) / 1000 )
	actions [ i ] = prop:moveRot ( 0, 0, degreesPerFrame * 60 * SPAN, SPAN, VEXOEaseType.LINEAR )
	layer:insertProp ( prop )
end

local screen = VEXOGfxDevice.getFrameBuffer ()
screen:setClearColor ( 0, 0, 0, 1 )
screen:setRenderTable { layer }

-- The first frames upload the texture and fill the partition; timing starts
-- after them. Reading the last frame back waits for the GPU to finish it.
local WARM_UP = 10
VEXOCoroutine.new ():run ( function ()
	for _ = 1, WARM_UP do
		coroutine.yield ()
	end
	local start = VEXOSim.getDeviceTime ()
	for _ = 1, FRAMES - 1 do
		coroutine.yield ()
	end
	local drawCount = 0
	local finished = false
	screen:grabNextFrame ( VEXOImage.new (), function ()
		drawCount = VEXORenderMgr.getPerformanceDrawCount ()
		local elapsed = VEXOSim.getDeviceTime () - start
		print ( string.format ( "sprites N=%d scale=%g frames=%d ms/frame=%.3f draws/frame=%d",
			COUNT, SCALE, FRAMES, elapsed * 1000 / FRAMES, drawCount ))
		finished = true
	end )
	while not finished do
		coroutine.yield ()
	end
	-- Nothing left running: the host stops.
	for _, action in ipairs ( actions ) do
		action:stop ()
	end
end )
