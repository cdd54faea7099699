-- Props, scissor rects and deck remappers as a game script uses them; node
-- updates run in the simulation steps between a case's waits.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

frames.run ( check, "scene_props", {

	{ "a new prop is visible, draws item 1 and has no bounds", function ()
		local prop = VEXOProp.new ()
		check.equal ( prop:isVisible (), true, "visible" )
		check.equal ( prop:getIndex (), 1, "index" )
		check.equal ( prop:getPriority (), nil, "priority" )
		check.equal ( prop:getBounds (), nil, "bounds" )
		check.equal ( prop:getGrid (), nil, "grid" )
		check.equal ( prop:getClassName (), "VEXOProp" )
	end },

	{ "a hidden parent hides its children at their next update", function ()
		local parent = VEXOProp.new ()
		local child = VEXOProp.new ()
		child:setParent ( parent )
		parent:setVisible ( false )
		check.equal ( child:isVisible (), true, "before the update" )
		frames.waitSteps ( 1 )
		check.equal ( child:isVisible (), false, "after the update" )
		child:setVisible ( true )
		frames.waitSteps ( 1 )
		check.equal ( child:isVisible (), false, "the child's own flag does not show it" )
		parent:setVisible ( true )
		frames.waitSteps ( 1 )
		check.equal ( child:isVisible (), true, "shown with the parent" )
	end },

	{ "a child follows its parent's location", function ()
		local parent = VEXOProp.new ()
		local child = VEXOProp.new ()
		child:setParent ( parent )
		child:setLoc ( 1, 2 )
		parent:setLoc ( 10, 20 )
		frames.waitSteps ( 1 )
		local x, y = child:getWorldLoc ()
		check.equal ( x, 11, "x" )
		check.equal ( y, 22, "y" )
	end },

	{ "bounds override and the point test", function ()
		local prop = VEXOProp.new ()
		prop:setBounds ( 0, 0, 0, 1, 1, 0 )
		check.equal ( table.concat ({ prop:getBounds ()}, " " ), "0 0 0 1 1 0", "override" )
		check.equal ( prop:inside ( 1, 1, 0 ), true, "edge" )
		check.equal ( prop:inside ( 1.01, 0, 0 ), false, "outside" )
		check.equal ( prop:inside ( 1.01, 0, 0, 0.1 ), true, "padded" )
		prop:setBounds ()
		check.equal ( prop:getBounds (), nil, "cleared" )
	end },

	{ "attributes: the index is a number, visibility reads 1 or 0", function ()
		local prop = VEXOProp.new ()
		prop:setAttr ( VEXOProp.ATTR_INDEX, 3.9 )
		check.equal ( prop:getIndex (), 3, "index" )
		check.equal ( prop:getAttr ( VEXOProp.ATTR_VISIBLE ), 1, "visible" )
		prop:setAttr ( VEXOProp.ATTR_VISIBLE, 0 )
		check.equal ( prop:getAttr ( VEXOProp.ATTR_VISIBLE ), 1, "read only" )
		prop:setAttr ( VEXOProp.ATTR_LOCAL_VISIBLE, 0 )
		check.equal ( prop:isVisible (), false, "local visibility written" )
	end },

	{ "remapper entries are attributes numbered by item, from the base", function ()
		local remapper = VEXODeckRemapper.new ()
		remapper:reserve ( 4 )
		remapper:setRemap ( 2, 4 )
		check.equal ( remapper:getAttr ( 2 ), 4, "remapped entry" )
		remapper:setAttr ( 3, 7.9 )
		check.equal ( remapper:getAttr ( 3 ), 7, "truncated" )
		remapper:setBase ( 3 )
		check.equal ( remapper:getAttr ( 2 ), nil, "below the base" )
		local prop = VEXOProp.new ()
		prop:setRemapper ( remapper )
		prop:setRemapper ()
	end },

	{ "scissor rects keep their rect and refuse to clip themselves", function ()
		local outer = VEXOScissorRect.new ()
		outer:setRect ( 0, 0, 100, 50 )
		check.equal ( table.concat ({ outer:getRect ()}, " " ), "0 0 100 50", "rect" )
		local inner = VEXOScissorRect.new ()
		inner:setScissorRect ( outer )
		outer:setScissorRect ( inner )	-- refused: it would loop
		inner:setScissorRect ()
		outer:setScissorRect ( inner )	-- now fine
		local prop = VEXOProp.new ()
		prop:setScissorRect ( outer )
		prop:setScissorRect ()
		check.isTrue ( VEXOScissorRect.ATTR_X_LOC, "transform constants" )
	end },

	{ "setters that expect an object take nil and log another class", function ()
		local prop = VEXOProp.new ()
		prop:setDeck ()
		prop:setShader ( VEXOShaderMgr.getShader ( VEXOShaderMgr.LINE_SHADER ))
		prop:setShader ()
		prop:setUVTransform ( VEXOTransform.new ())
		prop:setDeck ( VEXOTransform.new ())
		check.equal ( prop:setTexture ( 42 ), nil, "no texture from a number" )
		local image = VEXOImage.new ()
		image:init ( 2, 2 )
		check.equal ( prop:setTexture ( image ):getClassName (), "VEXOTexture", "a texture made from an image" )
		local grid = VEXOGrid.new ()
		prop:setGrid ( grid )
		prop:setGrid ()
		check.equal ( prop:getGrid (), grid, "nil keeps the grid" )
	end },

	{ "setTexture returns nothing when no texture can be made of a path", function ()
		local notAnImage = os.tmpname ()
		local file = io.open ( notAnImage, "wb" )
		file:write ( "not an image" )
		file:close ()
		local owners = { prop = VEXOProp.new (), deck = VEXOGfxQuad2D.new () }
		for name, owner in pairs ( owners ) do
			local log = check.captureLog ( function ()
				check.equal ( select ( "#", owner:setTexture ( "no-such-file.png" )), 0, name .. ", a missing file" )
			end )
			check.contains ( log, "File not found", name )
			check.equal ( select ( "#", owner:setTexture ( notAnImage )), 0, name .. ", a file that is no image" )
			local image = VEXOImage.new ()
			image:init ( 2, 2 )
			check.equal ( owner:setTexture ( image ):getSize (), 2, name .. ", an image still makes one" )
		end
		os.remove ( notAnImage )
	end },

	{ "props in a partition report world bounds and take its priorities", function ()
		local partition = VEXOPartition.new ()
		partition:reserveLevels ( 1 )
		partition:setLevel ( 1, 16, 8, 8 )
		local prop = VEXOProp.new ()
		prop:setBounds ( 0, 0, 0, 2, 2, 0 )
		prop:setLoc ( 10, 0 )
		check.equal ( prop:getWorldBounds (), nil, "in no partition" )
		prop:setPriority ()
		check.equal ( prop:getPriority (), nil, "no partition gives no priority" )

		partition:insertProp ( prop )
		check.equal ( table.concat ({ prop:getWorldBounds ()}, " " ), "10 0 0 12 2 0", "world bounds" )
		prop:setPriority ( 40 )
		prop:setPriority ()
		check.isTrue ( prop:getPriority (), "the partition's next priority" )

		local point = VEXOProp.new ()
		point:setBounds ( 1, 1, 1, 1, 1, 1 )
		partition:insertProp ( point )
		check.equal ( point:getWorldBounds (), nil, "a point has no extent" )

		local grid = VEXOGrid.new ()
		grid:initRectGrid ( 2, 2, 1, 1 )
		grid:setRepeat ( true, true )
		local tiles = VEXOProp.new ()
		tiles:setGrid ( grid )
		partition:insertProp ( tiles )
		check.equal ( tiles:getWorldBounds (), nil, "global" )
		local found = { partition:propListForPoint ( 5000, -5000 ) }
		check.equal ( #found, 1, "a repeating grid is found everywhere" )
		check.equal ( found [ 1 ], tiles )

		partition:removeProp ( prop )
		check.equal ( prop:getWorldBounds (), nil, "removed" )
	end },

	{ "blend, depth and cull settings take the published codes", function ()
		local prop = VEXOProp.new ()
		prop:setBlendMode ( VEXOProp.BLEND_ADD )
		prop:setBlendMode ( VEXOProp.GL_SRC_ALPHA, VEXOProp.GL_ONE_MINUS_SRC_ALPHA )
		prop:setBlendEquation ( VEXOProp.GL_FUNC_SUBTRACT )
		prop:setDepthTest ( VEXOProp.DEPTH_TEST_LESS_EQUAL )
		prop:setDepthMask ( false )
		prop:setCullMode ( VEXOProp.CULL_BACK )
		check.equal ( VEXOProp.GL_FUNC_ADD, 11 )
		check.equal ( VEXOProp.DEPTH_TEST_NOTEQUAL, 37 )
		check.equal ( VEXOProp.CULL_FRONT, 29 )
		check.equal ( VEXOProp.BLEND_MULTIPLY, 2 )
	end },
})
