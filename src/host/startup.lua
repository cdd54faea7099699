-- startup.lua: the engine's own start-up script. The host runs it once in
-- every context, after the engine's classes are registered and before the
-- game's main.lua, so that games find these conveniences in place: 2D forms
-- of the transform classes, render passes on the screen's frame buffer,
-- font and text-box shortcuts, and the short names of classes.
--
-- It is compiled into the host deflated; edit it here and rebuild.

-- The 2D transform methods: each calls the 3D method of the class it
-- extends on the same object. A scale delta has z 0 (add, move), a scale
-- goal or value z 1 (seek, set).
local function install2DTransform ( interface, superInterface )

	function interface.addLoc ( self, x, y ) superInterface.addLoc ( self, x, y, 0 ) end
	function interface.addPiv ( self, x, y ) superInterface.addPiv ( self, x, y, 0 ) end
	function interface.addRot ( self, r ) superInterface.addRot ( self, 0, 0, r ) end
	function interface.addScl ( self, sx, sy ) superInterface.addScl ( self, sx, sy, 0 ) end

	function interface.getLoc ( self )
		local x, y = superInterface.getLoc ( self )
		return x, y
	end

	function interface.getPiv ( self )
		local x, y = superInterface.getPiv ( self )
		return x, y
	end

	function interface.getRot ( self )
		local _, _, r = superInterface.getRot ( self )
		return r
	end

	function interface.getScl ( self )
		local sx, sy = superInterface.getScl ( self )
		return sx, sy
	end

	function interface.modelToWorld ( self, x, y )
		local worldX, worldY = superInterface.modelToWorld ( self, x, y, 0 )
		return worldX, worldY
	end

	function interface.move ( self, x, y, r, sx, sy, length, mode )
		return superInterface.move ( self, x, y, 0, 0, 0, r, sx, sy, 0, length, mode )
	end

	function interface.moveLoc ( self, x, y, length, mode ) return superInterface.moveLoc ( self, x, y, 0, length, mode ) end
	function interface.movePiv ( self, x, y, length, mode ) return superInterface.movePiv ( self, x, y, 0, length, mode ) end
	function interface.moveRot ( self, r, length, mode ) return superInterface.moveRot ( self, 0, 0, r, length, mode ) end
	function interface.moveScl ( self, sx, sy, length, mode ) return superInterface.moveScl ( self, sx, sy, 0, length, mode ) end

	function interface.seek ( self, x, y, r, sx, sy, length, mode )
		return superInterface.seek ( self, x, y, 0, 0, 0, r, sx, sy, 1, length, mode )
	end

	function interface.seekLoc ( self, x, y, length, mode ) return superInterface.seekLoc ( self, x, y, 0, length, mode ) end
	function interface.seekPiv ( self, x, y, length, mode ) return superInterface.seekPiv ( self, x, y, 0, length, mode ) end
	function interface.seekRot ( self, r, length, mode ) return superInterface.seekRot ( self, 0, 0, r, length, mode ) end
	function interface.seekScl ( self, sx, sy, length, mode ) return superInterface.seekScl ( self, sx, sy, 1, length, mode ) end

	function interface.setLoc ( self, x, y ) superInterface.setLoc ( self, x, y, 0 ) end
	function interface.setPiv ( self, x, y ) superInterface.setPiv ( self, x, y, 0 ) end
	function interface.setRot ( self, r ) superInterface.setRot ( self, 0, 0, r ) end
	function interface.setScl ( self, sx, sy ) superInterface.setScl ( self, sx, sy, 1 ) end

	function interface.worldToModel ( self, x, y )
		local modelX, modelY = superInterface.worldToModel ( self, x, y, 0 )
		return modelX, modelY
	end
end

VEXOThread = VEXOCoroutine
VEXOLayerBridge2D = VEXOLayerBridge

VEXOCamera.extend ( "VEXOCamera2D", function ( interface, class, superInterface, superClass )

	install2DTransform ( interface, superInterface )

	interface.getFieldOfView = nil
	interface.getFocalLength = nil
	interface.setFieldOfView = nil
	interface.setOrtho = nil

	function interface.setFarPlane ( self, far ) superInterface.setFarPlane ( self, far or -1 ) end
	function interface.setNearPlane ( self, near ) superInterface.setNearPlane ( self, near or 1 ) end

	-- The camera is made by this class's own "new", so that it answers the
	-- 2D methods; setOrtho is gone from them.
	local newCamera = class.new
	function class.new ()
		local camera = newCamera ()
		superInterface.setOrtho ( camera, true )
		superInterface.setNearPlane ( camera, 1 )
		superInterface.setFarPlane ( camera, -1 )
		return camera
	end
end )

if VEXOFreeTypeFontReader then
	VEXOFont.extend ( "VEXOFont", function ( interface, class, superInterface, superClass )

		function interface.loadFromTTF ( self, filename, charcodes, points, dpi )
			self:load ( filename )
			self:preloadGlyphs ( charcodes, points, dpi )
		end

		local newFont = class.new
		function class.new ()
			local font = newFont ()
			superInterface.setCache ( font, VEXOGlyphCache.new ())
			superInterface.setReader ( font, VEXOFreeTypeFontReader.new ())
			return font
		end
	end )
end

VEXOHttpTask = VEXOHttpTaskNSURL or VEXOHttpTaskCurl

