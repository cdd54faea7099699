-- Images as a script sees them: pixels, canvases, resampling, fills and PNG
-- files written and read back.
local check = dofile ( "lib/check.lua" )

local function card ( width, height )
	local image = VEXOImage.new ()
	image:init ( width, height )
	for y = 0, height - 1 do
		for x = 0, width - 1 do
			image:setRGBA ( x, y, x / 8, y / 8, 1 )
		end
	end
	return image
end

local function sameColor ( a, ax, ay, b, bx, by, what )
	check.equal ( a:getColor32 ( ax, ay ), b:getColor32 ( bx, by ), what )
end

check.run ( "gfx_image", {

	{ "constants name the formats and flags", function ()
		check.equal ( VEXOImage.getClassName (), "VEXOImage" )
		check.equal ( VEXOImage.POW_TWO + VEXOImage.QUANTIZE + VEXOImage.TRUECOLOR + VEXOImage.PREMULTIPLY_ALPHA, 15 )
		check.equal ( VEXOImage.FILTER_NEAREST, 1 )
		check.equal ( VEXOImage.PIXEL_FMT_INDEX_8, 2 )
		check.equal ( VEXOImage.COLOR_FMT_A_8, 0 )
		check.equal ( VEXOImage.COLOR_FMT_RGBA_8888, 5 )
	end },

	{ "a new image reads zero and takes colours", function ()
		local image = VEXOImage.new ()
		image:init ( 3, 2 )
		check.equal ( image:getFormat (), VEXOImage.COLOR_FMT_RGBA_8888 )
		local w, h = image:getSize ()
		check.equal ( w * 10 + h, 32 )
		check.equal ( image:getColor32 ( 1, 1 ), 0 )
		image:setRGBA ( 1, 1, 1, 0, 0 )
		check.equal ( image:getColor32 ( 1, 1 ), 0xFF0000FF )
		check.equal ( image:getColor32 ( 3, 0 ), 0 )
		check.equal ( image:getColor32 ( -1, 0 ), 0 )
		image:setColor32 ( 0, 0, 0x80402010 )
		local r, g, b, a = image:getRGBA ( 0, 0 )
		check.equal ( r, 0x10 / 255 )
		check.equal ( a, 0x80 / 255 )
	end },

	{ "canvases and padding keep the source at its place", function ()
		local source = card ( 4, 4 )
		local canvas = source:resizeCanvas ( -2, -2, 6, 6 )
		local w, h = canvas:getSize ()
		check.equal ( w, 8 )
		check.equal ( h, 8 )
		sameColor ( canvas, 2, 2, source, 0, 0 )
		check.equal ( canvas:getColor32 ( 1, 1 ), 0 )

		local wide = VEXOImage.new ()
		wide:init ( 300, 5, VEXOImage.COLOR_FMT_RGB_888 )
		local padded = wide:padToPow2 ()
		check.equal ( select ( 1, padded:getSize ()), 512 )
		check.equal ( select ( 2, padded:getSize ()), 8 )
		check.equal ( padded:getFormat (), VEXOImage.COLOR_FMT_RGB_888 )
		check.equal ( select ( 1, wide:getSize ()), 300, "the receiver is unchanged" )
	end },

	{ "copies, mirrors and resamples", function ()
		local source = card ( 4, 4 )
		local copy = source:copy ()
		check.isTrue ( copy:compare ( source ), "a copy compares equal" )
		check.isTrue ( not source:compare ( card ( 4, 3 )), "another size differs" )

		local mirrored = VEXOImage.new ()
		mirrored:init ( 4, 4 )
		mirrored:copyRect ( source, 4, 0, 0, 4, 0, 0, 4, 4, VEXOImage.FILTER_NEAREST )
		sameColor ( mirrored, 0, 1, source, 3, 1, "mirrored left edge" )
		sameColor ( mirrored, 3, 1, source, 0, 1, "mirrored right edge" )

		local big = source:resize ( 8, 8, VEXOImage.FILTER_NEAREST )
		sameColor ( big, 7, 7, source, 3, 3 )
		sameColor ( big, 2, 0, source, 1, 0 )

		local block = VEXOImage.new ()
		block:init ( 2, 2 )
		block:copyBits ( source, 2, 2, 0, 0, 2, 2 )
		sameColor ( block, 1, 1, source, 3, 3 )

		local quantized = source:convertColors ( VEXOImage.COLOR_FMT_RGBA_4444 )
		check.equal ( quantized:getFormat (), VEXOImage.COLOR_FMT_RGBA_4444 )
	end },

	{ "fills, bleeds and greys", function ()
		local image = VEXOImage.new ()
		image:init ( 8, 8 )
		image:fillRect ( 2, 2, 4, 4, 1, 1, 1, 1 )
		check.equal ( image:getColor32 ( 3, 3 ), 0xFFFFFFFF )
		check.equal ( image:getColor32 ( 4, 4 ), 0, "max edges are exclusive" )
		image:bleedRect ( 2, 2, 4, 4 )
		check.equal ( image:getColor32 ( 1, 1 ), 0xFFFFFFFF )
		check.equal ( image:getColor32 ( 4, 2 ), 0xFFFFFFFF )
		image:fillRect ( 0, 0, 8, 8 )
		check.equal ( image:getColor32 ( 3, 3 ), 0, "no colour clears" )
		image:fillCircle ( 4, 4, 2, 0, 1, 0, 1 )
		check.equal ( image:getColor32 ( 4, 2 ), 0xFF00FF00 )
		check.equal ( image:getColor32 ( 0, 0 ), 0 )
		image:convertToGrayScale ()
		local r, g, b = image:getRGBA ( 4, 4 )
		check.isTrue ( r == g and g == b and math.abs ( r - 0.71 ) < 0.01, "grey from green" )
	end },

	{ "PNG files round trip and load with transforms", function ()
		local path = os.tmpname ()
		local source = card ( 5, 3 )
		source:writePNG ( path )
		local loaded = VEXOImage.new ()
		loaded:load ( path )
		check.isTrue ( loaded:compare ( source ), "read back" )
		sameColor ( loaded, 4, 2, source, 4, 2 )
		loaded:load ( path, VEXOImage.POW_TWO + VEXOImage.QUANTIZE )
		check.equal ( loaded:getFormat (), VEXOImage.COLOR_FMT_RGBA_4444 )
		check.equal ( select ( 1, loaded:getSize ()), 8 )
		os.remove ( path )
	end },

	{ "bad input is logged and leaves the image empty", function ()
		local image = VEXOImage.new ()
		image:init ( 2, 2 )
		image:load ( "no/such/image.png" )
		check.equal ( select ( 1, image:getSize ()), 0 )
		image:init ( 100000, 2 )
		check.equal ( select ( 1, image:getSize ()), 0 )
		local path = os.tmpname ()
		VEXOImage.new ():writePNG ( path )
		check.equal ( io.open ( path, "rb" ):read ( "*a" ), "", "nothing written" )
		os.remove ( path )
	end },

	-- A number that names no colour format is refused: no image from
	-- convertColors, and init leaves the image as it was.
	{ "a colour format that is none of the constants is refused", function ()
		local image = card ( 2, 2 )
		for _, format in ipairs { 99, -1, 6, 1.5, 0 / 0 } do
			local text = check.captureLog ( function ()
				check.equal ( image:convertColors ( format ), nil, "convertColors " .. tostring ( format ))
				image:init ( 3, 3, format )
			end )
			check.contains ( text, "not one of the COLOR_FMT_ constants (0 to 5); nothing was done", tostring ( format ))
			check.equal (( image:getSize ()), 2, "init kept the image" )
		end
		check.equal ( image:convertColors ( VEXOImage.COLOR_FMT_A_8 ):getFormat (), VEXOImage.COLOR_FMT_A_8 )
		image:init ( 3, 3 )
		check.equal ( image:getFormat (), VEXOImage.COLOR_FMT_RGBA_8888, "init's default" )
	end },
})
