-- A camera fitter as a game uses it, over frames of the headless host: a
-- camera that eases after a moving ship, scripted fit locations and scales
-- with snapping, mode bits and bounds, and fitters with nothing to fit.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local steps = dofile ( "lib/steps.lua" )

steps.fix ( 1 / 60 )

-- A viewport showing one world unit a pixel (320 by 320 unless given), an
-- orthographic camera and a fitter that keeps a ship's rectangle in view
-- (40 units square unless given, at least 160 units across).
local function scene ( width, height, halfWidth, halfHeight )
	width, height = width or 320, height or 320
	halfWidth, halfHeight = halfWidth or 20, halfHeight or 20
	local viewport = VEXOViewport.new ()
	viewport:setSize ( width, height )
	viewport:setScale ( width, height )
	local camera = VEXOCamera.new ()
	camera:setOrtho ( true )
	local ship = VEXOProp.new ()
	local anchor = VEXOCameraAnchor2D.new ()
	anchor:setRect ( -halfWidth, -halfHeight, halfWidth, halfHeight )
	anchor:setParent ( ship )
	local fitter = VEXOCameraFitter2D.new ()
	fitter:setViewport ( viewport )
	fitter:setCamera ( camera )
	fitter:insertAnchor ( anchor )
	fitter:setMin ( 160 )
	return fitter, camera, ship, anchor
end

local function xOf ( transform ) return ( transform:getLoc ()) end

local function pair ( x, y )
	return string.format ( "%.3f,%.3f", x, y )
end

