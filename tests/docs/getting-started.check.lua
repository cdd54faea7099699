-- The guide's game: the star is drawn upright from its sheet, the arrow keys
-- push the ball their way, and the ball follows a held touch.
local function waitSteps ( n )
	for _ = 1, n do coroutine.yield () end
end

-- Puts the ball at rest at a point, out of the way of a touch held before.
local function placeBall ( x, y )
	guideInput.touch ( VEXOTouchSensor.TOUCH_UP, 0, 0, 0, 1 )
	ballBody:setTransform ( x, y )
	ballBody:setLinearVelocity ( 0, 0 )
	ballBody:setAngularVelocity ( 0 )
end

-- The sheet's frames are red in their top half: so must the star be.
local frame = VEXOImage.new ()
local grabbed = false
VEXOGfxDevice.getFrameBuffer ():grabNextFrame ( frame, function () grabbed = true end )
while not grabbed do coroutine.yield () end
local starX, starY = layer:worldToWnd ( star:getLoc ())
local function colourAt ( dy )                  -- window pixels below the star's centre
	return frame:getRGBA ( math.floor ( starX ), math.floor ( starY + dy ))
end
local r, g, b = colourAt ( -8 )
assert ( r == 1 and g == 0 and b == 0, string.format ( "the star's top half is ( %g, %g, %g ), not red", r, g, b ))
r, g, b = colourAt ( 8 )
assert ( r == 0 and g + b == 1, string.format ( "the star's bottom half is ( %g, %g, %g ), not blue or green", r, g, b ))

-- The tile map: row 1 along the window's bottom, each tile upright and a
-- whole cell (red above, blue or green below), and tile 0 leaves the clear
-- colour.
local _, frameHeight = frame:getSize ()
local function tileColour ( column, row, dy )   -- window pixels from the cell's centre, y down
	local x, y = map:getTileLoc ( column, row )
	local wx, wy = layer:worldToWnd ( ground:modelToWorld ( x, y ))
	return frame:getRGBA ( math.floor ( wx ), math.floor ( wy + dy ))
end
local function checkTile ( column, row, dy, wanted, what )
	local r, g, b = tileColour ( column, row, dy )
	assert ( math.abs ( r - wanted [ 1 ]) < 0.02 and math.abs ( g - wanted [ 2 ]) < 0.02 and math.abs ( b - wanted [ 3 ]) < 0.02,
		string.format ( "%s is ( %g, %g, %g )", what, r, g, b ))
end
checkTile ( 1, 1, -12, { 1, 0, 0 }, "the top of the first bottom tile" )
checkTile ( 1, 1, 12, { 0, 0, 1 }, "the bottom of the first bottom tile" )
checkTile ( 2, 1, 12, { 0, 1, 0 }, "the bottom of the second bottom tile" )
checkTile ( 4, 2, 12, { 0, 0, 1 }, "the bottom of a tile in row 2" )
checkTile ( 1, 2, 0, { 0.1, 0.1, 0.2 }, "a cell of tile 0" )
assert ( select ( 2, layer:worldToWnd ( ground:modelToWorld ( map:getTileLoc ( 1, 1 )))) > frameHeight - 32, "row 1 is not at the bottom" )

-- A held arrow key moves the ball its way.
for _, case in ipairs {{ 131, 1 }, { 130, -1 }} do   -- the right and left arrows
	local key, sign = unpack ( case )
	placeBall ( 0, -150 )
	guideInput.keyboard ( key, true )
	waitSteps ( 30 )
	guideInput.keyboard ( key, false )
	local x = ballBody:getPosition ()
	assert ( x * sign > 20, string.format ( "half a second of key %d moved the ball to x = %g", key, x ))
end

-- A held touch pulls the ball to just below the finger.
for _, touch in ipairs {{ 60, 100 }, { 260, 300 }} do
	local pixelX, pixelY = unpack ( touch )
	placeBall ( 0, -150 )
	guideInput.touch ( VEXOTouchSensor.TOUCH_DOWN, 0, pixelX, pixelY, 1 )
	waitSteps ( 90 )
	local targetX, targetY = layer:wndToWorld ( pixelX, pixelY )
	local x, y = ballBody:getPosition ()
	local distance = math.sqrt (( x - targetX ) ^ 2 + ( y - targetY ) ^ 2 )
	assert ( distance < 20, string.format ( "a touch held at ( %g, %g ) left the ball %g units away", targetX, targetY, distance ))
end
placeBall ( 0, -150 )

-- The best scores are saved whole, as JSON keyed by strings, with nothing
-- left beside the save.
local saved = assert ( io.open ( SAVE )):read ( "*a" )
assert ( VEXOJsonParser.decode ( saved ) [ level ] == best [ level ], "the save holds " .. saved )
for name in io.popen ( "ls -A '" .. VEXOEnvironment.documentDirectory .. "'" ):lines () do
	assert ( name == "best.json", "the save left " .. name .. " beside it" )
end

-- A server that is not there: a refused connection calls back with status 0.
local probe = assert ( require ( "socket" ).bind ( "127.0.0.1", 0 ))
local _, closedPort = probe:getsockname ()
probe:close ()
local status
postBest ( "http://127.0.0.1:" .. closedPort .. "/best", best, function ( answer ) status = answer end )
for _ = 1, 300 do
	if status then break end
	coroutine.yield ()
end
assert ( status == 0, "a refused connection called back with " .. tostring ( status ))
