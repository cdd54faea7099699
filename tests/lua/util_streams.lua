-- Lua streams as scripts use them: typed values and their clamping, format
-- strings, seeks, copies, stacked base64 and deflate coders, memory, file and
-- closed streams.
local check = dofile ( "lib/check.lua" )

local function memStream ( text, chunkSize )
	local stream = VEXOMemStream.new ()
	check.equal ( stream:open ( 0, chunkSize ), true )
	if text then
		stream:write ( text )
		stream:seek ( 0 )
	end
	return stream
end

local function pack ( ... )
	return { n = select ( "#", ... ), ... }
end

-- A fresh folder under the system's temporary folder.
local function scratchFolder ()
	local path = os.tmpname ()
	os.remove ( path )
	VEXOFileSystem.affirmPath ( path )
	return path .. "/"
end

check.run ( "util_streams", {

	{ "typed values are stored little-endian without padding", function ()
		local stream = memStream ()
		check.equal ( stream:write16 ( 258 ), 2 )
		check.equal ( stream:getCursor (), 2 )
		stream:seek ( 0 )
		local low, high, count = stream:readU8 ( 2 )
		check.equal ( low, 2 )
		check.equal ( high, 1 )
		check.equal ( count, 2 )

		stream = memStream ()
		check.equal ( stream:writeFloat ( 0.5 ), 4 )
		check.equal ( stream:writeDouble ( -1.25, 3 ), 16 )
		check.equal ( stream:write32 ( -2, 7 ), 8 )
		stream:seek ( 0 )
		check.equal ( stream:readFloat (), 0.5 )
		local a, b, count = stream:readDouble ( 2 )
		check.equal ( a, -1.25 )
		check.equal ( b, 3 )
		check.equal ( count, 16 )
		check.equal (( stream:read32 ()), -2 )
		check.equal (( stream:readU32 ()), 7 )
		check.equal ( stream:getLength (), 28 )
	end },

	{ "writes keep the low bytes of a saturated integer", function ()
		local cases = {
			-- method, value, reader, value read back
			{ "writeU8", 300, "readU8", 44 },
			{ "writeU8", -1, "readU8", 255 },
			{ "write8", 200, "read8", -56 },
			{ "writeU16", 70000, "readU16", 4464 },
			{ "write16", -1, "readU16", 65535 },
			{ "writeU32", -1, "readU32", 0 },
			{ "writeU32", 5e12, "readU32", 4294967295 },
			{ "write32", 5e12, "read32", 2147483647 },
			{ "write32", -5e12, "read32", tonumber ( "-2147483648" ) },
			{ "write32", 0 / 0, "read32", 0 },
			{ "writeU8", 3.9, "readU8", 3 },
			{ "write8", -3.9, "read8", -3 },
			{ "writeU16", "12", "readU16", 0 },
		}
		for _, case in ipairs ( cases ) do
			local stream = memStream ()
			stream [ case [ 1 ]] ( stream, case [ 2 ])
			stream:seek ( 0 )
			check.equal (( stream [ case [ 3 ]] ( stream )), case [ 4 ], case [ 1 ] .. " " .. tostring ( case [ 2 ]))
		end
	end },

	{ "typed reads stop at the first value that does not arrive whole", function ()
		local stream = memStream ( "abcdef" )
		local results = pack ( stream:read32 ( 3 ))
		check.equal ( results.n, 4 )
		check.equal ( results [ 1 ], 0x64636261 )
		check.equal ( results [ 2 ], nil )
		check.equal ( results [ 3 ], nil )
		check.equal ( results [ 4 ], 6 )
		check.equal ( stream:getCursor (), 6, "the partial bytes are consumed" )

		results = pack ( memStream ( "ab" ):readU8 ( 0 ))
		check.equal ( results.n, 1 )
		check.equal ( results [ 1 ], 0 )
	end },

	{ "a huge count is refused instead of overflowing the stack", function ()
		local results = pack ( memStream ( "ab" ):readU8 ( 1e9 ))
		check.equal ( results.n, 0 )
	end },

	{ "readFormat reads one value per token", function ()
		local results = pack ( memStream ( "\1\2\3" ):readFormat ( "u8,u8,u16" ))
		check.equal ( results.n, 4 )
		check.equal ( results [ 1 ], 1 )
		check.equal ( results [ 2 ], 2 )
		check.equal ( results [ 3 ], nil )
		check.equal ( results [ 4 ], 3 )

		for _, format in ipairs ({ "s", "", "u", "xyz" }) do
			results = pack ( memStream ( "\1\2\3" ):readFormat ( format ))
			check.equal ( results.n, 1, format )
			check.equal ( results [ 1 ], 0, format )
		end

		-- The same three values, however they are separated.
		for _, format in ipairs ({ "u8,u16,s32", "u8 u16 s32", "u8u16s32", "u8,,u16,,,s32" }) do
			results = pack ( memStream ( "\255\1\2\254\255\255\255" ):readFormat ( format ))
			check.equal ( results.n, 4, format )
			check.equal ( results [ 1 ], 255, format )
			check.equal ( results [ 2 ], 513, format )
			check.equal ( results [ 3 ], -2, format )
			check.equal ( results [ 4 ], 7, format )
		end

		-- "8", "16" and "32" are signed; "d8" is a double and then an s8.
		local stream = memStream ()
		stream:writeDouble ( 2.5 )
		stream:write8 ( -4 )
		stream:seek ( 0 )
		results = pack ( stream:readFormat ( "d8" ))
		check.equal ( results [ 1 ], 2.5 )
		check.equal ( results [ 2 ], -4 )
		check.equal ( results [ 3 ], 9 )
	end },

	{ "writeFormat consumes one argument per value token", function ()
		local stream = memStream ()
		check.equal ( stream:writeFormat ( "u8, s16 f", 7, -2, 0.25 ), 7 )
		check.equal ( stream:writeFormat ( "u32 u8" ), 5, "missing values write 0" )
		check.equal ( stream:writeFormat ( "u8 u8 s", 1, 2, 3 ), 2, "a sign without a size ends the format" )
		stream:seek ( 0 )
		local results = pack ( stream:readFormat ( "u8 s16 f u32 u8 u8 u8 u8" ))
		check.equal ( results [ 1 ], 7 )
		check.equal ( results [ 2 ], -2 )
		check.equal ( results [ 3 ], 0.25 )
		check.equal ( results [ 4 ], 0 )
		check.equal ( results [ 5 ], 0 )
		check.equal ( results [ 6 ], 1 )
		check.equal ( results [ 7 ], 2 )
		check.equal ( results [ 8 ], nil )
		check.equal ( results [ 9 ], 14 )
	end },

	{ "read without a size reads the rest; a huge size is capped", function ()
		local stream = memStream ( "hello world" )
		local text, count = stream:read ()
		check.equal ( text, "hello world" )
		check.equal ( count, 11 )
		stream:seek ( 6 )
		text, count = stream:read ()
		check.equal ( text, "world" )
		check.equal ( count, 5 )
		stream:seek ( 0 )
		text, count = stream:read ( 4e9 )
		check.equal ( text, "hello world" )
		check.equal ( count, 11 )
		text, count = stream:read ()
		check.equal ( text, nil, "nothing left" )
		check.equal ( count, 0 )
		stream:seek ( 0 )
		text, count = stream:read ( 0 )
		check.equal ( text, nil )
		check.equal ( count, 0 )

		-- Larger than one read block.
		local big = string.rep ( "0123456789", 3000 )
		text, count = memStream ( big ):read ()
		check.equal ( text, big )
		check.equal ( count, 30000 )
	end },

	{ "write takes at most the size asked", function ()
		local stream = memStream ()
		check.equal ( stream:write ( "abcdef", 2 ), 2 )
		check.equal ( stream:write ( "xyz", 10 ), 3 )
		check.equal ( stream:write ( "q", -5 ), 0 )
		check.equal ( stream:getString (), "abxyz" )
		check.equal ( stream:write ( "\0\1", 2 ), 2, "embedded zero bytes" )
		check.equal ( #stream:getString (), 7 )
	end },

	{ "seek moves within the stream or not at all", function ()
		local stream = memStream ( "abcdef" )
		stream:seek ( 0, VEXOMemStream.SEEK_END )
		check.equal ( stream:getCursor (), 6 )
		stream:seek ( 10 )
		check.equal ( stream:getCursor (), 6, "beyond the length" )
		stream:seek ( 2 )
		stream:seek ( 1, VEXOMemStream.SEEK_CUR )
		check.equal ( stream:getCursor (), 3 )
		stream:seek ( -4 )
		check.equal ( stream:getCursor (), 0, "a negative offset counts as 0" )
		stream:seek ( 4 )
		stream:seek ( 1, 7 )
		check.equal ( stream:getCursor (), 0, "an unknown origin rewinds" )
		check.equal ( VEXOMemStream.SEEK_SET, 0 )
		check.equal ( VEXOFileStream.SEEK_CUR, 1 )
		check.equal ( VEXOHashWriter.SEEK_END, 2 )
	end },

	{ "writeStream copies from the source's cursor", function ()
		local source = memStream ( "abcdef" )
		local target = memStream ()
		source:seek ( 2 )
		check.equal ( target:writeStream ( source, 3 ), 3 )
		check.equal ( target:writeStream ( source, 0 ), 0 )
		check.equal ( target:writeStream ( source ), 1 )
		check.equal ( target:writeStream ( source ), 0, "the source is at its end" )
		check.equal ( target:getString (), "cdef" )
		check.equal ( target:writeStream ( VEXOMemStream.new ()), 0, "a closed source" )
		check.equal ( target:writeStream ( VEXOMath ), 0, "not a stream" )
	end },

	{ "a closed stream reads nothing and takes nothing", function ()
		local stream = VEXOMemStream.new ()
		check.equal ( stream:getCursor (), nil )
		check.equal ( stream:getLength (), nil )
		check.equal ( stream:write ( "abc" ), nil )
		check.equal ( stream:write8 ( 1 ), 0 )
		check.equal ( stream:writeFormat ( "u8", 1 ), 0 )
		local results = pack ( stream:read16 ( 2 ))
		check.equal ( results.n, 3 )
		check.equal ( results [ 3 ], 0 )
		results = pack ( stream:readFormat ( "u8 u8" ))
		check.equal ( results.n, 3 )
		check.equal ( results [ 1 ], nil )
		check.equal ( results [ 3 ], 0 )
		local text, count = stream:read ()
		check.equal ( text, nil )
		check.equal ( count, 0 )
		stream:seek ( 1 )
		stream:flush ()
	end },

	{ "memory streams grow chunk by chunk", function ()
		check.equal ( VEXOMemStream.DEFAULT_CHUNK_SIZE, 2048 )
		local stream = VEXOMemStream.new ()
		check.equal ( stream:open ( 0, 0 ), false )
		check.equal ( stream:getLength (), nil, "a chunk size of 0 leaves it closed" )

		local bytes = {}
		for i = 1, 37 do bytes [ i ] = string.char ( i ) end
		local text = table.concat ( bytes )
		stream = memStream ( nil, 4 )
		for i = 1, #text do
			stream:write ( text:sub ( i, i ))
		end
		check.equal ( stream:getLength (), 37 )
		stream:seek ( 10 )
		stream:write ( "xy" )
		check.equal ( stream:getLength (), 37, "the length is the highest position written" )
		stream:seek ( 0 )
		local back = stream:read ()
		check.equal ( back, text:sub ( 1, 10 ) .. "xy" .. text:sub ( 13 ))

		stream = memStream ( "hello" )
		stream:seek ( 3 )
		check.equal ( stream:getString (), "hello" )
		check.equal ( stream:getCursor (), 3 )
		stream:close ()
		check.equal ( stream:getString (), nil )
		check.isTrue ( stream:open ( 10000 ), "open with a reserve" )
		check.equal ( stream:getLength (), 0 )
	end },

	{ "memory streams refuse the sizes reserves refuse", function ()
		local stream = memStream ( "kept" )
		local log = check.captureLog ( function ()
			check.equal ( stream:open ( 1e9, 1e9 ), false )
			check.equal ( stream:open ( 1e9 ), false )
			check.equal ( stream:open ( 0, 1e9 ), false )
			check.equal ( stream:open ( -1 ), false )
		end )
		check.contains ( log, "Cannot reserve 1e+09 elements" )
		check.contains ( log, "Cannot reserve -1 elements" )
		check.equal ( stream:getString (), "kept", "nothing was changed" )
	end },

	{ "a base64 writer completes its encoding on close", function ()
		local target = memStream ()
		local writer = VEXOStreamWriter.new ()
		check.equal ( writer:openBase64 ( target ), true )
		check.equal ( writer:write ( "abcd" ), 4 )
		check.equal ( writer:getCursor (), 4 )
		check.equal ( target:getString (), "YWJj" )
		writer:close ()
		check.equal ( target:getString (), "YWJjZA==" )
		writer:close ()
		check.equal ( target:getString (), "YWJjZA==", "a second close does nothing" )

		target:seek ( 0 )
		local reader = VEXOStreamReader.new ()
		check.equal ( reader:openBase64 ( target ), true )
		check.equal (( reader:read ()), "abcd", "a base64 reader reads to the end" )
		reader:seek ( 1 )
		check.equal (( reader:read ( 2 )), "bc" )
	end },

	{ "deflate round trips through a memory stream", function ()
		check.equal ( VEXOStreamWriter.DEFAULT_LEVEL, 9 )
		check.equal ( VEXOStreamWriter.DEFAULT_WBITS, -15 )
		check.equal ( VEXOStreamReader.DEFAULT_WBITS, -15 )

		local text = string.rep ( "the quick brown fox ", 500 )
		local target = memStream ()
		local writer = VEXOStreamWriter.new ()
		check.equal ( writer:openDeflate ( target ), true )
		writer:write ( text )
		check.equal ( writer:writeFormat ( "u8 u32", 7, 123456 ), 5, "the cursor counts what the writer took" )
		check.equal ( writer:getCursor (), #text + 5 )
		writer:close ()
		check.isTrue ( target:getLength () < #text / 10, "compressed" )

		target:seek ( 0 )
		local reader = VEXOStreamReader.new ()
		check.equal ( reader:openDeflate ( target ), true )
		check.equal (( reader:read ( #text )), text )
		check.equal (( reader:readU8 ()), 7 )
		check.equal (( reader:readU32 ()), 123456 )
		reader:seek ( 4 )
		check.equal (( reader:read ( 5 )), "quick", "seeking back restarts inflation" )

		-- zlib framing, chosen by window bits.
		target = memStream ()
		writer:openDeflate ( target, 1, 15 )
		writer:write ( "zlib framed" )
		writer:close ()
		target:seek ( 0 )
		check.equal ( target:readU8 (), 0x78 )
		target:seek ( 0 )
		reader:openDeflate ( target, 15 )
		check.equal (( reader:read ()), "zlib framed" )
	end },

	{ "coders stack on coders", function ()
		local target = memStream ()
		local base64 = VEXOStreamWriter.new ()
		local deflate = VEXOStreamWriter.new ()
		base64:openBase64 ( target )
		deflate:openDeflate ( base64 )
		deflate:write ( "stacked data" )
		deflate:close ()
		base64:close ()
		check.isTrue ( target:getString ():match ( "^[%w+/=]+$" ) ~= nil, "base64 text" )

		target:seek ( 0 )
		local decode = VEXOStreamReader.new ()
		local inflate = VEXOStreamReader.new ()
		decode:openBase64 ( target )
		inflate:openDeflate ( decode )
		check.equal (( inflate:read ()), "stacked data" )
	end },

	{ "a coder closes itself once the stream under it closes or reopens", function ()
		local target = memStream ()
		local base64 = VEXOStreamWriter.new ()
		local deflate = VEXOStreamWriter.new ()
		base64:openBase64 ( target )
		deflate:openDeflate ( base64 )
		deflate:write ( "kept" )
		base64:close ()
		check.equal ( deflate:write ( "lost" ), nil )
		check.equal ( deflate:getCursor (), nil )
		deflate:close ()

		local source = memStream ( "YWJj" )
		local reader = VEXOStreamReader.new ()
		reader:openBase64 ( source )
		source:open ()
		local text, count = reader:read ()
		check.equal ( text, nil, "the source was reopened" )
		check.equal ( count, 0 )

		-- Down a chain: the outer coder closes because the middle one did.
		base64:openBase64 ( target )
		deflate:openDeflate ( base64 )
		target:close ()
		check.equal ( deflate:write ( "x" ), nil )
		check.equal ( base64:getLength (), nil )
	end },

	{ "opening a coder on a closed stream or no stream", function ()
		local reader = VEXOStreamReader.new ()
		local closed = VEXOFileStream.new ()
		check.equal ( reader:openBase64 ( closed ), false )
		local text, count = reader:read ()
		check.equal ( text, nil )
		check.equal ( count, 0 )
		check.equal ( reader:getCursor (), nil, "the reader stays closed" )

		local writer = VEXOStreamWriter.new ()
		writer:openBase64 ( memStream ())
		check.equal ( select ( "#", writer:openDeflate ( {} )), 0 )
		check.equal ( writer:getCursor (), nil, "a bad argument closes the writer" )
		check.equal ( writer:openBase64 ( writer ), false, "a writer cannot write into itself" )
	end },

	{ "data that does not decode ends the decoded bytes early", function ()
		local reader = VEXOStreamReader.new ()
		check.equal ( reader:openDeflate ( memStream ( "\255\255\255\255 not deflate data" )), true )
		local text, count = reader:read ()
		check.equal ( text, nil )
		check.equal ( count, 0 )
		check.equal ( reader:openBase64 ( memStream ( "YW" )), true )
		check.equal (( reader:read ()), "a", "a short last group" )
	end },

	{ "deflate settings zlib refuses are refused, the coder left closed", function ()
		-- Once a coder that could not start stayed attached: the open said
		-- true and every byte written was lost.
		local cases = {
			{ "writer level 10", function ( target ) return VEXOStreamWriter.new (), target, 10 end },
			{ "writer level -5", function ( target ) return VEXOStreamWriter.new (), target, -5 end },
			{ "writer window bits 99", function ( target ) return VEXOStreamWriter.new (), target, 9, 99 end },
			{ "reader window bits 99", function ( target ) return VEXOStreamReader.new (), target, 99 end },
			{ "reader window bits 3", function ( target ) return VEXOStreamReader.new (), target, 3 end },
		}
		for _, case in ipairs ( cases ) do
			local coder, target, a, b = case [ 2 ]( memStream ( "x" ))
			local opened
			local log = check.captureLog ( function () opened = coder:openDeflate ( target, a, b ) end )
			check.equal ( opened, false, case [ 1 ])
			check.contains ( log, "zlib refused the settings", case [ 1 ])
			check.equal ( coder:getCursor (), nil, case [ 1 ] .. ": closed" )
		end
		-- The edges of the ranges still open.
		local writer = VEXOStreamWriter.new ()
		check.equal ( writer:openDeflate ( memStream (), -1, -9 ), true )
		local target = memStream ()
		check.equal ( writer:openDeflate ( target, 0, 31 ), true, "gzip framing" )
		writer:write ( "framed" )
		writer:close ()
		target:seek ( 0 )
		local reader = VEXOStreamReader.new ()
		check.equal ( reader:openDeflate ( target, 47 ), true, "either framing detected" )
		check.equal (( reader:read ()), "framed" )
	end },

	{ "a hash writer passes only what its destination took", function ()
		local reader = VEXOStreamReader.new ()
		reader:openBase64 ( memStream ( "YWJj" ))
		local writer = VEXOHashWriter.new ()
		writer:openCRC32 ( reader )
		check.equal ( writer:write ( "abc" ), 0, "a reader takes no bytes" )
		check.equal ( writer:getChecksum (), 0 )
	end },

	{ "reopening a writer finishes the previous destination", function ()
		local first = memStream ()
		local second = memStream ()
		local writer = VEXOStreamWriter.new ()
		writer:openBase64 ( first )
		writer:write ( "a" )
		writer:openBase64 ( second )
		writer:write ( "bc" )
		writer:close ()
		check.equal ( first:getString (), "YQ==" )
		check.equal ( second:getString (), "YmM=" )
	end },

	{ "readers cannot write and writers cannot read", function ()
		local reader = VEXOStreamReader.new ()
		reader:openBase64 ( memStream ( "YWJj" ))
		check.equal ( reader:write ( "x" ), 0 )
		check.equal ( reader:writeU8 ( 1 ), 0 )
		local writer = VEXOStreamWriter.new ()
		writer:openBase64 ( memStream ())
		local text, count = writer:read ()
		check.equal ( text, nil )
		check.equal ( count, 0 )
	end },

	{ "file streams in each mode", function ()
		check.equal ( VEXOFileStream.APPEND, 0 )
		check.equal ( VEXOFileStream.READ, 1 )
		check.equal ( VEXOFileStream.READ_WRITE, 2 )
		check.equal ( VEXOFileStream.READ_WRITE_AFFIRM, 3 )
		check.equal ( VEXOFileStream.READ_WRITE_NEW, 4 )
		check.equal ( VEXOFileStream.WRITE, 5 )

		local folder = scratchFolder ()
		local path = folder .. "deep/er/file.bin"
		local file = VEXOFileStream.new ()
		check.equal ( file:open ( path, VEXOFileStream.WRITE ), false, "WRITE needs the file" )
		check.equal ( file:open ( path ), false, "READ needs the file" )
		check.equal ( file:open ( path, VEXOFileStream.READ_WRITE ), false )
		check.equal ( file:read (), nil, "a failed open reads nothing" )
		check.equal ( file:write ( "x" ), 0, "and writes nothing" )
		check.equal ( file:open ( path, 6 ), false, "no such mode" )
		check.equal ( file:open ( "", VEXOFileStream.READ_WRITE_NEW ), false )

		check.equal ( file:open ( path, VEXOFileStream.READ_WRITE_NEW ), true, "creates the folders" )
		file:write ( "hello world" )
		file:close ()
		check.equal ( file:getLength (), nil )

		check.equal ( file:open ( path, VEXOFileStream.READ ), true )
		check.equal ( file:getLength (), 11 )
		check.equal (( file:read ()), "hello world" )
		check.equal ( file:write ( "x" ), 0, "READ writes nothing" )

		check.equal ( file:open ( path, VEXOFileStream.WRITE ), true )
		file:write ( "J" )
		check.equal (( file:read ()), nil, "WRITE cannot read" )
		file:close ()

		check.equal ( file:open ( path, VEXOFileStream.APPEND ), true )
		file:write ( "!" )
		file:close ()

		check.equal ( file:open ( path, VEXOFileStream.READ_WRITE ), true )
		file:seek ( 6 )
		file:write ( "W" )
		file:seek ( 0 )
		check.equal (( file:read ()), "Jello World!" )
		file:close ()

		check.equal ( file:open ( path, VEXOFileStream.READ_WRITE_AFFIRM ), true, "keeps an existing file" )
		check.equal ( file:getLength (), 12 )
		check.equal ( file:open ( folder .. "new.bin", VEXOFileStream.READ_WRITE_AFFIRM ), true, "creates a missing one" )
		check.equal ( file:getLength (), 0 )
		file:close ()

		check.equal ( file:open ( path, VEXOFileStream.READ_WRITE_NEW ), true )
		check.equal ( file:getLength (), 0, "READ_WRITE_NEW truncates" )
		file:close ()
		check.equal ( VEXOFileSystem.deleteDirectory ( folder, true ), true )
	end },
})
