-- Showcase: a small night scene built on the engine's 2D classes.
--   the sky: a gradient and twinkling stars, one layer;
--   orbs: glowing sprites with turning halos, one layer; tap or click on
--   empty sky to spawn one, drag one to move it;
--   sparks: a fountain of particles, a comet's tail and a burst wherever
--   an orb appears;
--   the title and a status line: text boxes in a TrueType font.
-- Each part is a layer pushed as a render pass, drawn in push order.
--
--   vexo samples/showcase                       (in a window, until closed)
--   vexo --headless --frames 300 --screenshot showcase.png samples/showcase

local WIDTH = VEXOEnvironment.horizontalResolution or 320
local HEIGHT = VEXOEnvironment.verticalResolution or 480
local FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
local FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

-- Glows add up on the night sky.
local ADD = { VEXOProp.GL_SRC_ALPHA, VEXOProp.GL_ONE }

math.randomseed ( 7 )

local function random ( min, max )
	return min + ( max - min ) * math.random ()
end

----------------------------------------------------------------
-- Textures, drawn here rather than loaded
----------------------------------------------------------------

-- A texture of width x height texels whose colours are shade ( dx, dy ):
-- r, g, b, a with dx and dy running from -1 to 1 across it.
local function paint ( width, height, shade )
	local image = VEXOImage.new ()
	image:init ( width, height )
	for y = 0, height - 1 do
		for x = 0, width - 1 do
			image:setRGBA ( x, y, shade (( x + 0.5 ) / width * 2 - 1, ( y + 0.5 ) / height * 2 - 1 ))
		end
	end
	local texture = VEXOTexture.new ()
	texture:load ( image )
	texture:setFilter ( VEXOTexture.GL_LINEAR )
	return texture
end

local function clamp ( value )
	return math.max ( 0, math.min ( 1, value ))
end

-- A soft disc: a bright core fading out to the rim.
local glow = paint ( 64, 64, function ( dx, dy )
	local d = math.sqrt ( dx * dx + dy * dy )
	local core = clamp ( 1 - d / 0.45 ) ^ 0.5
	return 1, 1, 1, clamp ( clamp ( 1 - d ) ^ 1.5 + core )
end )

-- A dashed ring, so that its turning shows.
local halo = paint ( 64, 64, function ( dx, dy )
	local d = math.sqrt ( dx * dx + dy * dy )
	local band = clamp ( 1 - math.abs ( d - 0.82 ) / 0.07 )
	local dash = ( math.floor (( math.atan2 ( dy, dx ) / math.pi + 1 ) * 6 ) % 2 == 0 ) and 1 or 0.25
	return 1, 1, 1, band * dash
end )

-- Night from deep blue at the top to dusk at the horizon.
local sky = paint ( 2, 64, function ( _, dy )
	local t = ( dy + 1 ) / 2
	return 0.02 + 0.30 * t ^ 2, 0.02 + 0.08 * t, 0.10 + 0.22 * t, 1
end )

local function quad ( texture, halfWidth, halfHeight )
	halfHeight = halfHeight or halfWidth
	local deck = VEXOGfxQuad2D.new ()
	deck:setTexture ( texture )
	deck:setRect ( -halfWidth, -halfHeight, halfWidth, halfHeight )
	return deck
end

----------------------------------------------------------------
-- Layers: the whole window, y up, the origin in its middle
----------------------------------------------------------------

local viewport = VEXOViewport.new ()
viewport:setSize ( WIDTH, HEIGHT )
viewport:setScale ( WIDTH, HEIGHT )
local camera = VEXOCamera2D.new ()

local function newLayer ()
	local layer = VEXOLayer2D.new ()
	layer:setViewport ( viewport )
	layer:setCamera ( camera )
	layer:setPartition ( VEXOPartition.new ())
	VEXORenderMgr.pushRenderPass ( layer )
	return layer
end

VEXOGfxDevice.setClearColor ( 0, 0, 0, 1 )
local skyLayer = newLayer ()
local orbLayer = newLayer ()
local sparkLayer = newLayer ()
local textLayer = newLayer ()

