-- Grid spaces and grids as scripts use them: 1-based cells and addresses,
-- the layout initialisers, tiles and their flags, rows, tile streams and a
-- saved grid loaded back.
local check = dofile ( "lib/check.lua" )

local function near ( actual, expected, what )
	check.isTrue ( math.abs ( actual - expected ) < 1e-5, string.format ( "%s: %s near %s", what, tostring ( actual ), tostring ( expected )))
end

check.run ( "grids", {

	{ "a new grid space is an empty unit rect grid", function ()
		local space = VEXOGridSpace.new ()
		local width, height = space:getSize ()
		check.equal ( width, 0 )
		check.equal ( height, 0 )
		local cellWidth, cellHeight = space:getCellSize ()
		check.equal ( cellWidth, 1 )
		check.equal ( cellHeight, 1 )
		local tileWidth, tileHeight = space:getTileSize ()
		check.equal ( tileWidth, 0 )
		check.equal ( tileHeight, 0 )
		check.equal ( space:getCellAddr ( 3, 4 ), 1 )
		check.equal ( space:locToCellAddr ( 3, 4 ), 1 )
		check.equal ( VEXOGrid.new ():getTile ( 1, 1 ), 0 )
	end },

	{ "cells and addresses count from 1 and wrap", function ()
		local space = VEXOGridSpace.new ()
		space:setSize ( 4, 3 )
		check.equal ( space:getCellAddr ( 0, 0 ), 12 )
		check.equal ( space:getCellAddr ( 2, 2 ), 6 )
		local x, y = space:cellAddrToCoord ( 6 )
		check.equal ( x, 2 )
		check.equal ( y, 2 )
		x, y = space:wrapCoord ( 5, -1 )
		check.equal ( x, 1 )
		check.equal ( y, 2 )
		x, y = space:locToCoord ( -0.5, 2.5 )
		check.equal ( x, 0 )
		check.equal ( y, 3 )
		check.equal ( space:locToCellAddr ( -0.5, 2.5 ), 12 )
		x, y = space:getTileLoc ( 2, 3 )
		check.equal ( x, 1.5 )
		check.equal ( y, 2.5 )
		x, y = space:getTileLoc ( 2, 3, VEXOGridSpace.TILE_LEFT_TOP )
		check.equal ( x, 1 )
		check.equal ( y, 2 )
	end },

	{ "initialisers set cell, tile and offset per shape", function ()
		local space = VEXOGridSpace.new ()
		local cases = {
			{ "rect", "initRectGrid", { 2, 3, 10, 8, 2, 4 }, { 10, 8 }, { 8, 4 }, { 1, 2 }},
			{ "oblique", "initObliqueGrid", { 2, 3, 10, 8, 2, 4 }, { 10, 8 }, { 18, 4 }, { 1, 2 }},
			{ "diamond", "initDiamondGrid", { 2, 3, 10, 8, 2, 4 }, { 10, 4 }, { 8, 4 }, { 1, 0 }},
			{ "hex", "initHexGrid", { 2, 3, 1 }, { 3, 0.8660254 }, { 2, 1.7320508 }, { 0.5, -0.4330127 }},
		}
		for _, case in ipairs ( cases ) do
			local name, method, args, cell, tile, offset = unpack ( case )
			space [ method ]( space, unpack ( args ))
			local width, height = space:getSize ()
			check.equal ( width, 2, name )
			check.equal ( height, 3, name )
			local a, b = space:getCellSize ()
			near ( a, cell [ 1 ], name .. " cell width" )
			near ( b, cell [ 2 ], name .. " cell height" )
			a, b = space:getTileSize ()
			near ( a, tile [ 1 ], name .. " tile width" )
			near ( b, tile [ 2 ], name .. " tile height" )
			a, b = space:getOffset ()
			near ( a, offset [ 1 ], name .. " x offset" )
			near ( b, offset [ 2 ], name .. " y offset" )
		end
	end },

	{ "a diamond corner belongs to the row below", function ()
		local space = VEXOGridSpace.new ()
		space:setShape ( VEXOGridSpace.DIAMOND_SHAPE )
		space:setSize ( 8, 8, 4, 2 )
		local x, y = space:locToCoord ( 0.2, 0.1 )
		check.equal ( x, 0 )
		check.equal ( y, 0 )
	end },

	{ "setShape keeps the tiles, setSize and the initialisers clear them", function ()
		local grid = VEXOGrid.new ()
		grid:initRectGrid ( 3, 3 )
		grid:setTile ( 2, 2, 7 )
		grid:setShape ( VEXOGridSpace.HEX_SHAPE )
		check.equal ( grid:getTile ( 2, 2 ), 7 )
		grid:setSize ( 3, 3 )
		check.equal ( grid:getTile ( 2, 2 ), 0 )
		grid:fill ( 4 )
		grid:initHexGrid ( 3, 3 )
		check.equal ( grid:getTile ( 1, 1 ), 0 )
	end },

	{ "tiles outside the grid hold nothing, also when it repeats", function ()
		local grid = VEXOGrid.new ()
		grid:setSize ( 2, 2 )
		grid:setRepeat ()
		grid:fill ( 1 )
		for _, cell in ipairs {{ 0, 1 }, { 3, 1 }, { 1, 0 }, { 1, 3 }} do
			grid:setTile ( cell [ 1 ], cell [ 2 ], 9 )
			check.equal ( grid:getTile ( cell [ 1 ], cell [ 2 ]), 0 )
		end
		check.equal ( grid:getTile ( 2, 2 ), 1 )
	end },

	{ "flag edits leave the deck index alone", function ()
		local grid = VEXOGrid.new ()
		grid:setSize ( 2, 1 )
		grid:setTile ( 1, 1, 5 )
		grid:setTileFlags ( 1, 1, VEXOGridSpace.TILE_HIDE )
		check.equal ( grid:getTile ( 1, 1 ), VEXOGridSpace.TILE_HIDE + 5 )
		check.equal ( grid:getTileFlags ( 1, 1, VEXOGridSpace.TILE_HIDE ), VEXOGridSpace.TILE_HIDE )
		grid:toggleTileFlags ( 1, 1, VEXOGridSpace.TILE_XY_FLIP )
		check.equal ( grid:getTileFlags ( 1, 1, VEXOGridSpace.TILE_X_FLIP ), VEXOGridSpace.TILE_X_FLIP )
		grid:clearTileFlags ( 1, 1, VEXOGridSpace.TILE_HIDE + VEXOGridSpace.TILE_Y_FLIP )
		check.equal ( grid:getTile ( 1, 1 ), VEXOGridSpace.TILE_X_FLIP + 5 )
		grid:toggleTileFlags ( 1, 1, VEXOGridSpace.TILE_X_FLIP )
		check.equal ( grid:getTile ( 1, 1 ), 5 )
	end },

	{ "setRow fills columns from the left and drops the surplus", function ()
		local grid = VEXOGrid.new ()
		grid:setSize ( 3, 2 )
		grid:setRow ( 2, 4, 5, 6, 7 )
		check.equal ( grid:getTile ( 1, 2 ), 4 )
		check.equal ( grid:getTile ( 3, 2 ), 6 )
		check.equal ( grid:getTile ( 1, 1 ), 0 )
		grid:setRow ( 9, 1, 1, 1 )
		check.equal ( grid:getTile ( 1, 1 ), 0 )
	end },

	{ "tiles streamed out read back in", function ()
		local grid = VEXOGrid.new ()
		grid:setSize ( 3, 2 )
		grid:setRow ( 1, 1, 2, 3 )
		grid:setRow ( 2, 0x80000004, 5, 6 )
		local stream = VEXOMemStream.new ()
		stream:open ()
		check.equal ( grid:streamTilesOut ( stream ), 24 )
		stream:seek ( 0 )
		local copy = VEXOGrid.new ()
		copy:setSize ( 3, 2 )
		check.equal ( copy:streamTilesIn ( stream ), 24 )
		for y = 1, 2 do
			for x = 1, 3 do
				check.equal ( copy:getTile ( x, y ), grid:getTile ( x, y ))
			end
		end
		check.equal ( copy:streamTilesIn ( VEXOMemStream.new ()), 0 )
	end },

	{ "a saved grid loads back with its layout and tiles", function ()
		local grid = VEXOGrid.new ()
		grid:initObliqueGrid ( 64, 64, 2, 3 )
		grid:setRepeat ( true, false )
		grid:setTile ( 64, 64, 11 )
		grid:setTile ( 1, 1, VEXOGridSpace.TILE_HIDE + 3 )
		local copy = loadstring ( VEXOSerializer.serializeToString ( grid ))()
		check.equal ( copy:getClassName (), "VEXOGrid" )
		local width, height = copy:getSize ()
		check.equal ( width, 64 )
		check.equal ( height, 64 )
		local tileWidth = copy:getTileSize ()
		check.equal ( tileWidth, 4 )
		check.equal ( copy:getTile ( 64, 64 ), 11 )
		check.equal ( copy:getTile ( 1, 1 ), VEXOGridSpace.TILE_HIDE + 3 )
		check.equal ( copy:getTile ( 2, 1 ), 0 )
	end },

	{ "calls with the wrong arguments do nothing and say so", function ()
		local grid = VEXOGrid.new ()
		grid:setSize ( 2, 2 )
		local text = check.captureLog ( function ()
			grid:setTile ( "1", 1, 5 )
			check.equal ( grid:getTile ( 1 ), nil )
			grid:setSize ( 5 )
		end )
		check.contains ( text, "Param type mismatch at position 2" )
		check.equal ( grid:getTile ( 1, 1 ), 0 )
		check.equal (( grid:getSize ()), 2 )
	end },

	-- Counts from a script that are no number of columns or rows are
	-- refused on every setter of the layout, and the grid keeps its own.
	{ "a count that is negative, NaN or past the coordinates is refused", function ()
		local setters = {
			{ "setSize", function ( space, count ) space:setSize ( count, 3 ) end },
			{ "setSize's rows", function ( space, count ) space:setSize ( 3, count ) end },
			{ "initRectGrid", function ( space, count ) space:initRectGrid ( count, 3 ) end },
			{ "initHexGrid", function ( space, count ) space:initHexGrid ( 3, count ) end },
			{ "a tile deck's setSize", function ( space, count ) space:setSize ( count, 3 ) end, VEXOTileDeck2D },
		}
		for _, setter in ipairs ( setters ) do
			local name, set, class = setter [ 1 ], setter [ 2 ], setter [ 3 ] or VEXOGrid
			for _, count in ipairs { -1, 0 / 0, 1 / 0, -1 / 0, 1e30, 2 ^ 31 } do
				local space = class.new ()
				space:setSize ( 4, 2, 0.25, 0.5 )
				local text = check.captureLog ( function () set ( space, count ) end )
				check.contains ( text, "not a count from 0 to 2147483647; nothing was done", name .. " " .. tostring ( count ))
				local width, height = space:getSize ()
				check.equal ( width .. "x" .. height, "4x2", name .. " kept its size" )
				check.equal (( space:getCellSize ()), 0.25, name .. " kept its cells" )
			end
		end
		local space = VEXOGridSpace.new ()
		space:setSize ( 2 ^ 31 - 1, 2.9 )
		local width, height = space:getSize ()
		check.equal ( width, 2 ^ 31 - 1, "the most columns" )
		check.equal ( height, 2, "a fraction cut" )
	end },

	-- A size whose tiles cannot be had is refused whole: the grid answers the
	-- size it holds, with its tiles, also when the size comes from a file.
	{ "a grid past the tiles a grid holds keeps its size and tiles", function ()
		local grid = VEXOGrid.new ()
		grid:setSize ( 4, 3, 2, 2 )
		grid:setTile ( 4, 3, 9 )
		local saved = VEXOSerializer.serializeToString ( grid )
		local text = check.captureLog ( function () grid:setSize ( 100000, 100000, 5, 5 ) end )
		check.contains ( text, "100000 x 100000 tiles are more than a grid holds (67108864 of them, 256 MB: 8192 x 8192); the grid keeps its 4 x 3 and its tiles" )
		local width, height = grid:getSize ()
		check.equal ( width .. "x" .. height, "4x3" )
		check.equal (( grid:getCellSize ()), 2, "the cells it had" )
		check.equal ( grid:getTile ( 4, 3 ), 9 )
		check.equal ( grid:getTile ( 1, 1 ), 0 )
		text = check.captureLog ( function () grid:setSize ( 8193, 8192 ) end )
		check.contains ( text, "8193 x 8192 tiles are more than a grid holds", "one column past the cap" )

		grid:initDiamondGrid ( 100000, 100000 )
		check.equal ( grid:getTile ( 4, 3 ), 9, "an initialiser refused the same way" )
		check.equal ( grid:locToCoord ( 1, 1 ), 1, "and its shape kept: a rect grid's cell" )

		local huge = saved:gsub ( '"mWidth" %] = 4', '"mWidth" ] = 100000' ):gsub ( '"mHeight" %] = 3', '"mHeight" ] = 100000' )
		check.isTrue ( huge ~= saved, "the saved size found" )
		local copy
		text = check.captureLog ( function () copy = loadstring ( huge )() end )
		check.contains ( text, "100000 x 100000 tiles are more than a grid holds (67108864 of them, 256 MB: 8192 x 8192); the grid keeps its 0 x 0" )
		width, height = copy:getSize ()
		check.equal ( width .. "x" .. height, "0x0", "a new grid loaded from it holds what it had" )
		check.equal (( copy:getCellSize ()), 1 )
	end },

	-- Which cell a location falls in has no answer when no coordinate can
	-- name it: the question is refused rather than answered with a wrapped
	-- or saturated number.
	{ "a location no cell coordinate holds is refused", function ()
		local unit = VEXOGridSpace.new ()
		unit:setSize ( 4, 3 )
		local flat = VEXOGridSpace.new ()
		flat:setSize ( 4, 3, 0, 1 )
		local cases = {
			{ flat, 1, 1, "on cells of 0 x 1" },
			{ flat, 0, 0, "on cells of 0 x 1" },
			{ unit, 0 / 0, 1, "nan, 1)" },
			{ unit, 1, 1 / 0, "(1, inf)" },
			{ unit, 1e30, 0, "(1e+30, 0)" },
			{ unit, -3e9, 0, "(-3e+09, 0)" },
		}
		for _, case in ipairs ( cases ) do
			local space, x, y, piece = unpack ( case )
			local text = check.captureLog ( function ()
				check.equal ( select ( "#", space:locToCoord ( x, y )), 0, "locToCoord answers nothing" )
				check.equal ( select ( "#", space:locToCellAddr ( x, y )), 0, "locToCellAddr answers nothing" )
			end )
			check.contains ( text, "GRID: no cell coordinate holds the location", piece )
			check.contains ( text, piece )
		end
		local x, y = unit:locToCoord ( -1e9, 2.5 )
		check.equal ( x, -1e9 + 1, "a far cell a coordinate holds" )
		check.equal ( y, 3 )
	end },
})
