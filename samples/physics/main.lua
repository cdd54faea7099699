-- Physics: a stack of boxes on a bent chain ground, knocked over by a
-- pendulum. Every box the pendulum's ball hits turns orange. The boxes
-- and the ball are props riding on their bodies; the world's own debug
-- shapes (the ground, the joint, the bodies' outlines) are drawn over them.
--
--   vexo samples/physics                       (in a window, until closed)
--   vexo --headless --frames 240 --screenshot physics.png samples/physics

local WIDTH = VEXOEnvironment.horizontalResolution or 320
local HEIGHT = VEXOEnvironment.verticalResolution or 480

-- Scripts speak pixels; the physics world metres, 40 pixels to the metre.
local PIXELS_PER_METRE = 40

----------------------------------------------------------------
-- The layer: the whole window, y up, the origin in its middle
----------------------------------------------------------------

local viewport = VEXOViewport.new ()
viewport:setSize ( WIDTH, HEIGHT )
viewport:setScale ( WIDTH, HEIGHT )

local layer = VEXOLayer2D.new ()
layer:setViewport ( viewport )
layer:setCamera ( VEXOCamera2D.new ())
layer:setPartition ( VEXOPartition.new ())
VEXORenderMgr.pushRenderPass ( layer )
VEXOGfxDevice.setClearColor ( 0.10, 0.11, 0.16, 1 )

-- A white texture of size texels, opaque where inside ( dx, dy ) holds
-- for dx and dy running from -1 to 1 across it.
local function stencil ( size, inside )
	local image = VEXOImage.new ()
	image:init ( size, size )
	for y = 0, size - 1 do
		for x = 0, size - 1 do
			local a = inside (( x + 0.5 ) / size * 2 - 1, ( y + 0.5 ) / size * 2 - 1 ) and 1 or 0
			image:setRGBA ( x, y, 1, 1, 1, a )
		end
	end
	local texture = VEXOTexture.new ()
	texture:load ( image )
	texture:setFilter ( VEXOTexture.GL_LINEAR )
	return texture
end

local square = stencil ( 1, function () return true end )
local disc = stencil ( 32, function ( dx, dy ) return dx * dx + dy * dy <= 1 end )

-- A prop drawing a texture of half size (hw, hh) wherever body is.
local function paint ( body, texture, hw, hh, r, g, b )
	local deck = VEXOGfxQuad2D.new ()
	deck:setTexture ( texture )
	deck:setRect ( -hw, -hh, hw, hh )
	local prop = VEXOProp2D.new ()
	prop:setDeck ( deck )
	prop:setColor ( r, g, b, 1 )
	prop:setParent ( body )
	layer:insertProp ( prop )
	return prop
end

----------------------------------------------------------------
-- The world
----------------------------------------------------------------

local world = VEXOBox2DWorld.new ()
world:setUnitsToMeters ( 1 / PIXELS_PER_METRE )
world:setGravity ( 0, -10 * PIXELS_PER_METRE )
world:start ()
layer:setBox2DWorld ( world )
layer:showDebugLines ()

-- The ground: a chain that dips towards the middle.
local floor = -HEIGHT / 2 + 60
local ground = world:addBody ( VEXOBox2DBody.STATIC )
local groundFixture = ground:addChain ({
	-WIDTH / 2, floor + 60,
	-WIDTH / 4, floor + 8,
	0, floor,
	WIDTH / 4, floor + 8,
	WIDTH / 2, floor + 60,
})
groundFixture:setFriction ( 0.8 )

-- The stack: five boxes, one on another, right of the middle.
local BOX = 16
local props = {}
for i = 0, 4 do
	local body = world:addBody ( VEXOBox2DBody.DYNAMIC, 40, floor + BOX + 2 * BOX * i + 1 )
	local fixture = body:addRect ( -BOX, -BOX, BOX, BOX )
	fixture:setDensity ( 1 )
	fixture:setFriction ( 0.6 )
	body:resetMassData ()
	props [ fixture ] = paint ( body, square, BOX, BOX, 0.55, 0.60, 0.70 )
end

-- The pendulum: a heavy ball on a revolute joint, let go from the left.
local pivot = world:addBody ( VEXOBox2DBody.STATIC, -10, floor + 260 )
local ball = world:addBody ( VEXOBox2DBody.DYNAMIC, -190, floor + 230 )
local ballFixture = ball:addCircle ( 0, 0, 18 )
ballFixture:setDensity ( 8 )
ball:resetMassData ()
world:addRevoluteJoint ( pivot, ball, -10, floor + 260 )
paint ( ball, disc, 18, 18, 1.0, 0.85, 0.35 ):setPriority ( 1 )

-- Every box the ball touches turns orange, once the contact begins.
ballFixture:setCollisionHandler ( function ( phase, self, other )
	local prop = props [ other ]
	if prop then prop:setColor ( 1.0, 0.50, 0.25, 1 ) end
end, VEXOBox2DArbiter.BEGIN )
