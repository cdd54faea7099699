-- Save: keeps a best score in the application's documents folder. Each
-- launch reads the file, plays a "round" for a random score, saves the new
-- best and reads it back to show it was kept.
--
--   vexo samples/save                           (run it twice: the best stays)
--
-- The save goes through the engine's atomic writer, VEXODataBuffer:save: the
-- bytes go to a new file beside the old one, flushed to the disk, which is then
-- renamed over it, so a game killed while saving keeps its old save or its new
-- one, whole. Writing in place with io.open ( PATH, "w" ) cuts the file to
-- nothing first: killed before the write is done, the best score is lost.

local FOLDER = VEXOEnvironment.documentDirectory
local PATH = FOLDER .. "/best-score.txt"

local function readBest ()
	local buffer = VEXODataBuffer.new ()
	if not buffer:load ( PATH ) then return nil end   -- no save yet
	return tonumber ( buffer:getString ())
end

local function writeBest ( best )
	local buffer = VEXODataBuffer.new ()
	buffer:setString ( tostring ( best ))
	return buffer:save ( PATH )                      -- false, the old save kept whole, when it cannot be written
end

local best = readBest ()
print ( best and ( "the best score so far: " .. best ) or ( "no score saved yet in " .. FOLDER ))

math.randomseed ( os.time ())
local score = math.random ( 1, 1000 )
print ( "this round scored " .. score )

if not best or score > best then
	assert ( writeBest ( score ), "the score could not be saved" )
	best = score
end
local kept = readBest ()
assert ( kept == best, "the saved score did not read back" )
print ( "saved and read back: " .. kept )
