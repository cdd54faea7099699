-- Textures as a script sees them: loading from files, images, data buffers
-- and streams (PNG and PVR), sizes, release, serialization as a path, image
-- textures, frame-buffer textures and multi-textures.
local check = dofile ( "lib/check.lua" )

local RED_PNG = "fixtures/red_8x4.png"

local function u32 ( value )
	return string.char ( value % 256, math.floor ( value / 256 ) % 256, math.floor ( value / 65536 ) % 256, math.floor ( value / 16777216 ) % 256 )
end

-- A legacy PVR file of width by height RGBA texels without mipmaps.
local function pvrFile ( width, height )
	local length = width * height * 4
	local header = { 52, height, width, 0, 18, length, 32, 0, 0, 0, 0, 0x21525650, 1 }
	local parts = {}
	for i, field in ipairs ( header ) do
		parts [ i ] = u32 ( field )
	end
	parts [ #parts + 1 ] = string.rep ( "\255", length )
	return table.concat ( parts )
end

local function size ( object )
	local width, height = object:getSize ()
	return width .. "x" .. height
end

check.run ( "gfx_texture", {

	{ "texture classes publish the filter and buffer constants", function ()
		for _, class in ipairs ({ VEXOTexture, VEXOFrameBufferTexture, VEXOImageTexture }) do
			check.equal ( class.GL_LINEAR, 122 )
			check.equal ( class.GL_NEAREST_MIPMAP_NEAREST, 127 )
			check.equal ( class.GL_RGBA8, 79 )
			check.equal ( class.GL_DEPTH_COMPONENT16, 81 )
		end
		check.equal ( VEXOImageTexture.COLOR_FMT_RGBA_8888, 5 )
		check.equal ( VEXOMultiTexture.getClassName (), "VEXOMultiTexture" )
	end },

	{ "a texture loads from a path, an image, a data buffer and a stream", function ()
		local texture = VEXOTexture.new ()
		texture:load ( RED_PNG )
		check.equal ( size ( texture ), "8x4", "path" )

		local image = VEXOImage.new ()
		image:load ( RED_PNG )
		texture:load ( image )
		check.equal ( size ( texture ), "8x4", "image" )

		local buffer = VEXODataBuffer.new ()
		buffer:setString ( check.readFile ( RED_PNG ))
		texture:load ( buffer )
		check.equal ( size ( texture ), "8x4", "data buffer" )

		local stream = VEXOMemStream.new ()
		stream:open ()
		stream:write ( "skip" .. check.readFile ( RED_PNG ))
		stream:seek ( 4 )
		texture:load ( stream )
		check.equal ( size ( texture ), "8x4", "stream at its cursor" )

		texture:release ()
		check.equal ( size ( texture ), "0x0", "released" )
	end },

	{ "PVR data loads from a buffer and a stream, and only when whole", function ()
		local texture = VEXOTexture.new ()
		local buffer = VEXODataBuffer.new ()
		buffer:setString ( pvrFile ( 4, 2 ))
		texture:load ( buffer )
		check.equal ( size ( texture ), "4x2" )

		local stream = VEXOMemStream.new ()
		stream:open ()
		stream:write ( pvrFile ( 2, 8 ) .. "trailing" )
		stream:seek ( 0 )
		texture:load ( stream )
		check.equal ( size ( texture ), "2x8" )
		check.equal ( stream:getCursor (), 52 + 2 * 8 * 4, "read to the end of the file" )

		stream = VEXOMemStream.new ()
		stream:open ()
		stream:write ( pvrFile ( 4, 4 ):sub ( 1, -2 ))
		stream:seek ( 0 )
		texture:load ( stream )
		check.equal ( size ( texture ), "0x0", "truncated" )
	end },

	{ "sources that are no texture leave it empty", function ()
		local texture = VEXOTexture.new ()
		local log = check.captureLog ( function ()
			texture:load ( "no/such/texture.png" )
		end )
		check.contains ( log, "File not found:" )
		check.contains ( log, "no/such/texture.png" )
		check.equal ( size ( texture ), "0x0" )

		texture:load ( VEXOMemStream.new ())
		texture:load ( {} )
		texture:load ( VEXODataBuffer.new ())
		check.equal ( size ( texture ), "0x0" )
		texture:setFilter ( VEXOTexture.GL_NEAREST )
		texture:setWrap ( true )
	end },

	{ "a texture is serialized as its path relative to the working folder", function ()
		local texture = VEXOTexture.new ()
		texture:load ( RED_PNG, VEXOImage.POW_TWO )
		local text = VEXOSerializer.serializeToString ( { texture = texture } )
		check.contains ( text, '[ "mPath" ] = "' .. RED_PNG .. '"' )
		local copy = loadstring ( text )()
		check.equal ( copy.texture:getClassName (), "VEXOTexture" )
		check.equal ( size ( copy.texture ), "8x4", "read back with the default transform" )
	end },

	{ "an image texture is an image with the texture's methods", function ()
		local texture = VEXOImageTexture.new ()
		texture:init ( 16, 8 )
		check.equal ( size ( texture ), "16x8" )
		texture:setRGBA ( 1, 1, 1, 0, 0 )
		texture:invalidate ( 0, 0, 4, 4 )
		texture:invalidate ()
		check.equal ( texture:getColor32 ( 1, 1 ), 0xFF0000FF )
		texture:setFilter ( VEXOImageTexture.GL_LINEAR )
		check.equal ( texture:getAge (), texture:getAge ())
	end },

	{ "a frame-buffer texture takes its size at init", function ()
		local target = VEXOFrameBufferTexture.new ()
		target:init ( 256, 128 )
		check.equal ( size ( target ), "256x128" )
		target:setClearColor ( 0, 0, 1, 1 )
		target:init ( 0, 256 )
		check.equal ( size ( target ), "0x256" )
	end },

	{ "a multi-texture ignores slots beyond its table", function ()
		local texture = VEXOTexture.new ()
		texture:load ( RED_PNG )
		local multi = VEXOMultiTexture.new ()
		multi:reserve ( 3 )
		multi:setTexture ( 1, texture )
		multi:setTexture ( 4, texture )
		multi:setTexture ( 1 )
		multi:reserve ( 2 )
	end },
})
