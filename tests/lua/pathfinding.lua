-- Path finding as scripts use it: searches over grids of each shape with
-- and without diagonals, budgets of expansions, walls, hidden tiles, terrain
-- masks and slopes, vector graphs, and the tie order checked against a
-- plain list search.
local check = dofile ( "lib/check.lua" )

-- A grid from rows of text: '#' is a wall (tile 0), 'h' a hidden tile,
-- a digit that tile index, anything else tile 1.
local function makeGrid ( rows, shape )
	local grid = VEXOGrid.new ()
	grid:setSize ( #rows [ 1 ], #rows )
	grid:setShape ( shape or VEXOGridSpace.RECT_SHAPE )
	for y, row in ipairs ( rows ) do
		for x = 1, #row do
			local c = row:sub ( x, x )
			local tile = ( c == "#" ) and 0 or ( c == "h" ) and VEXOGridSpace.TILE_HIDE + 1 or tonumber ( c ) or 1
			grid:setTile ( x, y, tile )
		end
	end
	return grid
end

local function search ( finder, grid, x0, y0, x1, y1 )
	finder:setGraph ( grid )
	finder:init ( grid:getCellAddr ( x0, y0 ), grid:getCellAddr ( x1, y1 ))
	while finder:findPath ( 7 ) do end
	local cells = {}
	for i = 1, finder:getPathSize () do
		local x, y = grid:cellAddrToCoord ( finder:getPathEntry ( i ))
		cells [ i ] = x .. "," .. y
	end
	return table.concat ( cells, " " )
end

-- The search as a plain list: the lowest score nearest the head wins, the
-- rest of the list turns around, new states enter at the head.
local function referenceSearch ( grid, start, target, noDiagonals )
	local width, height = grid:getSize ()
	local function coord ( addr ) return ( addr - 1 ) % width, math.floor (( addr - 1 ) / width ) end
	local tx, ty = coord ( target )
	local open = {{ node = start, g = 0, score = 0 }}
	local visited = { [ start ] = true }
	while #open > 0 do
		local best = 1
		for i = 2, #open do
			if open [ i ].score < open [ best ].score then best = i end
		end
		local current = table.remove ( open, best )
		if current.node == target then
			local path = {}
			while current do table.insert ( path, 1, current.node ) current = current.parent end
			return path
		end
		local reversed = {}
		for i = #open, 1, -1 do reversed [ #reversed + 1 ] = open [ i ] end
		open = reversed
		local x, y = coord ( current.node )
		local steps = {{ -1, 0 }, { 1, 0 }, { 0, 1 }, { 0, -1 }}
		if not noDiagonals then
			for _, step in ipairs {{ -1, -1 }, { -1, 1 }, { 1, -1 }, { 1, 1 }} do steps [ #steps + 1 ] = step end
		end
		for _, step in ipairs ( steps ) do
			local cx, cy = x + step [ 1 ], y + step [ 2 ]
			if cx >= 0 and cy >= 0 and cx < width and cy < height then
				local addr = cx + cy * width + 1
				local tile = grid:getTile ( cx + 1, cy + 1 )
				if tile >= 1 and tile < 0x80000000 and not visited [ addr ] then
					local cost = ( step [ 1 ] ~= 0 and step [ 2 ] ~= 0 ) and math.sqrt ( 2 ) or 1
					local g = current.g + cost
					visited [ addr ] = true
					table.insert ( open, 1, { node = addr, parent = current, g = g, score = g + math.abs ( cx - tx ) + math.abs ( cy - ty )})
				end
			end
		end
	end
	return {}
end

check.run ( "pathfinding", {

	{ "a 3 x 3 rect grid: five cells without diagonals, three with", function ()
		local grid = makeGrid { "...", "...", "..." }
		local finder = VEXOPathFinder.new ()
		finder:setFlags ( VEXOGridPathGraph.NO_DIAGONALS )
		check.equal ( select ( 2, search ( finder, grid, 1, 1, 3, 3 ):gsub ( " ", "" )) + 1, 5 )
		finder:setFlags ()
		check.equal ( search ( finder, grid, 1, 1, 3, 3 ), "1,1 2,2 3,3" )
	end },

	{ "the start as target ends at once with a one-cell path", function ()
		local finder = VEXOPathFinder.new ()
		finder:init ( 4, 4 )
		check.equal ( finder:findPath (), false )
		check.equal ( finder:getPathSize (), 1 )
		check.equal ( finder:getPathEntry ( 1 ), 4 )
		check.equal ( finder:getPathEntry ( 2 ), nil )
		-- Without a graph, any other search finds nothing.
		finder:init ( 1, 4 )
		check.equal ( finder:findPath (), false )
		check.equal ( finder:getPathSize (), 0 )
	end },

	{ "a budget of one expansion returns while states remain", function ()
		local grid = makeGrid { "....", "....", "...." }
		local finder = VEXOPathFinder.new ()
		finder:setGraph ( grid )
		finder:init ( 1, 12 )
		check.equal ( finder:findPath ( 1 ), true )
		check.equal ( finder:getPathSize (), 0 )
		local calls = 1
		while finder:findPath ( 1 ) do calls = calls + 1 end
		check.isTrue ( calls >= 2, "more than one call" )
		check.equal ( finder:getPathSize (), 4 )
		-- A finished search stays finished until the next init.
		check.equal ( finder:findPath (), false )
		check.equal ( finder:getPathSize (), 4 )
	end },

	{ "walls and hidden tiles are never entered", function ()
		local finder = VEXOPathFinder.new ()
		local grid = makeGrid { ".#.", ".h.", "..." }
		check.equal ( search ( finder, grid, 1, 1, 3, 1 ), "1,1 1,2 2,3 3,2 3,1" )
		grid = makeGrid { ".#.", "##.", "..." }
		check.equal ( search ( finder, grid, 1, 1, 3, 3 ), "" )
		check.equal ( finder:findPath (), false )
	end },

	{ "terrain masks decide passability", function ()
		local grid = makeGrid { "121", "121", "111" }
		local deck = VEXOPathTerrainDeck.new ()
		deck:reserve ( 3, 2 )
		check.equal ( deck:getMask ( 3 ), 0xFFFFFFFF )
		local a, b = deck:getTerrainVec ( 2 )
		check.equal ( a, 0 )
		check.equal ( b, 0 )
		deck:setMask ( 2, 2 )
		local finder = VEXOPathFinder.new ()
		finder:setTerrainDeck ( deck )
		finder:setTerrainMask ( 1 )
		check.equal ( search ( finder, grid, 1, 1, 3, 1 ), "1,1 1,2 2,3 3,2 3,1" )
		finder:setTerrainMask ( 0 )
		check.equal ( search ( finder, grid, 1, 1, 3, 1 ), "" )
		-- A tile index past the deck is a wall.
		finder:setTerrainMask ()
		check.equal ( search ( finder, makeGrid { "191" }, 1, 1, 3, 1 ), "" )
	end },

	{ "terrain weights steer the path round a hill", function ()
		-- The short way crosses tiles 2, a hill of height 5; the long way stays low.
		local grid = makeGrid { "1111", "1##1", "1221" }
		local deck = VEXOPathTerrainDeck.new ()
		deck:reserve ( 2, 1 )
		deck:setTerrainVec ( 2, 5 )
		local finder = VEXOPathFinder.new ()
		finder:setFlags ( VEXOGridPathGraph.NO_DIAGONALS )
		finder:setTerrainDeck ( deck )
		finder:reserveTerrainWeights ( 1 )
		check.equal ( search ( finder, grid, 1, 3, 4, 3 ), "1,3 2,3 3,3 4,3" )
		finder:setTerrainWeight ( 1, 0, 1 )
		check.equal ( search ( finder, grid, 1, 3, 4, 3 ), "1,3 1,2 1,1 2,1 3,1 4,1 4,2 4,3" )
		check.contains ( check.captureLog ( function () finder:setTerrainWeight ( 2, 1, 1 ) end ), "Index 2 is out of acceptable range [1, 1]" )
	end },

	{ "refused deck and weight calls, and a finder without a graph, return nothing", function ()
		local deck = VEXOPathTerrainDeck.new ()
		deck:reserve ( 2 )
		check.contains ( check.captureLog ( function () check.equal ( select ( "#", deck:setMask ( 3, 1 )), 0 ) end ), "Index 3 is out of acceptable range [1, 2]" )
		check.equal ( select ( "#", deck:setMask ( 2, 5 )), 0 )
		check.equal ( deck:getMask ( 2 ), 5 )
		check.contains ( check.captureLog ( function () check.equal ( select ( "#", deck:reserve ( 0x10000, 0x10000 )), 0 ) end ), "too large to reserve" )
		check.equal ( deck:getMask ( 2 ), 5 )
		local finder = VEXOPathFinder.new ()
		check.equal ( select ( "#", finder:getGraph ()), 0 )
		check.equal ( select ( "#", finder:reserveTerrainWeights ( 1 )), 0 )
		check.equal ( select ( "#", finder:setTerrainWeight ( 1, 1, 1 )), 0 )
	end },

	{ "diamond and hex grids step between staggered rows", function ()
		local finder = VEXOPathFinder.new ()
		local diamond = makeGrid ({ "...", "...", "...", "..." }, VEXOGridSpace.DIAMOND_SHAPE )
		finder:setFlags ( VEXOGridPathGraph.NO_DIAGONALS )
		check.equal ( search ( finder, diamond, 1, 1, 2, 3 ), "1,1 1,2 2,3" )
		local hex = makeGrid ({ "...", "...", "...", "...", "..." }, VEXOGridSpace.HEX_SHAPE )
		check.equal ( search ( finder, hex, 2, 1, 2, 5 ), "2,1 2,3 2,5" )
	end },

	{ "the tie order is the plain list search's", function ()
		math.randomseed ( 11 )
		local finder = VEXOPathFinder.new ()
		for round = 1, 20 do
			local rows = {}
			for y = 1, 7 do
				local row = {}
				for x = 1, 7 do row [ x ] = ( math.random () < 0.25 ) and "#" or "." end
				rows [ y ] = table.concat ( row )
			end
			rows [ 1 ] = "." .. rows [ 1 ]:sub ( 2 )
			rows [ 7 ] = rows [ 7 ]:sub ( 1, 6 ) .. "."
			local grid = makeGrid ( rows )
			local start, target = grid:getCellAddr ( 1, 1 ), grid:getCellAddr ( 7, 7 )
			for _, noDiagonals in ipairs { true, false } do
				finder:setFlags ( noDiagonals and VEXOGridPathGraph.NO_DIAGONALS or 0 )
				finder:setGraph ( grid )
				finder:init ( start, target )
				finder:findPath ()
				local found = {}
				for i = 1, finder:getPathSize () do found [ i ] = finder:getPathEntry ( i ) end
				check.equal ( table.concat ( found, " " ), table.concat ( referenceSearch ( grid, start, target, noDiagonals ), " " ), "round " .. round )
			end
		end
	end },

	{ "vector graphs: symmetric neighbours and straight-line steps", function ()
		local graph = VEXOVecPathGraph.new ()
		check.contains ( check.captureLog ( function () check.equal ( graph:getNode ( 1 ), nil ) end ), "Nothing reserved" )
		graph:reserveNodes ( 4 )
		check.equal ( graph:getNodeCount (), 4 )
		local x, y, z = graph:getNode ( 4 )
		check.equal ( x + y + z, 0 )
		graph:setNode ( 2, 10, 0, 0 )
		graph:setNode ( 3, 5, 1, 0 )
		graph:setNode ( 4, 10, 10, 0 )
		graph:setNeighbors ( 1, 2 )
		graph:setNeighbors ( 1, 3 )
		graph:setNeighbors ( 3, 2 )
		graph:setNeighbors ( 2, 4 )
		check.equal ( graph:areNeighbors ( 2, 1 ), true )
		check.equal ( graph:areNeighbors ( 1, 4 ), false )
		check.contains ( check.captureLog ( function () graph:setNeighbors ( 1, 5 ) end ), "Index 5 is out of acceptable range [1, 4]" )

		local finder = VEXOPathFinder.new ()
		finder:setGraph ( graph )
		check.equal ( finder:getGraph (), graph )
		finder:init ( 1, 4 )
		check.equal ( finder:findPath (), false )
		check.equal ( finder:getPathSize (), 3 )
		check.equal ( finder:getPathEntry ( 2 ), 2 )
		graph:setNeighbors ( 1, 2, false )
		finder:init ( 1, 4 )
		finder:findPath ()
		check.equal ( finder:getPathEntry ( 2 ), 3 )
		check.equal ( finder:getPathSize (), 4 )
	end },
})
