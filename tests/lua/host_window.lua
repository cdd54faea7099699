-- The game's window under a virtual X server, as the desktop treats it.
local check = dofile ( "lib/check.lua" )

check.run ( "host_window", {
	-- xdotool windowclose destroys the window, as a desktop's "force close"
	-- does: Xlib's own error handler would end the process at once.
	{ "a window destroyed from outside ends the game as closing it would", function ()
		local shot = os.tmpname ()
		local out = os.tmpname ()
		-- A window of the X server's, whatever driver the tests run with. The
		-- desktop libraries a window loads (the session bus, the GL driver
		-- unloaded at exit) leave blocks the leak checker cannot place, so it
		-- is off for this run.
		local status = os.execute ( string.format ( "env -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 xvfb-run -a timeout -s KILL 60 '%s' --screenshot %s fixtures/window_destroyed >%s 2>&1", check.host (), shot, out ))
		local written = io.open ( shot, "rb" )
		local text = check.readFile ( out )
		os.remove ( shot )
		os.remove ( out )
		check.equal ( math.floor ( status / 256 ), 0, "exit status (output: " .. text .. ")" )
		check.contains ( text, "paused\nfinalized", "output" )
		check.notContains ( text, "not ended", "output" )
		check.isTrue ( written and written:read ( 4 ) == "\137PNG", "the screenshot" )
		written:close ()
	end },
})
