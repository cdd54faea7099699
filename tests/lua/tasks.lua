-- Background loads and saves on task threads, published in the simulation
-- update, and what keeps a task alive while it is in flight.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

local function scratchFolder ()
	local name = os.tmpname ()
	os.remove ( name )
	return name .. "_tasks/"
end

frames.run ( check, "tasks", {

	{ "the task classes are registered", function ()
		check.equal ( VEXOTaskQueue.new ():getClassName (), "VEXOTaskQueue" )
		check.equal ( VEXOTaskThread.new ():getClassName (), "VEXOTaskThread" )
		check.equal ( VEXODataIOTask.getClassName (), "VEXODataIOTask" )
		check.equal ( VEXODataIOTask.new (), nil, "scripts cannot create a task" )
	end },

	{ "a save and a load on one thread call back in order, in a later update", function ()
		local folder = scratchFolder ()
		local thread = VEXOTaskThread.new ()
		local source = VEXODataBuffer.new ()
		source:setString ( "saved\0bytes" )
		local calls = {}
		local saveTask = source:saveAsync ( folder .. "sub/file.bin", thread, function ( buffer, ok )
			calls [ #calls + 1 ] = { "save", buffer, ok }
		end )
		check.equal ( saveTask:getClassName (), "VEXODataIOTask" )

		local target = VEXODataBuffer.new ()
		target:loadAsync ( folder .. "sub/file.bin", thread, function ( buffer, ok )
			calls [ #calls + 1 ] = { "load", buffer, ok, buffer:getString () }
		end )
		check.equal ( #calls, 0, "nothing is published while the script runs" )

		frames.waitFor ( function () return #calls == 2 end, "both callbacks" )
		check.equal ( calls [ 1 ][ 1 ], "save" )
		check.equal ( calls [ 1 ][ 2 ], source )
		check.equal ( calls [ 1 ][ 3 ], true )
		check.equal ( calls [ 2 ][ 1 ], "load" )
		check.equal ( calls [ 2 ][ 2 ], target )
		check.equal ( calls [ 2 ][ 4 ], "saved\0bytes" )
		os.remove ( folder .. "sub/file.bin" )
		os.remove ( folder .. "sub" )
		os.remove ( folder )
	end },

	{ "an archive's entry that claims more than it holds loads nothing, at once or in the background", function ()
		local folder = scratchFolder ()
		VEXOFileSystem.affirmPath ( folder )
		check.writeZip ( folder .. "lying.zip", {{ "save.bin", "a line, not four gigabytes\n", 0xFFFFFFF0 }})
		check.equal ( VEXOFileSystem.mountVirtualDirectory ( folder .. "pack/", folder .. "lying.zip" ), true )
		local buffer = VEXODataBuffer.new ()
		buffer:setString ( "old" )
		local log = check.captureLog ( function ()
			check.equal ( buffer:load ( folder .. "pack/save.bin" ), false )
		end )
		check.contains ( log, "save.bin': " )
		check.contains ( log, "of the 4294967280 bytes it claims arrived" )
		check.equal ( buffer:getString (), "old" )

		local result
		buffer:loadAsync ( folder .. "pack/save.bin", VEXOTaskThread.new (), function ( _, ok ) result = ok end )
		frames.waitFor ( function () return result ~= nil end, "the background load" )
		check.equal ( result, false )
		check.equal ( buffer:getString (), "old" )
		VEXOFileSystem.mountVirtualDirectory ( folder .. "pack/" )
		VEXOFileSystem.deleteDirectory ( folder, true )
	end },

	-- Their status says 0 bytes, or a page for a few: such files are read to
	-- their end, as io reads them, never loaded as nothing.
	{ "kernel files load and copy whole, at once and in the background", function ()
		local folder = scratchFolder ()
		VEXOFileSystem.affirmPath ( folder )
		local thread = VEXOTaskThread.new ()
		local cases = {
			{ "/proc/cpuinfo", "processor" },
			{ "/proc/self/status", "Name:" },
			{ "/sys/devices/system/cpu/online", "0" },
		}
		local results = {}
		for i, case in ipairs ( cases ) do
			local path, start = case [ 1 ], case [ 2 ]
			local file = io.open ( path )
			local text = file:read ( "*a" )
			file:close ()
			check.isTrue ( #text > 0 and text:find ( start, 1, true ) == 1, path .. " as io reads it" )
			local buffer = VEXODataBuffer.new ()
			check.equal ( buffer:load ( path ), true, path )
			check.equal ( buffer:getString ():sub ( 1, #start ), start, path )
			if path ~= "/proc/self/status" then check.equal ( buffer:getString (), text, path ) end
			check.equal ( VEXOFileSystem.copy ( path, folder .. i ), true, "a copy of " .. path )
			check.equal ( check.readFile ( folder .. i ):sub ( 1, #start ), start, "the copy of " .. path )
			VEXODataBuffer.new ():loadAsync ( path, thread, function ( data, ok )
				results [ i ] = { ok, data:getString ():sub ( 1, #start ) }
			end )
		end
		frames.waitFor ( function () return #results == #cases end, "every load" )
		for i, case in ipairs ( cases ) do
			check.equal ( results [ i ][ 1 ], true, case [ 1 ] .. " in the background" )
			check.equal ( results [ i ][ 2 ], case [ 2 ], case [ 1 ] .. " in the background" )
		end
		VEXOFileSystem.deleteDirectory ( folder, true )
	end },

	-- Nothing here waits for the FIFO's other end; had anything waited, the
	-- script, and the game's end after it, would never come.
	{ "a FIFO at a load's or a save's path is refused at once, in the foreground and the background", function ()
		local folder = scratchFolder ()
		VEXOFileSystem.affirmPath ( folder )
		os.execute ( "mkfifo '" .. folder .. "pipe'" )
		local buffer = VEXODataBuffer.new ()
		buffer:setString ( "old" )
		local stream = VEXOFileStream.new ()
		local log = check.captureLog ( function ()
			check.equal ( buffer:load ( folder .. "pipe" ), false, "load" )
			check.equal ( buffer:save ( folder .. "pipe" ), false, "save" )
			check.equal ( stream:open ( folder .. "pipe" ), false, "a file stream" )
		end )
		check.contains ( log, "Couldn't read file '" .. folder .. "pipe': it is a FIFO or a socket" )
		check.contains ( log, "Couldn't write file '" .. folder .. "pipe': the file could not be opened: it is a FIFO or a socket" )
		check.contains ( log, "Couldn't open file '" .. folder .. "pipe': it is a FIFO or a socket" )

		local results = {}
		local thread = VEXOTaskThread.new ()
		buffer:loadAsync ( folder .. "pipe", thread, function ( _, ok ) results.load = ok end )
		buffer:saveAsync ( folder .. "pipe", thread, function ( _, ok ) results.save = ok end )
		frames.waitFor ( function () return results.load ~= nil and results.save ~= nil end, "both callbacks" )
		check.equal ( results.load, false, "loadAsync" )
		check.equal ( results.save, false, "saveAsync" )
		check.equal ( buffer:getString (), "old" )
		VEXOFileSystem.deleteDirectory ( folder, true )
	end },

	{ "compressed files inflate on the worker or before the callback", function ()
		local folder = scratchFolder ()
		local text = string.rep ( "inflated ", 30 )
		local packed = VEXODataBuffer.deflate ( text )
		local writer = VEXODataBuffer.new ()
		writer:setString ( packed )
		check.isTrue ( writer:save ( folder .. "level.gz" ))

		local thread = VEXOTaskThread.new ()
		local results = {}
		local cases = {
			{ VEXODataBuffer.FORCE_INFLATE, false, "level.gz", text },
			{ VEXODataBuffer.FORCE_INFLATE, true, "level.gz", text },
			{ VEXODataBuffer.INFLATE_ON_EXT, false, "level.gz", text },
			{ VEXODataBuffer.NO_INFLATE, false, "level.gz", packed },
			{ VEXODataBuffer.FORCE_INFLATE, false, "missing.gz", "kept" },
		}
		for i, case in ipairs ( cases ) do
			local buffer = VEXODataBuffer.new ()
			buffer:setString ( "kept" )
			buffer:loadAsync ( folder .. case [ 3 ], thread, function ( data, ok )
				results [ i ] = { data:getString (), ok }
			end, case [ 1 ], case [ 2 ])
		end
		frames.waitFor ( function () return #results == #cases end, "every load" )
		for i, case in ipairs ( cases ) do
			check.equal ( results [ i ][ 1 ], case [ 4 ], "case " .. i )
			check.equal ( results [ i ][ 2 ], case [ 3 ] ~= "missing.gz", "success of case " .. i )
		end
		os.remove ( folder .. "level.gz" )
		os.remove ( folder )
	end },

	{ "dropping the buffer, the task and the thread does not stop the load", function ()
		local folder = scratchFolder ()
		local writer = VEXODataBuffer.new ()
		writer:setString ( "still here" )
		check.isTrue ( writer:save ( folder .. "file.txt" ))

		local received
		do
			local buffer = VEXODataBuffer.new ()
			VEXOTaskThread.new ()
			buffer:loadAsync ( folder .. "file.txt", VEXOTaskThread.new (), function ( data ) received = data:getString () end )
		end
		collectgarbage ( "collect" )
		frames.waitFor ( function () return received end, "the callback" )
		check.equal ( received, "still here" )
		collectgarbage ( "collect" )
		os.remove ( folder .. "file.txt" )
		os.remove ( folder )
	end },

	{ "a third argument that is not a queue starts nothing", function ()
		local buffer = VEXODataBuffer.new ()
		check.equal ( select ( "#", buffer:loadAsync ( "x", buffer, function () end )), 0 )
		check.equal ( select ( "#", buffer:saveAsync ( "x", {}, function () end )), 0 )
	end },

	{ "a plain queue, which no thread runs, is refused with a log line", function ()
		local buffer = VEXODataBuffer.new ()
		local queue = VEXOTaskQueue.new ()
		local called = false
		local log = check.captureLog ( function ()
			check.equal ( select ( "#", buffer:loadAsync ( "x", queue, function () called = true end )), 0, "load" )
			check.equal ( select ( "#", buffer:saveAsync ( "x", queue, function () called = true end )), 0, "save" )
		end )
		local _, lines = log:gsub ( "no thread runs a plain VEXOTaskQueue", "" )
		check.equal ( lines, 2, "one line a call" )
		check.contains ( log, "stack traceback" )
		frames.waitSteps ( 3 )
		check.isTrue ( not called, "no callback" )
	end },
})
