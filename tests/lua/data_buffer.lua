-- Data buffers: the transforms in their string and buffer forms, C header
-- text, and loading and saving files in each inflate mode.
local check = dofile ( "lib/check.lua" )

-- A fresh folder name under the system's temporary folder; nothing is made.
local function scratchFolder ()
	local name = os.tmpname ()
	os.remove ( name )
	return name .. "_buffer/"
end

local function writeFile ( path, bytes )
	local file = assert ( io.open ( path, "wb" ))
	file:write ( bytes )
	file:close ()
end

local function readFile ( path )
	local file = io.open ( path, "rb" )
	if not file then return nil end
	local bytes = file:read ( "*a" )
	file:close ()
	return bytes
end

local function bufferOf ( text )
	local buffer = VEXODataBuffer.new ()
	buffer:setString ( text )
	return buffer
end

check.run ( "data_buffer", {

	{ "the class table holds the inflate modes", function ()
		check.equal ( VEXODataBuffer.getClassName (), "VEXODataBuffer" )
		check.equal ( VEXODataBuffer.NO_INFLATE, 0 )
		check.equal ( VEXODataBuffer.FORCE_INFLATE, 1 )
		check.equal ( VEXODataBuffer.INFLATE_ON_EXT, 2 )
	end },

	{ "string forms return the transformed text, nothing for an empty one", function ()
		local cases = {
			{ "base64Encode", "abc", "YWJj" },
			{ "base64Decode", "YWJj", "abc" },
			{ "hexEncode", "abc", "616263" },
			{ "hexDecode", "616263", "abc" },
			{ "hexDecode", "6A6b", "jk" },
		}
		for _, case in ipairs ( cases ) do
			check.equal ( VEXODataBuffer [ case [ 1 ]] ( case [ 2 ]), case [ 3 ], case [ 1 ])
			check.equal ( select ( "#", VEXODataBuffer [ case [ 1 ]] ( "" )), 0, case [ 1 ] .. " of an empty text" )
		end
		check.equal ( select ( "#", VEXODataBuffer.base64Encode ( 12 )), 0, "a number is neither form" )
		local text = string.rep ( "vexo ", 100 )
		local packed = VEXODataBuffer.deflate ( text )
		check.isTrue ( #packed < #text, "deflate compresses" )
		check.equal ( VEXODataBuffer.inflate ( packed ), text )
		check.equal ( VEXODataBuffer.inflate ( VEXODataBuffer.deflate ( text, 1, 15 ), 15 ), text, "zlib header" )
	end },

	{ "buffer forms transform in place", function ()
		local buffer = bufferOf ( "abc" )
		check.equal ( select ( "#", buffer:hexEncode ()), 0 )
		check.equal ( buffer:getString (), "616263" )
		buffer:hexDecode ()
		check.equal ( buffer:getString (), "abc" )
		check.equal ( buffer:getSize (), 3 )

		buffer:base64Decode ( "YWJj" )
		check.equal ( buffer:getString (), "abc", "a text given to the buffer form replaces the contents first" )
		buffer:base64Encode ()
		check.equal ( buffer:getString (), "YWJj" )
		VEXODataBuffer.hexEncode ( buffer, "\0\255" )
		check.equal ( buffer:getString (), "00ff", "a class call with a buffer is the buffer form" )

		local original = string.rep ( "\0\1\2 data ", 50 )
		buffer:setString ( original )
		buffer:deflate ()
		check.isTrue ( buffer:getSize () < #original, "deflated" )
		buffer:inflate ()
		check.equal ( buffer:getString (), original )
		buffer:deflate ( 9, 31 )
		check.equal ( buffer:getString ():sub ( 1, 2 ), "\31\139", "gzip header" )
		buffer:inflate ( 31 )
		check.equal ( buffer:getString (), original )

		buffer:clear ()
		check.equal ( buffer:getSize (), 0 )
		check.equal ( buffer:getString (), "" )
	end },

	{ "deflate settings zlib refuses code nothing and lose nothing", function ()
		-- Once a level zlib refused emptied the buffer.
		local buffer = bufferOf ( "kept" )
		local cases = {
			{ "buffer deflate level 10", function () buffer:deflate ( 10 ) end },
			{ "buffer deflate window bits 99", function () buffer:deflate ( 9, 99 ) end },
			{ "buffer inflate window bits 3", function () buffer:inflate ( 3 ) end },
			{ "string deflate level -5", function () check.equal ( select ( "#", VEXODataBuffer.deflate ( "kept", -5 )), 0 ) end },
			{ "string inflate window bits 99", function () check.equal ( select ( "#", VEXODataBuffer.inflate ( "kept", 99 )), 0 ) end },
		}
		for _, case in ipairs ( cases ) do
			check.contains ( check.captureLog ( case [ 2 ]), "zlib refused the settings", case [ 1 ])
			check.equal ( buffer:getString (), "kept", case [ 1 ])
		end
	end },

	{ "toCppHeader writes the exact header text", function ()
		local head = "#ifndef _LOGO_H\n#define _LOGO_H\n\n#define LOGO_SIZE 0x%08X\n\nunsigned char LOGO [] = {\n\t"
		local tail = "};\n\n#endif\n"
		check.equal ( VEXODataBuffer.toCppHeader ( "\1\2\3", "LOGO", 2 ), head:format ( 3 ) .. "0x01, 0x02,\n\t0x03,};\n\n#endif\n" )
		check.equal ( VEXODataBuffer.toCppHeader ( "\1\2\3", "LOGO", 4 ), head:format ( 3 ) .. "0x01, 0x02, 0x03,\n" .. tail )

		local twelve = {}
		for i = 1, 12 do twelve [ i ] = string.format ( "0x%02X,", i ) end
		local line = table.concat ( twelve, " " )
		local bytes = "\1\2\3\4\5\6\7\8\9\10\11\12"
		check.equal ( VEXODataBuffer.toCppHeader ( bytes, "LOGO" ), head:format ( 12 ) .. line .. "\n" .. tail, "twelve bytes" )
		check.equal ( VEXODataBuffer.toCppHeader ( bufferOf ( bytes .. "\13" ), "LOGO" ), head:format ( 13 ) .. line .. "\n\t0x0D," .. tail, "thirteen bytes" )
		check.equal ( VEXODataBuffer.toCppHeader ( bytes, "LOGO", 0 ), VEXODataBuffer.toCppHeader ( bytes, "LOGO", 12 ), "no columns take twelve" )
		check.equal ( VEXODataBuffer.toCppHeader ( "", "LOGO" ), head:format ( 0 ) .. "\n" .. tail, "no bytes" )

		check.equal ( select ( "#", VEXODataBuffer.toCppHeader ( bytes, "" )), 0, "empty name" )
		check.equal ( select ( "#", VEXODataBuffer.toCppHeader ( bytes )), 0, "no name" )
		check.equal ( select ( "#", VEXODataBuffer.toCppHeader ( 12, "LOGO" )), 0, "neither a text nor a buffer" )
	end },

	{ "load and save in each inflate mode", function ()
		local folder = scratchFolder ()
		local text = string.rep ( "level data ", 20 )
		local packed = VEXODataBuffer.deflate ( text )
		local saver = bufferOf ( packed )
		check.equal ( saver:save ( folder .. "level.GZ" ), true, "a save creates its folder" )
		check.equal ( readFile ( folder .. "level.GZ" ), packed )
		saver:save ( folder .. "level.bin" )

		local cases = {
			{ "level.bin", nil, packed },
			{ "level.bin", VEXODataBuffer.NO_INFLATE, packed },
			{ "level.bin", VEXODataBuffer.FORCE_INFLATE, text },
			{ "level.bin", VEXODataBuffer.INFLATE_ON_EXT, packed },
			{ "level.GZ", VEXODataBuffer.INFLATE_ON_EXT, text },
			{ "level.GZ", 5, text },
			{ "level.GZ", VEXODataBuffer.NO_INFLATE, packed },
		}
		local buffer = VEXODataBuffer.new ()
		for _, case in ipairs ( cases ) do
			check.equal ( buffer:load ( folder .. case [ 1 ], case [ 2 ]), true, case [ 1 ])
			check.equal ( buffer:getString (), case [ 3 ], case [ 1 ] .. " mode " .. tostring ( case [ 2 ]))
		end
		check.equal ( buffer:load ( folder .. "level.bin", VEXODataBuffer.FORCE_INFLATE, 15 ), true )
		check.equal ( buffer:getString (), packed, "the wrong window bits leave the bytes as they were read" )

		buffer:setString ( "kept" )
		check.equal ( buffer:load ( folder .. "missing.gz", VEXODataBuffer.FORCE_INFLATE ), false )
		check.equal ( buffer:getString (), "kept", "a failed load keeps the contents, uninflated" )
		check.equal ( buffer:save ( folder ), false, "a folder is not a file" )

		for _, name in ipairs { "level.GZ", "level.bin" } do os.remove ( folder .. name ) end
		os.remove ( folder )
	end },
})
