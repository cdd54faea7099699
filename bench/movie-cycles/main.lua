-- Movie cycles as a game plays them: CYCLES (from the environment, 600 by
-- default) times, init a movie, play it for half a second and stop it.
-- Prints the median, 95th percentile and longest time of each call and of
-- each cycle's longest wait between two frames, how many cycles had a
-- frame wait over 0.1 s, and the host's resident memory after the 25th
-- cycle, the 100th and the last (MiB), and on a line of its own after
-- every 25th cycle, to see whether it levels off. The movie is MOVIE from
-- the environment.
local socket = require "socket"
local MOVIE = assert ( os.getenv ( "MOVIE" ), "MOVIE names no movie" )
local CYCLES = tonumber ( os.getenv ( "CYCLES" ) or "600" )

-- Each call's times, and each cycle's longest frame wait as "frame".
local calls = { init = {}, play = {}, stop = {}, frame = {}}
local slowCycles = 0
local last = socket.gettime ()

local function call ( name, ... )
	local start = socket.gettime ()
	VEXOMoviePlayer [ name ]( ... )
	local times = calls [ name ]
	times [ #times + 1 ] = socket.gettime () - start
end

-- Frames for the seconds given; the longest wait between two of them.
local function frames ( seconds )
	local worst = 0
	local untilTime = socket.gettime () + seconds
	repeat
		coroutine.yield ()
		local now = socket.gettime ()
		worst = math.max ( worst, now - last )
		last = now
	until now >= untilTime
	return worst
end

-- The host's resident set, in MiB.
local function residentMiB ()
	for line in io.lines ( "/proc/self/status" ) do
		local kiB = line:match ( "^VmRSS:%s*(%d+)" )
		if kiB then return tonumber ( kiB ) / 1024 end
	end
end

local function summary ( name )
	local times = calls [ name ]
	table.sort ( times )
	local function at ( share ) return times [ math.max ( 1, math.ceil ( #times * share ))] end
	return string.format ( "%s-median=%.4f %s-p95=%.4f %s-max=%.4f", name, at ( 0.5 ), name, at ( 0.95 ), name, times [ #times ])
end

VEXOCoroutine.new ():run ( function ()
	frames ( 0.5 )
	local residentEarly, resident100
	local residentByCycle = {}
	for cycle = 1, CYCLES do
		call ( "init", MOVIE )
		local worst = frames ( 0.1 )
		call ( "play" )
		worst = math.max ( worst, frames ( 0.5 ))
		call ( "stop" )
		worst = math.max ( worst, frames ( 0.1 ))
		calls.frame [ cycle ] = worst
		if worst > 0.1 then slowCycles = slowCycles + 1 end
		if cycle == 25 then residentEarly = residentMiB () end
		if cycle == 100 then resident100 = residentMiB () end
		if cycle % 25 == 0 then residentByCycle [ #residentByCycle + 1 ] = string.format ( "%d:%.1f", cycle, residentMiB ()) end
	end
	print ( "rss-by-cycle " .. table.concat ( residentByCycle, " " ))
	print ( string.format ( "%s %s %s %s slow-cycles=%d cycles=%d rss-early=%.1f rss-100=%.1f rss-last=%.1f", summary ( "init" ), summary ( "play" ), summary ( "stop" ), summary ( "frame" ), slowCycles, CYCLES, residentEarly or 0, resident100 or 0, residentMiB ()))
	os.exit ( 0 )
end )
