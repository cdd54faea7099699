-- Engine objects and classes as a game script uses them: creating, extending,
-- member fields, interfaces, listeners, and objects that outlive their Lua
-- references while the engine holds them.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

steps.fix ( 0.25 )

-- A ship is a transform that keeps inside the screen's left edge; a cruiser
-- is a ship that also remembers where it was sent.
VEXOTransform.extend ( "Ship", function ( interface, class, super, superClass )
	check.equal ( superClass, VEXOTransform )
	class.MAX_SPEED = 4
	function interface:setLoc ( x, y, z )
		super.setLoc ( self, math.max ( x, 0 ), y, z )
	end
	function interface:describe ()
		return "ship at " .. ( self:getLoc ())
	end
end )

Ship.extend ( "Cruiser", function ( interface, class, super )
	function interface:setLoc ( x, y, z )
		self.target = x
		super.setLoc ( self, x, y, z )
	end
	function interface:describe ()
		return "cruiser, " .. super.describe ( self )
	end
end )

frames.run ( check, "objects", {

	{ "new makes an instance of the class, ignoring its arguments", function ()
		local timer = VEXOTimer.new ( 1, "two", {} )
		check.equal ( timer:getClassName (), "VEXOTimer" )
		check.equal ( timer:getClass (), VEXOTimer )
		check.equal ( VEXOTimer.getClassName (), "VEXOTimer" )
		check.isTrue ( VEXOTimer.new () ~= timer, "each new is another object" )
		check.isTrue ( tostring ( timer ):match ( "^0x%x+ <VEXOTimer>$" ), "tostring: " .. tostring ( timer ))
	end },

	{ "class constants stay on the class, methods on the instances", function ()
		local timer = VEXOTimer.new ()
		check.equal ( VEXOTimer.LOOP, 4 )
		check.equal ( timer.LOOP, nil )
		check.equal ( VEXOTimer.setSpan, nil )
		check.equal ( VEXOTimer.getInterfaceTable ().setSpan, timer.setSpan )
	end },

	{ "an extended class answers its own name and finds overrides first", function ()
		local ship = Ship.new ()
		check.equal ( ship:getClassName (), "Ship" )
		check.equal ( ship:getClass (), Ship )
		check.equal ( Ship.getClassName (), "Ship" )
		check.equal ( Ship.MAX_SPEED, 4 )
		check.equal ( Ship.ATTR_X_LOC, VEXOTransform.ATTR_X_LOC, "base constants are copied" )
		check.equal ( VEXOTransform.MAX_SPEED, nil, "the base class is unchanged" )
		ship:setLoc ( -5, 2, 0 )
		check.equal ( select ( 2, ship:getLoc ()), 2 )
		check.equal ( ship:describe (), "ship at 0" )
		check.isTrue ( tostring ( ship ):match ( "^0x%x+ <Ship>$" ), "tostring: " .. tostring ( ship ))
		check.equal ( VEXOTransform.new ().describe, nil, "plain transforms have no describe" )
	end },

	{ "a chain of extends calls each base in turn", function ()
		local cruiser = Cruiser.new ()
		check.equal ( cruiser:getClassName (), "Cruiser" )
		check.equal ( Cruiser.MAX_SPEED, 4, "class fields pass down the chain" )
		cruiser:setLoc ( -3, 0, 0 )
		check.equal ( cruiser.target, -3 )
		check.equal ( cruiser:describe (), "cruiser, ship at 0" )
		check.equal ( ( cruiser:getLoc ()), 0, "the ship's clamp still runs" )
		-- The extended class still moves through the engine's own methods.
		cruiser:moveLoc ( 3, 0, 0 )
		check.equal ( ( cruiser:getLoc ()), 3 )
	end },

	{ "extend without an init function defines a plain copy", function ()
		VEXOScriptNode.extend ( "Gauge" )
		local gauge = Gauge.new ()
		check.equal ( gauge:getClassName (), "Gauge" )
		gauge:reserveAttrs ( 1 )
		gauge:setAttr ( 0, 7 )
		check.equal ( gauge:getAttr ( 0 ), 7 )
	end },

	-- The engine's own classes and singletons, those of its start-up script
	-- among them, keep their globals; a script's own class may be extended
	-- to again, as a game that runs its scripts twice does.
	{ "extend refuses a missing name and the engine's own class names", function ()
		local engine = { VEXOProp = VEXOProp, VEXOProp2D = VEXOProp2D, VEXOSim = VEXOSim, VEXOLogMgr = VEXOLogMgr }
		local cases = {
			{ function () VEXOProp2D.extend ( "VEXOProp", function () end ) end, "'VEXOProp': the engine's own class" },
			{ function () VEXOProp.extend ( "VEXOProp2D" ) end, "'VEXOProp2D': the engine's own class" },
			{ function () Ship.extend ( "VEXOSim" ) end, "'VEXOSim': the engine's own class" },
			{ function () VEXOSim.extend ( "VEXOLogMgr" ) end, "'VEXOLogMgr': the engine's own class" },
			{ function () VEXOProp.extend () end, "'': a class needs a name" },
			{ function () VEXOProp.extend ( 5 ) end, "'': a class needs a name" },
			{ function () VEXOLogMgr.extend ( "" ) end, "'': a class needs a name" },
		}
		for _, case in ipairs ( cases ) do
			check.contains ( check.captureLog ( case [ 1 ]), "CLASS: no class was defined as " .. case [ 2 ])
		end
		for name, global in pairs ( engine ) do
			check.equal ( _G [ name ], global, name .. " kept" )
		end
		check.equal ( rawget ( _G, "" ), nil, "no global without a name" )
		VEXOProp.extend ( "Crate" )
		local first = Crate
		VEXOProp.extend ( "Crate" )
		check.isTrue ( Crate ~= first, "a script's class extended to again" )
		check.equal ( Crate.new ():getClassName (), "Crate" )
	end },

	{ "fields stored on an instance are its own", function ()
		local a, b = Ship.new (), Ship.new ()
		a.health = 3
		a.getClassName = function () return "renamed" end
		check.equal ( a.health, 3 )
		check.equal ( b.health, nil )
		check.equal ( a:getClassName (), "renamed", "a field hides the method of the same name" )
		check.equal ( b:getClassName (), "Ship" )
		a.getClassName = nil
		check.equal ( a:getClassName (), "Ship" )
	end },

	{ "setInterface replaces the methods of one object", function ()
		local node = VEXOScriptNode.new ()
		node.name = "kept"
		node:setInterface ( { shout = function ( self ) return self.name .. "!" end } )
		check.equal ( node:shout (), "kept!" )
		check.equal ( node.getClassName, nil, "class methods are gone" )
		check.equal ( VEXOScriptNode.new ().shout, nil, "other instances keep their class" )
		-- Extended interfaces can be handed out the same way.
		local other = VEXOTransform.new ()
		other:setInterface ( Cruiser.getInterfaceTable ())
		check.equal ( other:getClassName (), "Cruiser" )
	end },

	{ "an instance listener can be set with a dot or a colon and gets the object", function ()
		local timer = VEXOTimer.new ()
		local seen = {}
		local function onEnd ( self, times ) seen [ #seen + 1 ] = self end
		timer.setListener ( timer, VEXOTimer.EVENT_TIMER_END_SPAN, onEnd )
		check.equal ( timer:getListener ( VEXOTimer.EVENT_TIMER_END_SPAN ), onEnd )
		timer:setListener ( VEXOAction.EVENT_STOP, function ( self ) seen [ #seen + 1 ] = "stop" end )
		timer:setSpan ( 0.5 * VEXOSim.getStep ())
		timer:start ()
		frames.waitSteps ( 2 )
		check.equal ( #seen, 2 )
		check.equal ( seen [ 1 ], timer )
		check.equal ( seen [ 2 ], "stop" )
		timer:setListener ( VEXOAction.EVENT_STOP, nil )
		check.equal ( timer:getListener ( VEXOAction.EVENT_STOP ), nil )
	end },

	{ "a singleton's listener is the same whether set with a dot or a colon", function ()
		local function onPause () end
		VEXOSim.setListener ( VEXOSim.EVENT_PAUSE, onPause )
		check.equal ( VEXOSim:getListener ( VEXOSim.EVENT_PAUSE ), onPause )
		VEXOSim:setListener ( VEXOSim.EVENT_PAUSE, nil )
		check.equal ( VEXOSim.getListener ( VEXOSim.EVENT_PAUSE ), nil )
	end },

	{ "a started action lives on without a Lua reference", function ()
		local finished
		do
			local worker = VEXOCoroutine.new ()
			worker.job = "patrol"
			worker:setListener ( VEXOAction.EVENT_STOP, function ( self ) finished = self.job end )
			worker:run ( function () for i = 1, 3 do coroutine.yield () end end )
		end
		collectgarbage ( "collect" )
		collectgarbage ( "collect" )
		frames.waitSteps ( 5 )
		check.equal ( finished, "patrol", "the coroutine ran to its end and kept its fields" )
	end },

	{ "an object the engine holds survives the collection of its userdata, fields and all", function ()
		local follower = VEXOScriptNode.new ()
		follower:reserveAttrs ( 1 )
		collectgarbage ( "collect" )
		local before = VEXOSim.getLuaObjectCount ()
		do
			local leader = VEXOScriptNode.new ()
			leader:reserveAttrs ( 1 )
			leader:setAttr ( 0, 42 )
			leader.name = "leader"
			follower:setAttrLink ( 0, leader, 0 )
		end
		-- The node queue holds the leader until the next node pass.
		collectgarbage ( "collect" )
		check.equal ( VEXOSim.getLuaObjectCount (), before + 1 )
		local leader = follower:getAttrLink ( 0 )
		check.equal ( leader:getClassName (), "VEXOScriptNode" )
		check.equal ( leader.name, "leader", "the fresh userdata has the member fields" )
		check.equal ( leader:getAttr ( 0 ), 42 )
		leader = nil
		collectgarbage ( "collect" )
		frames.waitSteps ( 1 )
		check.equal ( follower:getAttr ( 0 ), 42, "the link was pulled before the leader died" )
		check.equal ( VEXOSim.getLuaObjectCount (), before )
		check.equal ( follower:getAttrLink ( 0 ), nil, "the link died with its source" )
	end },
})
