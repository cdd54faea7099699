-- A one-request HTTP server on the loopback address, for cases that run
-- inside frames.run: the request is taken while frames go by.
--
--   local loopback = dofile ( "lib/loopback.lua" )
--   local server = loopback.listen ()
--   task:httpGet ( server.url .. "/hi" )
--   server:answer ( "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok" )

local socket = require ( "socket" )
local frames = dofile ( "lib/frames.lua" )

local loopback = {}

local Server = {}
Server.__index = Server

-- Waits for the connection, reads the request's head, sends the response
-- and closes both sockets.
function Server:answer ( response )
	local client
	frames.waitFor ( function () client = self.socket:accept (); return client end, "the connection" )
	client:settimeout ( 5 )
	repeat local line = client:receive ( "*l" ) until line == "" or line == nil
	client:send ( response )
	client:close ()
	self.socket:close ()
end

-- A server on a free port; its url has no path.
function loopback.listen ()
	local listener = assert ( socket.bind ( "127.0.0.1", 0 ))
	listener:settimeout ( 0 )
	local _, port = listener:getsockname ()
	return setmetatable ({ socket = listener, url = "http://127.0.0.1:" .. port }, Server )
end

return loopback