VEXOLayer.extend ( "VEXOLayer2D", function ( interface, class, superInterface, superClass )

	install2DTransform ( interface, superInterface )

	interface.setPartitionCull2D = nil

	function interface.setSortScale ( self, x, y, priority ) superInterface.setSortScale ( self, x, y, 0, priority ) end

	function interface.wndToWorld ( self, x, y )
		local worldX, worldY = superInterface.wndToWorld ( self, x, y, 0 )
		return worldX, worldY
	end

	function interface.worldToWnd ( self, x, y )
		local wndX, wndY = superInterface.worldToWnd ( self, x, y, 0 )
		return wndX, wndY
	end

	class.SORT_Z_ASCENDING = nil
	class.SORT_Z_DESCENDING = nil
end )

VEXOProp.extend ( "VEXOProp2D", function ( interface, class, superInterface, superClass )

	install2DTransform ( interface, superInterface )

	function interface.setFrame ( self, xMin, yMin, xMax, yMax )
		superInterface.setBounds ( self, xMin, yMin, 0, xMax, yMax, 0 )
	end

	function interface.getRect ( self )
		local xMin, yMin, _, xMax, yMax = superInterface.getBounds ( self )
		return xMin, yMin, xMax, yMax
	end
end )

-- Render passes are the entries of the screen's render table; the render
-- manager's buffer table is left to the script.
VEXORenderMgr.extend ( "VEXORenderMgr", function ( class, superClass )

	local function screen ()
		return VEXOGfxDevice.getFrameBuffer ()
	end

	function class.getRenderTable () return screen ():getRenderTable () end
	function class.setRenderTable ( renderTable ) screen ():setRenderTable ( renderTable ) end

	function class.affirmRenderTable ()
		local renderTable = class.getRenderTable ()
		if not renderTable then
			renderTable = {}
			class.setRenderTable ( renderTable )
		end
		return renderTable
	end

	function class.clearRenderStack () class.setRenderTable ( nil ) end

	function class.pushRenderPass ( pass )
		local renderTable = class.affirmRenderTable ()
		renderTable [ #renderTable + 1 ] = pass
	end

	function class.popRenderPass ()
		local renderTable = class.affirmRenderTable ()
		renderTable [ #renderTable ] = nil
	end

	function class.removeRenderPass ( pass )
		local renderTable = class.affirmRenderTable ()
		for i = 1, #renderTable do
			if renderTable [ i ] == pass then
				table.remove ( renderTable, i )
				return
			end
		end
	end

	function class.grabNextFrame () screen ():grabNextFrame () end
end )

VEXOSim.extend ( "VEXOSim", function ( class, superClass )

	function class.clearRenderStack () VEXORenderMgr.clearRenderStack () end
	function class.popRenderPass () VEXORenderMgr.popRenderPass () end
	function class.pushRenderPass ( pass ) VEXORenderMgr.pushRenderPass ( pass ) end
	function class.removeRenderPass ( pass ) VEXORenderMgr.removeRenderPass ( pass ) end
end )

VEXOTextBox.extend ( "VEXOTextBox", function ( interface, class, superInterface, superClass )

	function interface.affirmStyle ( self )
		local style = self:getStyle ()
		if not style then
			style = VEXOTextStyle.new ()
			self:setStyle ( style )
		end
		return style
	end

	function interface.setFont ( self, font ) self:affirmStyle ():setFont ( font ) end
	function interface.setTextSize ( self, points, dpi ) self:affirmStyle ():setSize ( points, dpi ) end
end )

VEXOTransform.extend ( "VEXOTransform2D", function ( interface, class, superInterface, superClass )
	install2DTransform ( interface, superInterface )
end )

VEXOGfxDevice.extend ( "VEXOGfxDevice", function ( class, superClass )

	function class.setClearColor ( r, g, b, a )
		class.getFrameBuffer ():setClearColor ( r, g, b, a )
	end
end )

-- The platform's classes under the names games use on every platform; a
-- class this host does not register leaves its name empty.
VEXOApp = VEXOAppIOS
VEXOBrowser = VEXOBrowserIOS
VEXOSafariIOS = VEXOBrowserIOS
VEXODialog = VEXODialogIOS
VEXOMoviePlayer = VEXOMoviePlayerIOS
VEXOFacebook = VEXOFacebookIOS
VEXONotifications = VEXONotificationsIOS

VEXOTwitter = VEXOTwitterIOS

-- The login protocol of the other social bridges, on the tweet bridge's own
-- table. Its login events share ids with the tweet events: SESSION_DID_LOGIN
-- is TWEET_CANCELLED, so the cancelled-tweet listener is set through
-- _oldSetListener.
if VEXOTwitterIOS then
	local class = VEXOTwitterIOS

	function class.sendTweet ( text, url ) VEXOTwitterIOS.composeTweet ( text, url ) end
	function class.setAccessToken () end
	function class.init () end
	function class.isLoggedIn () return VEXOTwitterIOS.canTweet () end

	class.SESSION_DID_LOGIN = class.TWEET_SUCCESSFUL + 1
	class.SESSION_DID_NOT_LOGIN = class.SESSION_DID_LOGIN + 1

	function class.login ()
		local event = class.isLoggedIn () and class.SESSION_DID_LOGIN or class.SESSION_DID_NOT_LOGIN
		class.loginListeners [ event ]()
	end

	class._oldSetListener = class.setListener

	function class.setListener ( event, listener )
		if event == class.SESSION_DID_LOGIN or event == class.SESSION_DID_NOT_LOGIN then
			class.loginListeners = class.loginListeners or {}
			class.loginListeners [ event ] = listener
		else
			class._oldSetListener ( event, listener )
		end
	end
end
