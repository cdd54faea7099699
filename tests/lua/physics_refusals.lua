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

		-- Points go through a table, and the library's hull never closes on one.
		local polygons = {
			{ -1, 0, NAN, NAN, 1, -1, 1, 1 },
			{ -1, NAN, 0, 1, 1, -1, 1, 1 },
			{ -INF, 0, 0, 1, 1, -1, 1, 1 },
			{ -1, 0, 0, 1, 1, -1, -INF, 1 },
			{ -1, 0, 0, 1e39, 1, -1 },
		}
		for i, vertices in ipairs ( polygons ) do
			local log = check.captureLog ( function ()
				check.equal ( a:addPolygon ( vertices ), nil, "polygon " .. i )
				check.equal ( a:addChain ( vertices ), nil, "chain " .. i )
				check.equal ( a:addEdges ( vertices ), nil, "edges " .. i )
			end )
			check.equal ( count ( log, VERTEX_COUNT ), 3, "polygon " .. i .. " refused by each" )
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
