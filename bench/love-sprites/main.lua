-- The sprite benchmark's scene for the peer engine: the same N textured,
-- rotating, alpha-blended quads as samples/bench-sprites, drawn one by one
-- with love.graphics.draw so that its automatic batching joins them. It
-- prints ms per frame and draw calls per frame in the engine's format.
--
--   love bench/love-sprites
--
-- Environment: BENCH_SPRITES, BENCH_SCALE, BENCH_FRAMES, as for the engine.

local function envNumber ( name, default )
	return tonumber ( os.getenv ( name ) or "" ) or default
end

local COUNT = math.floor ( envNumber ( "BENCH_SPRITES", 10000 ))
local SCALE = envNumber ( "BENCH_SCALE", 1 )
local FRAMES = math.floor ( envNumber ( "BENCH_FRAMES", 300 ))
local WIDTH, HEIGHT = 320, 480
local SIZE = 32
local WARM_UP = 10

local texture
local sprites = {}
local frame = 0
local start

function love.load ()
	local image = love.image.newImageData ( SIZE, SIZE )
	for y = 0, SIZE - 1 do
		for x = 0, SIZE - 1 do
			image:setPixel ( x, y, x * 8 / 255, y * 8 / 255, 128 / 255, 1 )
		end
	end
	texture = love.graphics.newImage ( image )
	texture:setFilter ( "linear", "linear" )
	love.graphics.setBlendMode ( "alpha", "alphamultiply" )

	math.randomseed ( 1 )
	for i = 1, COUNT do
		sprites [ i ] = {
			x = math.random ( 0, WIDTH - 1 ),
			y = math.random ( 0, HEIGHT - 1 ),
			rot = math.rad ( math.random ( 0, 359 )),
			speed = ( math.random ( 0, 99 ) - 50 ) / 1000,
		}
	end
end

-- One fixed step per frame, as the engine runs with its fixed loop flags.
function love.update ()
	for i = 1, COUNT do
		local sprite = sprites [ i ]
		sprite.rot = sprite.rot + sprite.speed
	end
end

function love.draw ()
	local half = SIZE / 2
	for i = 1, COUNT do
		local sprite = sprites [ i ]
		love.graphics.draw ( texture, sprite.x, sprite.y, sprite.rot, SCALE, SCALE, half, half )
	end

	frame = frame + 1
	if frame == WARM_UP then
		start = love.timer.getTime ()
	elseif frame == WARM_UP + FRAMES then
		local draws = love.graphics.getStats ().drawcalls
		-- Waits for the GPU to finish the last frame, as the engine's read-back does.
		love.graphics.captureScreenshot ( function ()
			local elapsed = love.timer.getTime () - start
			print ( string.format ( "love N=%d scale=%g frames=%d ms/frame=%.3f draws/frame=%d",
				COUNT, SCALE, FRAMES, elapsed * 1000 / FRAMES, draws ))
			love.event.quit ()
		end )
	end
end
