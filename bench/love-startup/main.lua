-- The start-up benchmark's game for the peer engine: its smallest game that
-- draws something, one rectangle for one frame (none with
-- BENCH_RECTANGLE=0), with the default modules. It prints how many shared
-- libraries the process has mapped once the frame is drawn, in the
-- benchmark's format, and quits.
local mappedLibraries = dofile ( love.filesystem.getSource () .. "/../mapped-libraries.lua" )
local rectangle = os.getenv ( "BENCH_RECTANGLE" ) ~= "0"
local drawn = false

function love.draw ()
	if rectangle then
		love.graphics.setColor ( 1, 0.5, 0, 1 )
		love.graphics.rectangle ( "fill", 144, 224, 32, 32 )
	end
	drawn = true
end

-- The update after the first frame.
function love.update ()
	if drawn then
		print ( "libraries=" .. mappedLibraries ())
		love.event.quit ()
	end
end
