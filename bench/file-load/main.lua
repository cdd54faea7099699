-- The file-load benchmark's game: loads the file FILE_LOAD_PATH names into a
-- data buffer, at once or (FILE_LOAD_ASYNC=1) on a task thread, and prints
-- the peak resident memory the load added over the resident memory before it
-- (the peak is reset first), in MB and as a multiple of the file's size.
local path = assert ( os.getenv ( "FILE_LOAD_PATH" ), "FILE_LOAD_PATH names the file" )

local function statusKB ( field )
	local file = assert ( io.open ( "/proc/self/status" ))
	local text = file:read ( "*a" )
	file:close ()
	return tonumber ( text:match ( field .. ":%s*(%d+) kB" ))
end

local function report ( ok, buffer, seconds )
	local peak = statusKB ( "VmHWM" )
	local size = buffer:getSize ()
	local added = ( peak - before ) / 1024
	print ( string.format ( "loaded=%s bytes=%d seconds=%.3f peak_added_mb=%.0f peak_per_file=%.2f",
		tostring ( ok ), size, seconds, added, size > 0 and added * 1048576 / size or 0 ))
end

local clear = assert ( io.open ( "/proc/self/clear_refs", "w" ))
clear:write ( "5" )
clear:close ()
before = statusKB ( "VmRSS" )

local buffer = VEXODataBuffer.new ()
local start = os.time ()
local clock = os.clock ()
if os.getenv ( "FILE_LOAD_ASYNC" ) == "1" then
	local done = false
	buffer:loadAsync ( path, VEXOTaskThread.new (), function ( data, ok )
		report ( ok, data, os.clock () - clock )
		done = true
	end )
	-- The headless game runs while the coroutine waits for the callback.
	VEXOCoroutine.new ():run ( function ()
		while not done do coroutine.yield () end
	end )
else
	report ( buffer:load ( path ), buffer, os.clock () - clock )
end
