-- The string workloads of bench/lua_strings.sh, for any Lua 5.1 interpreter:
-- "lua workloads.lua NAME [FILE]" runs one and prints "seconds=S" for the
-- timed part alone (os.clock, what the process spent), and what one piece of
-- it took ("each_ms=").
local name, file = ...

local MB = 1024 * 1024

-- n bytes that repeat nowhere in a run: a linear congruential generator's
-- high bytes, built in 1,000-byte pieces before the clock starts.
local function noise ( n )
	local seed, pieces, bytes = 12345, {}, {}
	for i = 1, n do
		seed = ( seed * 1103515245 + 12345 ) % 2147483648
		bytes [ #bytes + 1 ] = math.floor ( seed / 65536 ) % 256
		if #bytes == 1000 or i == n then
			pieces [ #pieces + 1 ] = string.char ( unpack ( bytes ))
			bytes = {}
		end
	end
	return table.concat ( pieces )
end

local function pieces ( size, count )
	local list = {}
	for i = 1, count do
		list [ i ] = string.rep ( string.char ( 65 + i % 26 ), size )
	end
	return list
end

-- Each workload: its setup (untimed) returns the timed function and how many
-- pieces of work that does.
local WORKLOADS = {
	-- table.concat of 1 KB pieces to 64 KB, 1,024 times.
	concat64k = function ()
		local list = pieces ( 1024, 64 )
		return function () for _ = 1, 1024 do local s = table.concat ( list ) end end, 1024
	end,
	concat1m = function ()
		local list = pieces ( 1024, 1024 )
		return function () for _ = 1, 64 do local s = table.concat ( list ) end end, 64
	end,
	rep1m = function () return function () for _ = 1, 64 do local s = string.rep ( "abcdefgh", MB / 8 ) end end, 64 end,
	rep16m = function () return function () for _ = 1, 4 do local s = string.rep ( "abcdefgh", 16 * MB / 8 ) end end, 4 end,
	rep64m = function () return function () local s = string.rep ( "abcdefgh", 64 * MB / 8 ) end, 1 end,
	-- A 64 MB file the script wrote, read whole (from the page cache).
	reada64m = function ()
		return function ()
			local f = assert ( io.open ( file, "rb" ))
			local s = f:read ( "*a" )
			f:close ()
			assert ( #s == 64 * MB )
		end, 1
	end,
	-- s = s .. piece, 64 KB pieces up to 1 and 16 MB.
	append1m = function ()
		local piece = string.rep ( "p", 64 * 1024 )
		return function () for _ = 1, 16 do local s = "" for _ = 1, 16 do s = s .. piece end end end, 16
	end,
	append16m = function ()
		local piece = string.rep ( "p", 64 * 1024 )
		return function () local s = "" for _ = 1, 256 do s = s .. piece end end, 1
	end,
	-- s = s .. s from 1 KB to 64 MB.
	double64m = function ()
		return function () local s = string.rep ( "d", 1024 ) for _ = 1, 16 do s = s .. s end end, 1
	end,
	-- 1,000,000 distinct 6-byte keys, made from bytes and set in a table.
	shortkeys = function ()
		local bytes = noise ( 1000006 )
		return function ()
			local t, sub = {}, string.sub
			for i = 1, 1000000 do t [ sub ( bytes, i, i + 5 )] = i end
		end, 1
	end,
	-- 1,000,000 distinct 40-byte strings.
	strings40 = function ()
		local bytes = noise ( 1000040 )
		return function ()
			local sub = string.sub
			for i = 1, 1000000 do local s = sub ( bytes, i, i + 39 ) end
		end, 1
	end,
	-- 100,000 keys of 64 bytes: 56 shared, then 8 digits.
	prefixkeys = function ()
		local prefix = string.rep ( "level/region/", 5 ):sub ( 1, 56 )
		local keys = {}
		for i = 1, 100000 do keys [ i ] = prefix .. ( 10000000 + i ) end
		return function ()
			local t = {}
			for i = 1, 100000 do t [ keys [ i ]] = i end
			for i = 1, 100000 do assert ( t [ keys [ i ]] == i ) end
		end, 1
	end,
	-- A plain VM loop: 4,000,000 field reads and adds.
	vmloop = function ()
		local t = { x = 1 }
		return function () local sum = 0 for _ = 1, 4000000 do sum = sum + t.x end end, 1
	end,
}

if name == "write" then
	local f = assert ( io.open ( file, "wb" ))
	local block = noise ( MB )
	for _ = 1, 64 do f:write ( block ) end
	f:close ()
	return
end

local run, count = assert ( WORKLOADS [ name ], "no workload " .. tostring ( name ))()
collectgarbage ()
local start = os.clock ()
run ()
local seconds = os.clock () - start
print ( string.format ( "seconds=%.6f each_ms=%.6f", seconds, seconds * 1000 / count ))
