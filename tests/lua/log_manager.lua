-- What scripts see of the log manager: its class table, its functions, and
-- the messages the engine prints on their behalf.
local check = dofile ( "lib/check.lua" )

local function sections ( text )
	local parts = {}
	for part in ( text ):gmatch ( "(.-)==\n" ) do
		parts [ #parts + 1 ] = part
	end
	return parts
end

check.run ( "log_manager", {

	{ "levels and message ids are class constants", function ()
		check.equal ( VEXOLogMgr.getClassName (), "VEXOLogMgr" )
		check.equal ( VEXOLogMgr.LOG_NONE, 0 )
		check.equal ( VEXOLogMgr.LOG_ERROR, 1 )
		check.equal ( VEXOLogMgr.LOG_WARNING, 2 )
		check.equal ( VEXOLogMgr.LOG_STATUS, 3 )
		check.equal ( VEXOLogMgr.VEXO_BadCast_DS, 0 )
		check.equal ( VEXOLogMgr.VEXO_ParamTypeMismatch_DSS, 8 )
		check.equal ( VEXOLogMgr.VEXOTexture_NonPowerOfTwo_SDD, 21 )
		check.equal ( VEXOLogMgr.isDebugBuild (), false )
	end },

	{ "messages reach the script with a stack trace", function ()
		local status, out = check.runHost ( "--headless fixtures/log_messages.lua" )
		check.equal ( status, 0 )
		local parts = sections ( out )
		check.equal ( parts [ 1 ], "100%s done %d\n", "log prints text unchanged" )
		check.contains ( parts [ 2 ], "----------------------------------------------------------------\n" ..
			"Param type mismatch at position 1: expected a 'string' but got a 'number'\nstack traceback:" )
		check.contains ( parts [ 2 ], "log_messages.lua:5 in main chunk" )
		check.equal ( parts [ 3 ], "", "a removed message is silent" )
		check.contains ( parts [ 4 ], "wrong argument 1\n", "a format that fits replaces the message" )
		check.contains ( parts [ 4 ], "does not fit the arguments", "a format that does not fit is refused" )
		check.contains ( parts [ 5 ], "wrong argument 1\n", "setLogLevel with a colon sets the level it is given" )
	end },

	{ "a method's mismatch gives its form and self, and its trace starts in the script", function ()
		local timer = VEXOTimer.new ()
		local function firstFrame ( text ) return text:match ( "stack traceback:\n\t([^\n]*)" ) or "" end

		local text = check.captureLog ( function () timer:setSpan ( "long" ) end )
		check.contains ( text, "Param type mismatch at position 2: expected a 'number' but got a 'string'\n" ..
			"VEXOTimer:setSpan ( number ): position 1 is self, a VEXOTimer\nstack traceback:\n" )
		check.contains ( firstFrame ( text ), "log_manager.lua:" )

		text = check.captureLog ( function () timer.setSpan ( 4 ) end )
		check.contains ( text, "Param type mismatch at position 1: expected a 'userdata' but got a 'number'\n" ..
			"VEXOTimer:setSpan ( number ): position 1 is self, a VEXOTimer; called with '.' instead of ':'?\n" )

		-- Through a 2D form the start-up script defines: the trace starts at the script's call.
		text = check.captureLog ( function () VEXOProp2D.new ().setLoc ( 1, 2 ) end )
		check.contains ( text, "VEXOTransform:setLoc ( ... ): position 1 is self, a VEXOTransform; called with '.' instead of ':'?\n" )
		check.contains ( firstFrame ( text ), "log_manager.lua:" )
	end },

	{ "openFile sends messages to a file until closeFile", function ()
		local path = os.tmpname ()
		VEXOLogMgr.openFile ( path )
		VEXOLogMgr.log ( {} )
		VEXOLogMgr.closeFile ()
		local file = io.open ( path )
		local text = file:read ( "*a" )
		file:close ()
		os.remove ( path )
		check.contains ( text, "expected a 'string' but got a 'table'" )
		check.contains ( text, "log_manager.lua:" )
	end },

	{ "a script error in a protected call goes to the log file with its traceback", function ()
		local text = check.captureLog ( function ()
			vexo.debugCall ( function () error ( "expected failure logged to the file" ) end )
		end )
		check.contains ( text, "expected failure logged to the file" )
		check.contains ( text, "stack traceback" )
	end },

	{ "extend defines a new global for the same logger", function ()
		VEXOLogMgr.extend ( "GameLog", function ( class, superClass )
			check.equal ( superClass.LOG_STATUS, 3 )
			function class.hello () return "hello" end
		end )
		check.equal ( GameLog.getClassName (), "GameLog" )
		check.equal ( GameLog.hello (), "hello" )
		check.equal ( GameLog.LOG_WARNING, 2 )
		check.equal ( VEXOLogMgr.hello, nil )
		check.equal ( type ( GameLog.setLogLevel ), "function" )
	end },

	-- A level that is none of the four is refused while the log still
	-- speaks, and the log keeps its level; no level at all turns it off.
	{ "setLogLevel refuses what is no level", function ()
		local function refusedCount () VEXOGridSpace.new ():setSize ( -1, 1 ) end
		for _, level in ipairs { "x", "3", -1, 4, 99, 1.5, 0 / 0, true, {} } do
			local text = check.captureLog ( function ()
				VEXOLogMgr.setLogLevel ( level )
				refusedCount ()
			end )
			check.contains ( text, "not LOG_NONE, LOG_ERROR, LOG_WARNING or LOG_STATUS (0 to 3); nothing was done", tostring ( level ))
			check.contains ( text, "not a count from 0", "still logging after " .. tostring ( level ))
		end
		local text = check.captureLog ( function ()
			VEXOLogMgr.setLogLevel ()
			refusedCount ()
			VEXOLogMgr:setLogLevel ( VEXOLogMgr.LOG_STATUS )
		end )
		check.equal ( text, "", "no level turns the log off" )
	end },
})
