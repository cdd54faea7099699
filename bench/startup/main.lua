-- The start-up benchmark's game: the smallest, which runs one frame (the
-- host runs it with --frames 1) and so draws the clear colour, or with
-- BENCH_QUAD=1 one textured quad made in memory in one layer too. It prints
-- how many shared libraries the process has mapped, in the benchmark's
-- format.
if os.getenv ( "BENCH_QUAD" ) == "1" then
	local WIDTH = VEXOEnvironment.horizontalResolution
	local HEIGHT = VEXOEnvironment.verticalResolution

	local viewport = VEXOViewport.new ()
	viewport:setSize ( WIDTH, HEIGHT )
	viewport:setScale ( WIDTH, HEIGHT )
	local layer = VEXOLayer2D.new ()
	layer:setViewport ( viewport )
	VEXORenderMgr.pushRenderPass ( layer )

	local image = VEXOImage.new ()
	image:init ( 32, 32 )
	image:fillRect ( 0, 0, 32, 32, 1, 0.5, 0, 1 )
	local deck = VEXOGfxQuad2D.new ()
	deck:setTexture ( image )
	deck:setRect ( -16, -16, 16, 16 )
	local prop = VEXOProp2D.new ()
	prop:setDeck ( deck )
	layer:insertProp ( prop )
end

-- The game's folder is the working directory.
local mappedLibraries = dofile ( "../mapped-libraries.lua" )
print ( "libraries=" .. mappedLibraries ())
