-- Numbers the physics library cannot take, as a careless or hostile script
-- passes them: NaN, infinities and floats too large for the library are
-- refused by every method that hands a number on, with one log line and
-- nothing changed, so that no NaN body poisons the world; so are the finite
-- values the library only asserts against, and iteration counts that would
-- freeze the host.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

steps.fix ( 1 / 60 )

local NOT_FINITE = "not a finite number a float can hold"
local VERTEX_COUNT = "BOX2D ERROR: Vertex count"
local INVALID = "is invalid ("
local NAN, INF = 0 / 0, math.huge

local physics = dofile ( "lib/physics.lua" )
local count, world, box = physics.count, physics.world, physics.box

local function isFinite ( value )
	return value == value and value > -INF and value < INF
end

-- Every body of the world is where a number can be.
local function checkAllFinite ( bodies, what )
	for name, body in pairs ( bodies ) do
		local x, y = body:getPosition ()
		local vx, vy = body:getLinearVelocity ()
		check.isTrue ( isFinite ( x ) and isFinite ( y ) and isFinite ( vx ) and isFinite ( vy ) and isFinite ( body:getAngle ()),
			string.format ( "%s: %s at %s, %s moving %s, %s", what, name, tostring ( x ), tostring ( y ), tostring ( vx ), tostring ( vy )))
	end
end