----------------------------------------------------------------
-- The sky
----------------------------------------------------------------

local backdrop = VEXOProp2D.new ()
backdrop:setDeck ( quad ( sky, WIDTH / 2, HEIGHT / 2 ))
skyLayer:insertProp ( backdrop )

local starDeck = quad ( glow, 3 )
local stars = {}
for i = 1, 70 do
	local star = VEXOProp2D.new ()
	star:setDeck ( starDeck )
	star:setBlendMode ( unpack ( ADD ))
	star:setLoc ( random ( -WIDTH / 2, WIDTH / 2 ), random ( -HEIGHT / 4, HEIGHT / 2 ))
	local size = random ( 0.4, 1.3 )
	star:setScl ( size, size )
	skyLayer:insertProp ( star )
	stars [ i ] = { prop = star, phase = random ( 0, 2 * math.pi ), speed = random ( 1, 3 ) }
end

----------------------------------------------------------------
-- Orbs
----------------------------------------------------------------

local PALETTE = {
	{ 1.0, 0.45, 0.35 }, { 1.0, 0.75, 0.30 }, { 0.45, 0.85, 1.0 },
	{ 0.55, 1.0, 0.60 }, { 0.85, 0.55, 1.0 }, { 1.0, 0.50, 0.80 },
}
local orbDeck = quad ( glow, 28 )
local haloDeck = quad ( halo, 34 )
local orbs = {}
local orbOfProp = {}

-- Sparks are made further down; an orb's arrival sets off a burst.
local burst

