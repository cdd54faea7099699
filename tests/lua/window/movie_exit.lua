-- The end of a game in a window (run under Xvfb) while a movie it has just
-- started is still being made: os.exit in the frame of the start, the next
-- or the second, and SIGTERM right after the start, run after run, each end
-- with the status asked for and no X error on stderr (none ends a run, and
-- none is logged). The runs go one after the other: a window made beside
-- another takes its focus, and the other then waits, resigned.
local check = dofile ( "../lib/check.lua" )
local MOVIES = assert ( os.getenv ( "VEXO_TEST_MOVIES" ), "VEXO_TEST_MOVIES names no folder" )

local RUNS = 3

-- Runs the fixture count times with the settings given
-- ("NAME=value ..."); with signal, sends it to each run once the run has
-- started its movie. Each run's exit status and standard error.
local function runEnds ( settings, signal, count )
	local base = os.tmpname ()
	local script = [[
base="$1"; host="$2"; settings="$3"; signal="$4"; runs="$5"; fixture="$6"
runOnce () {
	mark="$base.$1"
	if [ -n "$signal" ]; then
		env VEXO_TEST_MARK="$mark.started" $settings "$host" "$fixture" >/dev/null 2>"$mark.err" &
	else
		env $settings "$host" "$fixture" >/dev/null 2>"$mark.err" &
	fi
	pid=$!
	( i=0; while kill -0 $pid && [ $i -lt 1200 ]; do sleep 0.1; i=$((i+1)); done; kill -KILL $pid ) >/dev/null 2>&1 &
	if [ -n "$signal" ]; then
		while [ ! -e "$mark.started" ] && kill -0 $pid 2>/dev/null; do sleep 0.005; done
		kill -"$signal" $pid
	fi
	wait $pid
	echo $? >"$mark.status"
	rm -f "$mark.started"
}
run=1
while [ $run -le $runs ]; do
	runOnce $run
	run=$((run+1))
done
]]
	os.execute ( string.format ( "sh -c '%s' sh '%s' '%s' '%s' '%s' %d '%s'", script:gsub ( "'", "'\\''" ), base, check.host (), settings, signal or "", count, "../fixtures/movie_exit.lua" ))
	local runs = check.takeRuns ( base, count, "status", "err" )
	for _, files in ipairs ( runs ) do
		files [ 1 ] = tonumber ( files [ 1 ])
	end
	return runs
end

local cases = {}
for delay = 0, 2 do
	cases [ #cases + 1 ] = { "os.exit " .. delay .. " frames after a movie starts ends with its code", function ()
		for run, result in ipairs ( runEnds ( "VEXO_TEST_MOVIE=" .. MOVIES .. "/movie.ogv VEXO_TEST_DELAY=" .. delay, nil, RUNS )) do
			check.equal ( result [ 1 ], 7, "run " .. run .. " (stderr: " .. result [ 2 ] .. ")" )
			check.notContains ( result [ 2 ], "X error", "run " .. run )
		end
	end }
end
cases [ #cases + 1 ] = { "SIGTERM right after a movie starts ends the game in order", function ()
	for run, result in ipairs ( runEnds ( "VEXO_TEST_MOVIE=" .. MOVIES .. "/movie.ts", "TERM", RUNS )) do
		check.equal ( result [ 1 ], 0, "run " .. run .. " (stderr: " .. result [ 2 ] .. ")" )
		check.notContains ( result [ 2 ], "X error", "run " .. run )
	end
end }

-- In main.lua, as no case needs a frame of this game's own: the window each
-- run makes takes this one's focus.
local ok, message = pcall ( check.run, "movie_exit", cases )
if not ok then
	io.stderr:write ( message, "\n" )
end
os.exit ( ok and 0 or 1 )
