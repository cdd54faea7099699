-- The minimal game: a tap sends the ball there within half a second.
local function waitSteps ( n )
	for _ = 1, n do coroutine.yield () end
end

waitSteps ( 1 )
for _, tap in ipairs {{ 240, 80, 80, 160 }, { 40, 400, -120, -160 }} do
	local pixelX, pixelY, worldX, worldY = unpack ( tap )   -- 320 x 480 pixels, y down
	guideInput.touch ( VEXOTouchSensor.TOUCH_DOWN, 0, pixelX, pixelY, 1 )
	guideInput.touch ( VEXOTouchSensor.TOUCH_UP, 0, pixelX, pixelY, 1 )
	waitSteps ( 40 )
	local x, y = ball:getLoc ()
	assert ( math.abs ( x - worldX ) < 0.5 and math.abs ( y - worldY ) < 0.5,
		string.format ( "a tap at ( %d, %d ) left the ball at ( %g, %g )", pixelX, pixelY, x, y ))
end
