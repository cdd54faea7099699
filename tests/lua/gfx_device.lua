-- The graphics device and shaders as a game sees them on the host's
-- headless surface, and the host's frames written as PNG files.
local check = dofile ( "lib/check.lua" )

local function readFile ( name )
	local file = io.open ( name, "rb" )
	if not file then return nil end
	local bytes = file:read ( "*a" )
	file:close ()
	return bytes
end

-- The width and height in a PNG's header, big-endian after the signature.
local function pngSize ( bytes )
	local function u32 ( at )
		local a, b, c, d = bytes:byte ( at, at + 3 )
		return ((( a * 256 ) + b ) * 256 + c ) * 256 + d
	end
	return u32 ( 17 ), u32 ( 21 )
end

check.run ( "gfx_device", {

	{ "the device draws into a buffer of the view's size", function ()
		local width, height = VEXOGfxDevice.getViewSize ()
		check.equal ( width, 320 )
		check.equal ( height, 480 )
		check.equal ( VEXOGfxDevice.isProgrammable (), true )
		check.isTrue ( VEXOGfxDevice.getMaxTextureUnits () >= 8, "texture units" )
		check.equal ( VEXOGfxDevice.EVENT_RESIZE, 0 )
	end },

	{ "the graphics classes are globals", function ()
		for _, name in ipairs { "VEXOFrameBuffer", "VEXOShader" } do
			check.equal ( _G [ name ].getClassName (), name )
			check.equal ( type ( _G [ name ].new ), "function", name .. ".new" )
		end
		for _, name in ipairs { "VEXOGfxDevice", "VEXOShaderMgr" } do
			check.equal ( _G [ name ].getClassName (), name )
		end
		check.equal ( VEXOShader.UNIFORM_WORLD_VIEW_PROJ, 9 )
		check.equal ( VEXOShaderMgr.LINE_SHADER, 3 )
	end },

	{ "listeners are kept per event", function ()
		local listener = function () end
		VEXOGfxDevice.setListener ( VEXOGfxDevice.EVENT_RESIZE, listener )
		check.equal ( VEXOGfxDevice.getListener ( VEXOGfxDevice.EVENT_RESIZE ), listener )
		VEXOGfxDevice.setListener ( VEXOGfxDevice.EVENT_RESIZE, nil )
		check.equal ( VEXOGfxDevice.getListener ( VEXOGfxDevice.EVENT_RESIZE ), nil )
	end },

	{ "the built-in shaders are made once each", function ()
		check.equal ( VEXOShaderMgr.getShader ( 5 ), nil )
		local mesh = VEXOShaderMgr.getShader ( VEXOShaderMgr.MESH_SHADER )
		check.equal ( VEXOShaderMgr.getShader ( 4 ), mesh )
		check.equal ( mesh:softRelease (), false )
	end },

	{ "a script's shader is a node with uniforms", function ()
		local shader = VEXOShader.new ()
		shader:reserveUniforms ( 1 )
		shader:declareUniformFloat ( 1, "alpha", 0.5 )
		shader:setVertexAttribute ( 1, "position" )
		shader:load ( "attribute vec4 position; void main () { gl_Position = position; }", "void main () { gl_FragColor = vec4 ( 1.0 ); }" )
		shader:setAttr ( 1, 0.25 )
		check.equal ( shader:getAge (), 0 )
	end },

	-- The frame as the window shows it: opaque, whatever the clear's alpha.
	{ "--screenshot writes the last frame as an opaque PNG", function ()
		for _, script in ipairs { "fixtures/clear_red.lua", "fixtures/clear_red_transparent.lua" } do
			local name = os.tmpname ()
			local status, _, err = check.runHost ( "--headless --frames 2 --size 8x4 --screenshot " .. name .. " " .. script )
			local bytes = readFile ( name )
			os.remove ( name )
			check.equal ( status, 0, script .. " exit status (stderr: " .. err .. ")" )
			check.equal ( bytes:sub ( 1, 8 ), "\137PNG\r\n\26\n", "signature" )
			local width, height = pngSize ( bytes )
			check.equal ( width, 8 )
			check.equal ( height, 4 )
			check.equal ( bytes, readFile ( "fixtures/red_8x4.png" ), script .. ": the frame as drawn" )
		end
		-- Written as a save is: a FIFO there is refused at once, not waited on.
		local fifo = os.tmpname ()
		os.remove ( fifo )
		os.execute ( "mkfifo '" .. fifo .. "'" )
		local status, _, err = check.runHost ( "--headless --frames 2 --size 8x4 --screenshot " .. fifo .. " fixtures/clear_red.lua" )
		os.remove ( fifo )
		check.equal ( status, 1, "exit status" )
		check.contains ( err, "vexo: cannot write the screenshot '" .. fifo .. "': the file could not be opened: it is a FIFO or a socket" )
	end },

	{ "a surface that cannot be made fails the launch", function ()
		local err = os.tmpname ()
		local status = os.execute ( string.format ( "SDL_VIDEODRIVER=no_such_driver '%s' fixtures/game >/dev/null 2>%s", check.host (), err ))
		local message = readFile ( err )
		os.remove ( err )
		check.equal ( math.floor ( status / 256 ), 1, "exit status" )
		check.contains ( message, "vexo: cannot draw: cannot start the video system" )
	end },
})
