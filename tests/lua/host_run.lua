-- How the host runs a game and what it reports back as its exit status.
local check = dofile ( "lib/check.lua" )

local cases = {}
local function caseIn ( environment, name, args, status, stdout, stderr, absent )
	cases [ #cases + 1 ] = { name, function ()
		local actualStatus, out, err = check.runHost ( args, environment )
		check.equal ( actualStatus, status, "exit status (stderr: " .. err .. ")" )
		if stdout then check.contains ( out, stdout, "stdout" ) end
		if stderr then check.contains ( err, stderr, "stderr" ) end
		if absent then check.notContains ( out, absent, "stdout" ) end
	end }
end
local function case ( ... ) caseIn ( nil, ... ) end

case ( "a game folder runs its main.lua from inside it", "--headless fixtures/game", 0, "inside the game folder" )
case ( "an error at the top level fails with its traceback", "--headless fixtures/top_error.lua", 1, nil, "boom at the top level\nstack traceback:" )
case ( "the traceback names the failing function", "--headless fixtures/top_error.lua", 1, nil, "in function 'explode'" )
case ( "errors the script catches do not fail the run", "--headless fixtures/caught_error.lua", 0, "still running\tfalse" )
case ( "an uncaught error after a caught one still fails", "--headless fixtures/error_after_caught.lua", 1, nil, "then uncaught" )
case ( "a compile error fails", "fixtures/syntax_error.lua", 1, nil, "syntax_error.lua:1:" )
case ( "a missing script fails", "fixtures/no_such_file.lua", 1, nil, "cannot find" )
case ( "a folder without main.lua runs without it", "--headless fixtures", 0, nil, "vexo: no main.lua in 'fixtures'; the game runs without it" )
case ( "an unknown option prints the usage", "--fast fixtures/game", 2, nil, "usage: vexo" )
case ( "a bad frame count prints the usage", "--frames zero fixtures/game", 2, nil, "--frames needs" )
case ( "a bad size prints the usage", "--size 640 fixtures/game", 2, nil, "--size needs" )
case ( "the options of later layers are accepted", "--headless --frames 3 --size 64x32 --screenshot /dev/null --log-level warning fixtures/game", 0 )
case ( "frames run back to back when unpaced", "--headless --unpaced --frames 30 fixtures/game", 0, "inside the game folder" )
case ( "help says which options take effect", "--help", 0, "--log-level takes effect" )
case ( "log level none silences engine messages", "--headless --log-level none fixtures/dump.lua", 0, "<table> loop", nil, "Param type mismatch" )
case ( "an uncaught frame error fails under a script's traceback function", "--headless fixtures/traceback_frame_error.lua", 1, "script traceback: " )
case ( "a failing traceback function prints the original error", "--headless fixtures/traceback_fails.lua", 1, "the original error\nstack traceback:" )
case ( "a failing traceback function prints its own error too", "--headless fixtures/traceback_fails.lua", 1, "error in the traceback function: " )
case ( "an error in a finalize listener fails the run", "--headless fixtures/finalize_listener_error.lua", 1, "main done", "failed while finalizing" )
case ( "loadstring of an oversized chunk hands the script its error", "--headless fixtures/load_oversized.lua", 0, "chunk\tnil\nmessage\t" )
case ( "the error loadstring hands back names the overflow", "--headless fixtures/load_oversized.lua", 0, "constant table overflow" )
case ( "a bundle runs its lua folder with its settings", "--headless fixtures/bundle", 0, "Bundle Game\torg.example.bundle\t3.1\tbundle\tinside the lua folder" )
case ( "the scale multiplies the screen's points", "--headless --scale 2 --size 100x50 fixtures/screen.lua", 0, "200\t100\t326\ttrue\t200x100" )
case ( "a bad scale prints the usage", "--scale 0 fixtures/game", 2, nil, "--scale needs" )
case ( "a URL to open with is accepted", "--headless --open-url vexo-test://start fixtures/game", 0, "inside the game folder" )
case ( "SIGTERM ends the game as closing it would", "--headless fixtures/terminate_self.lua", 0, "paused\nfinalized", nil, "not terminated" )
-- os.exit ( 3 ) from a frame: the game ends as closing it would, with the
-- code and the screenshot, whatever code a finalizer asks for at the end.
for _, exit in ipairs {
	{ "os.exit ends the game as closing it would, with its code and the screenshot", "exit_frame", "paused\nfinalized", "not ended" },
	{ "os.exit in a finalizer run at the end keeps the game's code and returns, and the screenshot is written", "exit_finalizer", "finalizer went on" },
} do
	cases [ #cases + 1 ] = { exit [ 1 ], function ()
		local shot = os.tmpname ()
		os.remove ( shot )
		local status, out, err = check.runHost ( "--headless --size 8x4 --screenshot " .. shot .. " fixtures/" .. exit [ 2 ] .. ".lua" )
		local written = io.open ( shot, "rb" )
		os.remove ( shot )
		check.equal ( status, 3, "exit status (stderr: " .. err .. ")" )
		check.contains ( out, exit [ 3 ], "stdout" )
		if exit [ 4 ] then check.notContains ( out, exit [ 4 ], "stdout" ) end
		check.isTrue ( written, "the screenshot" )
		written:close ()
	end }
