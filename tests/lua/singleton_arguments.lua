-- The context singletons' functions given an argument of the wrong type:
-- each logs the mismatch, with the position and both types, and does
-- nothing; with a colon the singleton itself is not counted.
local check = dofile ( "lib/check.lua" )

local function mismatch ( position, expected, got )
	return string.format ( "Param type mismatch at position %d: expected a '%s' but got a '%s'", position, expected, got )
end

-- the call, what it does with the wrong argument, its position, the type
-- asked for and the type given
local CALLS = {
	{ "VEXOGfxDevice.setPenColor", function () VEXOGfxDevice.setPenColor ( 1, "g" ) end, 2, "number", "string" },
	{ "VEXOGfxDevice.setPenWidth", function () VEXOGfxDevice.setPenWidth ( "wide" ) end, 1, "number", "string" },
	{ "VEXOGfxDevice:setPenWidth", function () VEXOGfxDevice:setPenWidth ( true ) end, 1, "number", "boolean" },
	{ "VEXORenderMgr.setBufferTable", function () VEXORenderMgr.setBufferTable ( 5 ) end, 1, "table", "number" },
	{ "VEXOShaderMgr.getShader", function () return VEXOShaderMgr.getShader ( "line" ) end, 1, "number", "string" },
	{ "VEXODebugLines.setStyle", function () VEXODebugLines.setStyle ( VEXODebugLines.TEXT_BOX, "thick" ) end, 2, "number", "string" },
	{ "VEXODebugLines.showStyle", function () VEXODebugLines.showStyle ( VEXODebugLines.TEXT_BOX, 1 ) end, 2, "boolean", "number" },
	{ "VEXOEnvironment.setValue", function () VEXOEnvironment.setValue ( 7, "x" ) end, 1, "string", "number" },
	{ "VEXOSim.setStep", function () VEXOSim.setStep ( "fast" ) end, 1, "number", "string" },
	{ "VEXOSim.setStepMultiplier", function () VEXOSim.setStepMultiplier ({}) end, 1, "number", "table" },
	{ "VEXOSpine.setCreateTexture", function () VEXOSpine.setCreateTexture ( "load" ) end, 1, "function", "string" },
	{ "VEXOSpine.setReadFile", function () VEXOSpine.setReadFile () end, 1, "function", "nil" },
	{ "VEXOAppIOS.takeCamera", function () VEXOAppIOS.takeCamera ( nil, "camera" ) end, 2, "number", "string" },
	{ "VEXODialogIOS.showDialog", function () VEXODialogIOS.showDialog ( "title", 5, "yes" ) end, 2, "string", "number" },
	{ "VEXOGameCenterIOS.setGetScoresCallback", function () VEXOGameCenterIOS.setGetScoresCallback ( 1 ) end, 1, "function", "number" },
	{ "VEXOMoviePlayerIOS.init", function () VEXOMoviePlayerIOS.init ( 42 ) end, 1, "string", "number" },
	{ "VEXOTwitterIOS.composeTweet", function () VEXOTwitterIOS.composeTweet ( "hello", {} ) end, 2, "string", "table" },
}

local cases = {}
for _, row in ipairs ( CALLS ) do
	local name, call, position, expected, got = unpack ( row )
	cases [ #cases + 1 ] = { name .. " logs a wrong type", function ()
		local results
		local log = check.captureLog ( function () results = { call ()} end )
		check.contains ( log, mismatch ( position, expected, got ))
		check.equal ( #results, 0, "results" )
	end }
end

cases [ #cases + 1 ] = { "what a refused call would have set stays", function ()
	local buffers = {}
	VEXORenderMgr.setBufferTable ( buffers )
	check.captureLog ( function () VEXORenderMgr.setBufferTable ( "none" ) end )
	check.equal ( VEXORenderMgr.getBufferTable (), buffers )
	VEXORenderMgr.setBufferTable ( nil )
	check.equal ( VEXORenderMgr.getBufferTable (), nil, "nil clears it" )

	check.captureLog ( function () VEXOEnvironment.setValue ( 7, "lost" ) end )
	check.equal ( rawget ( getmetatable ( VEXOEnvironment ), 7 ), nil, "no value under a number key" )
end }

cases [ #cases + 1 ] = { "calls of the right types log nothing", function ()
	local log = check.captureLog ( function ()
		VEXOGfxDevice.setPenColor ( 1, 1, 1 )
		VEXOGfxDevice.setPenWidth ()
		VEXOGfxDevice:setPenWidth ( 2 )
		VEXOGfxDevice.setPenWidth ( 1 )
		check.equal ( type ( VEXOGfxDevice.getMaxTextureUnits ()), "number" )
		check.equal ( VEXOGfxDevice.isProgrammable (), true )
		check.equal ( select ( "#", VEXOGfxDevice.getViewSize ()), 2 )
		check.equal ( type ( VEXORenderMgr.getPerformanceDrawCount ()), "number" )
		check.isTrue ( VEXOShaderMgr.getShader ( VEXOShaderMgr.LINE_SHADER ), "a preset shader" )
		check.equal ( VEXOShaderMgr.getShader (), nil, "no preset" )
		VEXODebugLines.showStyle ( VEXODebugLines.TEXT_BOX )
		VEXODebugLines.showStyle ( VEXODebugLines.TEXT_BOX, false )
		VEXOGameCenterIOS.setGetScoresCallback ( nil )
	end )
	check.equal ( log, "" )
end }

check.run ( "singleton arguments", cases )
