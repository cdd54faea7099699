-- HTTP tasks in the host: both classes are registered and an asynchronous
-- request to a loopback server, served in frames, calls back during an update.
local check = dofile ( "lib/check.lua" )
local frames = dofile ( "lib/frames.lua" )
local loopback = dofile ( "lib/loopback.lua" )

-- Each transport, curl's and the platform's, gets the same cases.
local cases = {}
for _, class in ipairs ({ VEXOHttpTaskCurl, VEXOHttpTaskNSURL }) do
	local name = class.getClassName ()

	cases [ #cases + 1 ] = { "the " .. name .. " class is registered with its verbs", function ()
		check.equal ( class.HTTP_GET, 0 )
		check.equal ( class.HTTP_DELETE, 4 )
		check.equal ( class.new ():isBusy (), false )
	end }

	cases [ #cases + 1 ] = { "a dropped " .. name .. "'s asynchronous request calls back in a later update", function ()
		local server = loopback.listen ()
		local result = {}
		local task = class.new ()
		task:setCallback ( function ( self, code )
			result.task, result.code, result.body, result.xml = self, code, self:getString (), self:parseXml ()
		end )
		task:httpGet ( server.url .. "/hi" )
		task = nil
		collectgarbage ( "collect" )
		check.equal ( result.code, nil, "no callback before an update" )

		server:answer ( "HTTP/1.1 201 Made\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok" )

		frames.waitFor ( function () return result.code end, "the callback" )
		check.equal ( result.code, 201 )
		check.equal ( result.body, "ok" )
		check.equal ( result.xml, nil, "a body that is not XML parses to nil" )
		check.equal ( result.task:getClassName (), name )
	end }
end

frames.run ( check, "http_tasks", cases )
