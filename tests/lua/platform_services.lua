-- What this platform gives the online-service bridges when no test stands
-- in for them: a simulated game service, a simulated social client that
-- reaches no network, no tweet sheet, local notifications through the
-- desktop (on record even where no notification daemon runs) and no push
-- service.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )

local cases = {

	{ "the simulated game service signs a player in and ranks reported scores", function ()
		local heard
		VEXOGameCenterIOS.setGetScoresCallback ( function ( scores ) heard = scores end )
		VEXOGameCenterIOS.authenticatePlayer ()
		frames.waitFor ( VEXOGameCenterIOS.isSupported, "the sign-in" )
		check.equal ( VEXOGameCenterIOS.getPlayerAlias (), "Player" )
		VEXOGameCenterIOS.reportScore ( 20, "board" )
		VEXOGameCenterIOS.reportScore ( 50, "board" )
		frames.waitSteps ( 1 )
		VEXOGameCenterIOS.getScores ( "board" )
		frames.waitFor ( function () return heard end, "the scores" )
		check.equal ( #heard, 1, "one score per player" )
		check.equal ( heard [ 1 ].formattedValue, "50" )
		check.equal ( heard [ 1 ].rank, 1 )
		check.isTrue ( heard [ 1 ].date:match ( "^%d%d%d%d%-%d%d%-%d%dT" ), heard [ 1 ].date )
	end },

	{ "the simulated social client reaches no network", function ()
		local events = {}
		VEXOFacebookIOS.setListener ( VEXOFacebookIOS.REQUEST_RESPONSE_FAILED, function () events [ #events + 1 ] = "failed" end )
		VEXOFacebookIOS.setListener ( VEXOFacebookIOS.DIALOG_DID_NOT_COMPLETE, function () events [ #events + 1 ] = "not done" end )
		VEXOFacebookIOS.init ( "123" )
		VEXOFacebookIOS.graphRequest ( "me" )
		VEXOFacebookIOS.postToFeed ( "http://example.com" )
		frames.waitFor ( function () return #events == 2 end, "the answers" )
		check.equal ( table.concat ( events, ", " ), "failed, not done" )
		check.equal ( VEXOFacebookIOS.sessionValid (), false )
	end },

	{ "an expiry date in another form than dd-MM-yyyy HH:mm:ss is logged and read as none", function ()
		VEXOFacebookIOS.init ( "123" )
		local cases = {
			{ "31-12-2099 23:59:59", false },
			{ "2099-12-31 23:59:59", true },
			{ "31/12/2099", true },
			{ "31-02-2099 10:00:00", true },
			{ "", false },
		}
		for _, case in ipairs ( cases ) do
			local text, logged = unpack ( case )
			local log = check.captureLog ( function () VEXOFacebookIOS.setExpirationDate ( text ) end )
			check.equal ( log:find ( "is no date of the form dd-MM-yyyy HH:mm:ss", 1, true ) ~= nil, logged, text )
			local kept = nil
			if not logged and text ~= "" then kept = text end
			check.equal ( VEXOFacebookIOS.getExpirationDate (), kept, text )
		end
	end },

	{ "there is no tweet sheet", function ()
		check.equal ( VEXOTwitterIOS.canTweet (), false )
	end },

	{ "local notifications fire with badge 1; registering for remote ones fails", function ()
		local result
		VEXONotificationsIOS.setListener ( VEXONotificationsIOS.REMOTE_NOTIFICATION_REGISTRATION_COMPLETE, function ( ... ) result = { ... } end )
		VEXONotificationsIOS.setAppIconBadgeNumber ( 5 )
		VEXONotificationsIOS.localNotificationInSeconds ( 0, "from the test" )
		VEXONotificationsIOS.registerForRemoteNotifications ( VEXONotificationsIOS.REMOTE_NOTIFICATION_ALERT )
		frames.waitFor ( function () return result and VEXONotificationsIOS.getAppIconBadgeNumber () == 1 end, "the notification and the registration" )
		check.equal ( result [ 1 ], VEXONotificationsIOS.REMOTE_NOTIFICATION_RESULT_ERROR )
		check.equal ( result [ 2 ], nil )
	end },
}

frames.run ( check, "platform_services", cases )
