-- Shared helpers of the engine's Lua tests. A test script is a list of named
-- cases; check.run runs each one, reports it, and raises an error naming the
-- failed cases so that the host exits non-zero.
--
--   local check = dofile ( "lib/check.lua" )
--   check.run ( "strings", {
--       { "upper case", function () check.equal ( ( "a" ):upper (), "A" ) end },
--   })

local check = {}

local function show ( value )
	if type ( value ) == "string" then
		return string.format ( "%q", value )
	end
	return tostring ( value )
end

local function fail ( message, level )
	error ( message, ( level or 1 ) + 2 )
end

function check.equal ( actual, expected, what )
	if actual ~= expected then
		fail ( string.format ( "%sexpected %s, got %s", what and ( what .. ": " ) or "", show ( expected ), show ( actual )))
	end
end

function check.isTrue ( value, what )
	if not value then
		fail ( ( what or "condition" ) .. " does not hold" )
	end
end

-- The text must contain the plain (not pattern) piece.
function check.contains ( text, piece, what )
	if type ( text ) ~= "string" or not text:find ( piece, 1, true ) then
		fail ( string.format ( "%sexpected text containing %s, got %s", what and ( what .. ": " ) or "", show ( piece ), show ( text )))
	end
end

function check.notContains ( text, piece, what )
	if type ( text ) == "string" and text:find ( piece, 1, true ) then
		fail ( string.format ( "%sexpected no %s in %s", what and ( what .. ": " ) or "", show ( piece ), show ( text )))
	end
end

-- The function must raise an error whose message contains the piece.
-- What the engine logs while func runs (which must not fail).
function check.captureLog ( func )
	local path = os.tmpname ()
	VEXOLogMgr.openFile ( path )
	local ok, message = pcall ( func )
	VEXOLogMgr.closeFile ()
	local file = io.open ( path )
	local text = file:read ( "*a" )
	file:close ()
	os.remove ( path )
	check.isTrue ( ok, message )
	return text
end

function check.raises ( func, piece )
	local ok, message = pcall ( func )
	if ok then
		fail ( "expected an error" )
	end
	if piece then
		check.contains ( tostring ( message ), piece, "error message" )
	end
end

-- The ways a script deletes an object, { name, delete } each. A callback may
-- run again after it deleted its object: the second deletion finds nothing
-- to delete.
check.KILLS = {
	{ "deleteLuaData", function ( object ) vexo.deleteLuaData ( object ) end },
	{ "__gc", function ( object )
		local meta = getmetatable ( object )
		if meta and meta.__gc then meta.__gc ( object ) end
	end },
}

-- A deleted object's methods are gone (deleteLuaData) or answer nothing (__gc).
function check.isDeleted ( object )
	local ok, name = pcall ( function () return object:getClassName () end )
	return not ok or name == nil
end

-- The whole file; an error when it cannot be read.
function check.readFile ( path )
	local file = assert ( io.open ( path, "rb" ))
	local bytes = file:read ( "*a" )
	file:close ()
	return bytes
end

-- What count runs of a shell script left beside base: for each run n, the
-- files base.n.<suffix> read, in the order of the suffixes given, then
-- removed, with base itself.
function check.takeRuns ( base, count, ... )
	local runs = {}
	for run = 1, count do
		local files = {}
		for i, suffix in ipairs { ... } do
			local path = base .. "." .. run .. "." .. suffix
			files [ i ] = check.readFile ( path )
			os.remove ( path )
		end
		runs [ run ] = files
	end
	os.remove ( base )
	return runs
end

-- Writes a zip archive of stored entries, { name, data } each, with the
-- engine's own streams. An entry { name, data, claimed } is deflated instead,
-- and its header claims it inflates to claimed bytes.
function check.writeZip ( path, entries )
	local file = VEXOFileStream.new ()
	check.equal ( file:open ( path, VEXOFileStream.READ_WRITE_NEW ), true )
	local crc = VEXOHashWriter.new ()
	local central = {}
	for _, entry in ipairs ( entries ) do
		local name, data, claimed = entry [ 1 ], entry [ 2 ], entry [ 3 ]
		local body = claimed and VEXODataBuffer.deflate ( data ) or data
		local method = claimed and 8 or 0
		claimed = claimed or #data
		crc:openCRC32 ()
		crc:write ( data )
		local offset = file:getCursor ()
		file:writeFormat ( "u32 u16 u16 u16 u16 u16 u32 u32 u32 u16 u16",
			0x04034b50, 20, 0, method, 0, 0, crc:getChecksum (), #body, claimed, #name, 0 )
		file:write ( name )
		file:write ( body )
		central [ #central + 1 ] = { name, method, crc:getChecksum (), #body, claimed, offset }
	end
	local directory = file:getCursor ()
	for _, entry in ipairs ( central ) do
		file:writeFormat ( "u32 u16 u16 u16 u16 u16 u16 u32 u32 u32 u16 u16 u16 u16 u16 u32 u32",
			0x02014b50, 20, 20, 0, entry [ 2 ], 0, 0, entry [ 3 ], entry [ 4 ], entry [ 5 ], #entry [ 1 ], 0, 0, 0, 0, 0, entry [ 6 ])
		file:write ( entry [ 1 ])
	end
	local size = file:getCursor () - directory
	file:writeFormat ( "u32 u16 u16 u16 u16 u32 u32 u16", 0x06054b50, 0, 0, #central, #central, size, directory, 0 )
	file:close ()
end

-- Path of the running vexo program, so a test can start another run of it.
function check.host ()
	-- The shell that popen starts is a child of this process.
	local pipe = io.popen ( "readlink /proc/$PPID/exe" )
	local path = pipe:read ( "*l" )
	pipe:close ()
	return path
end

-- Runs vexo (this one, or the program given) with the arguments (a
-- shell-quoted string), and the environment variables ("NAME=value ...")
-- when given, and returns its exit status, standard output and standard
-- error. A run that has not ended after four minutes is killed (status
-- 137), so a host that hangs fails the case: on a loaded machine a start of
-- the sanitizer build alone took over a minute.
function check.runHost ( args, environment, program )
	local out = os.tmpname ()
	local err = os.tmpname ()
	local status = os.execute ( string.format ( "%stimeout -s KILL 240 '%s' %s >%s 2>%s", environment and ( "env " .. environment .. " " ) or "", program or check.host (), args, out, err ))
	local function slurp ( name )
		local text = check.readFile ( name )
		os.remove ( name )
		return text
	end
	-- Lua 5.1 hands back the raw wait status.
	return math.floor ( status / 256 ), slurp ( out ), slurp ( err )
end

-- Runs every case { name, function }; raises an error when any failed.
function check.run ( suite, cases )
	local failed = {}
	for _, case in ipairs ( cases ) do
		local name, func = case [ 1 ], case [ 2 ]
		local ok, message = pcall ( func )
		if ok then
			print ( string.format ( "ok     %s: %s", suite, name ))
		else
			print ( string.format ( "FAIL   %s: %s\n       %s", suite, name, tostring ( message )))
			failed [ #failed + 1 ] = name
		end
	end
	print ( string.format ( "%s: %d passed, %d failed", suite, #cases - #failed, #failed ))
	if #failed > 0 then
		error ( string.format ( "%s: %d case(s) failed: %s", suite, #failed, table.concat ( failed, ", " )), 0 )
	end
end

return check
