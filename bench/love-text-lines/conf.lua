-- The peer engine's window for the text benchmark: the engine's screen
-- size, no vsync, and only the modules the scene uses.
function love.conf ( t )
	t.identity = "vexo-bench-text"
	t.window.width = 1600
	t.window.height = 1000
	t.window.vsync = 0
	t.modules.audio = false
	t.modules.sound = false
	t.modules.joystick = false
	t.modules.physics = false
end
