-- The peer engine for the physics benchmark: no window, only the modules
-- the scene uses.
function love.conf ( t )
	t.window = nil
	t.modules.audio = false
	t.modules.font = false
	t.modules.graphics = false
	t.modules.image = false
	t.modules.joystick = false
	t.modules.keyboard = false
	t.modules.mouse = false
	t.modules.sound = false
	t.modules.touch = false
	t.modules.video = false
	t.modules.window = false
end
