-- The text benchmark's scene for the peer engine: the same 200 lines as
-- bench/text-lines, each drawn with love.graphics.print every frame (which
-- lays it out again), the even lines taking the next prepared string. It
-- prints ms per frame and draw calls per frame in the engine's format.
--
--   love bench/love-text-lines
--
-- Environment: BENCH_FRAMES, BENCH_FONT as for the engine; BENCH_SHOT names
-- a PNG file for the last frame.

local FRAMES = math.floor ( tonumber ( os.getenv ( "BENCH_FRAMES" ) or "" ) or 300 )
local FONT = os.getenv ( "BENCH_FONT" ) or "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
local SHOT = os.getenv ( "BENCH_SHOT" )
local COLUMNS, ROWS = 4, 50
local COLUMN_WIDTH, LINE_PITCH = 1600 / COLUMNS, 1000 / ROWS
local WARM_UP = 10

-- The strings are the engine scene's, read from beside this folder.
local function readFile ( path )
	local file = assert ( io.open ( path, "rb" ))
	local data = file:read ( "*a" )
	file:close ()
	return data
end
local strings = assert ( loadstring ( readFile ( love.filesystem.getSource () .. "/../text-lines/strings.lua" )))()

local font
local lines = {}
local frame = 0
local start

function love.load ()
	font = love.graphics.newFont ( love.filesystem.newFileData ( readFile ( FONT ), "DejaVuSansMono.ttf" ), 16 )
	love.graphics.setFont ( font )
	love.graphics.setColor ( 1, 1, 1, 1 )
	for i = 1, COLUMNS * ROWS do
		lines [ i ] = strings.lines [ i ]
	end
end

function love.update ()
	frame = frame + 1
	for i = 2, #lines, 2 do
		lines [ i ] = strings.prepared [ ( frame + i / 2 ) % #strings.prepared + 1 ]
	end
end

function love.draw ()
	for i = 1, #lines do
		local column, row = math.floor (( i - 1 ) / ROWS ), ( i - 1 ) % ROWS
		love.graphics.print ( lines [ i ], column * COLUMN_WIDTH, row * LINE_PITCH )
	end
	if frame == WARM_UP then
		start = love.timer.getTime ()
	elseif frame == WARM_UP + FRAMES then
		local draws = love.graphics.getStats ().drawcalls
		-- Waits for the GPU to finish the last frame, as the engine's read-back does.
		love.graphics.captureScreenshot ( function ( image )
			local elapsed = love.timer.getTime () - start
			print ( string.format ( "love text lines=%d frames=%d ms/frame=%.3f draws/frame=%d",
				#lines, FRAMES, elapsed * 1000 / FRAMES, draws ))
			if SHOT then
				local file = assert ( io.open ( SHOT, "wb" ))
				file:write ( image:encode ( "png" ):getString ())
				file:close ()
			end
			love.event.quit ()
		end )
	end
end

-- The default loop, without its millisecond's sleep a frame.
function love.run ()
	love.load ()
	love.timer.step ()
	return function ()
		love.event.pump ()
		for name, a, b, c, d, e, f in love.event.poll () do
			if name == "quit" then
				return a or 0
			end
			love.handlers [ name ]( a, b, c, d, e, f )
		end
		love.update ( love.timer.step ())
		love.graphics.origin ()
		love.graphics.clear ( 0, 0, 0, 1 )
		love.draw ()
		love.graphics.present ()
	end
end