local function spawnOrb ( x, y )
	local color = PALETTE [ #orbs % #PALETTE + 1 ]
	local orb = { x = x, y = y, phase = random ( 0, 2 * math.pi ) }

	orb.body = VEXOProp2D.new ()
	orb.body:setDeck ( orbDeck )
	orb.body:setBlendMode ( unpack ( ADD ))
	orb.body:setColor ( color [ 1 ], color [ 2 ], color [ 3 ], 1 )
	orb.body:setLoc ( x, y )

	-- The halo follows the body and turns on its own, for as long as the scene runs.
	orb.ring = VEXOProp2D.new ()
	orb.ring:setDeck ( haloDeck )
	orb.ring:setBlendMode ( unpack ( ADD ))
	orb.ring:setColor ( color [ 1 ], color [ 2 ], color [ 3 ], 0.8 )
	orb.ring:setParent ( orb.body )
	orb.ring:moveRot (( #orbs % 2 == 0 and 1 or -1 ) * 360 * 1000, 6000, VEXOEaseType.LINEAR )

	-- Pops in from nothing.
	orb.body:setScl ( 0.1, 0.1 )
	orb.body:seekScl ( 1, 1, 0.6, VEXOEaseType.SOFT_EASE_OUT )

	orbLayer:insertProp ( orb.ring )
	orbLayer:insertProp ( orb.body )
	orbOfProp [ orb.body ] = orb
	orbOfProp [ orb.ring ] = orb
	orbs [ #orbs + 1 ] = orb
	burst ( x, y, color )
	return orb
end

----------------------------------------------------------------
-- Sparks
----------------------------------------------------------------

local S = VEXOParticleScript
local c = S.packConst
local SIZE = S.packReg ( 1 )
local RED, GREEN, BLUE = S.packReg ( 2 ), S.packReg ( 3 ), S.packReg ( 4 )

-- A system of sparks: each gets a size and a colour near the given one when
-- it is born, then shrinks and fades over its life.
local function sparkSystem ( count, term, gravity, r, g, b )
	local init = S.new ()
	init:rand ( SIZE, c ( 0.5 ), c ( 1.4 ))
	init:rand ( RED, c ( r * 0.8 ), c ( r ))
	init:rand ( GREEN, c ( g * 0.6 ), c ( g ))
	init:rand ( BLUE, c ( b * 0.6 ), c ( b ))

	local render = S.new ()
	render:sprite ()
	render:ease ( S.SPRITE_X_SCL, SIZE, c ( 0.2 ), VEXOEaseType.LINEAR )
	render:ease ( S.SPRITE_Y_SCL, SIZE, c ( 0.2 ), VEXOEaseType.LINEAR )
	render:set ( S.SPRITE_RED, RED )
	render:set ( S.SPRITE_GREEN, GREEN )
	render:set ( S.SPRITE_BLUE, BLUE )
	render:ease ( S.SPRITE_OPACITY, c ( 1 ), c ( 0 ), VEXOEaseType.LINEAR )

	local state = VEXOParticleState.new ()
	state:setTerm ( term * 0.6, term )
	state:setDamping ( 0.6 )
	state:setInitScript ( init )
	state:setRenderScript ( render )
	if gravity then
		local fall = VEXOParticleForce.new ()
		fall:initLinear ( 0, gravity )
		state:pushForce ( fall )
	end

	local deck = VEXOGfxQuadDeck2D.new ()
	deck:setTexture ( glow )
	deck:reserve ( 1 )
	deck:setRect ( 1, -6, -6, 6, 6 )

	local system = VEXOParticleSystem.new ()
	system:setDeck ( deck )
	system:setBlendMode ( unpack ( ADD ))
	system:reserveParticles ( count, 4 )
	system:reserveSprites ( count )
	system:reserveStates ( 1 )
	system:setState ( 1, state )
	system:start ()
	sparkLayer:insertProp ( system )
	return system
end

-- A fountain rising from the horizon and falling back.
local fountain = VEXOParticleTimedEmitter.new ()
fountain:setSystem ( sparkSystem ( 600, 2.4, -220, 1.0, 0.75, 0.4 ))
fountain:setLoc ( 0, -HEIGHT / 2 + 40 )
fountain:setFrequency ( 1 / 60 )
fountain:setEmission ( 2, 4 )
fountain:setAngle ( 78, 102 )
fountain:setMagnitude ( 200, 300 )
fountain:start ()

-- A comet crossing the sky again and again, its tail laid along its path.
local comet = VEXOProp2D.new ()
comet:setDeck ( quad ( glow, 9 ))
comet:setBlendMode ( unpack ( ADD ))
comet:setColor ( 0.7, 0.95, 1, 1 )
sparkLayer:insertProp ( comet )

local tail = VEXOParticleDistanceEmitter.new ()
tail:setSystem ( sparkSystem ( 300, 2, nil, 0.55, 0.9, 1.0 ))
tail:setParent ( comet )
tail:setDistance ( 3 )
tail:setEmission ( 1, 2 )
tail:setAngle ( 0, 360 )
tail:setMagnitude ( 0, 12 )

-- Bursts: a ring of sparks in the colour of the orb that appears.
local burstEmitter = VEXOParticleTimedEmitter.new ()
burstEmitter:setAngle ( 0, 360 )
burstEmitter:setMagnitude ( 60, 180 )
local burstSystems = {}
for _, color in ipairs ( PALETTE ) do
	burstSystems [ color ] = sparkSystem ( 120, 0.9, nil, color [ 1 ], color [ 2 ], color [ 3 ])
end

function burst ( x, y, color )
	burstEmitter:setSystem ( burstSystems [ color ])
	burstEmitter:setLoc ( x, y )
	burstEmitter:forceUpdate ()
	burstEmitter:surge ( 40 )
end

----------------------------------------------------------------
-- Text
----------------------------------------------------------------

local LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:-/()"

local function textBox ( file, points, text, yMin, yMax, r, g, b )
	local font = VEXOFont.new ()
	font:loadFromTTF ( file, LETTERS, points )
	local box = VEXOTextBox.new ()
	box:setFont ( font )
	box:setTextSize ( points )
	box:affirmStyle ():setColor ( r, g, b, 1 )
	box:setRect ( -WIDTH / 2 + 8, yMin, WIDTH / 2 - 8, yMax )
	box:setAlignment ( VEXOTextBox.CENTER_JUSTIFY, VEXOTextBox.CENTER_JUSTIFY )
	box:setYFlip ( true )
	box:setString ( text )
	textLayer:insertProp ( box )
	return box
end

local top = HEIGHT / 2
textBox ( FONT_BOLD, 44, "VEXO", top - 72, top - 12, 1, 1, 1 )
textBox ( FONT, 12, "sprites - layers - text - particles", top - 96, top - 72, 0.75, 0.8, 1 )
textBox ( FONT, 11, "tap or click to add an orb, drag one to move it", -top + 6, -top + 26, 0.8, 0.8, 0.9 )
local status = textBox ( FONT, 10, "", top - 20, top - 4, 1, 0.85, 0.55 )
status:setAlignment ( VEXOTextBox.LEFT_JUSTIFY, VEXOTextBox.CENTER_JUSTIFY )

----------------------------------------------------------------
-- Touch and mouse
----------------------------------------------------------------

-- The orb each touch holds, with where on it the touch took it.
local held = {}
local touch = VEXOInputMgr.device.touch

touch:setCallback ( function ( event, index, x, y )
	local wx, wy = orbLayer:wndToWorld ( x, y )
	if event == VEXOTouchSensor.TOUCH_DOWN then
		local orb = orbOfProp [ orbLayer:getPartition ():propForPoint ( wx, wy )]
		if orb then
			held [ index ] = { orb = orb, dx = orb.x - wx, dy = orb.y - wy }
		else
			spawnOrb ( wx, wy )
		end
	elseif event == VEXOTouchSensor.TOUCH_MOVE then
		local hold = held [ index ]
		if hold then
			hold.orb.x, hold.orb.y = wx + hold.dx, wy + hold.dy
		end
	else
		held [ index ] = nil
	end
end )

----------------------------------------------------------------
-- Every frame: orbs float, stars twinkle, the status line counts
----------------------------------------------------------------

VEXOCoroutine.new ():run ( function ()
	local frames, since = 0, VEXOSim.getDeviceTime ()
	local fps = 0
	while true do
		local t = VEXOSim.getElapsedTime ()
		for _, orb in ipairs ( orbs ) do
			orb.body:setLoc ( orb.x + 6 * math.sin ( t * 0.9 + orb.phase ), orb.y + 10 * math.sin ( t * 1.3 + orb.phase ))
		end
		for _, star in ipairs ( stars ) do
			star.prop:setColor ( 1, 1, 1, 0.55 + 0.45 * math.sin ( t * star.speed + star.phase ))
		end

		frames = frames + 1
		local now = VEXOSim.getDeviceTime ()
		if now - since >= 0.5 then
			fps = frames / ( now - since )
			frames, since = 0, now
		end
		status:setString ( string.format ( "%d orbs   %d fps", #orbs, fps + 0.5 ))
		coroutine.yield ()
	end
end )

-- Inside a coroutine: waits for that much simulation time.
local function wait ( seconds )
	local done = VEXOSim.getElapsedTime () + seconds
	while VEXOSim.getElapsedTime () < done do coroutine.yield () end
end

-- The comet goes back to its start with its tail cut, so that no sparks
-- are laid along the jump.
VEXOCoroutine.new ():run ( function ()
	tail:start ()
	while true do
		tail:reset ()
		comet:setLoc ( -WIDTH / 2 - 40, HEIGHT * 0.42 )
		comet:forceUpdate ()
		comet:seekLoc ( WIDTH / 2 + 40, HEIGHT * 0.12, 8, VEXOEaseType.LINEAR )
		wait ( 10 )
	end
end )

-- A few orbs to begin with, one after another.
VEXOCoroutine.new ():run ( function ()
	for i = 1, 6 do
		local angle = i / 6 * 2 * math.pi + 0.3
		spawnOrb ( math.cos ( angle ) * WIDTH * 0.3, math.sin ( angle ) * HEIGHT * 0.16 + HEIGHT * 0.02 )
		wait ( 0.4 )
	end
end )
