-- The "vexo" runtime module and what the Lua runtime shows to scripts.
local check = dofile ( "lib/check.lua" )

-- Runs a fixture script in another vexo and returns its status and output.
local function runFixture ( name, options )
	return check.runHost ( ( options or "--headless" ) .. " fixtures/" .. name )
end

-- The part of the fixture's output between its index-1'th and index'th "==" line.
local function section ( text, index )
	local parts = {}
	for part in ( text .. "==\n" ):gmatch ( "(.-)==\n" ) do
		parts [ #parts + 1 ] = part
	end
	return parts [ index ] or ""
end

local dumpOutput

check.run ( "core_runtime", {

	{ "the module is a global, preloaded and loaded", function ()
		check.equal ( type ( vexo ), "table" )
		check.equal ( package.loaded.vexo, vexo )
		check.equal ( type ( package.preload.vexo ), "function" )
		check.equal ( require ( "vexo" ), vexo )
		for _, name in ipairs { "debugCall", "deleteLuaData", "dump", "dumpStack", "traceback" } do
			check.equal ( type ( vexo [ name ]), "function", name )
		end
	end },

	{ "a new context publishes the log manager and the serializers", function ()
		check.equal ( VEXOLogMgr.getClassName (), "VEXOLogMgr" )
		check.equal ( VEXOSerializer.new ():getClassName (), "VEXOSerializer" )
		check.equal ( VEXODeserializer.new ():getClassName (), "VEXODeserializer" )
	end },

	{ "debugCall runs the topmost argument and survives its error", function ()
		local calls = {}
		vexo.debugCall ( "ignored", function () calls [ #calls + 1 ] = "ran" end )
		vexo.debugCall ( function () error ( "expected failure inside debugCall" ) end )
		calls [ #calls + 1 ] = "after"
		check.equal ( table.concat ( calls, "," ), "ran,after" )
	end },

	{ "integer keys at the edge of 32 bits work in plain Lua and through the engine", function ()
		local t = {}
		t [ -2 ^ 31 ] = 1
		t [ 2 ^ 31 ] = 2
		t [ 2 ^ 53 ] = 3
		check.equal ( t [ -2 ^ 31 ] + t [ 2 ^ 31 ] + t [ 2 ^ 53 ], 6 )
		check.equal ( VEXOSim.getListener ( 2 ^ 31 ), nil )
		check.equal ( VEXOSim.getListener ( -2 ^ 31 ), nil )
		local function listener () end
		VEXOSim.setListener ( 2 ^ 31, listener )
		check.equal ( VEXOSim.getListener ( 2 ^ 31 ), listener )
		VEXOSim.setListener ( 2 ^ 31, nil )
	end },

	-- Outside text cannot be made to fall into one chain of the string table
	-- and of a table's hash part: every byte of a string is hashed. (A
	-- benchmark, bench_parsers, gives the times.)
	{ "JSON keys that differ only in every third byte decode about as fast as keys that differ elsewhere", function ()
		local KEYS = 20000
		-- 64-byte keys, each one's number written in base 26 at every third
		-- byte from the first one given.
		local function document ( first )
			local keys = {}
			for i = 0, KEYS - 1 do
				local bytes = { string.byte ( string.rep ( "k", 64 ), 1, 64 ) }
				for digit = 0, 3 do
					bytes [ first + digit * 3 ] = 97 + math.floor ( i / 26 ^ digit ) % 26
				end
				keys [ #keys + 1 ] = '"' .. string.char ( unpack ( bytes )) .. '":1'
			end
			return "{" .. table.concat ( keys, "," ) .. "}"
		end
		local function seconds ( text )
			collectgarbage ()
			local start = os.clock ()
			check.isTrue ( VEXOJsonParser.decode ( text ), "decoded" )
			return os.clock () - start
		end
		-- A hash reading every third byte from the end of 64 reads the 4th,
		-- 7th... and skips the 2nd, 5th...
		local read, skipped = seconds ( document ( 4 )), seconds ( document ( 2 ))
		check.isTrue ( skipped < 5 * read + 0.05, string.format ( "%.3f s against %.3f s", skipped, read ))
	end },

	-- Long strings are gathered in one growing block and made once: what
	-- comes out must be the very bytes put in, wherever the 8 KB pieces of
	-- the old way would have split them, zeros included.
	{ "strings built piece by piece hold exactly their pieces, across 8 KB boundaries", function ()
		local PIECE = 8192
		-- Each piece's bytes differ from its neighbours', so a piece lost,
		-- doubled or moved shows.
		local function piece ( index, size )
			local text = ""
			for start = 1, size, 100 do
				local bytes = {}
				for i = start, math.min ( start + 99, size ) do
					bytes [ #bytes + 1 ] = ( index * 31 + i ) % 256
				end
				text = text .. string.char ( unpack ( bytes ))
			end
			return text
		end
		local function expectPieces ( what, built, pieces, separator )
			separator = separator or ""
			local at = 1
			for index, text in ipairs ( pieces ) do
				if index > 1 then
					check.equal ( built:sub ( at, at + #separator - 1 ), separator, what .. ": separator before piece " .. index )
					at = at + #separator
				end
				check.isTrue ( built:sub ( at, at + #text - 1 ) == text, what .. ": piece " .. index .. " of " .. #text .. " bytes at " .. at )
				at = at + #text
			end
			check.equal ( #built, at - 1, what .. ": length" )
		end
		for _, sizes in ipairs {
			{ PIECE - 1, 1 }, { PIECE, 1 }, { PIECE + 1 }, { 1, PIECE, 1 }, { 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000 },
			{ 3 * PIECE + 5, 0, 7 }, { 0 },
		} do
			local pieces = {}
			for index, size in ipairs ( sizes ) do
				pieces [ index ] = piece ( index, size )
			end
			local what = "pieces of " .. table.concat ( sizes, "+" )
			expectPieces ( what .. ", table.concat", table.concat ( pieces ), pieces )
			expectPieces ( what .. ", table.concat with a separator", table.concat ( pieces, "\0|" ), pieces, "\0|" )
			local joined = ""
			for _, text in ipairs ( pieces ) do
				joined = joined .. text
			end
			expectPieces ( what .. ", s = s .. piece", joined, pieces )
			expectPieces ( what .. ", string.format", string.format ( string.rep ( "%s", #pieces ), unpack ( pieces )), pieces )
			-- gsub's function result goes through the buffer under the
			-- match's values on the stack.
			local index = 0
			local replaced = string.rep ( "\0", #pieces ):gsub ( "%z", function () index = index + 1 return pieces [ index ] end )
			expectPieces ( what .. ", gsub", replaced, pieces )
		end

		local unit = "a\0" .. piece ( 9, 5 )
		for _, count in ipairs { 0, 1, math.floor ( PIECE / #unit ), math.floor ( PIECE / #unit ) + 1, 3000 } do
			local pieces = {}
			for i = 1, count do
				pieces [ i ] = unit
			end
			expectPieces ( "string.rep " .. count, string.rep ( unit, count ), pieces )
		end

		-- Through a file: Lua's reader and the engine's stream.
		local path = os.tmpname ()
		for _, size in ipairs { PIECE - 1, PIECE, PIECE + 1, 5 * PIECE + 3 } do
			local text = piece ( size, size )
			local file = io.open ( path, "wb" )
			file:write ( text )
			file:close ()
			file = io.open ( path, "rb" )
			check.isTrue ( file:read ( "*a" ) == text, "read ( \"*a\" ) of " .. size .. " bytes" )
			file:seek ( "set" )
			check.isTrue ( file:read ( size + 10 ) == text, "read ( n ) of " .. size .. " bytes" )
			file:close ()
			local stream = VEXOFileStream.new ()
			check.isTrue ( stream:open ( path ), "the stream opens" )
			local got, count = stream:read ()
			stream:close ()
			check.isTrue ( got == text and count == size, "VEXOFileStream:read () of " .. size .. " bytes" )
		end
		os.remove ( path )
	end },

	{ "a string made by any builder is the same string as one written out, as a table key too", function ()
		local long = string.rep ( "key\0", 5000 )
		local byConcat, byRep = "", string.rep ( "key\0", 5000 )
		for _ = 1, 5000 do
			byConcat = byConcat .. "key\0"
		end
		local byTable = {}
		for i = 1, 5000 do
			byTable [ i ] = "key"
		end
		byTable = table.concat ( byTable, "\0" ) .. "\0"
		local keyed = { [ long ] = "found", short = "short" }
		for what, built in pairs { concat = byConcat, rep = byRep, tableConcat = byTable, format = string.format ( "%s", long ) } do
			check.equal ( keyed [ built ], "found", what )
		end
		check.equal ( keyed [ "sh" .. ( "ort" ):lower ()], "short" )
	end },

	-- VEXO_HASH_SEED (or --hash-seed) fixes the hash, and with it the order
	-- in which pairs walks string keys and all that follows it.
	{ "a fixed hash seed makes pairs order, JSON and the serializer's text repeat; without one they differ", function ()
		local function output ( environment, options )
			local status, out, err = check.runHost (( options or "" ) .. " --headless fixtures/hash_order.lua", environment )
			check.equal ( status, 0, err )
			check.contains ( out, "level1" )
			return out
		end
		local seeded = output ( "VEXO_HASH_SEED=42" )
		check.equal ( output ( "VEXO_HASH_SEED=42" ), seeded, "the same variable" )
		check.equal ( output ( nil, "--hash-seed 42" ), seeded, "the option" )
		check.equal ( output ( "VEXO_HASH_SEED=7", "--hash-seed 42" ), seeded, "the option over the variable" )
		check.isTrue ( output ( "VEXO_HASH_SEED=43" ) ~= seeded, "another seed" )
		check.isTrue ( output () ~= output (), "no seed: two runs differ" )
		for _, bad in ipairs { "-1", "x", "18446744073709551616", "" } do
			local status, _, err = check.runHost ( "--headless fixtures/hash_order.lua", "VEXO_HASH_SEED=" .. bad )
			check.equal ( status, 2, "VEXO_HASH_SEED=" .. bad )
			check.contains ( err, "VEXO_HASH_SEED needs a whole number" )
		end
	end },

	{ "deleteLuaData ignores what is not an engine object", function ()
		vexo.deleteLuaData ()
		vexo.deleteLuaData ( {} )
		vexo.deleteLuaData ( io.stdout )
		check.equal ( io.type ( io.stdout ), "file" )
	end },

	{ "dump expands a self-containing table once", function ()
		local status
		status, dumpOutput = runFixture ( "dump.lua" )
		check.equal ( status, 0, "exit status" )
		local text = section ( dumpOutput, 1 )
		check.contains ( text, "<table> loop\n" )
		check.contains ( text, "<string> loop.label = \"outer\"\n" )
		check.contains ( text, "<number> loop.inner.n = 2.000000\n" )
		check.contains ( text, "<table> loop.self (see above)\n" )
	end },

	{ "dump without recursion prints the header only", function ()
		local text = section ( dumpOutput, 2 )
		check.contains ( text, "<table> flat\n" )
		check.notContains ( text, "flat.label" )
	end },

	{ "dump labels every kind of value", function ()
		local text = section ( dumpOutput, 3 )
		for _, line in ipairs {
			"<bool> yes = true\n", "<string> text = \"hi\"\n", "<number> num = 1.500000\n",
			"<C function> fn\n", "<Lua function> lfn\n", "<nil> none\n",
		} do
			check.contains ( text, line )
		end
	end },

	{ "dump with a name that is not a string prints nothing but the mismatch", function ()
		local text = section ( dumpOutput, 4 )
		check.contains ( text, "Param type mismatch at position 1: expected a 'string' but got a 'number'" )
		check.notContains ( text, "<table>" )
	end },

	{ "dumpStack reaches the slots of the calling functions", function ()
		local text = section ( dumpOutput, 5 )
		check.contains ( text, "stack [ 0 ] " )
		check.contains ( text, "<string>  = \"stack marker\"\n" )
	end },

	{ "traceback prints the message and the stack", function ()
		local text = section ( dumpOutput, 6 )
		check.contains ( text, "traced message\nstack traceback:\n" )
		check.contains ( text, "dump.lua:" )
	end },

	{ "dump of a deeply nested table stops at a depth limit with a note", function ()
		local text = section ( dumpOutput, 7 )
		check.contains ( text, "<table> deep" .. string.rep ( ".n", 100 ) .. " (nested deeper than 100 levels: not expanded)\n" )
		check.notContains ( text, "deep" .. string.rep ( ".n", 101 ))
	end },
})
