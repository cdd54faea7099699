-- The arm of the skeleton file guide: a bone at rotation 90 points up, the
-- region lies along its bone, and a bone the playing animation does not key
-- keeps the pose the animation before it left.
local function waitSteps ( n )
	for _ = 1, n do coroutine.yield () end
end
local function near ( x, y, wantX, wantY, what )
	assert ( math.abs ( x - wantX ) < 0.01 and math.abs ( y - wantY ) < 0.01,
		string.format ( "%s at ( %g, %g ), not ( %g, %g )", what, x, y, wantX, wantY ))
end

waitSteps ( 1 )
local x, y = elbow:modelToWorld ( 0, 0 )
near ( x, y, 0, 0, "the elbow in the setup pose" )          -- 60 up from the figure at -60
local tipX, tipY = elbow:modelToWorld ( 50, 0 )
near ( tipX, tipY, 50, 0, "the forearm's tip" )             -- pointing right

waitSteps ( 40 )                                           -- "reach" is over, "wave" plays
local leanX, leanY = elbow:modelToWorld ( 0, 0 )
near ( leanX, leanY, 60 * math.sin ( math.rad ( 30 )), -60 + 60 * math.cos ( math.rad ( 30 )), "the elbow after reach" )
waitSteps ( 20 )
local laterX, laterY = elbow:modelToWorld ( 0, 0 )
near ( laterX, laterY, leanX, leanY, "the elbow while wave plays" )
local waveX, waveY = elbow:modelToWorld ( 50, 0 )
assert ( math.abs ( waveY - laterY ) > 1, "the forearm waves" )
arm:stop ()
