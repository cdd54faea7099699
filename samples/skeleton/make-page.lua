-- Paints figure.png, the atlas page of the skeleton sample, from simple
-- shapes: a head, a torso, arm and leg segments drawn along their length
-- (each lies along its bone's x axis), a lantern and a white square.
-- The regions' places are the ones figure.atlas names, 2 texels apart as
-- a packer pads them: under linear filtering a region's edge texels then
-- blend with empty texels, never with a neighbour's.
--
--   vexo --headless --frames 1 samples/skeleton/make-page.lua

local page = VEXOImage.new ()
page:init ( 128, 128 )

local SKIN = { 0.96, 0.78, 0.62 }
local SHIRT = { 0.25, 0.47, 0.86 }
local TROUSERS = { 0.30, 0.30, 0.38 }
local SHOE = { 0.20, 0.12, 0.08 }
local HAIR = { 0.35, 0.20, 0.10 }
local DARK = { 0.10, 0.10, 0.14 }

-- Fills the w x h region at (x0, y0) with colourAt ( x, y ) (region
-- coordinates from its top left, nil outside the shape), outlining the
-- shape's edge in a darker shade.
local function paint ( x0, y0, w, h, colourAt )
	local function inside ( x, y )
		return x >= 0 and y >= 0 and x < w and y < h and colourAt ( x, y ) ~= nil
	end
	for y = 0, h - 1 do
		for x = 0, w - 1 do
			local colour = colourAt ( x, y )
			if colour then
				local edge = not ( inside ( x - 1, y ) and inside ( x + 1, y ) and inside ( x, y - 1 ) and inside ( x, y + 1 ))
				local shade = edge and 0.45 or 1
				page:setRGBA ( x0 + x, y0 + y, colour [ 1 ] * shade, colour [ 2 ] * shade, colour [ 3 ] * shade, 1 )
			end
		end
	end
end

-- A shape along x with round ends: inside within radius of the middle line.
local function capsule ( w, h, colourAt )
	local r = h / 2
	return function ( x, y )
		local px, py = x + 0.5, y + 0.5
		local cx = math.max ( r, math.min ( w - r, px ))
		if ( px - cx ) ^ 2 + ( py - r ) ^ 2 > r * r then return nil end
		return colourAt ( px, py )
	end
end

local function disc ( cx, cy, r )
	return function ( x, y ) return ( x + 0.5 - cx ) ^ 2 + ( y + 0.5 - cy ) ^ 2 <= r * r end
end

-- The head faces right: an eye, a nose and hair at the back and top.
local skull, eye, nose = disc ( 24, 25, 21 ), disc ( 33, 21, 2.5 ), disc ( 44, 27, 3.5 )
paint ( 0, 0, 48, 48, function ( x, y )
	if eye ( x, y ) then return DARK end
	if skull ( x, y ) then
		if y < 13 or ( x < 17 and y < 30 ) then return HAIR end
		return SKIN
	end
	if nose ( x, y ) then return SKIN end
end )

-- The torso lies along its bone, which points up: x runs from the hip to
-- the neck, a belt at the hip end.
paint ( 50, 0, 76, 44, capsule ( 76, 44, function ( x )
	if x < 8 then return TROUSERS end
	return SHIRT
end ))

paint ( 0, 50, 44, 16, capsule ( 44, 16, function () return SHIRT end ))
-- The forearm ends in a hand.
paint ( 46, 50, 44, 14, capsule ( 44, 14, function ( x )
	return x > 30 and SKIN or SHIRT
end ))
paint ( 0, 68, 52, 20, capsule ( 52, 20, function () return TROUSERS end ))
-- The shin ends in a shoe.
paint ( 54, 68, 52, 18, capsule ( 52, 18, function ( x )
	return x > 40 and SHOE or TROUSERS
end ))

local lantern = disc ( 8, 8, 7 )
paint ( 92, 50, 16, 16, function ( x, y )
	if lantern ( x, y ) then return { 1.0, 0.85, 0.30 } end
end )
paint ( 110, 50, 8, 8, function () return { 1, 1, 1 } end )

page:writePNG ( "figure.png" )
print ( "make-page: wrote figure.png" )
