-- Skeleton: a figure of thirteen bones walks along the ground, turning its
-- head now and then, and carries a lantern in its hand. The walk and the
-- look play on two tracks at once; at each edge of the screen the figure
-- turns round (a flip) and walks back. Every step it takes kicks up a puff
-- of dust: the walk's "step" event reaches the listener.
-- The figure, its atlas and its page are the sample's own files
-- (make-page.lua paints figure.png).
--
--   vexo samples/skeleton                       (in a window, until closed)
--   vexo --headless --frames 150 --screenshot skeleton.png samples/skeleton

local WIDTH = VEXOEnvironment.horizontalResolution or 320
local HEIGHT = VEXOEnvironment.verticalResolution or 480
local GROUND = -HEIGHT / 2 + 80

-- How far a stride carries the figure in one second of the walk.
local SPEED = 92
local EDGE = WIDTH / 2 - 60

local viewport = VEXOViewport.new ()
viewport:setSize ( WIDTH, HEIGHT )
viewport:setScale ( WIDTH, HEIGHT )

local layer = VEXOLayer2D.new ()
layer:setViewport ( viewport )
layer:setPartition ( VEXOPartition.new ())
VEXORenderMgr.pushRenderPass ( layer )
VEXOGfxDevice.setClearColor ( 0.55, 0.75, 0.95, 1 )

local data = VEXOSpineSkeletonData.new ()
data:load ( "figure.json", "figure.atlas" )

-- The page's white square and its lantern, for props of the sample's own.
local page = VEXOTexture.new ()
page:load ( "figure.png" )

local function pageQuad ( u0, v0, u1, v1, x0, y0, x1, y1 )
	local deck = VEXOGfxQuad2D.new ()
	deck:setTexture ( page )
	deck:setUVRect ( u0 / 128, v0 / 128, u1 / 128, v1 / 128 )
	deck:setRect ( x0, y0, x1, y1 )
	return deck
end

local ground = VEXOProp2D.new ()
ground:setDeck ( pageQuad ( 111, 51, 117, 57, -WIDTH / 2, -HEIGHT / 2, WIDTH / 2, GROUND ))
ground:setColor ( 0.35, 0.62, 0.30, 1 )
ground:setPriority ( 1 )
layer:insertProp ( ground )

local figure = VEXOSpineSkeleton.new ()
figure:init ( data )
figure:initAnimationState ()
figure:setLoc ( -EDGE, GROUND )
figure:setPriority ( 2 )
figure:setAnimation ( 0, "walk", true )
figure:setAnimation ( 1, "look", true )
layer:insertProp ( figure )
figure:start ()

-- The lantern hangs from the right hand: it inherits the forearm bone's
-- world matrix, so it follows the arm's swing, the figure's place and its
-- flips.
local lantern = VEXOProp2D.new ()
lantern:setDeck ( pageQuad ( 92, 50, 108, 66, -8, -8, 8, 8 ))
lantern:setAttrLink ( VEXOTransform.INHERIT_TRANSFORM, figure:getBone ( "forearmR" ), VEXOTransform.TRANSFORM_TRAIT )
lantern:setLoc ( 46, 0 )
lantern:setPriority ( 3 )
layer:insertProp ( lantern )

-- A puff of dust where the figure stands, fading as it grows.
local dustDeck = pageQuad ( 111, 51, 117, 57, -6, -3, 6, 3 )
figure:setListener ( VEXOSpineSkeleton.EVENT_ANIMATION_EVENT, function ( self, track, name )
	if name ~= "step" then return end
	local x = self:getLoc ()
	local dust = VEXOProp2D.new ()
	dust:setDeck ( dustDeck )
	dust:setLoc ( x, GROUND + 2 )
	dust:setColor ( 0.6, 0.5, 0.4, 0.6 )
	dust:setPriority ( 1 )
	layer:insertProp ( dust )
	dust:seekScl ( 3, 2, 0.8 )
	local fade = dust:seekColor ( 0, 0, 0, 0, 0.8 )
	fade:setListener ( VEXOAction.EVENT_STOP, function () layer:removeProp ( dust ) end )
end )

-- Walks to one edge, turns round, walks to the other, for as long as the
-- game runs.
VEXOCoroutine.new ():run ( function ()
	local direction = 1
	while true do
		local x = figure:getLoc ()
		local target = direction * EDGE
		local walk = figure:seekLoc ( target, GROUND, 0, math.abs ( target - x ) / SPEED, VEXOEaseType.LINEAR )
		while walk:isBusy () do coroutine.yield () end
		direction = -direction
		figure:setFlip ( direction < 0, false )
	end
end )