frames.run ( check, "scene_camera_fitter", {

	{ "the camera eases after a moving ship, half the way each step", function ()
		local fitter, camera, ship = scene ()
		ship:setLoc ( 80, 0 )
		fitter:setDamper ( 0.5 )
		fitter:start ()
		steps.near ( steps.record ( fitter, function () return xOf ( camera ) end, 4 ), { 0, 40, 60, 70, 75 }, "camera x" )
		steps.near (( camera:getScl ()), 0.5 + 0.5 / 32, "scale toward 160 / 320" )
		check.equal ( pair ( fitter:getTargetLoc ()), pair ( 80, 0 ), "target" )
		check.isTrue ( fitter:getFitDistance () > 0, "still some way to go" )

		-- The ship moves on; the fit follows it frame by frame.
		fitter:setDamper ()
		fitter:start ()
		ship:setLoc ( -120, 30 )
		frames.waitSteps ( 2 )
		check.equal ( pair ( camera:getLoc ()), pair ( -120, 30 ), "undamped: at the ship" )
		check.equal ( fitter:getFitDistance (), 0, "arrived" )
		check.isTrue ( fitter:isBusy (), "a fitter is never done" )
		fitter:stop ()
	end },

	{ "a scripted fit location holds until the anchors are applied again", function ()
		local fitter, camera, ship = scene ()
		fitter:start ()
		fitter:setFitLoc ( -30, 10 )
		check.equal ( fitter:getFitMode (), fitter.FITTING_MODE_SEEK_LOC + fitter.FITTING_MODE_SEEK_SCALE, "anchors off" )
		ship:setLoc ( 200, 0 )
		frames.waitSteps ( 2 )
		check.equal ( pair ( fitter:getTargetLoc ()), pair ( -30, 10 ), "the ship is not followed" )
		check.equal ( pair ( camera:getLoc ()), pair ( -30, 10 ), "camera at the scripted place" )

		fitter:setFitMode ( fitter.FITTING_MODE_APPLY_ANCHORS )
		frames.waitSteps ( 2 )
		check.equal ( pair ( fitter:getTargetLoc ()), pair ( 200, 0 ), "following again" )
		fitter:stop ()
	end },

	{ "snapping puts a transform on the target at once", function ()
		local fitter, camera = scene ()
		fitter:setFitLoc ( 10, 20, true )
		check.equal ( pair ( camera:getLoc ()), pair ( 10, 20 ), "location snapped" )
		check.equal (( camera:getScl ()), 1, "scale untouched" )
		fitter:setFitScale ( 2, true )
		local sx, sy, sz = camera:getScl ()
		check.equal ( sx .. "," .. sy .. "," .. sz, "2,2,1", "scale snapped" )
		check.equal ( fitter:getFitDistance (), 0, "on target" )

		local other = VEXOTransform.new ()
		fitter:snapToTarget ( other )
		check.equal ( pair ( other:getLoc ()), pair ( 10, 20 ), "another transform" )
		check.equal (( other:getScl ()), 2, "its scale" )
		camera:setLoc ( 0, 0 )
		fitter:snapToTarget ()
		check.equal ( pair ( camera:getLoc ()), pair ( 10, 20 ), "the camera by default" )
	end },

	{ "mode bits, bounds and constants", function ()
		local fitter, camera, ship, anchor = scene ()
		check.equal ( fitter:getFitMode (), fitter.FITTING_MODE_DEFAULT, "default" )
		check.equal ( fitter.FITTING_MODE_DEFAULT, 7, "seek both, apply anchors" )
		check.equal ( type ( anchor.INHERIT_LOC ), "number", "anchor attribute" )
		fitter:setBounds ( -100, -100, 100, 100 )
		check.equal ( fitter:getFitMode (), 15, "bounds on" )
		fitter:setBounds ()
		check.equal ( fitter:getFitMode (), 7, "bounds off" )
		fitter:clearFitMode ()
		check.equal ( fitter:getFitMode (), 0, "all cleared" )
		fitter:setFitMode ()
		check.equal ( fitter:getFitMode (), 7, "default added" )

		-- The ship near the bounds' edge: the view stays inside them.
		fitter:setBounds ( -200, -200, 200, 200 )
		ship:setLoc ( 190, 0 )
		fitter:start ()
		frames.waitSteps ( 2 )
		check.equal ( pair ( fitter:getFitLoc ()), pair ( 185, 0 ), "fit on the part of the ship inside" )
		check.equal ( pair ( fitter:getTargetLoc ()), pair ( 120, 0 ), "target pushed inside" )
		check.equal ( fitter:getTargetScale (), 0.5, "scale kept" )
		fitter:stop ()
	end },

	-- A 480 by 320 view of the hero's 480 by 320 rectangle near the bounds'
	-- bottom left corner: the fit zooms in on the part inside the bounds, and
	-- a camera that holds its own scale still sees only what lies inside.
	{ "bounds near a corner, with and without seeking the scale", function ()
		local fitter, camera, hero = scene ( 480, 320, 240, 160 )
		hero:setLoc ( 56, 70 )
		fitter:setBounds ( 0, 0, 1600, 384 )
		fitter:start ()
		local cases = {
			{ "seeking the scale", nil, 1, 172.5, 115, 0.71875 },
			{ "holding scale 1", fitter.FITTING_MODE_SEEK_SCALE, 1, 240, 160, 1 },
			{ "holding scale 1.5, taller than the bounds", fitter.FITTING_MODE_SEEK_SCALE, 1.5, 360, 192, 1.5 },
		}
		for _, case in ipairs ( cases ) do
			local name, cleared, scale, x, y, seen = unpack ( case )
			fitter:setFitMode ()
			if cleared then fitter:clearFitMode ( cleared ) end
			camera:setScl ( scale, scale, 1 )
			frames.waitSteps ( 2 )
			local cx, cy = camera:getLoc ()
			check.equal ( pair ( cx, cy ), pair ( x, y ), name .. ": camera" )
			check.equal (( camera:getScl ()), seen, name .. ": scale" )
			if scale <= 1 then
				check.isTrue ( cx - 240 * seen >= 0 and cy - 160 * seen >= 0, name .. ": the view's corner inside" )
			end
		end
		fitter:stop ()
	end },

	{ "numbers that are not finite are refused", function ()
		local fitter, camera, ship, anchor = scene ()
		fitter:setFitLoc ( 10, 20, true )
		fitter:setFitScale ( 2, true )
		fitter:setBounds ( -100, -100, 100, 100 )
		local NAN, INF = 0 / 0, math.huge
		for _, call in ipairs {
			function () fitter:setFitLoc ( NAN, 0, true ) end,
			function () fitter:setFitScale ( INF, true ) end,
			function () fitter:setBounds ( 0, 0, NAN, 1 ) end,
			function () fitter:setDamper ( NAN ) end,
			function () fitter:setMin ( -INF ) end,
			function () anchor:setRect ( NAN, 0, 1, 1 ) end,
		} do
			check.contains ( check.captureLog ( call ), "not a finite number" )
		end
		check.equal ( pair ( fitter:getFitLoc ()), pair ( 10, 20 ), "fit location kept" )
		check.equal ( fitter:getFitScale (), 2, "fit scale kept" )
		check.equal ( fitter:getFitMode (), fitter.FITTING_MODE_SEEK_LOC + fitter.FITTING_MODE_SEEK_SCALE + fitter.FITTING_MODE_APPLY_BOUNDS, "bounds still on" )
		check.equal ( pair ( camera:getLoc ()), pair ( 10, 20 ), "camera kept" )
		fitter:setFitMode ( fitter.FITTING_MODE_APPLY_ANCHORS )
		fitter:start ()
		frames.waitSteps ( 2 )
		check.equal ( pair ( camera:getLoc ()), pair ( 0, 0 ), "the anchor's rect kept" )
		fitter:stop ()
	end },

	{ "clearAnchors forgets the camera and the viewport", function ()
		local fitter, camera = scene ()
		fitter:start ()
		frames.waitSteps ( 1 )
		fitter:clearAnchors ()
		check.equal ( fitter:getFitDistance (), 0, "no camera" )
		camera:setLoc ( 50, 50 )
		frames.waitSteps ( 2 )
		check.equal ( pair ( camera:getLoc ()), pair ( 50, 50 ), "camera left alone" )
		fitter:stop ()
	end },

	{ "fitters with nothing to fit", function ()
		local viewport = VEXOViewport.new ()
		viewport:setSize ( 0, 0 )
		local camera = VEXOCamera.new ()
		camera:setLoc ( 5, 5 )
		local fitter = VEXOCameraFitter2D.new ()
		fitter:setCamera ( camera )
		fitter:setViewport ( viewport )
		fitter:insertAnchor ( VEXOProp.new ())
		fitter:removeAnchor ( VEXOCameraAnchor2D.new ())
		local bare = VEXOCameraFitter2D.new ()
		fitter:start ()
		bare:start ()
		frames.waitSteps ( 2 )
		local x, y = camera:getLoc ()
		check.equal ( pair ( x, y ), pair ( 0, 0 ), "no anchors: the fit's own place" )
		check.equal (( camera:getScl ()), 1, "and scale" )
		check.equal ( bare:getFitDistance (), 0, "no camera" )
		check.equal ( pair ( bare:getTargetLoc ()), pair ( 0, 0 ), "bare target" )
		fitter:stop ()
		bare:stop ()
	end },
})
