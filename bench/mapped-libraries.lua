-- How many shared libraries the process has mapped, for the start-up
-- benchmark's games of both engines (each reads it with dofile).
return function ()
	local seen, count = {}, 0
	for line in io.lines ( "/proc/self/maps" ) do
		local path = line:match ( "(/%S+%.so[%.%d]*)$" )
		if path and not seen [ path ] then
			seen [ path ] = true
			count = count + 1
		end
	end
	return count
end
