-- Vertex formats, vertex and index buffers as a game declares and fills
-- them for its meshes, meshes and quad decks as it sets them up, and what
-- the log says when a script gets them wrong.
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
		for _, name in ipairs { "VEXOGfxQuad2D", "VEXOGfxQuadDeck2D", "VEXOGfxQuadListDeck2D", "VEXOMesh" } do
			check.equal ( _G [ name ].getClassName (), name )
		end
		check.equal ( VEXOMesh.GL_POINTS, 109 )
		check.equal ( VEXOMesh.GL_LINES, 108 )
		check.equal ( VEXOMesh.GL_LINE_LOOP, 106 )
		check.equal ( VEXOMesh.GL_LINE_STRIP, 107 )
		check.equal ( VEXOMesh.GL_TRIANGLES, 112 )
		check.equal ( VEXOMesh.GL_TRIANGLE_FAN, 110 )
		check.equal ( VEXOMesh.GL_TRIANGLE_STRIP, 111 )
		check.equal ( VEXOGfxQuad2D.FILTER_POINT, 125 )
		check.equal ( VEXOGfxQuad2D.FILTER_BILERP, 122 )
	end },

	{ "a mesh and quad decks set up within their reserves log nothing", function ()
		local text = logged ( function ()
			local vbo = triangleBuffer ()
			local ibo = VEXOIndexBuffer.new ()
			ibo:reserve ( 3 )
			local mesh = VEXOMesh.new ()
			mesh:setVertexBuffer ( vbo )
			mesh:setIndexBuffer ( ibo )
			mesh:setPrimType ( VEXOMesh.GL_TRIANGLES )
			mesh:setPenWidth ( 2 )
			mesh:setPointSize ( 3 )
			mesh:setShader ( VEXOShaderMgr.getShader ( VEXOShaderMgr.MESH_SHADER ))

			local turn = VEXOTransform.new ()
			turn:setRot ( 0, 0, 90 )
			local quad = VEXOGfxQuad2D.new ()
			quad:setRect ( -16, -16, 16, 16 )
			quad:setUVRect ( 0, 1, 1, 0 )
			quad:transform ( turn )

			local deck = VEXOGfxQuadDeck2D.new ()
			deck:reserve ( 2 )
			deck:setQuad ( 2, -1, 1, 1, 1, 1, -1, -1, -1 )
			deck:setUVQuad ( 1, 0, 0, 1, 0, 1, 1, 0, 1 )
			deck:transformUV ( turn )

			local list = VEXOGfxQuadListDeck2D.new ()
			list:reserveQuads ( 2 )
			list:reserveUVQuads ( 1 )
			list:reservePairs ( 2 )
			list:reserveLists ( 1 )
			list:setRect ( 2, 0, 0, 8, 8 )
			list:setUVRect ( 1, 0, 0, 1, 1 )
			list:setPair ( 2, 1, 2 )
			list:setList ( 1, 1, 2 )
		end )
		check.equal ( text, "" )
	end },

	{ "props measure the decks' items", function ()
		local function near ( actual, expected, what )
			check.isTrue ( math.abs ( actual - expected ) < 1e-5, string.format ( "%s: %g near %g", what, actual, expected ))
		end
		local prop = VEXOProp.new ()
		local mesh = VEXOMesh.new ()
		mesh:setVertexBuffer ( triangleBuffer ())
		prop:setDeck ( mesh )
		local xMin, yMin, _, xMax, yMax = prop:getBounds ()
		near ( xMin, -1, "mesh xMin" )
		near ( yMin, -1, "mesh yMin" )
		near ( xMax, 1, "mesh xMax" )
		near ( yMax, 1, "mesh yMax" )

		local quad = VEXOGfxQuad2D.new ()
		quad:setRect ( 0, 0, 2, 1 )
		prop:setDeck ( quad )
		prop:setIndex ( 1 + 0x20000000 )
		xMin, yMin, _, xMax, yMax = prop:getBounds ()
		check.equal ( xMin, -2, "flipped xMin" )
		check.equal ( xMax, 0, "flipped xMax" )

		-- A list's item spans its pieces, without the origin.
		local list = VEXOGfxQuadListDeck2D.new ()
		list:reserveQuads ( 2 )
		list:setRect ( 1, 1, 1, 2, 2 )
		list:setRect ( 2, 3, 1, 4, 3 )
		list:reserveUVQuads ( 1 )
		list:reservePairs ( 2 )
		list:setPair ( 1, 1, 1 )
		list:setPair ( 2, 1, 2 )
		list:reserveLists ( 1 )
		list:setList ( 1, 1, 2 )
		prop:setDeck ( list )
		prop:setIndex ( 1 )
		xMin, yMin, _, xMax, yMax = prop:getBounds ()
		check.equal ( xMin, 1, "list xMin" )
		check.equal ( yMin, 1, "list yMin" )
		check.equal ( xMax, 4, "list xMax" )
		check.equal ( yMax, 3, "list yMax" )
	end },

	{ "quad deck setters past their arrays log the index and the range", function ()
		local text = logged ( function ()
			local deck = VEXOGfxQuadDeck2D.new ()
			deck:setRect ( 1, 0, 0, 1, 1 )
			deck:reserve ( 3 )
			deck:setUVRect ( 4, 0, 0, 1, 1 )
			local list = VEXOGfxQuadListDeck2D.new ()
			list:reservePairs ( 1 )
			list:setPair ( 1, 1, 1 )
			VEXOGfxQuad2D.new ():setRect ( 0, 0, 1 )
		end )
		check.contains ( text, "Nothing reserved" )
		check.contains ( text, "Index 4 is out of acceptable range [1, 3]" )
		check.contains ( text, "Param type mismatch at position 5: expected a 'number' but got a 'nil'" )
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
