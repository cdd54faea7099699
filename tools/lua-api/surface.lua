-- surface.lua: prints the Lua surface a game sees once the host has started,
-- its start-up script included, for tools/lua-api/lua_api.py. Run it with
-- vexo --headless --frames 1 tools/lua-api/surface.lua
--
-- One line per fact, each starting "@api ":
--   class NAME factory|singleton      a class global under its own name
--   alias NAME TARGET                 a global naming a class of another name
--   NAME .KEY = VALUE | .KEY ()       the class table: a value, a function
--   NAME :KEY () | :KEY = VALUE         the interface table of a factory
-- and "@api end" last.

local function emit ( ... )
	print ( "@api " .. table.concat ({ ... }, " " ))
end

local function format ( value )
	if type ( value ) == "string" then return string.format ( "%q", value ) end
	if type ( value ) == "number" or type ( value ) == "boolean" then return tostring ( value ) end
	return type ( value )
end

-- The class table's and the interface table's keys, sorted.
local function keys ( tab )
	local list = {}
	for key in pairs ( tab ) do
		if type ( key ) == "string" and key:sub ( 1, 2 ) ~= "__" then list [ #list + 1 ] = key end
	end
	table.sort ( list )
	return list
end

local function classOf ( value )
	if type ( value ) ~= "table" and type ( value ) ~= "userdata" then return nil end
	local ok, name = pcall ( function () return value.getClassName and value.getClassName () end )
	return ok and type ( name ) == "string" and name or nil
end

local names = {}
for name, value in pairs ( _G ) do
	if type ( name ) == "string" and classOf ( value ) then names [ #names + 1 ] = name end
end
table.sort ( names )

for _, name in ipairs ( names ) do
	local value = _G [ name ]
	local className = classOf ( value )
	if className ~= name then
		emit ( "alias", name, className )
	else
		local singleton = type ( value ) == "userdata"
		emit ( "class", name, singleton and "singleton" or "factory" )
		local classTable = singleton and getmetatable ( value ) or value
		for _, key in ipairs ( keys ( classTable )) do
			local field = classTable [ key ]
			emit ( name, "." .. key, type ( field ) == "function" and "()" or "= " .. format ( field ))
		end
		if not singleton and value.getInterfaceTable then
			local interface = value.getInterfaceTable ()
			for _, key in ipairs ( keys ( interface )) do
				local field = interface [ key ]
				emit ( name, ":" .. key, type ( field ) == "function" and "()" or "= " .. format ( field ))
			end
		end
	end
end
emit ( "end" )
