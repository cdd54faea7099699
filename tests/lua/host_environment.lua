-- What the Linux host reports as the device: the environment's keys from
-- the machine, the bundle (this folder) and the network, and what the
-- host's set-up leaves for the first script.
local check = dofile ( "lib/check.lua" )

local cases = {

	{ "the device, its screen and its system", function ()
		check.equal ( VEXOEnvironment.osBrand, "iOS" )
		check.equal ( VEXOEnvironment.devModel, "Linux" )
		check.equal ( type ( VEXOEnvironment.devName ), "string" )
		check.equal ( type ( VEXOEnvironment.osVersion ), "string" )
		check.equal ( type ( VEXOEnvironment.languageCode ), "string" )
		check.equal ( VEXOEnvironment.horizontalResolution, 320 )
		check.equal ( VEXOEnvironment.verticalResolution, 480 )
		check.equal ( VEXOEnvironment.screenDpi, 163 )
		check.equal ( VEXOEnvironment.iosRetinaDisplay, false )
	end },

	{ "the bundle is the script's folder, named after it", function ()
		check.equal ( VEXOEnvironment.appDisplayName, "lua" )
		check.equal ( VEXOEnvironment.appID, nil )
		check.equal ( VEXOEnvironment.appVersion, nil )
		check.isTrue ( VEXOEnvironment.resourceDirectory:match ( "/tests/lua$" ), "resource directory " .. VEXOEnvironment.resourceDirectory )
	end },

	{ "the sandbox folders are the application's own under the XDG folders", function ()
		check.isTrue ( VEXOEnvironment.documentDirectory:match ( "/vexo/lua/Documents$" ), VEXOEnvironment.documentDirectory )
		check.isTrue ( VEXOEnvironment.cacheDirectory:match ( "/vexo/lua$" ), VEXOEnvironment.cacheDirectory )
	end },

	{ "the device id is the application's own, in hex", function ()
		check.isTrue ( VEXOEnvironment.deviceId:match ( "^%x+$" ), VEXOEnvironment.deviceId )
		check.equal ( #VEXOEnvironment.deviceId, 40 )
		local machine = io.open ( "/etc/machine-id" )
		if machine then
			check.notContains ( VEXOEnvironment.deviceId, machine:read ( "*l" ), "device id" )
			machine:close ()
		end
	end },

	{ "the connection type is one the routing table can give", function ()
		local connection = VEXOEnvironment.connectionType
		check.isTrue ( connection == 0 or connection == 1 or connection == 2, "connection type " .. tostring ( connection ))
	end },

	{ "the platform's HTTP task and the particle preset are there", function ()
		check.equal ( VEXOHttpTaskNSURL.getClassName (), "VEXOHttpTaskNSURL" )
		check.equal ( ParticlePresets.test:getClassName (), "VEXOParticleCallbackPlugin" )
	end },
}

check.run ( "host_environment", cases )
