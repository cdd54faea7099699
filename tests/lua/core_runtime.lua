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
