-- How the host runs a game and what it reports back as its exit status.
local check = dofile ( "lib/check.lua" )

local cases = {}
local function case ( name, args, status, stdout, stderr, absent )
	cases [ #cases + 1 ] = { name, function ()
		local actualStatus, out, err = check.runHost ( args )
		check.equal ( actualStatus, status, "exit status (stderr: " .. err .. ")" )
		if stdout then check.contains ( out, stdout, "stdout" ) end
		if stderr then check.contains ( err, stderr, "stderr" ) end
		if absent then check.notContains ( out, absent, "stdout" ) end
	end }
end

case ( "a game folder runs its main.lua from inside it", "--headless fixtures/game", 0, "inside the game folder" )
case ( "an error at the top level fails with its traceback", "fixtures/top_error.lua", 1, nil, "boom at the top level\nstack traceback:" )
case ( "the traceback names the failing function", "fixtures/top_error.lua", 1, nil, "in function 'explode'" )
case ( "errors the script catches do not fail the run", "fixtures/caught_error.lua", 0, "still running\tfalse" )
case ( "an uncaught error after a caught one still fails", "fixtures/error_after_caught.lua", 1, nil, "then uncaught" )
case ( "a compile error fails", "fixtures/syntax_error.lua", 1, nil, "syntax_error.lua:1:" )
case ( "a missing script fails", "fixtures/no_such_file.lua", 1, nil, "cannot find" )
case ( "a folder without main.lua fails", "fixtures", 1, nil, "no main.lua" )
case ( "an unknown option prints the usage", "--fast fixtures/game", 2, nil, "usage: vexo" )
case ( "a bad frame count prints the usage", "--frames zero fixtures/game", 2, nil, "--frames needs" )
case ( "a bad size prints the usage", "--size 640 fixtures/game", 2, nil, "--size needs" )
case ( "the options of later layers are accepted", "--headless --frames 3 --size 64x32 --screenshot /dev/null --log-level warning fixtures/game", 0 )
case ( "frames run back to back when unpaced", "--headless --unpaced --frames 30 fixtures/game", 0, "inside the game folder" )
case ( "help says which options take effect", "--help", 0, "--log-level takes effect" )
case ( "log level none silences engine messages", "--log-level none fixtures/dump.lua", 0, "<table> loop", nil, "Param type mismatch" )
case ( "an uncaught frame error fails under a script's traceback function", "--headless fixtures/traceback_frame_error.lua", 1, "script traceback: " )
case ( "a failing traceback function prints the original error", "--headless fixtures/traceback_fails.lua", 1, "the original error\nstack traceback:" )
case ( "a failing traceback function prints its own error too", "--headless fixtures/traceback_fails.lua", 1, "error in the traceback function: " )
case ( "an error in a finalize listener fails the run", "--headless fixtures/finalize_listener_error.lua", 1, "main done", "failed while finalizing" )
case ( "loadstring of an oversized chunk hands the script its error", "--headless fixtures/load_oversized.lua", 0, "chunk\tnil\nmessage\t" )
case ( "the error loadstring hands back names the overflow", "--headless fixtures/load_oversized.lua", 0, "constant table overflow" )
case ( "a run ends while a stream holds a buffer a background load wants", "--headless --frames 3 fixtures/stream_held_load.lua", 0, "main done" )

check.run ( "host_run", cases )
