-- The file system singleton (paths, listings, copies, mounts) and the math
-- class's random source.
local check = dofile ( "lib/check.lua" )

local fs = VEXOFileSystem

local function scratchFolder ()
	local path = os.tmpname ()
	os.remove ( path )
	check.isTrue ( not fs.checkPathExists ( path ))
	fs.affirmPath ( path )
	return path .. "/"
end

local function writeFile ( path, text )
	local file = VEXOFileStream.new ()
	check.equal ( file:open ( path, VEXOFileStream.READ_WRITE_NEW ), true, path )
	file:write ( text )
	file:close ()
end

local function readFile ( path )
	local file = VEXOFileStream.new ()
	if not file:open ( path ) then return nil end
	local text = file:read ()
	file:close ()
	return text or ""
end

local function sorted ( list )
	table.sort ( list )
	return table.concat ( list, "," )
end

check.run ( "util_files", {

	{ "listings name the entries of one kind without moving the working directory", function ()
		local folder = scratchFolder ()
		writeFile ( folder .. "a.txt", "a" )
		writeFile ( folder .. "c.bin", "c" )
		fs.affirmPath ( folder .. "b" )
		fs.affirmPath ( folder .. "d/e" )

		local before = fs.getWorkingDirectory ()
		check.equal ( sorted ( fs.listFiles ( folder )), "a.txt,c.bin" )
		check.equal ( sorted ( fs.listDirectories ( folder )), "b,d" )
		check.equal ( fs.getWorkingDirectory (), before )
		check.equal ( select ( "#", fs.listDirectories ( folder .. "missing" )), 0 )
		check.equal ( select ( "#", fs.listFiles ( folder .. "a.txt" )), 0, "a file cannot be entered" )
		check.equal ( fs.getWorkingDirectory (), before )

		check.equal ( fs.setWorkingDirectory ( folder ), true )
		check.equal ( sorted ( fs.listFiles ()), "a.txt,c.bin", "no path lists the working directory" )
		check.equal ( sorted ( fs.listDirectories ( "d" )), "e", "a relative path" )
		check.equal ( fs.getWorkingDirectory (), folder )
		check.equal ( fs.getRelativePath ( folder .. "d/e" ), "d/e" )
		check.equal ( fs.setWorkingDirectory ( folder .. "missing" ), false )
		check.equal ( fs.getWorkingDirectory (), folder )
		check.equal ( fs.setWorkingDirectory ( before ), true )
		check.equal ( fs.deleteDirectory ( folder, true ), true )
	end },

	{ "tests, copies, renames and deletes", function ()
		local folder = scratchFolder ()
		writeFile ( folder .. "sub/f.txt", "text" )
		check.equal ( fs.checkFileExists ( folder .. "sub/f.txt" ), true )
		check.equal ( fs.checkFileExists ( folder .. "sub" ), false, "a folder is no file" )
		check.equal ( fs:checkFileExists ( folder .. "sub/f.txt" ), true, "a colon call passes the singleton first" )
		check.equal ( fs:getRelativePath ( folder .. "sub/f.txt", folder ), fs.getRelativePath ( folder .. "sub/f.txt", folder ), "a colon call" )
		check.equal ( fs.checkPathExists ( folder .. "sub" ), true )
		check.equal ( fs.checkPathExists ( folder .. "sub/f.txt" ), false )
		check.isTrue ( fs.getAbsoluteDirectoryPath ( folder .. "sub" ):sub ( -1 ) == "/", "folders end in /" )
		check.equal ( fs.getAbsoluteFilePath ( folder .. "sub/../sub/f.txt" ), folder .. "sub/f.txt" )

		check.equal ( fs.copy ( folder .. "sub", folder .. "copy" ), true )
		check.equal ( readFile ( folder .. "copy/f.txt" ), "text" )
		check.equal ( fs.rename ( folder .. "copy/f.txt", folder .. "copy/g.txt" ), true )
		check.equal ( readFile ( folder .. "copy/g.txt" ), "text" )
		check.equal ( fs.checkFileExists ( folder .. "copy/f.txt" ), false )
		check.equal ( fs.deleteFile ( folder .. "copy/g.txt" ), true )
		check.equal ( fs.checkFileExists ( folder .. "copy/g.txt" ), false )

		check.equal ( fs.deleteDirectory ( folder .. "sub" ), false, "it holds a file" )
		check.equal ( fs.checkPathExists ( folder .. "sub" ), true )
		check.equal ( fs.deleteDirectory ( folder .. "sub", true ), true )
		check.equal ( fs.checkPathExists ( folder .. "sub" ), false )
		check.equal ( fs.deleteDirectory ( folder, true ), true )
		check.equal ( fs.checkFileExists (), false, "no path" )
	end },

	{ "a copy onto itself, into itself or with a path missing is refused and loses no byte", function ()
		local folder = scratchFolder ()
		writeFile ( folder .. "save.txt", "best 10" )
		writeFile ( folder .. "saves/a.txt", "a" )
		os.execute ( "ln -s save.txt '" .. folder .. "link.txt'" )
		local refused = {
			{ "the destination is the source", folder .. "save.txt", folder .. "save.txt" },
			{ "the destination is the source", folder .. "saves/../save.txt", folder .. "save.txt" },
			{ "the destination is the source", folder .. "link.txt", folder .. "save.txt" },
			{ "the destination is the source", folder .. "saves", folder .. "saves/" },
			{ "lies inside the source folder", folder .. "saves", folder .. "saves/sub" },
			{ "lies inside the source folder", folder, folder .. "saves/deeper/still" },
			{ "a source and a destination path are needed" },
			{ "a source and a destination path are needed", folder .. "save.txt" },
			{ "a source and a destination path are needed", 1, 2 },
			{ "a source and a destination path are needed", folder .. "save.txt", VEXOImage.new () },
			{ "the source does not exist", folder .. "missing.txt", folder .. "other.txt" },
		}
		for _, case in ipairs ( refused ) do
			local log = check.captureLog ( function ()
				check.equal ( fs.copy ( case [ 2 ], case [ 3 ]), false, case [ 1 ])
			end )
			check.contains ( log, case [ 1 ])
		end
		check.equal ( readFile ( folder .. "save.txt" ), "best 10" )
		check.equal ( readFile ( folder .. "saves/a.txt" ), "a" )
		check.equal ( fs.checkPathExists ( folder .. "saves/sub" ), false )
		check.equal ( fs.checkPathExists ( folder .. "saves/deeper" ), false )

		-- A copy over an existing file replaces it whole, and leaves nothing beside it.
		writeFile ( folder .. "old.txt", "a much longer text than the save holds" )
		check.equal ( fs.copy ( folder .. "save.txt", folder .. "old.txt" ), true )
		check.equal ( readFile ( folder .. "old.txt" ), "best 10" )
		check.equal ( fs.copy ( folder .. "saves", folder .. "backup/saves" ), true )
		check.equal ( readFile ( folder .. "backup/saves/a.txt" ), "a" )
		-- A copy onto a link writes where the link points, and the link stays.
		writeFile ( folder .. "new.txt", "best 12" )
		check.equal ( fs.copy ( folder .. "new.txt", folder .. "link.txt" ), true )
		check.equal ( readFile ( folder .. "save.txt" ), "best 12" )
		check.equal ( os.execute ( "test -L '" .. folder .. "link.txt'" ), 0 )
		check.equal ( sorted ( fs.listFiles ( folder )), "link.txt,new.txt,old.txt,save.txt" )
		check.equal ( fs.deleteDirectory ( folder, true, true ), true )
	end },

	{ "a mounted archive reads through file streams until unmounted", function ()
		local folder = scratchFolder ()
		check.writeZip ( folder .. "pack.zip", {{ "hello.txt", "hello from the archive" }, { "data/n.bin", "\1\2\3" }})
		local mount = folder .. "mnt/"
		check.equal ( fs.mountVirtualDirectory ( mount, folder .. "pack.zip" ), true )
		check.equal ( readFile ( mount .. "hello.txt" ), "hello from the archive" )
		local file = VEXOFileStream.new ()
		check.equal ( file:open ( mount .. "data/n.bin" ), true )
		check.equal ( select ( 3, file:readU8 ( 3 )), 3 )
		file:close ()
		check.equal ( fs.checkFileExists ( mount .. "hello.txt" ), true )
		check.equal ( sorted ( fs.listFiles ( mount )), "hello.txt" )
		check.equal ( sorted ( fs.listDirectories ( mount )), "data", "folder names as on disk" )

		check.equal ( fs.mountVirtualDirectory ( mount ), true )
		check.equal ( readFile ( mount .. "hello.txt" ), nil )
		check.equal ( fs.mountVirtualDirectory ( mount, folder .. "missing.zip" ), false )
		check.equal ( fs.deleteDirectory ( folder, true ), true )
	end },

	{ "a copy's temporary is a file of its own, never the source, and long names copy", function ()
		local folder = scratchFolder ()
		writeFile ( folder .. "slot.partial", "the partial save" )
		writeFile ( folder .. "slot", "the old slot" )
		check.equal ( fs.copy ( folder .. "slot.partial", folder .. "slot" ), true )
		check.equal ( readFile ( folder .. "slot.partial" ), "the partial save" )
		check.equal ( readFile ( folder .. "slot" ), "the partial save" )
		local long = string.rep ( "s", 250 )
		check.equal ( fs.copy ( folder .. "slot", folder .. long ), true )
		check.equal ( readFile ( folder .. long ), "the partial save" )
		check.equal ( sorted ( fs.listFiles ( folder )), "slot,slot.partial," .. long )
		-- A target that cannot take the bytes says what failed.
		local log = check.captureLog ( function ()
			check.equal ( fs.copy ( folder .. "slot", "/dev/full" ), false )
		end )
		check.contains ( log, "was not copied to '/dev/full': the write failed: No space left on device" )
		check.equal ( fs.deleteDirectory ( folder, true ), true )
	end },

	{ "renames and removes inside a mounted archive's folder reach the game's own files", function ()
		local folder = scratchFolder ()
		local game = folder .. "game/"
		check.writeZip ( folder .. "data.zip", {{ "levels/one/map.txt", "map" }})
		check.equal ( fs.mountVirtualDirectory ( game .. "data/", folder .. "data.zip" ), true )
		writeFile ( game .. "save.txt", "the game's save" )
		writeFile ( game .. "old.txt", "old" )
		fs.affirmPath ( game .. "empty/" )
		local saved = fs.getWorkingDirectory ()
		check.equal ( fs.setWorkingDirectory ( game .. "data/levels/one/" ), true )
		local done = {
			fs.rename ( "../../../save.txt", "../../../save2.txt" ),
			fs.deleteFile ( "../../../old.txt" ),
			fs.deleteDirectory ( "../../../empty" ),
			not fs.rename ( "../../../save2.txt", "map2.txt" ),
		}
		check.equal ( fs.setWorkingDirectory ( saved ), true )
		check.equal ( table.concat ( { tostring ( done [ 1 ]), tostring ( done [ 2 ]), tostring ( done [ 3 ]), tostring ( done [ 4 ]) }, "," ), "true,true,true,true" )
		check.equal ( sorted ( fs.listFiles ( game )), "save2.txt" )
		check.equal ( sorted ( fs.listDirectories ( game )), "data" )
		check.equal ( readFile ( game .. "save2.txt" ), "the game's save" )
		check.equal ( fs.mountVirtualDirectory ( game .. "data/" ), true )
		check.equal ( fs.deleteDirectory ( folder, true, true ), true )
	end },

	{ "a file stream that cannot take its bytes says so at flush and close", function ()
		local file = VEXOFileStream.new ()
		check.equal ( file:open ( "/dev/full", VEXOFileStream.WRITE ), true )
		check.equal ( file:write ( "lost" ), 4, "the C library buffers the bytes" )
		check.equal ( file:flush (), false )
		local log = check.captureLog ( function ()
			check.equal ( file:close (), false )
		end )
		check.contains ( log, "Couldn't write file '/dev/full': bytes written to it did not all reach it: No space left on device" )

		local folder = scratchFolder ()
		check.equal ( file:open ( folder .. "fine.txt", VEXOFileStream.READ_WRITE_NEW ), true )
		file:write ( "kept" )
		check.equal ( file:flush (), true )
		check.equal ( file:close (), true )
		check.equal ( readFile ( folder .. "fine.txt" ), "kept" )
		check.equal ( fs.deleteDirectory ( folder, true ), true )
	end },

	{ "randSFMT draws within its range", function ()
		local ranges = {
			{ {}, 0, 1 },
			{ { 10 }, 0, 10 },
			{ { 5, 7 }, 5, 7 },
			{ { 7, 5 }, 5, 7 },
			{ { -3, -3 }, -3, -3 },
		}
		for _, range in ipairs ( ranges ) do
			for i = 1, 200 do
				local value = VEXOMath.randSFMT ( unpack ( range [ 1 ]))
				check.isTrue ( value >= range [ 2 ] and value <= range [ 3 ], table.concat ( range [ 1 ], "," ) .. ": " .. value )
			end
		end
	end },

	{ "a seed fixes the sequence", function ()
		-- The generator's published first outputs for seed 1234.
		VEXOMath.seedSFMT ( 1234 )
		local factor = 2.3283064370807974e-10
		for _, word in ipairs ({ 3440181298, 1564997079, 1510669302, 2930277156, 1452439940 }) do
			check.equal ( VEXOMath.randSFMT (), word * factor )
		end

		local function run ()
			VEXOMath.seedSFMT ( 99 )
			local values = {}
			for i = 1, 1300 do values [ i ] = VEXOMath.randSFMT () end
			return values
		end
		local first, second = run (), run ()
		for i = 1, 1300 do
			check.equal ( first [ i ], second [ i ], "value " .. i )
		end
		-- Past the state's 624 words the state is regenerated, not reused.
		check.isTrue ( first [ 625 ] ~= first [ 1 ] or first [ 626 ] ~= first [ 2 ])
		VEXOMath.seedSFMT ()
		local zero = VEXOMath.randSFMT ()
		VEXOMath.seedSFMT ( 0 )
		check.equal ( VEXOMath.randSFMT (), zero, "the seed defaults to 0" )
	end },
})
