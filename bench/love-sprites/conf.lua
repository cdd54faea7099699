-- The peer engine's window for the sprite benchmark: the engine's screen
-- size, no vsync, and only the modules the scene uses.
function love.conf ( t )
	t.window.width = 320
	t.window.height = 480
	t.window.vsync = 0
	t.modules.audio = false
	t.modules.sound = false
	t.modules.joystick = false
	t.modules.physics = false
end
