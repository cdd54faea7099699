-- The physics benchmark's stack for the peer engine: 1,000 touching 1 m
-- boxes in 25 rows of 40 on a ground edge, no sleeping, stepped with the
-- engine's step and iterations, as bench/physics.cpp steps the engine's
-- world and the bare library. It prints ms per step in the engine's format.
--
--   love bench/love-physics
--
-- Environment: BENCH_STEPS (600).

local STEPS = math.floor ( tonumber ( os.getenv ( "BENCH_STEPS" ) or "" ) or 600 )
local COLUMNS, ROWS = 40, 25
local STEP = 1 / 60
local ITERATIONS = 10

function love.load ()
	love.physics.setMeter ( 1 )
	local world = love.physics.newWorld ( 0, -10, false )
	local ground = love.physics.newBody ( world, 0, 0, "static" )
	love.physics.newFixture ( ground, love.physics.newEdgeShape ( -40, 0, 40, 0 ))

	local box = love.physics.newRectangleShape ( 1, 1 )
	for row = 0, ROWS - 1 do
		for column = 0, COLUMNS - 1 do
			local body = love.physics.newBody ( world, column - COLUMNS / 2 + 0.5, row + 0.5, "dynamic" )
			love.physics.newFixture ( body, box, 1 )
		end
	end

	local start = os.clock ()
	for _ = 1, STEPS do
		world:update ( STEP, ITERATIONS, ITERATIONS )
	end
	local elapsed = os.clock () - start
	print ( string.format ( "love N=%d steps=%d ms/step=%.3f contacts=%d",
		COLUMNS * ROWS, STEPS, elapsed * 1000 / STEPS, world:getContactCount ()))
	love.event.quit ()
end
