-- Text as a script sees it: styles and their colours and sizes, and message
-- catalogues loaded from files and data buffers in both byte orders.
local check = dofile ( "lib/check.lua" )

local function word ( value, bigEndian )
	local bytes = {}
	for i = 1, 4 do
		bytes [ i ] = value % 256
		value = math.floor ( value / 256 )
	end
	if bigEndian then
		bytes = { bytes [ 4 ], bytes [ 3 ], bytes [ 2 ], bytes [ 1 ]}
	end
	return string.char ( unpack ( bytes ))
end

-- A catalogue of exactly three entries in a hash table of three slots: every
-- probe sequence visits each slot, so the slots' order does not matter.
local function catalog ( entries, bigEndian )
	assert ( #entries == 3 )
	local count, keys = 3, 28
	local translations = keys + count * 8
	local hash = translations + count * 8
	local strings = hash + 3 * 4
	local header = { 0x950412de, 0, count, keys, translations, 3, hash }
	local tables, pool = {}, {}
	local offset = strings
	for side = 1, 2 do
		for _, entry in ipairs ( entries ) do
			local text = entry [ side ]
			table.insert ( tables, word ( #text, bigEndian ) .. word ( offset, bigEndian ))
			table.insert ( pool, text .. "\0" )
			offset = offset + #text + 1
		end
	end
	local words = {}
	for _, value in ipairs ( header ) do table.insert ( words, word ( value, bigEndian )) end
	for i = 1, 3 do table.insert ( words, word ( i, bigEndian )) end
	local headerWords = table.concat ( words, "", 1, 7 )
	local hashWords = table.concat ( words, "", 8, 10 )
	return headerWords .. table.concat ( tables ) .. hashWords .. table.concat ( pool )
end

local ENTRIES = {{ "Save", "Sichern" }, { "Quit", "Beenden" }, { "file\0files", "Datei\0Dateien" }}

check.run ( "gfx_text", {

	{ "styles keep colour, size and scale", function ()
		check.equal ( VEXOTextStyle.getClassName (), "VEXOTextStyle" )
		local style = VEXOTextStyle.new ()
		local r, g, b, a = style:getColor ()
		check.equal ( r + g + b + a, 4, "white at first" )
		check.equal ( style:getFont (), nil )
		check.equal ( style:getSize (), 0 )
		check.equal ( style:getScale (), 1 )

		style:setColor ( 1, 0.5, 0 )
		r, g, b, a = style:getColor ()
		-- Each channel x 255, truncated.
		check.equal ( r, 1 ) check.equal ( math.floor ( g * 255 + 0.5 ), 127 ) check.equal ( b, 0 ) check.equal ( a, 1 )
		style:setSize ( 12, 144 )
		check.equal ( style:getSize (), 24, "points at a density" )
		style:setScale ( 3 )
		style:setScale ()
		check.equal ( style:getScale (), 1 )

		local font = VEXOFont.new ()
		style:setFont ( font )
		check.equal ( style:getFont (), font )
	end },

	{ "catalogues translate from files and buffers", function ()
		for _, bigEndian in ipairs { false, true } do
			local path = os.tmpname () .. ".mo"
			local file = assert ( io.open ( path, "wb" ))
			file:write ( catalog ( ENTRIES, bigEndian ))
			file:close ()

			local bundle = VEXOTextBundle.new ()
			check.equal ( bundle:load ( path ), true, "file" )
			os.remove ( path )
			local text, found = bundle:lookup ( "Quit" )
			check.equal ( text, "Beenden" ) check.equal ( found, true )
			check.equal ( bundle:lookup ( "file" ), "Datei", "the singular of a plural" )
			text, found = bundle:lookup ( "Open" )
			check.equal ( text, "Open" ) check.equal ( found, false )

			local buffer = VEXODataBuffer.new ()
			buffer:setString ( catalog ({{ "Save", "Enregistrer" }, { "a", "b" }, { "c", "d" }}, bigEndian ))
			check.equal ( bundle:load ( buffer ), true, "buffer" )
			check.equal ( bundle:lookup ( "Save" ), "Enregistrer" )
			check.equal ( bundle:lookup ( "Quit" ), "Quit", "the first catalogue is gone" )
		end
	end },

	{ "damaged catalogues are refused", function ()
		local bundle = VEXOTextBundle.new ()
		local good = catalog ( ENTRIES, false )
		local buffer = VEXODataBuffer.new ()
		for _, bytes in ipairs {
			"",
			good:sub ( 1, 40 ),
			word ( 0x12345678 ) .. good:sub ( 5 ),
			good:sub ( 1, 20 ) .. word ( 2 ) .. good:sub ( 25 ),
		} do
			buffer:setString ( bytes )
			check.equal ( bundle:load ( buffer ), false, #bytes .. " bytes" )
			check.equal ( select ( 2, bundle:lookup ( "Quit" )), false )
		end
		check.equal ( bundle:load ( "/no/such/file.mo" ), false )
	end },
})
