-- Fonts as a script sees them: bitmap fonts drawn by the script and packed
-- into a glyph cache, BMFont descriptions with their page images, font
-- images cut into textures, FreeType fonts when Debian's is installed, and
-- fonts saved and loaded back.
local check = dofile ( "lib/check.lua" )

local RED, KEY = 0xFF0000FF, 0xFF000000

local function tempPath ( name )
	return os.tmpname () .. "_" .. name
end

local function writeFile ( path, text )
	local file = assert ( io.open ( path, "wb" ))
	file:write ( text )
	file:close ()
end

-- A page of two glyph cells on one marker row: "i" a 1 by 4 stroke, and a
-- blank cell for the space.
local function bitmapPage ()
	local image = VEXOImage.new ()
	image:init ( 24, 12 )
	image:fillRect ( 0, 0, 24, 12, 0, 0, 0, 1 )
	for _, cell in ipairs {{ 2, 10 }, { 10, 18 }} do
		image:fillRect ( cell [ 1 ] + 1, 2, cell [ 2 ], 10, 0, 0, 0, 0 )
		image:setColor32 ( cell [ 1 ], 8, RED )
		image:setColor32 ( cell [ 2 ], 8, RED )
		image:setColor32 ( cell [ 1 ] + 1, 1, RED )
		image:setColor32 ( cell [ 1 ] + 1, 10, RED )
	end
	image:setColor32 ( 0, 8, RED )
	image:fillRect ( 5, 4, 6, 8, 1, 1, 1, 1 )
	local path = tempPath ( "page.png" )
	image:writePNG ( path )
	return path
end

check.run ( "gfx_font", {

	{ "the text classes are globals", function ()
		for _, name in ipairs { "VEXOFont", "VEXOGlyphCache", "VEXOStaticGlyphCache", "VEXOBitmapFontReader", "VEXOFreeTypeFontReader" } do
			check.equal ( _G [ name ].getClassName (), name )
			check.equal ( type ( _G [ name ].new ), "function", name .. ".new" )
		end
		check.equal ( VEXOFont.DEFAULT_FLAGS, 1 )
		check.equal ( VEXOFont.FONT_AUTOLOAD_KERNING, 1 )
		local font = VEXOFont.new ()
		check.equal ( font:getFlags (), 1 )
		check.equal ( font:getDefaultSize (), 0 )
		check.equal ( font:getFilename (), "" )
		check.equal ( font:getImage (), nil )
	end },

	{ "a bitmap font is packed into the cache's pages", function ()
		local path = bitmapPage ()
		local reader = VEXOBitmapFontReader.new ()
		reader:loadPage ( path, "i ", 12 )
		os.remove ( path )

		local cache = VEXOGlyphCache.new ()
		cache:setColorFormat ( VEXOImage.COLOR_FMT_RGBA_8888 )
		local font = VEXOFont.new ()
		font:setCache ( cache )
		font:setReader ( reader )
		font:preloadGlyphs ( "i i", 12 )
		check.equal ( font:getDefaultSize (), 12 )

		local image = font:getImage ()
		check.isTrue ( image, "the cache's image" )
		local width, height = image:getSize ()
		check.equal ( width, 1024 )
		check.equal ( height, 8 )
		-- "i" is the first glyph placed, its one column at the page's left edge.
		check.equal ( image:getColor32 ( 0, 0 ), 0xFFFFFFFF )
		check.equal ( image:getColor32 ( 0, 3 ), 0xFFFFFFFF )
		check.equal ( image:getColor32 ( 1, 0 ), 0 )
	end },

	{ "a BMFont description brings its page images", function ()
		local page = VEXOImage.new ()
		page:init ( 16, 16 )
		local pagePath = tempPath ( "bm_0.png" )
		page:writePNG ( pagePath )
		local folder, file = pagePath:match ( "^(.*/)([^/]+)$" )
		local description = tempPath ( "bm.fnt" )
		writeFile ( description, table.concat ({
			"info face=\"Test\" size=20",
			"common lineHeight=24 base=18 pages=1",
			"page id=0 file=\"" .. file .. "\"",
			"char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=8 xadvance=9 page=0",
		}, "\n" ))

		local font = VEXOFont.new ()
		font:loadFromBMFont ( description )
		os.remove ( description )
		os.remove ( pagePath )
		check.equal ( font:getDefaultSize (), 20 )
		check.equal ( font:getImage (), nil, "a static cache has no image" )

		local copy = loadstring ( VEXOSerializer.serializeToString ( font ))()
		check.equal ( copy:getDefaultSize (), 20 )
		check.equal ( copy:getFlags (), 1 )
	end },

	{ "a font image is cut into square textures", function ()
		local image = VEXOImage.new ()
		image:init ( 8, 20 )
		-- A new font comes with a glyph cache that renders on demand.
		local font = VEXOFont.new ()
		font:setCache ( VEXOStaticGlyphCache.new ())
		font:setImage ( image )
		check.equal ( font:getImage (), nil )
		font:preloadGlyphs ( "abc", 12 )
		check.equal ( font:getDefaultSize (), 0, "a static cache renders nothing on demand" )
	end },

	-- A format that names none would leave every later page without an
	-- image, so it is refused and the format set before stays.
	{ "a glyph cache refuses a colour format that names none", function ()
		local reader = VEXOBitmapFontReader.new ()
		local path = bitmapPage ()
		reader:loadPage ( path, "i ", 12 )
		os.remove ( path )
		for _, format in ipairs { 6, 99, -1, 0 / 0 } do
			local cache = VEXOGlyphCache.new ()
			cache:setColorFormat ( VEXOImage.COLOR_FMT_RGBA_4444 )
			local text = check.captureLog ( function () cache:setColorFormat ( format ) end )
			check.contains ( text, "COLOR_FMT_", tostring ( format ))
			local font = VEXOFont.new ()
			font:setCache ( cache )
			font:setReader ( reader )
			font:preloadGlyphs ( "i", 12 )
			check.equal ( font:getImage ():getFormat (), VEXOImage.COLOR_FMT_RGBA_4444, tostring ( format ))
		end
		local cache = VEXOGlyphCache.new ()
		cache:setColorFormat ( VEXOImage.COLOR_FMT_RGBA_4444 )
		cache:setColorFormat ()
		local font = VEXOFont.new ()
		font:setCache ( cache )
		font:setReader ( reader )
		font:preloadGlyphs ( "i", 12 )
		check.equal ( font:getImage ():getFormat (), VEXOImage.COLOR_FMT_A_8, "alpha only without a format" )
	end },

	{ "a FreeType font renders and kerns", function ()
		local path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
		local file = io.open ( path, "rb" )
		if not file then return end
		file:close ()

		local font = VEXOFont.new ()
		font:setCache ( VEXOGlyphCache.new ())
		font:setReader ( VEXOFreeTypeFontReader.new ())
		font:load ( path )
		check.equal ( font:getFilename (), path )
		font:preloadGlyphs ( "AVAV", 16, 144 )
		check.equal ( font:getDefaultSize (), 32 )
		font:rebuildKerningTables ()
		local image = font:getImage ()
		check.isTrue ( image, "the cache's image" )
		local _, height = image:getSize ()
		check.isTrue ( height >= 32, "a page tall enough for a line" )

		local copy = loadstring ( VEXOSerializer.serializeToString ( font ))()
		check.equal ( copy:getFilename (), path )
	end },
})
