-- Partitions as scripts use them: levels, picking by point, rect and ray in
-- each order, priorities handed out on insertion, and arguments that are
-- out of range.
local check = dofile ( "lib/check.lua" )

-- A prop over ( x, y ) - ( x + size, y + size ), forced into place.
local function addProp ( partition, name, x, y, size, priority )
	local prop = VEXOProp.new ()
	prop.name = name
	prop:setBounds ( 0, 0, 0, size, size, 1 )
	prop:setLoc ( x, y )
	if priority then prop:setPriority ( priority ) end
	partition:insertProp ( prop )
	prop:forceUpdate ()
	return prop
end

local function names ( ... )
	local list = {}
	for i = 1, select ( "#", ... ) do
		list [ i ] = ( select ( i, ... )).name
	end
	return table.concat ( list, " " )
end

-- Three overlapping props: a at the back, c to the right and on top.
local function scene ()
	local partition = VEXOPartition.new ()
	partition:reserveLevels ( 2 )
	partition:setLevel ( 1, 4, 8, 8 )
	partition:setLevel ( 2, 16, 4, 4 )
	addProp ( partition, "a", 0, 0, 2, 5 )
	addProp ( partition, "b", 1, 0, 10, 1 )
	addProp ( partition, "c", 1.5, 0, 1, 9 )
	return partition
end

check.run ( "partitions", {

	{ "picking by point follows the priorities", function ()
		local partition = scene ()
		check.equal ( partition:propForPoint ( 1.75, 0.5 ).name, "c" )
		check.equal ( partition:propForPoint ( 1.75, 0.5, 0, 0x80000003 ).name, "b" )
		check.equal ( partition:propForPoint ( 0.5, 0.5 ).name, "a" )
		check.equal ( partition:propForPoint ( 50, 50 ), nil )
		check.equal ( names ( partition:propListForPoint ( 1.75, 0.5, 0, 3 )), "b a c" )
		check.equal ( names ( partition:propListForPoint ( 1.75, 0.5, 0, 0x80000003 )), "c a b" )
		check.equal ( select ( "#", partition:propListForPoint ( 50, 50 )), 0 )
	end },

	{ "picking by rect takes its corners in either order", function ()
		local partition = scene ()
		check.equal ( names ( partition:propListForRect ( 3, 1, 5, 2, 3 )), "b" )
		check.equal ( names ( partition:propListForRect ( 5, 2, 0, 0, 3 )), "b a c" )
		-- By x, right to left.
		check.equal ( names ( partition:propListForRect ( 0, 0, 5, 2, 0x80000004 )), "c b a" )
	end },

	{ "picking by ray orders by the distance to the hit", function ()
		local partition = scene ()
		check.equal ( names ( partition:propListForRay ( -10, 0.5, 0.5, 1, 0, 0 )), "a b c" )
		check.equal ( partition:propForRay ( -10, 0.5, 0.5, 1, 0, 0 ).name, "c" )
		check.equal ( names ( partition:propListForRay ( 20, 0.5, 0.5, -1, 0, 0 )), "b c a" )
		check.equal ( partition:propForRay ( 0, 0, 0, 0, 0, 0 ), nil )
	end },

	{ "insertion hands out priorities, removal lets go", function ()
		local partition = VEXOPartition.new ()
		local first = addProp ( partition, "first", 0, 0, 1 )
		local second = addProp ( partition, "second", 0, 0, 1 )
		local chosen = addProp ( partition, "chosen", 0, 0, 1, 42 )
		check.equal ( first:getPriority (), 0 )
		check.equal ( second:getPriority (), 1 )
		check.equal ( chosen:getPriority (), 42 )

		partition:removeProp ( chosen )
		check.equal ( names ( partition:propListForPoint ( 0.5, 0.5, 0, 3 )), "first second" )
		partition:clear ()
		check.equal ( partition:propForPoint ( 0.5, 0.5 ), nil )
	end },

	{ "a moved prop is found where it went", function ()
		local partition = scene ()
		check.equal ( names ( partition:propListForPoint ( 1.2, 0.5, 0, 3 )), "b a" )
		local prop = partition:propForPoint ( 0.5, 0.5 )
		prop:setLoc ( 40, 40 )
		prop:forceUpdate ()
		check.equal ( names ( partition:propListForPoint ( 1.2, 0.5, 0, 3 )), "b" )
		check.equal ( partition:propForPoint ( 41, 41 ).name, "a" )
	end },

	{ "levels out of range are refused and say so", function ()
		local partition = VEXOPartition.new ()
		partition:reserveLevels ( 1 )
		local text = check.captureLog ( function ()
			partition:setLevel ( 2, 4, 8, 8 )
			partition:setLevel ( 0, 4, 8, 8 )
			partition:setLevel ( 1, 4 )
		end )
		check.contains ( text, "Index 2 is out of acceptable range [1, 1]" )
		check.contains ( text, "Index 0 is out of acceptable range [1, 1]" )
		check.contains ( text, "Param type mismatch at position 4" )
		text = check.captureLog ( function ()
			VEXOPartition.new ():setLevel ( 1, 4, 8, 8 )
		end )
		check.contains ( text, "Nothing reserved" )
	end },

	-- A level's columns and rows are counts: a number that is none, or a
	-- level whose cells cannot be had, is refused and the level still finds
	-- what it held.
	{ "a level's count that is no count, or too many cells, is refused", function ()
		local partition = VEXOPartition.new ()
		partition:reserveLevels ( 1 )
		partition:setLevel ( 1, 4, 8, 8 )
		local prop = addProp ( partition, "a", 1, 1, 2 )
		for _, count in ipairs { -1, 0 / 0, 1 / 0, 1e30 } do
			local text = check.captureLog ( function () partition:setLevel ( 1, 4, count, 8 ) end )
			check.contains ( text, "not a count from 0 to 2147483647; nothing was done", tostring ( count ))
		end
		local text = check.captureLog ( function () partition:setLevel ( 1, 4, 100000, 100000 ) end )
		check.contains ( text, "Cannot reserve 1e+10 elements; nothing was changed" )
		-- A level set again places its props at their next update.
		prop:forceUpdate ()
		check.equal ( partition:propForPoint ( 2, 2 ), prop, "found in the level kept" )
	end },
})
