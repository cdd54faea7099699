-- Saving tables and objects as Lua source with VEXOSerializer and loading them back.
local check = dofile ( "lib/check.lua" )

local function reload ( text )
	local chunk, message = loadstring ( text )
	check.isTrue ( chunk, message )
	return chunk ()
end

local function deepEqual ( a, b, seen )
	if type ( a ) ~= type ( b ) then return false end
	if type ( a ) == "number" and a ~= a then return b ~= b end
	if type ( a ) ~= "table" then return a == b end
	seen = seen or {}
	if seen [ a ] then return seen [ a ] == b end
	seen [ a ] = b
	for key, value in pairs ( a ) do
		if not deepEqual ( value, b [ key ], seen ) then return false end
	end
	for key in pairs ( b ) do
		if a [ key ] == nil then return false end
	end
	return true
end

check.run ( "serialization", {

	{ "an empty table is written in the documented layout", function ()
		local text = VEXOSerializer.serializeToString ( {} )
		local id = text:match ( "table = objects %[ (0x%x+) %]" )
		check.isTrue ( id, "a table id" )
		check.equal ( text:gsub ( id, "ID" ), table.concat ({
			"--VEXO",
			"serializer = ... or VEXODeserializer.new ()",
			"",
			"local function init ( objects )",
			"",
			"\t--Initializing Tables",
			"\tlocal table",
			"",
			"\ttable = objects [ ID ]",
			"",
			"end",
			"",
			"--Declaring Objects",
			"local objects = {",
			"",
			"\t--Declaring Tables",
			"\t[ ID ] = {},",
			"",
			"}",
			"",
			"init ( objects )",
			"",
			"--Returning Tables",
			"return objects [ ID ]",
			"",
		}, "\n" ))
		check.isTrue ( deepEqual ( reload ( text ), {} ), "reloads as an empty table" )
	end },

	{ "awkward strings and numbers come back unchanged", function ()
		local save = {
			quote = 'she said "go"', backslash = "a\\b\\", lines = "one\ntwo\r\n",
			nul = "x\0y", closing = "]] \"]", utf8 = "h\195\169llo",
			[ '"] = true; hacked = 1; x = ["' ] = "a key that tries to break out",
			third = 1 / 3, big = 2 ^ 52 + 1, small = 1e-300, inf = 1 / 0, ninf = -1 / 0,
			[ 2.5 ] = "number key", nested = { { "deep" } },
		}
		save.loop = save
		local copy = reload ( VEXOSerializer.serializeToString ( save ))
		check.equal ( hacked, nil, "no injected code ran" )
		check.isTrue ( deepEqual ( save, copy ), "the copy equals the original" )
		check.isTrue ( copy.loop == copy, "the cycle is kept" )
	end },

	{ "objects of extended classes come back with their fields", function ()
		VEXOSerializer.extend ( "SaveSlot" )
		local slot = SaveSlot.new ()
		slot.name = "slot one"
		slot.scores = { 10, 20 }
		local copy = reload ( VEXOSerializer.serializeToString ( { slot = slot } ))
		check.equal ( copy.slot:getClassName (), "SaveSlot" )
		check.isTrue ( copy.slot ~= slot, "a new object" )
		check.equal ( copy.slot.name, "slot one" )
		check.equal ( copy.slot.scores [ 2 ], 20 )
	end },

	{ "an emitter comes back with its transform, particle systems and text boxes as their classes", function ()
		local emitter = VEXOParticleTimedEmitter.new ()
		emitter:setLoc ( 3, 4 )
		local objects = { emitter, VEXOParticleSystem.new (), VEXOTextBox.new () }
		local copy = reload ( VEXOSerializer.serializeToString ( objects ))
		for i, object in ipairs ( objects ) do
			check.equal ( copy [ i ]:getClassName (), object:getClassName ())
		end
		local x, y = copy [ 1 ]:getLoc ()
		check.equal ( x, 3 )
		check.equal ( y, 4 )
	end },

	{ "roots come back in the order they were added, also through a file", function ()
		local serializer = VEXOSerializer.new ()
		serializer:serialize ( { "first" } )
		serializer:serialize ( "not a table" )
		serializer:serialize ( { "second" } )
		local path = os.tmpname ()
		serializer:exportToFile ( path )
		local first, second = dofile ( path )
		check.equal ( first [ 1 ] .. second [ 1 ], "firstsecond" )

		VEXOSerializer.serializeToFile ( path, { saved = true } )
		check.equal ( dofile ( path ).saved, true )
		os.remove ( path )
	end },

	{ "writing into a folder that cannot be made logs and returns false", function ()
		-- os.tmpname makes a file, and no folder can be made under a file.
		local path = os.tmpname ()
		local missing = path .. "/save.lua"
		local serializer = VEXOSerializer.new ()
		serializer:serialize ( { "kept" } )
		local log = check.captureLog ( function ()
			check.equal ( serializer:exportToFile ( missing ), false, "exportToFile" )
			check.equal ( VEXOSerializer.serializeToFile ( missing, {} ), false, "serializeToFile" )
		end )
		-- Both give the writer's reason, as a buffer's save does.
		check.contains ( log, "Couldn't write file '" .. missing .. "': the file could not be opened: Not a directory" )
		check.equal ( select ( 2, log:gsub ( "Couldn't write file", "" )), 2, "one line each" )
		check.equal ( serializer:exportToFile ( path ), true, "exportToFile into a folder that exists" )
		check.equal ( VEXOSerializer.serializeToFile ( path, {} ), true, "serializeToFile into a folder that exists" )
		os.remove ( path )
	end },

	{ "an object deleted before the export is left out", function ()
		local serializer = VEXOSerializer.new ()
		local object = VEXODeserializer.new ()
		local save = { object = object, kept = "yes" }
		serializer:serialize ( save )
		serializer:serialize ( object )
		vexo.deleteLuaData ( object )
		collectgarbage ()
		local text = serializer:exportToString ()
		check.notContains ( text, "registerObjectID" )
		local copy = reload ( text )
		check.equal ( copy.kept, "yes" )
		check.equal ( copy.object, nil )
	end },

	{ "a getClassName that raises is logged and the object saved as its class", function ()
		local object = VEXODeserializer.new ()
		object.getClassName = function () error ( "no name today" ) end
		local text
		local log = check.captureLog ( function ()
			text = VEXOSerializer.serializeToString ( { object = object } )
		end )
		check.contains ( log, "getClassName of a VEXODeserializer raised an error" )
		check.contains ( log, "no name today" )
		check.contains ( log, "stack traceback:" )
		check.contains ( text, "VEXODeserializer.new ()" )
	end },

	-- The script's getClassName deletes the object being saved, with
	-- deleteLuaData or with the "__gc" plain Lua reaches: the save goes on
	-- without it.
	{ "a getClassName that deletes its object", function ()
		for _, way in ipairs ( check.KILLS ) do
			local object = VEXODeserializer.new ()
			object.getClassName = function ( self ) way [ 2 ]( self ) return "Gone" end
			local copy = reload ( VEXOSerializer.serializeToString ( { object = object, kept = "yes" } ))
			check.equal ( copy.kept, "yes" )
		end
	end },

	{ "a graph of 140,000 small tables loads back", function ()
		local save = {}
		for i = 1, 140000 do
			save [ i ] = { i, name = "t" .. i }
		end
		local copy = reload ( VEXOSerializer.serializeToString ( save ))
		check.equal ( #copy, 140000 )
		check.equal ( copy [ 1 ][ 1 ], 1 )
		check.equal ( copy [ 140000 ][ 1 ], 140000 )
		check.equal ( copy [ 140000 ].name, "t140000" )
		check.equal ( type ( table.insert ), "function", "the global table library is left alone" )
	end },

	{ "one table with 140,000 fields loads back", function ()
		local save = {}
		for i = 1, 140000 do
			save [ "k" .. i ] = i
		end
		local copy = reload ( VEXOSerializer.serializeToString ( save ))
		check.equal ( copy.k1, 1 )
		check.equal ( copy.k140000, 140000 )
	end },
})
