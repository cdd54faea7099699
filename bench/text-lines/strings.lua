-- The text benchmark's strings, shared by the engine's scene and the peer's:
-- 200 first strings, one a line, and 64 prepared strings the even lines take
-- in turn, each 40 characters of printable ASCII but "<" (which opens the
-- engine's markup), with about one space in eight. A Park-Miller generator
-- in plain arithmetic gives both engines the same characters (their
-- math.random differ).

local LINES = 200
local PREPARED = 64
local LENGTH = 40

local seed = 1
local function nextRandom ( range )
	seed = ( seed * 16807 ) % 2147483647
	return seed % range
end

local function makeString ()
	local bytes = {}
	for i = 1, LENGTH do
		local code = 32
		if nextRandom ( 8 ) ~= 0 then
			code = 33 + nextRandom ( 93 )
			if code >= 60 then code = code + 1 end
		end
		bytes [ i ] = code
	end
	return string.char ( unpack ( bytes ))
end

local strings = { lines = {}, prepared = {} }
for i = 1, LINES do
	strings.lines [ i ] = makeString ()
end
for i = 1, PREPARED do
	strings.prepared [ i ] = makeString ()
end
return strings
