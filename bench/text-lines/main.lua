-- Text benchmark: 200 lines of 40 characters of DejaVu Sans Mono at 16 px,
-- white on black, in four columns of 50 lines on a 1600x1000 screen, one
-- text box a line; every frame the 100 even lines take the next of 64
-- prepared strings. It times a fixed number of frames and prints ms per
-- frame and draw calls per frame.
--
--   vexo --headless --unpaced --size 1600x1000 bench/text-lines
--
-- Environment: BENCH_FRAMES (default 300), BENCH_FONT (the font file).

local FRAMES = math.floor ( tonumber ( os.getenv ( "BENCH_FRAMES" ) or "" ) or 300 )
local FONT = os.getenv ( "BENCH_FONT" ) or "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
local WIDTH, HEIGHT = 1600, 1000
local COLUMNS, ROWS = 4, 50
local COLUMN_WIDTH, LINE_PITCH = WIDTH / COLUMNS, HEIGHT / ROWS

local strings = dofile ( "strings.lua" )

VEXOSim.setLoopFlags ( VEXOSim.LOOP_FLAGS_FIXED )

-- One unit a pixel, y down from the screen's top left.
local viewport = VEXOViewport.new ()
viewport:setSize ( WIDTH, HEIGHT )
viewport:setScale ( WIDTH, -HEIGHT )
viewport:setOffset ( -1, 1 )

local layer = VEXOLayer.new ()
layer:setViewport ( viewport )

local font = VEXOFont.new ()
font:load ( FONT )

local style = VEXOTextStyle.new ()
style:setFont ( font )
style:setSize ( 16 )
style:setColor ( 1, 1, 1, 1 )

-- Each box is wider and taller than its line, so that no glyph wraps or
-- drops; the boxes' overlap draws nothing.
local boxes = {}
for i = 1, COLUMNS * ROWS do
	local column, row = math.floor (( i - 1 ) / ROWS ), ( i - 1 ) % ROWS
	local x, y = column * COLUMN_WIDTH, row * LINE_PITCH
	local box = VEXOTextBox.new ()
	box:setStyle ( style )
	box:setRect ( x, y, x + COLUMN_WIDTH + 40, y + LINE_PITCH * 2 )
	box:setString ( strings.lines [ i ])
	layer:insertProp ( box )
	boxes [ i ] = box
end

local screen = VEXOGfxDevice.getFrameBuffer ()
screen:setClearColor ( 0, 0, 0, 1 )
screen:setRenderTable { layer }

local frame = 0
local function changeStrings ()
	frame = frame + 1
	for i = 2, #boxes, 2 do
		boxes [ i ]:setString ( strings.prepared [ ( frame + i / 2 ) % #strings.prepared + 1 ])
	end
end

local WARM_UP = 10
VEXOCoroutine.new ():run ( function ()
	for _ = 1, WARM_UP do
		changeStrings ()
		coroutine.yield ()
	end
	local start = VEXOSim.getDeviceTime ()
	for _ = 1, FRAMES - 1 do
		changeStrings ()
		coroutine.yield ()
	end
	changeStrings ()
	local finished = false
	screen:grabNextFrame ( VEXOImage.new (), function ()
		local elapsed = VEXOSim.getDeviceTime () - start
		print ( string.format ( "text lines=%d frames=%d ms/frame=%.3f draws/frame=%d",
			#boxes, FRAMES, elapsed * 1000 / FRAMES, VEXORenderMgr.getPerformanceDrawCount ()))
		finished = true
	end )
	while not finished do
		coroutine.yield ()
	end
end )
