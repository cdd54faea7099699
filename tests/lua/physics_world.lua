-- Physics as a game uses it, over frames of the headless host: worlds that
-- step only once started, bodies and fixtures in units at any scale, props
-- that ride on bodies, the collision handlers and what they may and may not
-- do in the middle of a step, and the per-world sleep parameters.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

local STEP = 1 / 60
steps.fix ( STEP )

local LOCKED = "Attempt to perform illegal operation during collision update"
local MISSING_BODY = "Attempt to access missing Box2D body instance"
local MISSING_FIXTURE = "Attempt to access missing Box2D fixture instance"
local VERTEX_COUNT = "BOX2D ERROR: Vertex count"

local physics = dofile ( "lib/physics.lua" )
local near, count, world, box = physics.near, physics.count, physics.world, physics.box

frames.run ( check, "physics_world", {

	{ "a world that is never started never moves its bodies", function ()
		local idle = VEXOBox2DWorld.new ()
		idle:setGravity ( 0, -10 )
		local body = idle:addBody ( VEXOBox2DBody.DYNAMIC, 3, 4 )
		frames.waitSteps ( 5 )
		local x, y = body:getPosition ()
		check.equal ( x, 3 ) check.equal ( y, 4 )
		check.isTrue ( not idle:isActive (), "not running" )
	end },

	{ "bodies fall freely by the step, the same in units at u2m 1 and 2", function ()
		for _, unitsToMeters in ipairs { 1, 2 } do
			local w = world ( unitsToMeters )
			local body = w:addBody ( VEXOBox2DBody.DYNAMIC, 50, 100 )
			frames.waitSteps ( 1 ) -- the world's first visit takes no time
			frames.waitSteps ( 30 )
			-- v += h g, then y += h v: h^2 g n ( n + 1 ) / 2 after n steps.
			local x, y = body:getPosition ()
			near ( x, 50, "x" )
			near ( y, 100 - 10 * STEP * STEP * 30 * 31 / 2, "y at u2m " .. unitsToMeters, 1e-3 )
			local vx, vy = body:getLinearVelocity ()
			near ( vy, -10 * STEP * 30, "vy", 1e-3 )
			local gx, gy = w:getGravity ()
			check.equal ( gy, -10, "gravity in units" )
			w:stop ()
		end
	end },

	{ "a new factor changes what later calls read; nothing stored converts", function ()
		local w = VEXOBox2DWorld.new ()
		w:setGravity ( 0, -10 )
		local body = w:addBody ( VEXOBox2DBody.DYNAMIC, 2, 0 )
		w:setUnitsToMeters ( 2 )
		check.equal (( body:getPosition ()), 1, "the library position 2 read at u2m 2" )
		local _, gy = w:getGravity ()
		check.equal ( gy, -5 )
		local log = check.captureLog ( function ()
			w:setUnitsToMeters ( 0 )
			w:setUnitsToMeters ( -1 )
			w:setUnitsToMeters ( 0 / 0 )
		end )
		check.equal ( count ( log, "Units-to-meters factor" ), 2 )
		check.equal ( count ( log, "not a finite number" ), 1 )
		check.equal (( body:getPosition ()), 1, "the factor stays 2" )
	end },

	{ "a new world's settings", function ()
		local w = VEXOBox2DWorld.new ()
		local gx, gy = w:getGravity ()
		check.equal ( gx, 0 ) check.equal ( gy, 0 )
		check.equal ( w:getAutoClearForces (), true )
		w:setAutoClearForces ( false )
		check.equal ( w:getAutoClearForces (), false )
		w:setAutoClearForces ()
		check.equal ( w:getAutoClearForces (), true )
		check.equal ( VEXOBox2DWorld.DEBUG_DRAW_DEFAULT, 19 )
		check.equal ( VEXOBox2DWorld.DEBUG_DRAW_SHAPES + VEXOBox2DWorld.DEBUG_DRAW_JOINTS + VEXOBox2DWorld.DEBUG_DRAW_BOUNDS
			+ VEXOBox2DWorld.DEBUG_DRAW_PAIRS + VEXOBox2DWorld.DEBUG_DRAW_CENTERS, 31 )
		check.equal ( VEXOBox2DWorld.EVENT_STOP, VEXOAction.EVENT_STOP )
		w:setIterations ()
		w:setIterations ( 4 )
		w:setDebugDrawFlags ( 3 )
		w:setDebugDrawEnabled ()
		check.equal ( VEXOBox2DBody.STATIC, 0 ) check.equal ( VEXOBox2DBody.KINEMATIC, 1 ) check.equal ( VEXOBox2DBody.DYNAMIC, 2 )
		check.equal ( VEXOBox2DArbiter.BEGIN, 1 ) check.equal ( VEXOBox2DArbiter.END, 2 )
		check.equal ( VEXOBox2DArbiter.POST_SOLVE, 4 ) check.equal ( VEXOBox2DArbiter.PRE_SOLVE, 8 ) check.equal ( VEXOBox2DArbiter.ALL, 15 )
		check.contains ( check.captureLog ( function () check.equal ( VEXOBox2DArbiter.new (), nil ) end ), "Method 'new' is unsupported" )
	end },

	{ "every body method converts units and degrees, with its defaults", function ()
		local w = VEXOBox2DWorld.new ()
		w:setUnitsToMeters ( 2 )
		local body = w:addBody ( VEXOBox2DBody.DYNAMIC, 10, 4 )
		local x, y = body:getPosition ()
		check.equal ( x, 10 ) check.equal ( y, 4 )
		check.equal ( body:getMass (), 1, "a body without density weighs 1" )

		body:setLinearVelocity ( 3, 4 )
		local vx, vy = body:getLinearVelocity ()
		check.equal ( vx, 3 ) check.equal ( vy, 4 )
		body:setLinearVelocity ()
		vx, vy = body:getLinearVelocity ()
		check.equal ( vx, 0 ) check.equal ( vy, 0 )
		body:setAngularVelocity ( 90 )
		near ( body:getAngularVelocity (), 90, "degrees per second" )
		body:setAngularVelocity ()
		check.equal ( body:getAngularVelocity (), 0 )

		body:setTransform ( 1, 2, 30 )
		x, y = body:getPosition ()
		near ( x, 1 ) near ( y, 2 ) near ( body:getAngle (), 30 )
		body:setTransform ()
		x, y = body:getPosition ()
		check.equal ( x, 0 ) check.equal ( y, 0 ) check.equal ( body:getAngle (), 0 )

		body:setMassData ( 2, 3, 1, 0.5 )
		check.equal ( body:getMass (), 2 )
		near ( body:getInertia (), 3, "inertia reads back in units" )
		local cx, cy = body:getLocalCenter ()
		check.equal ( cx, 1 ) check.equal ( cy, 0.5 )
		cx, cy = body:getWorldCenter ()
		check.equal ( cx, 1 ) check.equal ( cy, 0.5 )
		-- 2.25 x |centre|^2 leaves inertia about the centre of mass; 4 would not.
		body:setMassData ( 2.25 )
		check.equal ( body:getMass (), 2.25 )
		near ( body:getInertia (), 3, "an omitted inertia stays" )
		check.contains ( check.captureLog ( function () body:setMassData ( 4 ) end ), "Inertia 3 is invalid" )
		check.equal ( body:getMass (), 2.25 )
		cx, cy = body:getLocalCenter ()
		check.equal ( cx, 1 ) check.equal ( cy, 0.5 )

		body:setMassData ( 2, 4, 0, 0 )
		body:applyLinearImpulse ( 6, 0 )
		vx = body:getLinearVelocity ()
		near ( vx, 3, "impulse / mass, in units" )
		body:applyAngularImpulse ( 2 )
		near ( body:getAngularVelocity (), 0.5 * 57.29578, "impulse / inertia", 1e-3 )

		check.equal ( body:isAwake (), true )
		body:setAwake ( false )
		check.equal ( body:isAwake (), false )
		body:setAwake ()
		check.equal ( body:isAwake (), true )
		check.equal ( body:isBullet (), false )
		body:setBullet ()
		check.equal ( body:isBullet (), true )
		check.equal ( body:isFixedRotation (), false )
		body:setFixedRotation ()
		check.equal ( body:isFixedRotation (), true )
		check.equal ( body:isActive (), true )
		body:setActive ()
		check.equal ( body:isActive (), false, "setActive turns off by default" )
		body:setActive ( true )
		body:setLinearDamping ( 0.5 )
		body:setAngularDamping ( 0.5 )
		body:applyForce ( 1, 0 )
		body:applyTorque ()
		body:applyTorque ( 1 )

		body:setType ( VEXOBox2DBody.KINEMATIC )
		check.equal ( body:getMass (), 0 )
		body:setType ( VEXOBox2DBody.DYNAMIC )
		body:resetMassData ()
		check.equal ( body:getMass (), 1 )

		local log = check.captureLog ( function ()
			check.equal ( body:setType ( 3 ), nil )
			check.equal ( w:addBody ( 7 ), nil )
		end )
		check.equal ( count ( log, "Body type" ), 2, "no body of type 3 or 7" )
	end },

	{ "fixtures are made in units; what the library cannot hold is refused", function ()
		local w = VEXOBox2DWorld.new ()
		w:setUnitsToMeters ( 2 )
		local body = w:addBody ( VEXOBox2DBody.DYNAMIC )
		local circle = body:addCircle ( 0, 0, 1 )
		check.equal ( circle:getClassName (), "VEXOBox2DFixture" )
		check.equal ( circle:getBody (), body )
		local category, mask, group = circle:getFilter ()
		check.equal ( category, 1 ) check.equal ( mask, 65535 ) check.equal ( group, 0 )

		circle:setFilter ( 4 )
		category, mask, group = circle:getFilter ()
		check.equal ( category, 4 ) check.equal ( mask, 65535 ) check.equal ( group, 0 )
		circle:setFilter ( 2, 5, -3 )
		circle:setFilter ( 0x10008 )
		category, mask, group = circle:getFilter ()
		check.equal ( category, 8, "cut to 16 bits" ) check.equal ( mask, 65535 ) check.equal ( group, -3, "the group stays" )

		circle:setFriction ( 0.5 )
		circle:setRestitution ( 0.25 )
		circle:setSensor ()
		circle:setSensor ( false )
		circle:setDensity ( 1 )
		check.equal ( body:getMass (), 1, "unchanged until the reset" )
		body:resetMassData ()
		near ( body:getMass (), math.pi * 0.25 * 4, "pi r^2 square units at 1 a square unit", 1e-4 )

		local octagon = {}
		for i = 0, 9 do
			octagon [ #octagon + 1 ] = math.cos ( i * math.pi / 4 )
			octagon [ #octagon + 1 ] = math.sin ( i * math.pi / 4 )
		end
		local capped = check.captureLog ( function ()
			check.isTrue ( body:addPolygon ( octagon ), "20 numbers: the first 8 vertices" )
			check.isTrue ( body:addPolygon ({ unpack ( octagon, 1, 16 )}), "8 vertices, all used" )
		end )
		check.equal ( count ( capped, "a polygon of 10 vertices asked for; a polygon takes at most 8" ), 1, capped )
		check.isTrue ( body:addChain ({ 0, 0, 5, 0, 5, 5 }), "a 3-vertex chain" )
		check.isTrue ( body:addChain ({ 0, 0, 5, 0, 5, 5 }, true ), "a loop" )
		local edges = body:addEdges ({ 0, 0, 1, 0, 2, 0, 2, 1 })
		check.equal ( #edges, 2 )
		check.equal ( edges [ 1 ]:getBody (), body )
		check.isTrue ( body:addRect ( 10, 10, -10, -10 ), "corners in either order" )
		check.isTrue ( body:addRect ( -1, -1, 1, 1, math.pi / 4 ), "turned in radians" )

		local log = check.captureLog ( function ()
			check.equal ( body:addPolygon ({ 0, 0, 1, 1 }), nil )
			check.equal ( body:addPolygon ({ 0, 0, 1, 1, 2, 2 }), nil )
			check.equal ( body:addChain ({ 0, 0, 1, 1, 2 }), nil )
			check.equal ( body:addChain ({ 0, 0 }), nil )
			check.equal ( body:addChain ({ 0, 0, 1, 0 }, true ), nil )
			check.equal ( body:addChain ({ 0, 0, 1, 0, 1.001, 0 }), nil )
			check.equal ( body:addEdges ({ 1 }), nil )
		end )
		check.equal ( count ( log, VERTEX_COUNT ), 6 )
		check.contains ( log, "Vertex count 2 is invalid" )
		check.contains ( log, "Vertex count 5 is invalid" )

		local flat = body:addRect ( 0, 0, 5, 0 )
		log = check.captureLog ( function ()
			flat:setDensity ( 1 )
			circle:setDensity ( -1 )
		end )
		check.equal ( count ( log, "BOX2D ERROR: Density" ), 2, "no mass for a shape with no area, no negative density" )
		body:resetMassData ()
		near ( body:getMass (), math.pi, "unchanged", 1e-4 )
	end },

	{ "objects made with new, or left behind, report their missing instance", function ()
		local loose = VEXOBox2DBody.new ()
		local log = check.captureLog ( function ()
			check.equal ( loose:getPosition (), nil )
			check.equal ( loose:addCircle ( 0, 0, 1 ), nil )
			loose:setTransform ( 1, 1 )
			loose:destroy ()
		end )
		check.equal ( count ( log, MISSING_BODY ), 4 )

		local w = VEXOBox2DWorld.new ()
		local body = w:addBody ( VEXOBox2DBody.DYNAMIC )
		local fixture = body:addCircle ( 0, 0, 1 )
		local spare = VEXOBox2DFixture.new ()
		body:destroy ()
		log = check.captureLog ( function ()
			check.equal ( fixture:getBody (), nil )
			check.equal ( fixture:getFilter (), nil )
			fixture:destroy ()
			spare:destroy ()
			fixture:setDensity ( 1 )
			fixture:setFilter ( 2 )
			fixture:setFriction ( 1 )
			fixture:setRestitution ( 1 )
			spare:setSensor ()
			fixture:setCollisionHandler ( function () end )
			check.equal ( body:getMass (), nil )
		end )
		check.equal ( count ( log, MISSING_FIXTURE ), 5, "the setters only" )
		check.equal ( count ( log, MISSING_BODY ), 1 )
	end },

	{ "props follow the bodies they are parented to", function ()
		local w, ground = world ( 2 )
		local marker = VEXOProp.new ()
		local below = w:addBody ( VEXOBox2DBody.STATIC, 0, -50 )
		marker:setParent ( below )
		local body = box ( w, 0, 40, 1 )
		body:setAngularVelocity ( 90 )
		local prop = VEXOProp.new ()
		prop:setParent ( body )
		prop:setLoc ( 1, 0 )
		frames.waitSteps ( 20 )
		local x, y = body:getPosition ()
		local radians = body:getAngle () * math.pi / 180
		local px, py = prop:getWorldLoc ()
		near ( px, x + math.cos ( radians ), "prop x" )
		near ( py, y + math.sin ( radians ), "prop y" )
		check.isTrue ( y < 40, "the body fell" )
		local _, my = marker:getWorldLoc ()
		check.equal ( my, -50, "a static body places its prop without moving" )

		body:setTransform ( 0, 0, 30 )
		near ( body:getAttr ( VEXOTransform.ATTR_Z_ROT ), 30, "z rotation read" )
		near ( body:getAngle (), 30, "a read leaves the body as it was" )
		body:setAttr ( VEXOTransform.ATTR_Z_ROT, 90 )
		near ( body:getAngle (), 90, "z rotation" )
		body:setAttr ( VEXOTransform.ATTR_X_LOC, 7 )
		check.equal (( body:getPosition ()), 7 )
		w:stop ()
	end },

	{ "collision handlers see each phase once per fixture, in order, under their masks", function ()
		local w, ground, groundFixture = world ()
		local calls = {}
		local function record ( name )
			return function ( phase, self, other, arbiter )
				calls [ #calls + 1 ] = { name, phase, self, other, arbiter }
			end
		end
		groundFixture:setCollisionHandler ( record ( "ground" ))
		local body, fixture = box ( w, 0, 2, 0.5 )
		fixture:setCollisionHandler ( record ( "box" ), VEXOBox2DArbiter.BEGIN )
		frames.waitFor ( function () return #calls > 0 end, "the box to land" )
		local first = calls [ 1 ]
		local begins = 0
		for _, call in ipairs ( calls ) do
			if call [ 2 ] == VEXOBox2DArbiter.BEGIN then begins = begins + 1 end
		end
		check.equal ( begins, 2, "both fixtures hear the contact begin" )
		check.equal ( first [ 2 ], VEXOBox2DArbiter.BEGIN )
		check.isTrue ( first [ 4 ] ~= first [ 3 ], "self, then the other fixture" )
		check.equal ( first [ 5 ]:getClassName (), "VEXOBox2DArbiter" )
		frames.waitSteps ( 2 )
		local boxCalls, groundPhases = 0, {}
		for _, call in ipairs ( calls ) do
			if call [ 1 ] == "box" then
				boxCalls = boxCalls + 1
				check.equal ( call [ 3 ], fixture ) check.equal ( call [ 4 ], groundFixture )
			else
				groundPhases [ call [ 2 ]] = true
			end
		end
		check.equal ( boxCalls, 1, "the box listens to BEGIN only" )
		check.isTrue ( groundPhases [ VEXOBox2DArbiter.PRE_SOLVE ] and groundPhases [ VEXOBox2DArbiter.POST_SOLVE ], "the ground hears the solve" )

		-- The category mask selects by the category of the fixture touched.
		local heard = {}
		groundFixture:setCollisionHandler ( function ( phase, self, other ) heard [ other ] = true end, VEXOBox2DArbiter.BEGIN, 2 )
		local plain, plainFixture = box ( w, -5, 2, 0.5 )
		local tagged, taggedFixture = box ( w, 5, 2, 0.5 )
		taggedFixture:setFilter ( 2 )
		frames.waitFor ( function () return heard [ taggedFixture ] end, "the tagged box to land" )
		frames.waitSteps ( 10 )
		check.isTrue ( not heard [ plainFixture ], "category 1 is not selected by mask 2" )

		-- A fixture without a handler never calls Lua, whatever its masks;
		-- a phase mask of 0 silences one.
		local silent = 0
		groundFixture:setCollisionHandler ( function () silent = silent + 1 end, 0 )
		frames.waitSteps ( 2 )
		check.equal ( silent, 0 )
		w:stop ()
	end },

	{ "a handler set on a resting contact in a world without handlers hears its solve from the next step", function ()
		local w = world ()
		local body, fixture = box ( w, 0, 0.5, 0.5 )
		-- Resting, and no fixture of the world has had a handler.
		frames.waitSteps ( 10 )
		local phases, normal, impulse = {}, nil, nil
		fixture:setCollisionHandler ( function ( phase, self, other, arbiter )
			phases [ phase ] = ( phases [ phase ] or 0 ) + 1
			if phase == VEXOBox2DArbiter.POST_SOLVE then
				normal = { arbiter:getContactNormal ()}
				impulse = arbiter:getNormalImpulse ()
			end
		end, VEXOBox2DArbiter.PRE_SOLVE + VEXOBox2DArbiter.POST_SOLVE )
		frames.waitSteps ( 2 )
		check.isTrue (( phases [ VEXOBox2DArbiter.PRE_SOLVE ] or 0 ) >= 1 and ( phases [ VEXOBox2DArbiter.POST_SOLVE ] or 0 ) >= 1, "both solve phases" )
		check.equal ( phases [ VEXOBox2DArbiter.BEGIN ], nil, "the contact began before" )
		-- The ground's normal, either way up, with the box's weight in it.
		near ( normal [ 1 ], 0, "normal x" )
		near ( math.abs ( normal [ 2 ]), 1, "normal y" )
		check.isTrue ( impulse > 0, "the box presses on the ground" )
		w:stop ()
	end },

	{ "the sleep parameters read in units and degrees and put resting bodies to sleep", function ()
		local w = VEXOBox2DWorld.new ()
		check.equal ( w:getTimeToSleep (), 0.5 )
		near ( w:getLinearSleepTolerance (), 0.01, "linear" )
		near ( w:getAngularSleepTolerance (), 2, "angular" )
		w:setAngularSleepTolerance ( 10 )
		near ( w:getAngularSleepTolerance (), 10, "angular" )
		w:setUnitsToMeters ( 2 )
		w:setLinearSleepTolerance ( 0.01 )
		near ( w:getLinearSleepTolerance (), 0.01, "linear at u2m 2" )
		w:setTimeToSleep ()
		check.equal ( w:getTimeToSleep (), 0 )

		w:setTimeToSleep ( 0.25 )
		local body = w:addBody ( VEXOBox2DBody.DYNAMIC )
		body:addCircle ( 0, 0, 1 )
		w:start ()
		local started = steps.now ()
		frames.waitFor ( function () return not body:isAwake () end, "the body to sleep" )
		local taken = steps.now () - started
		check.isTrue ( taken >= 15 and taken <= 18, "asleep after a quarter of a second, took " .. taken .. " steps" )
		w:stop ()
	end },

	{ "inside a handler the world is locked: nothing is made or changed", function ()
		local w, ground, top = world ()
		local body, fixture = box ( w, 0, 2, 0.5 )
		local log, results
		top:setCollisionHandler ( function ()
			top:setCollisionHandler ( function () end, 0 )
			log = check.captureLog ( function ()
				results = {
					w:addBody ( VEXOBox2DBody.DYNAMIC ),
					body:addCircle ( 0, 0, 1 ),
					body:addRect ( 0, 0, 1, 1 ),
					body:addPolygon ({ 0, 0, 1, 0, 0, 1 }),
					body:addChain ({ 0, 0, 1, 0 }),
					body:addEdges ({ 0, 0, 1, 0 }),
				}
				body:setTransform ( 50, 50 )
				body:setType ( VEXOBox2DBody.STATIC )
				body:setMassData ( 10 )
				body:setActive ( false )
			end )
		end, VEXOBox2DArbiter.BEGIN )
		frames.waitFor ( function () return log end, "the box to land" )
		check.equal ( next ( results ), nil, "nothing made" )
		check.equal ( count ( log, LOCKED ), 10 )
		local x, y = body:getPosition ()
		check.isTrue ( x < 1 and y < 3, "not moved" )
		check.equal ( body:getMass (), 1 )
		check.equal ( body:isActive (), true )
		w:stop ()
	end },

	{ "destroy inside a handler waits for the end of the step, and queues once", function ()
		local w, ground, top = world ()
		local body, fixture = box ( w, 0, 2, 0.5 )
		local seenInside
		top:setCollisionHandler ( function ( phase, self, other )
			local victim = other:getBody ()
			victim:destroy ()
			victim:destroy ()
			other:destroy ()
			seenInside = victim:getPosition ()
		end, VEXOBox2DArbiter.BEGIN )
		frames.waitFor ( function () return seenInside end, "the box to land" )
		local log = check.captureLog ( function ()
			check.equal ( body:getPosition (), nil, "gone before the next step" )
			check.equal ( fixture:getBody (), nil )
			fixture:destroy ()
		end )
		check.equal ( count ( log, MISSING_BODY ), 1 )
		check.equal ( count ( log, MISSING_FIXTURE ), 0 )
		frames.waitSteps ( 2 )
		w:stop ()
	end },

	-- Each of these has Lua destroy, replace or collect what the engine is
	-- walking while it calls the handler.
	{ "handlers may destroy both fixtures' bodies, replace handlers and collect", function ()
		local w, ground, top = world ()
		local calls, replaced = 0, 0
		local body, fixture = box ( w, 0, 2, 0.5 )
		fixture:setCollisionHandler ( function ( phase, self, other )
			calls = calls + 1
			self:getBody ():destroy ()
			other:getBody ():destroy ()
			-- The other fixture's handler may be about to run: give it another one.
			other:setCollisionHandler ( function () replaced = replaced + 1 end )
			self:setCollisionHandler ( function () calls = calls + 100 end, 0 )
			body, fixture = nil, nil
			collectgarbage ()
		end, VEXOBox2DArbiter.BEGIN )
		top:setCollisionHandler ( function () end )
		ground, top = nil, nil
		frames.waitFor ( function () return calls > 0 end, "the box to land" )
		collectgarbage ()
		frames.waitSteps ( 2 )
		check.equal ( calls, 1, "the box's handler, once" )
		check.isTrue ( replaced > 0, "the ground's new handler ran, at the latest when the contact ended" )
		w:stop ()
	end },

	{ "a handler run by a destroy outside a step may destroy its own fixture and drop the last hold on the world", function ()
		local w, ground, top = world ()
		local body, fixture = box ( w, 0, 0.5, 0.5 )
		frames.waitSteps ( 3 )
		w:stop ()
		local ended = 0
		-- The body goes last in the flush; its contact's end is reported
		-- while its fixture's queue has already been drained.
		fixture:setCollisionHandler ( function ( phase, self )
			ended = ended + 1
			self:destroy ()
			w = nil
			collectgarbage ()
		end, VEXOBox2DArbiter.END )
		body:destroy ()
		check.equal ( ended, 1 )
		fixture, body = nil, nil
		collectgarbage ()
		-- The world went as soon as its flush let go of it, and took the
		-- ground and the fixture left in its queue along.
		check.equal ( top:getBody (), nil )
		check.contains ( check.captureLog ( function () ground:destroy () end ), MISSING_BODY )
	end },

	{ "a new type or turning off ends contacts; handlers' destroys wait for the call to return", function ()
		local w, ground, top = world ()
		local body, fixture = box ( w, 0, 0.5, 0.5 )
		local other, otherFixture = box ( w, 3, 0.5, 0.5 )
		frames.waitSteps ( 3 )
		local log
		fixture:setCollisionHandler ( function ( phase, self, touched )
			touched:getBody ():destroy ()
			log = check.captureLog ( function () self:getBody ():setType ( VEXOBox2DBody.KINEMATIC ) end )
		end, VEXOBox2DArbiter.END )
		otherFixture:setCollisionHandler ( function ( phase, self )
			self:getBody ():destroy ()
		end, VEXOBox2DArbiter.END )
		other:setActive ( false )
		check.contains ( check.captureLog ( function () check.equal ( other:getPosition (), nil ) end ), MISSING_BODY,
			"gone once the call was done" )
		body:setType ( VEXOBox2DBody.STATIC )
		check.equal ( count ( log, LOCKED ), 1, "no new type from inside the change" )
		check.equal ( top:getBody (), nil, "the ground went once the change was done" )
		check.isTrue ( body:getPosition (), "the body stays" )
		w:stop ()
	end },
})