end
-- A window stays while nothing runs; headless, the game ends once nothing does.
cases [ #cases + 1 ] = { "a window with nothing running stays until it is ended; headless it ends at once", function ()
	local status, out, err = check.runHost ( "fixtures/idle_window.lua", "VEXO_TEST_TERM_AFTER=20" )
	check.equal ( status, 0, "in a window (stderr: " .. err .. ")" )
	local drawn = tonumber ( out:match ( "drawn (%d+)" ))
	check.isTrue ( drawn and drawn >= 20, "the window stayed until it was ended: " .. out )
	status, out, err = check.runHost ( "--headless fixtures/idle_window.lua" )
	check.equal ( status, 0, "headless (stderr: " .. err .. ")" )
	local frames = tonumber ( out:match ( "frames (%d+)" ))
	check.isTrue ( frames and frames <= 1, "headless frames: " .. out )
end }
caseIn ( "SDL_VIDEODRIVER=no_such_driver", "a screen that cannot be drawn on fails the launch", "--headless fixtures/game", 1, nil, "vexo: cannot draw: " )
case ( "a run ends while a stream holds a buffer a background load wants", "--headless --frames 3 fixtures/stream_held_load.lua", 0, "main done" )

-- Zip archives run as the folders they hold, written here with the engine's
-- own streams.
local archives = os.tmpname ()
os.remove ( archives )
VEXOFileSystem.affirmPath ( archives )
archives = archives .. "/"
check.writeZip ( archives .. "game.zip", {
	{ "main.lua", "#!/usr/bin/env vexo\n"
		.. "local file = VEXOFileStream.new ()\n"
		.. "file:open ( 'data/note.txt' )\n"
		.. "print ( file:read (), VEXOFileSystem.getWorkingDirectory ():match ( '[^/]+/$' ))\n" },
	{ "data/note.txt", "from the archive" },
})
check.writeZip ( archives .. "bundle.zip", {
	{ "Info.txt", "CFBundleDisplayName = Zipped Game\n" },
	{ "lua/main.lua", "print ( VEXOEnvironment.appDisplayName, VEXOEnvironment.resourceDirectory:match ( '[^/]+$' ), VEXOFileSystem.getWorkingDirectory ():match ( '[^/]+/$' ))\n" },
})
check.writeZip ( archives .. "empty.zip", {{ "readme.txt", "no game here" }})
check.writeZip ( archives .. "syntax.zip", {{ "main.lua", "this is not lua\n" }})
-- Its main.lua claims nearly 4 GB and inflates to a line: nothing is sized
-- by the claim, and the launch fails at once.
check.writeZip ( archives .. "lying.zip", {{ "main.lua", "print ( 'from the lying archive' )\n", 0xF0000000 }})
local notArchive = io.open ( archives .. "text.zip", "w" )
notArchive:write ( "only text\n" )
notArchive:close ()

case ( "a zip archive runs its main.lua inside the archive", "--headless " .. archives .. "game.zip", 0, "from the archive\tgame.zip/\n" )
case ( "a zip archive laid out as a bundle runs its lua folder with its settings", "--headless " .. archives .. "bundle.zip", 0, "Zipped Game\tbundle.zip\tlua/\n" )
case ( "a zip archive without main.lua fails", "--headless " .. archives .. "empty.zip", 1, nil, "vexo: no main.lua in '" .. archives .. "empty.zip'" )
case ( "a file named .zip that is no archive fails", "--headless " .. archives .. "text.zip", 1, nil, "vexo: '" .. archives .. "text.zip' is not a zip archive" )
case ( "a compile error inside a zip archive fails", "--headless " .. archives .. "syntax.zip", 1, nil, "syntax.zip/main.lua:1:" )
case ( "a zip entry whose header claims more than it holds fails at once, unread", "--headless " .. archives .. "lying.zip", 1, nil, "lying.zip/main.lua: 0 of the 4026531840 bytes it claims arrived" )
-- Only regular files are opened: a FIFO for a script, Info.txt or the
-- archive would hold the launch for ever.
local bundles = archives .. "bundles/"
local function bundleFile ( path, text )
	VEXOFileSystem.affirmPath ( ( bundles .. path ):match ( "^(.*)/" ))
	if text then
		local file = io.open ( bundles .. path, "w" )
		file:write ( text )
		file:close ()
	else
		os.execute ( "mkfifo '" .. bundles .. path .. "'" )
	end
