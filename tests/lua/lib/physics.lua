-- Helpers for the physics cases: numbers within a tolerance, counting
-- messages in a captured log, and a started world with a ground and boxes.
--
--   local physics = dofile ( "lib/physics.lua" )
--   local world, ground, top = physics.world ( 2 )
--   local body, fixture = physics.box ( world, 0, 2, 0.5 )

local physics = {}

function physics.near ( actual, expected, what, tolerance )
	if type ( actual ) ~= "number" or math.abs ( actual - expected ) > ( tolerance or 1e-4 ) then
		error ( string.format ( "%s: expected %.6g, got %s", what or "value", expected, tostring ( actual )), 2 )
	end
end

-- How many times piece stands in text.
function physics.count ( text, piece )
	local found, from = 0, 1
	while true do
		local at = text:find ( piece, from, true )
		if not at then return found end
		found, from = found + 1, at + 1
	end
end

-- A started world with gravity and a static ground 200 units wide whose
-- top is at y 0: the ground's one fixture is returned too.
function physics.world ( unitsToMeters )
	local world = VEXOBox2DWorld.new ()
	world:setUnitsToMeters ( unitsToMeters or 1 )
	world:setGravity ( 0, -10 )
	local ground = world:addBody ( VEXOBox2DBody.STATIC )
	local top = ground:addRect ( -100, -10, 100, 0 )
	world:start ()
	return world, ground, top
end

-- A dynamic box of half size h at (x, y), density 1, or weighing mass.
function physics.box ( world, x, y, h, mass )
	local body = world:addBody ( VEXOBox2DBody.DYNAMIC, x, y )
	local fixture = body:addRect ( -h, -h, h, h )
	fixture:setDensity ( 1 )
	body:resetMassData ()
	if mass then body:setMassData ( mass ) end
	return body, fixture
end

return physics
