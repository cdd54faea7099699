-- Movies as a game in a window plays them (run under Xvfb): the frames go
-- on at their pace while movies are prepared, played before they are
-- prepared, replaced while they play and stopped; a transport stream and a
-- movie whose picture cannot be decoded play to their end, the second
-- logged once. The longest wait between two frames and the longest call
-- are printed; their bounds are bench/movie_cycles.sh's to measure.
local check = dofile ( "../lib/check.lua" )
local frames = dofile ( "../lib/frames.lua" )
local socket = require "socket"
local MOVIES = assert ( os.getenv ( "VEXO_TEST_MOVIES" ), "VEXO_TEST_MOVIES names no folder" )

-- The times between two steps seen by steps (), and the longest a movie
-- call took.
local gaps = {}
local last
local longestCall = 0

local function steps ( n )
	for _ = 1, n do
		frames.waitSteps ( 1 )
		local now = socket.gettime ()
		if last then gaps [ #gaps + 1 ] = now - last end
		last = now
	end
end

local function call ( name, ... )
	local start = socket.gettime ()
	VEXOMoviePlayer [ name ]( ... )
	longestCall = math.max ( longestCall, socket.gettime () - start )
end

-- The longest and the median gap, in milliseconds; the gaps start again.
local function takeGaps ()
	table.sort ( gaps )
	local longest, median = gaps [ #gaps ] * 1000, gaps [ math.ceil ( #gaps / 2 )] * 1000
	gaps = {}
	return longest, median
end

-- Plays the movie to its end; what the engine logged meanwhile.
local function playToTheEnd ( name )
	local path = os.tmpname ()
	VEXOLogMgr.openFile ( path )
	VEXOMoviePlayer.init ( MOVIES .. "/" .. name )
	VEXOMoviePlayer.play ()
	local start = socket.gettime ()
	steps ( 150 )
	-- Its end took the player away: a new stop finds nothing to do.
	VEXOMoviePlayer.stop ()
	VEXOLogMgr.closeFile ()
	check.isTrue ( socket.gettime () - start > 1.5, name .. " played its time" )
	local log = check.readFile ( path )
	os.remove ( path )
	return log
end

frames.run ( check, "movie_player", {

	{ "init, play, a replacing init and stop leave the frames going", function ()
		steps ( 60 )
		local longestBefore, medianBefore = takeGaps ()
		call ( "init", MOVIES .. "/movie.ogv" )
		call ( "play" )
		steps ( 60 )
		call ( "init", MOVIES .. "/movie.mp4" )
		call ( "play" )
		steps ( 60 )
		call ( "stop" )
		steps ( 20 )
		call ( "init", MOVIES .. "/movie.ogv" )
		steps ( 60 )
		call ( "stop" )
		steps ( 20 )
		local longest, median = takeGaps ()
		print ( string.format ( "movie_player: frame gaps %.1f ms longest, %.1f ms median with movies (%.1f and %.1f before); the longest call %.2f ms",
			longest, median, longestBefore, medianBefore, longestCall * 1000 ))
	end },

	{ "a transport stream plays to its end", function ()
		check.equal ( playToTheEnd ( "movie.ts" ), "" )
	end },

	{ "a picture that cannot be decoded is logged once, and the sound plays", function ()
		-- Frames the decoder drops, a picture size it refuses (once it has
		-- read the stream, or at once) and a picture no decoder takes.
		for movie, reason in pairs ({
			[ "nopicture.mkv" ] = "no frame of its picture could be decoded: Decode error #15: Unsupported JPEG data precision 12",
			[ "hugepicture.mkv" ] = "its decoder failed: No valid frames decoded before end of stream",
			[ "hugepicture.ts" ] = "no decoder takes its picture (video/x-h264): Picture size 60000x60000 is invalid",
			[ "nodecoder.mkv" ] = "no decoder takes its picture (video/x-unknown)",
		}) do
			local log = playToTheEnd ( movie )
			local _, count = log:gsub ( "plays without its picture", "" )
			check.equal ( count, 1, log )
			check.contains ( log, "the movie '" .. MOVIES .. "/" .. movie .. "' plays without its picture: " .. reason )
			check.notContains ( log, "cannot play", movie )
		end
	end },
}, true )
