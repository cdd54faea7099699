-- Moving transforms and colours over steps: eased moves and seeks, curves
-- played by animations or linked to timers, and parent transforms.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

local LINEAR = VEXOEaseType.LINEAR
steps.fix ( 0.25 )

local function xOf ( transform ) return ( transform:getLoc ()) end

-- A float curve from 0 to 10 over one second, in a straight line.
local function ramp ()
	local curve = VEXOAnimCurve.new ()
	curve:reserveKeys ( 2 )
	curve:setKey ( 1, 0, 0, LINEAR )
	curve:setKey ( 2, 1, 10, LINEAR )
	return curve
end

frames.run ( check, "anim_moves", {

	{ "moveLoc eases the location by its deltas over the length", function ()
		-- The run's first update takes a step of length 0 before its first
		-- real step, and sim time counts only the real ones.
		frames.waitSteps ( 1 )
		local ship = VEXOTransform.new ()
		ship:setLoc ( 1, 2, 3 )
		local driver = ship:moveLoc ( 10, 0, 0, 1, LINEAR )
		check.equal ( driver:getClassName (), "VEXOEaseDriver" )
		steps.near ( steps.record ( driver, function () return xOf ( ship ) end ), { 1, 3.5, 6, 8.5, 11 } )
		local x, y, z = ship:getLoc ()
		check.equal ( y, 2 )
		check.equal ( z, 3 )
	end },

	{ "a move with no length applies at once and returns nothing", function ()
		local ship = VEXOTransform.new ()
		check.equal ( select ( "#", ship:moveLoc ( 4, 5, 6 )), 0 )
		check.equal ( select ( "#", ship:seekRot ( 0, 0, 30, 0 )), 0 )
		local x, y, z = ship:getLoc ()
		check.equal ( x + y + z, 15 )
		check.equal ( select ( 3, ship:getRot ()), 30 )
	end },

	{ "moves end exactly on their targets whatever the step", function ()
		for _, case in ipairs {
			-- method, arguments, getter, expected vector, steps taken
			{ "moveLoc", { 10, -4, 0, 1.1 }, "getLoc", { 11, -2, 3 }, 5 },
			{ "seekLoc", { 5, 5, 0, 0.5 }, "getLoc", { 5, 5, 0 }, 2 },
			{ "moveRot", { 0, 0, 90, 0.6 }, "getRot", { 0, 0, 90 }, 3 },
			{ "seekScl", { 2, 3, 1, 0.75 }, "getScl", { 2, 3, 1 }, 3 },
		} do
			local method, args, getter, expected, taken = unpack ( case )
			local ship = VEXOTransform.new ()
			ship:setLoc ( 1, 2, 3 )
			local driver = ship [ method ]( ship, unpack ( args ))
			check.equal ( steps.untilStopped ( driver ), taken, method .. " steps" )
			steps.near ( { ship [ getter ]( ship ) }, expected, method )
		end
	end },

	{ "a rotation reaches the world matrix in the step it ends", function ()
		local wheel = VEXOTransform.new ()
		wheel:setLoc ( 3, 0, 0 )
		steps.untilStopped ( wheel:moveRot ( 0, 0, 90, 0.5 ))
		steps.near ( wheel:getWorldRot (), 90, "world rotation" )
		local x, y = wheel:modelToWorld ( 1, 0, 0 )
		steps.near ( x, 3, "x" )
		steps.near ( y, 1, "y" )
	end },

	{ "opposite moves of one attribute cancel out", function ()
		local ship = VEXOTransform.new ()
		local up = ship:moveLoc ( 0, 5, 0, 1 )
		ship:moveLoc ( 0, -5, 0, 1, VEXOEaseType.EASE_IN )
		steps.untilStopped ( up )
		steps.near ( ( select ( 2, ship:getLoc ())), 0 )
	end },

	{ "a stopped move leaves the attribute where it got to", function ()
		local ship = VEXOTransform.new ()
		local driver = ship:moveLoc ( 8, 0, 0, 1, LINEAR )
		frames.waitSteps ( 3 )
		driver:stop ()
		frames.waitSteps ( 2 )
		check.equal ( xOf ( ship ), 4 )
	end },

	{ "colours move and seek through their components, clamped by the drivers", function ()
		local tint = VEXOColor.new ()
		steps.untilStopped ( tint:moveColor ( -0.5, 0, 0, -2, 0.5, LINEAR ))
		check.equal ( tint:getAttr ( VEXOColor.ATTR_R_COL ), 0.5 )
		check.equal ( tint:getAttr ( VEXOColor.ATTR_A_COL ), 0, "alpha stops at 0" )
		local seek = tint:seekColor ( 0.5, 0, 1, 1, 0.75 )
		steps.untilStopped ( seek )
		local rgba = {}
		for i, attr in ipairs { "ATTR_R_COL", "ATTR_G_COL", "ATTR_B_COL", "ATTR_A_COL" } do
			rgba [ i ] = tint:getAttr ( VEXOColor [ attr ])
		end
		steps.near ( rgba, { 0.5, 0, 1, 1 } )
	end },

	{ "an animation plays a curve into an attribute", function ()
		local ship = VEXOTransform.new ()
		local anim = VEXOAnim.new ()
		anim:reserveLinks ( 1 )
		anim:setLink ( 1, ramp (), ship, VEXOTransform.ATTR_X_LOC )
		check.equal ( anim:getLength (), 1 )
		anim:start ()
		steps.near ( steps.record ( anim, function () return xOf ( ship ) end ), { 0, 2.5, 5, 7.5, 10 } )
	end },

	{ "a relative link adds the curve's change to where the attribute was", function ()
		local ship = VEXOTransform.new ()
		ship:setLoc ( 100, 0, 0 )
		local anim = VEXOAnim.new ()
		anim:reserveLinks ( 1 )
		anim:setLink ( 1, ramp (), ship, VEXOTransform.ATTR_X_LOC, true )
		anim:start ()
		check.equal ( steps.untilStopped ( anim ), 4 )
		steps.near ( xOf ( ship ), 110 )
	end },

	{ "a curve linked to a timer moves a transform within each step", function ()
		local timer = VEXOTimer.new ()
		local curve = ramp ()
		local ship = VEXOTransform.new ()
		curve:setAttrLink ( VEXOAnimCurve.ATTR_TIME, timer, VEXOTimer.ATTR_TIME )
		ship:setAttrLink ( VEXOTransform.ATTR_X_LOC, curve, VEXOAnimCurve.ATTR_VALUE )
		timer:start ()
		local xs = {}
		for i = 1, 4 do
			frames.waitSteps ( 1 )
			steps.near ( xOf ( ship ), 10 * timer:getTime (), "x follows the timer of the same step" )
			xs [ i ] = xOf ( ship )
		end
		steps.near ( xs, { 0, 2.5, 5, 7.5 } )
	end },

	{ "a child transform follows its parent in the same step", function ()
		local ship = VEXOTransform.new ()
		local turret = VEXOTransform.new ()
		turret:setLoc ( 5, 0, 0 )
		turret:setParent ( ship )
		local driver = ship:moveLoc ( 20, 0, 0, 1, LINEAR )
		while driver:isActive () do
			frames.waitSteps ( 1 )
			check.equal ( ( turret:getWorldLoc ()), xOf ( ship ) + 5 )
		end
		check.equal ( ( turret:getWorldLoc ()), 25 )
		ship:setRot ( 0, 0, 90 )
		frames.waitSteps ( 1 )
		local x, y = turret:getWorldLoc ()
		steps.near ( x, 20, "x after the turn" )
		steps.near ( y, 5, "y after the turn" )
		turret:setParent ()
		frames.waitSteps ( 1 )
		check.equal ( ( turret:getWorldLoc ()), 5, "back to its own location" )
	end },

	{ "a move or animation whose target is deleted goes on without it", function ()
		local ship = VEXOTransform.new ()
		local driver = ship:moveLoc ( 10, 0, 0, 1 )
		local anim = VEXOAnim.new ()
		anim:reserveLinks ( 1 )
		anim:setLink ( 1, ramp (), ship, VEXOTransform.ATTR_Y_LOC )
		anim:start ()
		frames.waitSteps ( 2 )
		vexo.deleteLuaData ( ship )
		check.equal ( steps.untilStopped ( driver ), 2 )
		check.isTrue ( not anim:isActive (), "the animation ran to its end" )
	end },
})