frames.run ( check, "physics_refusals", {

	{ "a number that is not finite is refused by every method that hands it on", function ()
		local w, ground = world ()
		local a = box ( w, -4, 0.5, 0.5 )
		local b = box ( w, 4, 0.5, 0.5 )
		local resting = box ( w, 100, 0.5, 0.5 )
		local fixture = a:addCircle ( 0, 0, 0.5 )
		local revolute = w:addRevoluteJoint ( a, b, 0, 3 )
		local prismatic = w:addPrismaticJoint ( ground, b, 4, 0, 1, 0 )
		local distance = w:addDistanceJoint ( a, b, -4, 0.5, 4, 0.5 )
		local mouse = w:addMouseJoint ( ground, a, -4, 0.5, 100 )
		local wheel = w:addWheelJoint ( ground, a, -4, 0.5, 0, 1 )
		local rope = w:addRopeJoint ( a, b, 10 )
		local friction = w:addFrictionJoint ( a, b, 0, 0 )
		local gear = w:addGearJoint ( w:addRevoluteJoint ( ground, a, -4, 0.5 ), w:addRevoluteJoint ( ground, b, 4, 0.5 ), 1 )
		frames.waitSteps ( 2 )
		local ax, ay = a:getPosition ()

		-- Each call logs one refusal; the factories return nothing.
		local calls = {
			function () w:setGravity ( NAN, 0 ) end,
			function () w:setGravity ( 0, -INF ) end,
			function () w:setTimeToSleep ( NAN ) end,
			function () w:setLinearSleepTolerance ( INF ) end,
			function () w:setAngularSleepTolerance ( -INF ) end,
			function () w:setIterations ( NAN ) end,
			function () return w:addBody ( VEXOBox2DBody.DYNAMIC, NAN, 0 ) end,
			function () return w:addRevoluteJoint ( a, b, INF, 0 ) end,
			function () return w:addWeldJoint ( a, b, 0, NAN ) end,
			function () return w:addDistanceJoint ( a, b, 0, 0, 1, 1, NAN ) end,
			function () return w:addMouseJoint ( ground, a, 0, 0, INF ) end,
			function () return w:addPrismaticJoint ( a, b, 0, 0, NAN, 1 ) end,
			function () return w:addWheelJoint ( a, b, 0, 0, 0, INF ) end,
			function () return w:addPulleyJoint ( a, b, 0, 5, 1, 5, 0, 0, 1, 0, 1, NAN, 5 ) end,
			function () return w:addRopeJoint ( a, b, INF ) end,
			function () return w:addFrictionJoint ( a, b, 0, 0, NAN ) end,
			function () return w:addGearJoint ( revolute, revolute, NAN ) end,
			function () a:setTransform ( NAN, 0 ) end,
			function () a:setTransform ( 0, 0, INF ) end,
			function () a:setTransform ( 1e39, 0 ) end,
			function () a:setLinearVelocity ( INF, 0 ) end,
			function () a:setAngularVelocity ( NAN ) end,
			function () a:setLinearDamping ( NAN ) end,
			function () a:setAngularDamping ( INF ) end,
			function () a:applyForce ( NAN, 0 ) end,
			function () a:applyForce ( 1, 0, INF, 0 ) end,
			function () a:applyLinearImpulse ( 0, NAN ) end,
			function () a:applyAngularImpulse ( INF ) end,
			function () a:applyTorque ( NAN ) end,
			function () a:setMassData ( NAN ) end,
			function () a:setMassData ( 1, INF ) end,
			function () a:setMassData ( 1, 1, NAN, 0 ) end,
			function () a:setType ( NAN ) end,
			function () return a:addCircle ( NAN, 0, 1 ) end,
			function () return a:addCircle ( 0, 0, INF ) end,
			function () return a:addRect ( 0, 0, INF, 1 ) end,
			function () return a:addRect ( 0, 0, 1, 1, NAN ) end,
			function () fixture:setDensity ( INF ) end,
			function () fixture:setFriction ( NAN ) end,
			function () fixture:setFriction ( -INF ) end,
			function () fixture:setRestitution ( INF ) end,
			function () fixture:setFilter ( NAN ) end,
			function () revolute:setLimit ( NAN, 1 ) end,
			function () revolute:setMotor ( INF ) end,
			function () revolute:setMotorSpeed ( NAN ) end,
			function () revolute:setMaxMotorTorque ( INF ) end,
			function () prismatic:setLimit ( 0, INF ) end,
			function () prismatic:setMotor ( 1, NAN ) end,
			function () prismatic:setMaxMotorForce ( INF ) end,
			function () distance:setLength ( INF ) end,
			function () distance:setFrequency ( NAN ) end,
			function () distance:setDampingRatio ( INF ) end,
			function () mouse:setTarget ( NAN, 0 ) end,
			function () mouse:setMaxForce ( INF ) end,
			function () mouse:setFrequency ( NAN ) end,
			function () mouse:setDampingRatio ( -INF ) end,
			function () wheel:setSpringFrequencyHz ( INF ) end,
			function () wheel:setSpringDampingRatio ( NAN ) end,
			function () wheel:setMotor ( NAN ) end,
			function () wheel:setMaxMotorTorque ( INF ) end,
			function () rope:setMaxLength ( INF ) end,
			function () friction:_setMaxForce ( NAN ) end,
			function () friction:_setMaxTorque ( INF ) end,
			function () gear:setRatio ( NAN ) end,
		}
		for i, call in ipairs ( calls ) do
			local result
			local log = check.captureLog ( function () result = call () end )
			check.equal ( count ( log, NOT_FINITE ), 1, "call " .. i .. " refused once" )
			check.equal ( result, nil, "call " .. i .. " made nothing" )
		end

		-- Points go through a table, and the library's hull never closes on
		-- one: each refusal names the vertex.
		local polygons = {
			{ { -1, 0, NAN, NAN, 1, -1, 1, 1 }, "Vertex 2 x" },
			{ { -1, NAN, 0, 1, 1, -1, 1, 1 }, "Vertex 1 y" },
			{ { -INF, 0, 0, 1, 1, -1, 1, 1 }, "Vertex 1 x -inf" },
			{ { -1, 0, 0, 1, 1, -1, -INF, 1 }, "Vertex 4 x -inf" },
			{ { -1, 0, 0, 1e39, 1, -1 }, "Vertex 2 y 1e+39" },
		}
		for i, polygon in ipairs ( polygons ) do
			local vertices, named = unpack ( polygon )
			local log = check.captureLog ( function ()
				check.equal ( a:addPolygon ( vertices ), nil, "polygon " .. i )
				check.equal ( a:addChain ( vertices ), nil, "chain " .. i )
				check.equal ( a:addEdges ( vertices ), nil, "edges " .. i )
			end )
			check.equal ( count ( log, "BOX2D ERROR: " .. named ), 3, "polygon " .. i .. " refused by each, naming its vertex" )
			check.equal ( count ( log, "a vertex must be two finite numbers" ), 3 )
			check.equal ( count ( log, VERTEX_COUNT ), 0, "polygon " .. i .. " is no count refused" )
		end

		local x, y = a:getPosition ()
		check.equal ( x, ax, "the body stays where it was" ) check.equal ( y, ay )
		frames.waitSteps ( 5 )
		checkAllFinite ({ a = a, b = b, resting = resting }, "five steps on" )
		w:stop ()
	end },

	{ "a NaN set through a transform attribute leaves the body where it is", function ()
		local w = world ()
		local circle = w:addBody ( VEXOBox2DBody.DYNAMIC, 0, 5 )
		circle:addCircle ( 0, 0, 0.5 ):setDensity ( 1 )
		circle:resetMassData ()
		local resting = box ( w, 100, 0.5, 0.5 )
		circle:setAttr ( VEXOTransform.ATTR_X_LOC, NAN )
		circle:setAttr ( VEXOTransform.ATTR_Z_ROT, INF )
		frames.waitSteps ( 5 )
		checkAllFinite ({ circle = circle, resting = resting }, "after the attributes" )
		w:stop ()
	end },

	{ "finite values the library only asserts against are refused", function ()
		local w, ground, top = world ()
		local body, fixture = box ( w, 0, 0.5, 0.5, 1 )
		frames.waitSteps ( 2 )
		local mass, inertia = body:getMass (), body:getInertia ()

		local cases = {
			-- the mixed friction would be the root of a negative number
			{ function () fixture:setFriction ( -1 ) end, "Friction -1 is invalid" },
			-- no inertia would be left about the centre of mass
			{ function () body:setMassData ( 1, 1, 1, 0 ) end, "Inertia 1 is invalid" },
			{ function () body:setMassData ( 2, 0.5, 0, 0.5 ) end, "Inertia 0.5 is invalid" },
			-- damping below 0 grows the velocities, or divides by zero
			{ function () body:setLinearDamping ( -60 ) end, "Linear damping -60 is invalid" },
			{ function () body:setAngularDamping ( -1 ) end, "Angular damping -1 is invalid" },
			{ function () return body:addCircle ( 0, 0, -1 ) end, "Circle radius -1 is invalid" },
			{ function () fixture:setDensity ( -1 ) end, "Density -1 is invalid" },
			{ function () return body:addRect ( 0, 0, 5, 0 ):setDensity ( 1 ) end, "Density 1 is invalid (the shape has no area" },
			{ function () return w:addBody ( 3 ) end, "Body type 3 is invalid" },
			{ function () body:setType ( 7 ) end, "Body type 7 is invalid" },
		}
		for _, case in ipairs ( cases ) do
			local result
			local log = check.captureLog ( function () result = case [ 1 ]() end )
			check.equal ( count ( log, INVALID ), 1, case [ 2 ])
			check.contains ( log, case [ 2 ])
			check.equal ( result, nil, case [ 2 ])
		end
		check.equal ( body:getMass (), mass, "mass unchanged" )
		check.equal ( body:getInertia (), inertia, "inertia unchanged" )

		-- Inertia left about the centre, none at all, and a body that cannot turn are taken.
		local log = check.captureLog ( function ()
			body:setMassData ( 1, 2, 1, 0 )
			body:setMassData ( 1, 0, 1, 0 )
			body:setFixedRotation ( true )
			body:setMassData ( 1, 1, 1, 0 )
			body:setFixedRotation ( false )
			fixture:setFriction ( 0 )
		end )
		check.equal ( log, "" )

		frames.waitSteps ( 5 )
		checkAllFinite ({ body = body }, "after the refusals" )
		w:stop ()
	end },

	-- Finite numbers that are beyond what the library holds once in metres
	-- (or in its units of force) made infinite and NaN bodies, which spread
	-- to a resting box nearby.
	{ "values beyond the library's bounds once converted are refused", function ()
		local w, ground = world ()
		local a = box ( w, -4, 0.5, 0.5 )
		local b = box ( w, 4, 0.5, 0.5 )
		local witness = box ( w, 50, 0.5, 0.5 )
		local revolute = w:addRevoluteJoint ( a, b, 0, 3 )
		local prismatic = w:addPrismaticJoint ( ground, b, 4, 0, 1, 0 )
		local distance = w:addDistanceJoint ( a, b, -4, 0.5, 4, 0.5 )
		local mouse = w:addMouseJoint ( ground, a, -4, 0.5, 100 )
		local rope = w:addRopeJoint ( a, b, 10 )
		local wheel = w:addWheelJoint ( ground, b, 4, 0.5, 0, 1 )
		local friction = w:addFrictionJoint ( a, b, 0, 0 )
		local fixture = a:addCircle ( 0, 0, 0.25 )
		frames.waitSteps ( 2 )
		local ax, ay = a:getPosition ()
		local gx, gy = w:getGravity ()

		local calls = {
			{ function () w:setUnitsToMeters ( 1e20 ) end, "Units-to-meters factor 1e+20 is invalid" },
			{ function () w:setUnitsToMeters ( 1e30 ) end, "Units-to-meters factor 1e+30 is invalid" },
			{ function () w:setUnitsToMeters ( 1e-7 ) end, "Units-to-meters factor 1e-07 is invalid" },
			{ function () return a:addCircle ( 0, 0, 1e20 ) end, "Circle radius 1e+20 is invalid" },
			{ function () return a:addCircle ( 2e6, 0, 1 ) end, "Circle centre 2e+06 is invalid" },
			{ function () return a:addPolygon { -1, 0, 1e30, 1, 1, -1 } end, "Vertex 1e+30 is invalid" },
			{ function () return a:addChain { 0, 0, 1, 1, -3e38, 2 } end, "Vertex -3e+38 is invalid" },
			{ function () return a:addEdges { 0, 0, 1e7, 0 } end, "Vertex 1e+07 is invalid" },
			{ function () return a:addRect ( 0, 0, 1e20, 1 ) end, "Corner 1e+20 is invalid" },
			{ function () w:setGravity ( 0, -1e20 ) end, "Gravity -1e+20 is invalid" },
			{ function () return w:addBody ( VEXOBox2DBody.DYNAMIC, 1e30, 0 ) end, "Position 1e+30 is invalid" },
			{ function () return w:addRevoluteJoint ( a, b, 1e30, 0 ) end, "Anchor 1e+30 is invalid" },
			{ function () return w:addWeldJoint ( a, b, 0, -1e7 ) end, "Anchor -1e+07 is invalid" },
			{ function () return w:addDistanceJoint ( a, b, 0, 0, 1e30, 1 ) end, "Anchor 1e+30 is invalid" },
			{ function () return w:addPrismaticJoint ( a, b, 0, 0, 1e30, 1 ) end, "Axis 1e+30 is invalid" },
			{ function () return w:addWheelJoint ( a, b, 1e30, 0, 0, 1 ) end, "Anchor 1e+30 is invalid" },
			{ function () return w:addMouseJoint ( ground, a, 1e30, 0, 10 ) end, "Target 1e+30 is invalid" },
			{ function () return w:addFrictionJoint ( a, b, 0, 1e30 ) end, "Anchor 1e+30 is invalid" },
			{ function () return w:addPulleyJoint ( a, b, 0, 5, 1, 5, 0, 0, 1, 0, 1, 1e30, 5 ) end, "Length 1e+30 is invalid" },
			{ function () return w:addRopeJoint ( a, b, 1e30 ) end, "Length 1e+30 is invalid" },
			{ function () return w:addRopeJoint ( a, b, 1, 1e30 ) end, "Anchor 1e+30 is invalid" },
			{ function () a:setTransform ( 1e30, 0 ) end, "Position 1e+30 is invalid" },
			{ function () a:setLinearVelocity ( 1e30, 0 ) end, "Velocity 1e+30 is invalid" },
			{ function () a:applyForce ( 1e30, 0 ) end, "Force 1e+30 is invalid" },
			{ function () a:applyForce ( 1, 0, 1e30, 0 ) end, "Point 1e+30 is invalid" },
			{ function () a:applyLinearImpulse ( 0, 1e30 ) end, "Impulse 1e+30 is invalid" },
			{ function () a:applyAngularImpulse ( 1e30 ) end, "Angular impulse 1e+30 is invalid" },
			{ function () a:applyTorque ( -1e30 ) end, "Torque -1e+30 is invalid" },
			{ function () a:setMassData ( 1, 1e30 ) end, "Inertia 1e+30 is invalid" },
			{ function () a:setMassData ( 1, 1e13, 2e6, 0 ) end, "Centre 2e+06 is invalid" },
			{ function () prismatic:setLimit ( 0, 1e30 ) end, "Limit 1e+30 is invalid" },
			{ function () distance:setLength ( 1e30 ) end, "Length 1e+30 is invalid" },
			{ function () mouse:setTarget ( 1e30, 0 ) end, "Target 1e+30 is invalid" },
			{ function () rope:setMaxLength ( 1e30 ) end, "Length 1e+30 is invalid" },
			{ function () revolute:setMotor ( 10, 1e38 ) end, "Motor torque 1e+38 is invalid" },
			{ function () revolute:setMaxMotorTorque ( 1e30 ) end, "Motor torque 1e+30 is invalid" },
			{ function () wheel:setMotor ( 10, 1e30 ) end, "Motor torque 1e+30 is invalid" },
			{ function () wheel:setMaxMotorTorque ( -1e30 ) end, "Motor torque -1e+30 is invalid" },
			{ function () prismatic:setMotor ( 1e30, 1 ) end, "Motor speed 1e+30 is invalid" },
			{ function () prismatic:setMotor ( 1, 1e30 ) end, "Motor force 1e+30 is invalid" },
			{ function () prismatic:setMotorSpeed ( 1e30 ) end, "Motor speed 1e+30 is invalid" },
			{ function () prismatic:setMaxMotorForce ( 1e30 ) end, "Motor force 1e+30 is invalid" },
			{ function () mouse:setMaxForce ( 1e30 ) end, "Force 1e+30 is invalid" },
			{ function () friction:_setMaxForce ( 1e30 ) end, "Force 1e+30 is invalid" },
			{ function () friction:_setMaxTorque ( 1e30 ) end, "Torque 1e+30 is invalid" },
			{ function () return w:addFrictionJoint ( a, b, 0, 0, 1e30 ) end, "Force 1e+30 is invalid" },
			{ function () return w:addFrictionJoint ( a, b, 0, 0, 1, 1e30 ) end, "Torque 1e+30 is invalid" },
			{ function () return w:addMouseJoint ( ground, a, 0, 0, 1e30 ) end, "Force 1e+30 is invalid" },
			{ function () w:setLinearSleepTolerance ( 1e30 ) end, "Sleep tolerance 1e+30 is invalid" },
			{ function () fixture:setDensity ( 1e30 ) end, "Density 1e+30 is invalid" },
		}
		for i, call in ipairs ( calls ) do
			local result
			local log = check.captureLog ( function () result = call [ 1 ]() end )
			check.contains ( log, call [ 2 ], "call " .. i )
			check.equal ( count ( log, "BOX2D ERROR" ), 1, "call " .. i .. " refused once" )
			check.equal ( result, nil, "call " .. i .. " made nothing" )
		end
		local x, y = a:getPosition ()
		check.equal ( x, ax, "the body stays where it was" ) check.equal ( y, ay )
		check.equal ( select ( 2, w:getGravity ()), gy, "gravity kept" )
		check.equal ( revolute:isMotorEnabled (), false, "a refused motor stays off" )
		check.equal ( wheel:isMotorEnabled (), false ) check.equal ( prismatic:isMotorEnabled (), false )
		check.equal ( mouse:getMaxForce (), 100, "the force kept" )

		-- At a large factor the bound is on metres, not on the script's number.
		local large = world ( 1e4 )
		local log = check.captureLog ( function ()
			check.equal ( large:addBody ( VEXOBox2DBody.DYNAMIC, 200, 0 ), nil )
		end )
		check.contains ( log, "Position 200 is invalid (times 10000 for the library it must lie within 1e+06 of zero)" )
		check.equal ( large:addBody ( VEXOBox2DBody.DYNAMIC, 10, 0 ) ~= nil, true, "within the bound" )
		large:stop ()

		-- The bounds themselves are taken.
		check.equal ( check.captureLog ( function ()
			w:setUnitsToMeters ( 1e6 ) w:setUnitsToMeters ( 1e-6 ) w:setUnitsToMeters ( 1 )
			a:addCircle ( 0, 0, 1e6 ):destroy ()
			a:applyForce ( 1e18, 0 ) a:applyForce ( -1e18, 0 )
		end ), "" )
		frames.waitSteps ( 5 )
		checkAllFinite ({ a = a, b = b, witness = witness }, "five steps on" )
		w:stop ()
	end },

	{ "iteration counts are capped, with a warning above the cap", function ()
		local w = world ()
		local body = box ( w, 0, 0.5, 0.5 )
		local log = check.captureLog ( function ()
			w:setIterations ( 1e30, 8 )
			w:setIterations ( 8, 2 ^ 31 )
		end )
		check.equal ( count ( log, "iterations a step asked for; the world runs 100" ), 2 )
		check.contains ( log, "1e+30 iterations" )
		check.equal ( check.captureLog ( function () w:setIterations ( 100, 100 ) end ), "", "the cap itself is taken" )
		w:setIterations ( 1e30, 1e30 )
		-- Uncapped, one step took seconds.
		local started = os.clock ()
		frames.waitSteps ( 3 )
		check.isTrue ( os.clock () - started < 2, "three steps of one box took " .. ( os.clock () - started ) .. " s" )
		w:stop ()
	end },
})