end
local PRINT_NAME = "print ( 'name', VEXOEnvironment.appDisplayName )\n"
bundleFile ( "fifo_main/lua/main.lua" )
bundleFile ( "fifo_flat/main.lua" )
bundleFile ( "fifo_info/Info.txt" )
bundleFile ( "fifo_info/lua/Info.txt", "CFBundleDisplayName = Beside The Scripts\n" )
bundleFile ( "fifo_info/lua/main.lua", PRINT_NAME )
bundleFile ( "fifo.zip" )
bundleFile ( "fifo.lua" )
bundleFile ( "lua_info/lua/Info.txt", "CFBundleDisplayName = Beside The Scripts\n" )
bundleFile ( "lua_info/lua/main.lua", PRINT_NAME )
bundleFile ( "both_info/Info.txt", "CFBundleDisplayName = At The Root\n" )
bundleFile ( "both_info/lua/Info.txt", "CFBundleDisplayName = Beside The Scripts\n" )
bundleFile ( "both_info/lua/main.lua", PRINT_NAME )
case ( "a FIFO as main.lua in the lua folder fails the launch", "--headless " .. bundles .. "fifo_main", 1, nil, "fifo_main/lua/main.lua' is not a regular file" )
case ( "a FIFO as main.lua in the folder fails the launch", "--headless " .. bundles .. "fifo_flat", 1, nil, "fifo_flat/main.lua' is not a regular file" )
case ( "a FIFO as the script fails the launch", "--headless " .. bundles .. "fifo.lua", 1, nil, "is neither a folder nor a regular file" )
case ( "a FIFO as the archive fails the launch", "--headless " .. bundles .. "fifo.zip", 1, nil, "is neither a folder nor a regular file" )
case ( "a FIFO as Info.txt is not read, and the one beside main.lua is", "--headless " .. bundles .. "fifo_info", 0, "name\tBeside The Scripts", "fifo_info/Info.txt' is not a regular file; it is not read" )
case ( "Info.txt beside main.lua is read when the bundle's root has none", "--headless " .. bundles .. "lua_info", 0, "name\tBeside The Scripts" )
case ( "Info.txt at the bundle's root comes first", "--headless " .. bundles .. "both_info", 0, "name\tAt The Root" )
-- A landscape game names its screen in Info.txt; --size still wins, and a
-- size that is none is said and the default kept.
local screenScript = check.readFile ( "fixtures/screen.lua" )
for _, screen in ipairs {
	{ "landscape", "VEXOScreenSize = 480x320\n", "", "480\t320\t163\tfalse\t480x320" },
	{ "overridden", "VEXOScreenSize = 480x320\n", "--size 200x100 ", "200\t100\t163\tfalse\t200x100" },
	{ "scaled", "# the screen\nVEXOScreenSize=240x160\n", "--scale 2 ", "480\t320\t326\ttrue\t480x320" },
	{ "malformed", "VEXOScreenSize = 480 by 320\n", "", "320\t480\t163\tfalse\t320x480", "Info.txt's VEXOScreenSize needs WIDTHxHEIGHT in points, such as 480x320, not '480 by 320'; the screen stays 320x480" },
	{ "zero", "VEXOScreenSize = 0x320\n", "", "320\t480\t163\tfalse\t320x480", "not '0x320'" },
} do
	bundleFile ( "screen_" .. screen [ 1 ] .. "/Info.txt", screen [ 2 ] )
	bundleFile ( "screen_" .. screen [ 1 ] .. "/main.lua", screenScript )
	case ( "Info.txt's screen size: " .. screen [ 1 ], "--headless " .. screen [ 3 ] .. bundles .. "screen_" .. screen [ 1 ], 0, screen [ 4 ], screen [ 5 ] )
end

cases [ #cases + 1 ] = { "the archives go", function ()
	check.equal ( VEXOFileSystem.deleteDirectory ( archives, true, true ), true )
end }

check.run ( "host_run", cases )
