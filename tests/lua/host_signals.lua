-- SIGTERM and SIGINT from outside, sent to a game whose end listener is
-- slow, run after run: the first signal ends the game in order, a second
-- one during its end ends the process at once, and no run is left hanging.
-- Sent to a game stuck in an endless loop, wherever the loop is (an error
-- handler that loops on the stop's own error among them), the first signal
-- stops the loop with a traceback that names its line within a few seconds,
-- and the game still ends in order.
local check = dofile ( "lib/check.lua" )

local RUNS = 20
-- A run stuck in a loop keeps a core busy until its signal: fewer of them.
local LOOPING_RUNS = 5
-- Where fixtures/endless_loop.lua loops, and how long a stop may take from
-- the signal to the end of the process, however loaded the machine.
local LOOP_LINE = 11
local STOP_BOUND_MS = 3000

-- Starts the fixture count times side by side, with the variable setting
-- ("NAME=value") in its environment, sends each run the signals once it
-- runs (the second once its end has begun) and returns each run's exit
-- status, output and milliseconds from the first signal to its end. A run
-- that has not ended a minute after it started is killed (status 137).
local function runSignalled ( fixture, setting, signals, count )
	local base = os.tmpname ()
	local script = [[
base="$1"; host="$2"; first="$3"; second="$4"; setting="$5"; runs="$6"; fixture="$7"
awaitFile () {
	i=0
	while [ ! -e "$1" ] && [ $i -lt 600 ] && kill -0 $2 2>/dev/null; do sleep 0.05; i=$((i+1)); done
}
runOnce () {
	mark="$base.$1"
	env VEXO_TEST_MARK="$mark" "$setting" "$host" --headless "$fixture" >"$mark.out" 2>&1 &
	pid=$!
	( i=0; while kill -0 $pid && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done; kill -KILL $pid ) >/dev/null 2>&1 &
	awaitFile "$mark.ready" $pid
	start=$(date +%s%N)
	kill -"$first" $pid
	if [ -n "$second" ]; then
		awaitFile "$mark.ending" $pid
		kill -"$second" $pid
	fi
	wait $pid
	echo $? $(( ( $(date +%s%N) - start ) / 1000000 )) >"$mark.status"
	rm -f "$mark.ready" "$mark.ending"
}
run=1
while [ $run -le $runs ]; do
	runOnce $run &
	run=$((run+1))
done
wait
]]
	os.execute ( string.format ( "sh -c '%s' sh '%s' '%s' %s '%s' '%s' %d '%s'", script:gsub ( "'", "'\\''" ), base, check.host (), signals [ 1 ], signals [ 2 ] or "", setting, count, fixture ))
	local runs = check.takeRuns ( base, count, "status", "out" )
	for _, files in ipairs ( runs ) do
		local status, elapsed = files [ 1 ]:match ( "(%d+) (%d+)" )
		files [ 1 ], files [ 3 ] = tonumber ( status ), tonumber ( elapsed )
	end
	return runs
end

local cases = {}
for _, signal in ipairs { "TERM", "INT" } do
	local number = signal == "TERM" and 15 or 2
	cases [ #cases + 1 ] = { "one SIG" .. signal .. " ends the game in order, in every run", function ()
		for run, result in ipairs ( runSignalled ( "fixtures/slow_end.lua", "VEXO_TEST_SLOW=0.1", { signal }, RUNS )) do
			check.equal ( result [ 1 ], 0, "run " .. run .. " (output: " .. result [ 2 ] .. ")" )
			check.contains ( result [ 2 ], "ending\nending\nfinalized", "run " .. run )
		end
	end }
	cases [ #cases + 1 ] = { "a second SIG" .. signal .. " during the end ends the process at once, in every run", function ()
		for run, result in ipairs ( runSignalled ( "fixtures/slow_end.lua", "VEXO_TEST_SLOW=30", { signal, signal }, RUNS )) do
			check.equal ( result [ 1 ], 128 + number, "run " .. run .. " (output: " .. result [ 2 ] .. ")" )
			check.contains ( result [ 2 ], "ending", "run " .. run )
			check.notContains ( result [ 2 ], "finalized", "run " .. run )
		end
	end }
end

-- Where the loop is (fixtures/endless_loop.lua): the signal's name shows in
-- the error whichever place, so SIGINT goes to two of them.
for _, loop in ipairs {
	{ "main", "main.lua", { "TERM", "INT" }},
	{ "frame", "a coroutine's frame", { "TERM", "INT" }},
	{ "pcall", "main.lua under its own pcall (nothing after the pcall runs)", { "TERM" }},
	{ "listener", "a timer's listener", { "TERM" }},
	{ "draw", "a draw callback (which the frames before the end call again)", { "TERM" }},
	{ "wrap-main", "a coroutine main.lua made itself", { "TERM" }},
	{ "wrap-frame", "a coroutine made in a coroutine's frame", { "TERM" }},
	{ "wrap-listener", "a coroutine made in a timer's listener", { "TERM" }},
	-- The handlers get the stop's error with hooks on, so it reaches them.
	{ "xpcall", "an xpcall handler that gets the stop's error and waits (nothing after the xpcall runs)", { "TERM" }},
	{ "traceback", "the traceback function, which gets the stop's error and never ends", { "TERM" }},
} do
	for _, signal in ipairs ( loop [ 3 ]) do
		cases [ #cases + 1 ] = { "one SIG" .. signal .. " stops an endless loop in " .. loop [ 2 ] .. " and ends the game in order, in every run", function ()
			for run, result in ipairs ( runSignalled ( "fixtures/endless_loop.lua", "VEXO_TEST_LOOP=" .. loop [ 1 ], { signal }, LOOPING_RUNS )) do
				local where = "run " .. run .. " (output: " .. result [ 2 ] .. ")"
				check.equal ( result [ 1 ], 0, where )
				check.isTrue ( result [ 3 ] < STOP_BOUND_MS, where .. ": stopped within " .. STOP_BOUND_MS .. " ms, took " .. result [ 3 ])
				check.contains ( result [ 2 ], "endless_loop.lua:" .. LOOP_LINE .. ": the script was stopped by SIG" .. signal, where )
				check.contains ( result [ 2 ], "stack traceback", where )
				check.contains ( result [ 2 ], "finalized", where )
				check.notContains ( result [ 2 ], "went on", where )
			end
		end }
	end
end

check.run ( "host_signals", cases )
