-- Vertex formats, vertex and index buffers as a game declares and fills
-- them for its meshes, and what the log says when a script gets them wrong.
local check = dofile ( "lib/check.lua" )

-- Everything the engine logs while func runs.
local function logged ( func )
	local path = os.tmpname ()
	VEXOLogMgr.openFile ( path )
	func ()
	VEXOLogMgr.closeFile ()
	local file = io.open ( path )
	local text = file:read ( "*a" )
	file:close ()
	os.remove ( path )
	return text
end

local function triangleBuffer ()
	local format = VEXOVertexFormat.new ()
	format:declareCoord ( 1, VEXOVertexFormat.GL_FLOAT, 2 )
	format:declareUV ( 2, VEXOVertexFormat.GL_FLOAT, 2 )
	format:declareColor ( 3, VEXOVertexFormat.GL_UNSIGNED_BYTE )

	local vbo = VEXOVertexBuffer.new ()
	vbo:setFormat ( format )
	vbo:reserveVerts ( 3 )
	for _, corner in ipairs {{ -1, -1 }, { 1, -1 }, { 0, 1 }} do
		vbo:writeFloat ( corner [ 1 ], corner [ 2 ])
		vbo:writeFloat ( 0, 0 )
		vbo:writeColor32 ( 1, 1, 1, 1 )
	end
	vbo:bless ()
	return vbo, format
end

check.run ( "gfx_meshes", {

	{ "the classes and their constants are globals", function ()
		for _, name in ipairs { "VEXOIndexBuffer", "VEXOVertexBuffer", "VEXOVertexFormat" } do
			check.equal ( _G [ name ].getClassName (), name )
			check.equal ( type ( _G [ name ].new ), "function", name .. ".new" )
		end
		check.equal ( VEXOVertexFormat.GL_BYTE, 159 )
		check.equal ( VEXOVertexFormat.GL_FLOAT, 161 )
		check.equal ( VEXOVertexFormat.GL_SHORT, 163 )
		check.equal ( VEXOVertexFormat.GL_UNSIGNED_BYTE, 164 )
		check.equal ( VEXOVertexFormat.GL_UNSIGNED_SHORT, 166 )
	end },

	{ "a buffer filled within its reserve logs nothing", function ()
		local text = logged ( function ()
			local vbo = triangleBuffer ()
			local ibo = VEXOIndexBuffer.new ()
			ibo:reserve ( 3 )
			for i = 1, 3 do ibo:setIndex ( i, i ) end
			ibo:setIndex ( 4, 1 )
			vbo:reset ()
			vbo:release ()
			ibo:release ()
		end )
		check.equal ( text, "" )
	end },

	{ "refused counts and wrong arguments are logged with the script's line", function ()
		local text = logged ( function ()
			local vbo = VEXOVertexBuffer.new ()
			vbo:reserve ( -1 )
			VEXOIndexBuffer.new ():reserve ( 2 ^ 40 )
			VEXOVertexFormat.new ():declareCoord ( "one" )
			vbo:setFormat ()
		end )
		check.contains ( text, "Cannot reserve -1 elements; nothing was changed" )
		check.contains ( text, "Cannot reserve 1.09951e+12 elements" )
		check.contains ( text, "Param type mismatch at position 2: expected a 'number' but got a 'string'" )
		check.contains ( text, "Param type mismatch at position 2: expected a 'userdata' but got a 'nil'" )
		check.contains ( text, "gfx_meshes.lua:" )
	end },
})
