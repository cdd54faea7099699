-- The smallest VEXO game: print a greeting from Lua.
print ( "Hello from VEXO!" )
print ( string.format ( "Running %s", _VERSION ) )
