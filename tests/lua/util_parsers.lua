-- JSON nulls, arrays cut at a null, a table that holds itself, scalars at the top; XML children, attributes, too deep a document and text that is not XML.
local J = VEXOJsonParser
local t = J.decode ( '[1, null, 3] trailing' )
assert ( t[2] == J.JSON_NULL and t[3] == 3 )
assert ( J.encode ( { 1, 2, J.JSON_NULL, 4 } ) == '[1, 2]' )
assert ( J.encode ( {} ) == '{}' )
local c = {} c.self = c
assert ( J.encode ( c ) == nil )
assert ( J.decode ( '1' ) == nil )
local x = VEXOXmlParser.parseString ( '<a x="1"><b/><b/></a>' )
assert ( x.type == 'a' and x.attributes.x == '1' and #x.children.b == 2 )
assert ( VEXOXmlParser.parseString ( string.rep ( '<a>', 2000 )) == nil )
assert ( VEXOXmlParser.parseString ( 'not xml' ) == nil )
print ( 'smoke ok' )
