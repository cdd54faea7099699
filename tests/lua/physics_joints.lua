-- Joints and contact details as a game uses them, over frames of the
-- headless host: what each joint kind reads and sets in units and degrees,
-- pendulums, ropes and mouse joints holding bodies, gear joints whose
-- coupled joints go, and what a collision handler learns from its arbiter.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

local STEP = 1 / 60
steps.fix ( STEP )

local MISSING_BODY = "Attempt to access missing Box2D body instance"
local MISSING_JOINT = "Attempt to access missing Box2D joint instance"
local LOCKED = "Attempt to perform illegal operation during collision update"
local NO_JOINT = "No joint was made"
local LIMITS = "Joint limits"

local physics = dofile ( "lib/physics.lua" )
local near, count, world, box = physics.near, physics.count, physics.world, physics.box

local function distance ( a, b )
	local ax, ay = a:getPosition ()
	local bx, by = b:getPosition ()
	return math.sqrt (( ax - bx ) ^ 2 + ( ay - by ) ^ 2 )
end

frames.run ( check, "physics_joints", {

	{ "two handlers hear each phase, fixture A first; a sensor hears begin and end only", function ()
		local w, ground, top = world ()
		local calls = {}
		local function record ( name )
			return function ( phase, self, other, arbiter )
				if self == top or other == top then calls [ #calls + 1 ] = name .. phase end
			end
		end
		top:setCollisionHandler ( record ( "ground" ))
		local body, fixture = box ( w, 0, 1, 0.5 )
		fixture:setCollisionHandler ( record ( "box" ))
		local sensor = w:addBody ( VEXOBox2DBody.STATIC, 0, 0.5 ):addCircle ( 0, 0, 0.25 )
		sensor:setSensor ()
		local sensed = {}
		sensor:setCollisionHandler ( function ( phase ) sensed [ #sensed + 1 ] = phase end )

		frames.waitFor ( function () return #calls >= 6 end, "the box to land" )
		local B, E, POST, PRE = VEXOBox2DArbiter.BEGIN, VEXOBox2DArbiter.END, VEXOBox2DArbiter.POST_SOLVE, VEXOBox2DArbiter.PRE_SOLVE
		-- Whichever the library made fixture A is heard first in every phase.
		local a, b = calls [ 1 ]:match ( "^%a+" ), calls [ 2 ]:match ( "^%a+" )
		check.isTrue ( a ~= b, "both fixtures heard the contact begin" )
		local first = table.concat ({ calls [ 1 ], calls [ 2 ], calls [ 3 ], calls [ 4 ], calls [ 5 ], calls [ 6 ]}, " ")
		check.equal ( first, string.format ( "%s%d %s%d %s%d %s%d %s%d %s%d", a, B, b, B, a, PRE, b, PRE, a, POST, b, POST ))
		body:setTransform ( 50, 50 )
		frames.waitSteps ( 2 )
		check.equal ( calls [ #calls - 1 ] .. " " .. calls [ #calls ], a .. E .. " " .. b .. E, "both hear the end" )
		check.isTrue ( #sensed >= 2, "the box passed through the sensor" )
		for _, phase in ipairs ( sensed ) do
			check.isTrue ( phase == B or phase == E, "a sensor's contact is never solved, got " .. phase )
		end
		w:stop ()
	end },

	{ "a resting box's normal impulse per step is its weight over the step, in units at any scale", function ()
		for _, unitsToMeters in ipairs { 1, 2 } do
			local w, ground, top = world ( unitsToMeters )
			local body, fixture = box ( w, 0, 0.5, 0.5, 3 )
			local normal, begin, nx, ny
			fixture:setCollisionHandler ( function ( phase, self, other, arbiter )
				if phase == VEXOBox2DArbiter.BEGIN then
					begin = { arbiter:getNormalImpulse (), arbiter:getTangentImpulse () }
				else
					normal = arbiter:getNormalImpulse ()
					nx, ny = arbiter:getContactNormal ()
				end
			end, VEXOBox2DArbiter.BEGIN + VEXOBox2DArbiter.POST_SOLVE )
			frames.waitSteps ( 60 )
			check.equal ( begin [ 1 ], 0, "no impulse yet when the contact begins" )
			check.equal ( begin [ 2 ], 0 )
			near ( normal, 3 * 10 * STEP, "mass x gravity x step at u2m " .. unitsToMeters, 0.02 )
			near ( nx, 0, "normal x" ) near ( math.abs ( ny ), 1, "a unit normal, straight up or down" )
			w:stop ()
		end
	end },

	{ "a contact disabled in pre-solve lets the body through; outside a callback the call does nothing", function ()
		local w, ground, top = world ()
		local body, fixture = box ( w, 0, 0.6, 0.5 )
		local arbiterSeen
		top:setCollisionHandler ( function ( phase, self, other, arbiter )
			arbiterSeen = arbiter
			arbiter:setContactEnabled ()
		end, VEXOBox2DArbiter.PRE_SOLVE )
		frames.waitSteps ( 40 )
		local _, y = body:getPosition ()
		check.isTrue ( y < -1, "fell through the ground, at " .. y )
		arbiterSeen:setContactEnabled ( true )
		w:stop ()
	end },

	{ "revolute limits and motors in degrees; a pendulum swings on its pin", function ()
		local w, ground = world ()
		local bob = box ( w, 5, 10, 0.25 )
		local pivot = w:addBody ( VEXOBox2DBody.STATIC, 0, 10 )
		local pin = w:addRevoluteJoint ( pivot, bob, 0, 10 )
		check.equal ( pin:getClassName (), "VEXOBox2DRevoluteJoint" )
		check.equal ( pin:getBodyA (), pivot ) check.equal ( pin:getBodyB (), bob )
		check.equal ( pin:isLimitEnabled (), false ) check.equal ( pin:isMotorEnabled (), false )

		pin:setLimit ( -45, 45 )
		near ( pin:getLowerLimit (), -45 ) near ( pin:getUpperLimit (), 45 )
		check.equal ( pin:isLimitEnabled (), true )
		check.contains ( check.captureLog ( function () pin:setLimit ( 10, -10 ) end ), LIMITS )
		near ( pin:getLowerLimit (), -45, "refused limits leave the old ones" )
		pin:setLimitEnabled ( false )

		pin:setMotor ( 90 )
		check.equal ( pin:isMotorEnabled (), true ) near ( pin:getMotorSpeed (), 90 )
		pin:setMotor ( 0, 10 )
		check.equal ( pin:isMotorEnabled (), false, "no speed, no motor" )
		pin:setMotor ( 0, 10, true )
		check.equal ( pin:isMotorEnabled (), true )
		pin:setMotorEnabled ( false )
		pin:setMotorSpeed ( 30 ) near ( pin:getMotorSpeed (), 30 )
		pin:setMaxMotorTorque ( 2 )

		frames.waitSteps ( 30 )
		near ( distance ( pivot, bob ), 5, "the bob keeps to its circle", 0.05 )
		local _, y = bob:getPosition ()
		check.isTrue ( y < 9, "and swings down" )
		check.isTrue ( pin:getJointAngle () < -10, "clockwise, in degrees: " .. pin:getJointAngle ())
		check.isTrue ( pin:getJointSpeed () < 0 )
		check.equal ( pin:getMotorTorque (), 0 )
		w:stop ()
	end },

	{ "a hanging body's reaction force is its weight, over the simulation's step; anchors in units", function ()
		local w = world ( 2 )
		local hook = w:addBody ( VEXOBox2DBody.STATIC, 0, 20 )
		local weight = box ( w, 0, 18, 0.5, 2 )
		local weld = w:addWeldJoint ( hook, weight, 0, 20 )
		local ax, ay = weld:getAnchorA ()
		check.equal ( ax, 0 ) check.equal ( ay, 20, "the anchor in units at u2m 2" )
		frames.waitSteps ( 10 )
		local fx, fy = weld:getReactionForce ()
		near ( fx, 0, "fx", 1e-3 ) near ( fy, 2 * 10, "mass x gravity", 0.05 )
		-- The weight hangs 2 units below the weld: its torque about the anchor is 0.
		near ( weld:getReactionTorque (), 0, "torque", 1e-3 )
		w:stop ()
	end },

	{ "a rope holds a body at its length; a mouse joint pulls one to its target", function ()
		local w = world ()
		local hook = w:addBody ( VEXOBox2DBody.STATIC, 0, 20 )
		local load = box ( w, 0, 19, 0.25 )
		local rope = w:addRopeJoint ( hook, load, 3 )
		check.equal ( rope:getLimitState (), 0, "slack" )
		near ( rope:getMaxLength (), 3 )
		check.equal ( select ( "#", rope:setMaxLength ( 3 )), 0 )
		near ( rope:getMaxLength (), 3 )

		local ground = w:addBody ( VEXOBox2DBody.STATIC, 10, 0 )
		local pulled = box ( w, 10, 5, 0.25 )
		-- Held where the target first was, and pulled to where it goes.
		local mouse = w:addMouseJoint ( ground, pulled, 10, 5, 1000 )
		check.equal ( mouse:getFrequency (), 5 ) near ( mouse:getDampingRatio (), 0.7 )
		check.equal ( mouse:getMaxForce (), 1000 )
		mouse:setTarget ( 15, 5 )
		local tx, ty = mouse:getTarget ()
		check.equal ( tx, 15 ) check.equal ( ty, 5 )

		frames.waitSteps ( 90 )
		near ( distance ( hook, load ), 3, "hanging at the rope's length", 0.05 )
		check.equal ( rope:getLimitState (), 2, "taut" )
		local px, py = pulled:getPosition ()
		near ( px, 15, "at the target", 0.1 ) near ( py, 5, "held against gravity", 0.3 )

		mouse:setTarget ( 12 )
		tx, ty = mouse:getTarget ()
		check.equal ( tx, 12 ) check.equal ( ty, 0 )
		mouse:setFrequency ( 2 ) mouse:setDampingRatio ( 0.5 ) mouse:setMaxForce ( 10 )
		check.equal ( mouse:getFrequency (), 2 ) check.equal ( mouse:getDampingRatio (), 0.5 ) check.equal ( mouse:getMaxForce (), 10 )
		w:stop ()
	end },

	{ "each kind's getters and setters convert its units, with their defaults", function ()
		local w = VEXOBox2DWorld.new ()
		w:setUnitsToMeters ( 2 )
		local a = w:addBody ( VEXOBox2DBody.STATIC, 0, 0 )
		local b = box ( w, 3, 4, 0.5 )
		local c = box ( w, -3, 4, 0.5 )

		local spring = w:addDistanceJoint ( a, b, 0, 0, 3, 4 )
		near ( spring:getLength (), 5 )
		check.equal ( spring:getFrequency (), 0 ) check.equal ( spring:getDampingRatio (), 0 )
		spring:setFrequency ( 4 ) spring:setDampingRatio ( 0.5 ) spring:setLength ( 2 )
		check.equal ( spring:getFrequency (), 4 ) check.equal ( spring:getDampingRatio (), 0.5 ) near ( spring:getLength (), 2 )
		spring:setFrequency ()
		check.equal ( spring:getFrequency (), 0 )

		local friction = w:addFrictionJoint ( a, c, 0, 0, 3, 2 )
		near ( friction:_getMaxForce (), 3 ) near ( friction:_getMaxTorque (), 2 )
		friction:_setMaxForce ( 5 ) friction:_setMaxTorque ()
		near ( friction:_getMaxForce (), 5 ) check.equal ( friction:_getMaxTorque (), 0 )

		local slider = w:addPrismaticJoint ( a, b, 3, 4, 1, 0 )
		slider:setLimit ( -1, 2 )
		near ( slider:getLowerLimit (), -1 ) near ( slider:getUpperLimit (), 2 ) check.equal ( slider:isLimitEnabled (), true )
		slider:setMotor ( 3, 4 )
		check.equal ( slider:isMotorEnabled (), true ) near ( slider:getMotorSpeed (), 3 )
		slider:setMotorSpeed () slider:setMaxMotorForce ( 1 ) slider:setMotorEnabled ( false ) slider:setLimitEnabled ( false )
		check.equal ( slider:getMotorSpeed (), 0 ) check.equal ( slider:isMotorEnabled (), false )
		near ( slider:getJointTranslation (), 0 ) check.equal ( slider:getJointSpeed (), 0 ) check.equal ( slider:getMotorForce (), 0 )
		check.contains ( check.captureLog ( function () slider:setLimit ( 1, 0 ) end ), LIMITS )

		local wheel = w:addWheelJoint ( a, c, -3, 4, 0, 1 )
		check.equal ( wheel:getSpringFrequencyHz (), 2 ) near ( wheel:getSpringDampingRatio (), 0.7 )
		wheel:setSpringFrequencyHz ( 3 ) wheel:setSpringDampingRatio ()
		check.equal ( wheel:getSpringFrequencyHz (), 3 ) check.equal ( wheel:getSpringDampingRatio (), 0 )
		wheel:setMotor ( 180, 8 )
		check.equal ( wheel:isMotorEnabled (), true ) near ( wheel:getMotorSpeed (), 180, "degrees per second", 1e-3 )
		near ( wheel:getMaxMotorTorque (), 8, "torque in units", 1e-3 )
		wheel:setMotorSpeed ( 90 ) wheel:setMaxMotorTorque () wheel:setMotorEnabled ( false )
		near ( wheel:getMotorSpeed (), 90, "speed", 1e-3 ) check.equal ( wheel:getMaxMotorTorque (), 0 )
		near ( wheel:getJointTranslation (), 0 ) check.equal ( wheel:getJointSpeed (), 0 ) check.equal ( wheel:getMotorTorque (), 0 )

		local pulley = w:addPulleyJoint ( b, c, 3, 10, -3, 10, 3, 4, -3, 4, 2, 6, 6 )
		local gx, gy = pulley:getGroundAnchorA ()
		check.equal ( gx, 3 ) check.equal ( gy, 10 )
		gx, gy = pulley:getGroundAnchorB ()
		check.equal ( gx, -3 ) check.equal ( gy, 10 )
		near ( pulley:getLength1 (), 6 ) near ( pulley:getLength2 (), 6 ) check.equal ( pulley:getRatio (), 2 )

		local weld = w:addWeldJoint ( b, c, 0, 4 )
		check.equal ( weld.setLimit, nil, "a weld joint answers the base methods only" )
		check.isTrue ( weld.getReactionForce )

		local log = check.captureLog ( function ()
			check.equal ( w:addRevoluteJoint ( b, b, 0, 0 ), nil )
			check.equal ( w:addPulleyJoint ( b, c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1 ), nil )
			local elsewhere = VEXOBox2DWorld.new ():addBody ( VEXOBox2DBody.DYNAMIC )
			check.equal ( w:addWeldJoint ( b, elsewhere, 0, 0 ), nil )
		end )
		check.equal ( count ( log, NO_JOINT ), 3 )
	end },

	{ "gear joints couple revolute and prismatic joints and go before the joints they couple", function ()
		local w = world ()
		local a = w:addBody ( VEXOBox2DBody.STATIC, 0, 10 )
		local wheel1 = box ( w, -2, 10, 0.5 )
		local wheel2 = box ( w, 2, 10, 0.5 )
		local axle1 = w:addRevoluteJoint ( a, wheel1, -2, 10 )
		local axle2 = w:addRevoluteJoint ( a, wheel2, 2, 10 )
		local gear = w:addGearJoint ( axle1, axle2, 2 )
		check.equal ( gear:getClassName (), "VEXOBox2DGearJoint" )
		check.equal ( gear:getJointA (), axle1 ) check.equal ( gear:getJointB (), axle2 )
		check.equal ( gear:getRatio (), 2 )
		gear:setRatio ( -1 )
		check.equal ( gear:getRatio (), -1 )
		wheel1:setAngularVelocity ( 90 )
		frames.waitSteps ( 10 )
		check.isTrue ( wheel2:getAngularVelocity () > 10, "the second wheel turns with the first" )

		local weld = w:addWeldJoint ( a, wheel1, 0, 10 )
		local log = check.captureLog ( function ()
			check.equal ( w:addGearJoint ( axle1, weld, 1 ), nil )
			check.equal ( w:addGearJoint ( axle1, axle1, 1 ), nil )
		end )
		check.equal ( count ( log, NO_JOINT ), 2 )
		weld:destroy ()

		-- The coupled joint's body goes: the gear goes first, then the joint.
		wheel2:destroy ()
		collectgarbage ()
		log = check.captureLog ( function ()
			check.equal ( gear:getRatio (), nil )
			check.equal ( axle2:getBodyA (), nil )
			axle2:destroy ()
			gear:destroy ()
		end )
		check.equal ( count ( log, MISSING_JOINT ), 2 )
		check.equal ( gear:getJointA (), axle1, "the gear keeps its joints" )
		frames.waitSteps ( 3 )

		-- And when a script destroys the coupled joint itself.
		local wheel3 = box ( w, 4, 10, 0.5 )
		local axle3 = w:addRevoluteJoint ( a, wheel3, 4, 10 )
		local other = w:addGearJoint ( axle1, axle3, 1 )
		axle1:destroy ()
		axle1:destroy ()
		check.contains ( check.captureLog ( function () other:getRatio () end ), MISSING_JOINT )
		axle1, axle2, gear, other = nil, nil, nil, nil
		collectgarbage ()
		frames.waitSteps ( 3 )
		near ( distance ( a, wheel3 ), 4, "the remaining axle holds", 0.01 )
		w:stop ()
	end },

	{ "factories refuse what has gone, and refuse inside handlers", function ()
		local w, ground, top = world ()
		local a = box ( w, 0, 5, 0.5 )
		local b = box ( w, 2, 5, 0.5 )
		local pin = w:addRevoluteJoint ( a, b, 1, 5 )
		b:destroy ()
		local log = check.captureLog ( function ()
			check.equal ( w:addDistanceJoint ( a, b, 0, 0, 1, 1 ), nil )
			check.equal ( pin:getAnchorA (), nil )
			check.equal ( pin:getBodyA (), nil )
			check.equal ( w:addGearJoint ( pin, pin, 1 ), nil )
			pin:destroy ()
		end )
		check.equal ( count ( log, MISSING_BODY ), 1 )
		check.equal ( count ( log, MISSING_JOINT ), 3 )
		check.equal ( VEXOBox2DRevoluteJoint.new ():getJointAngle (), nil )

		local results, inside
		local c = box ( w, 5, 1, 0.5 )
		top:setCollisionHandler ( function ()
			top:setCollisionHandler ( function () end, 0 )
			inside = check.captureLog ( function ()
				results = {
					w:addRevoluteJoint ( a, c, 0, 0 ),
					w:addRopeJoint ( a, c ),
					w:addMouseJoint ( ground, c, 0, 0, 10 ),
				}
			end )
		end, VEXOBox2DArbiter.BEGIN )
		frames.waitFor ( function () return inside end, "a box to land" )
		check.equal ( next ( results ), nil )
		check.equal ( count ( inside, LOCKED ), 3 )
		w:stop ()
	end },

	-- Lua drops and collects what the step walks while it calls handlers.
	{ "a handler may destroy the joints and bodies of its contact; the world goes with its joints", function ()
		local w, ground, top = world ()
		local a = box ( w, 0, 0.5, 0.5 )
		local b = box ( w, 0, 3, 0.5 )
		-- Joined bodies do not collide: the axles hang from a body of their own.
		local hub = w:addBody ( VEXOBox2DBody.STATIC, 0, 5 )
		local axleA = w:addRevoluteJoint ( hub, a, 0, 0.5 )
		local axleB = w:addPrismaticJoint ( hub, b, 0, 3, 0, 1 )
		local gear = w:addGearJoint ( axleA, axleB, 1 )
		local rope = w:addRopeJoint ( a, b, 2 )
		local handled = 0
		top:setCollisionHandler ( function ( phase, self, other )
			handled = handled + 1
			rope:destroy ()
			axleA:destroy ()
			other:getBody ():destroy ()
			rope, axleA = nil, nil
			collectgarbage ()
		end, VEXOBox2DArbiter.BEGIN )
		frames.waitFor ( function () return handled > 0 end, "the box to touch" )
		frames.waitSteps ( 2 )
		check.contains ( check.captureLog ( function () gear:getRatio () end ), MISSING_JOINT )
		w:stop ()
		w, gear, axleB, a, b = nil, nil, nil, nil, nil
		collectgarbage ()
		collectgarbage ()
	end },
})
