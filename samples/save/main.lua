-- Save: keeps a best score in the application's documents folder. Each
-- launch reads the file, plays a "round" for a random score, saves the new
-- best and reads it back to show it was kept.
--
--   vexo samples/save                           (run it twice: the best stays)

local FOLDER = VEXOEnvironment.documentDirectory
local PATH = FOLDER .. "/best-score.txt"

local function readBest ()
	local file = io.open ( PATH, "r" )
	if not file then return nil end
	local best = tonumber ( file:read ( "*l" ))
	file:close ()
	return best
end

local function writeBest ( best )
	local file = assert ( io.open ( PATH, "w" ))
	file:write ( best, "\n" )
	file:close ()
end

local best = readBest ()
print ( best and ( "the best score so far: " .. best ) or ( "no score saved yet in " .. FOLDER ))

math.randomseed ( os.time ())
local score = math.random ( 1, 1000 )
print ( "this round scored " .. score )

if not best or score > best then
	writeBest ( score )
	best = score
end
local kept = readBest ()
assert ( kept == best, "the saved score did not read back" )
print ( "saved and read back: " .. kept )
