-- JSON nulls, arrays kept whole through nulls and values JSON has no form of, a table that holds itself, a length far past the items, scalars at the top; XML children, attributes, too deep a document and text that is not XML.
local J = VEXOJsonParser
local t = J.decode ( '[1, null, 3] trailing' )
assert ( t[2] == J.JSON_NULL and t[3] == 3 )
for _, case in ipairs {
	{ { 1, 2, J.JSON_NULL, 4 }, '[1, 2, null, 4]' },
	{ { J.JSON_NULL }, '[null]' },
	{ { 1, print, 3 }, '[1, null, 3]' },
	{ { 1, '\255', { J.JSON_NULL, 2 } }, '[1, null, [null, 2]]' },
} do
	local text = J.encode ( case [ 1 ])
	assert ( text == case [ 2 ], tostring ( text ))
	local back = J.decode ( text )
	assert ( #back == #case [ 1 ], 'as many items back' )
end
assert ( J.encode ( {} ) == '{}' )
local c = {} c.self = c
assert ( J.encode ( c ) == nil )
-- Holes keep their places as nulls, but a length that is a border far past
-- the items writes nothing: 28 keys doubling from 5 in the table's own
-- hash part make one of 671 million.
local holes = { nil, nil, 1 }
assert ( J.encode ( holes ) == '[null, null, 1]', J.encode ( holes ))
local keys, key = {}, 5
for _ = 1, 28 do keys [ #keys + 1 ] = "[" .. key .. "] = 1" key = key * 2 end
local sparse = loadstring ( "return { 1, 2, 3, 4, " .. table.concat ( keys, ", " ) .. " }" )()
assert ( #sparse > 6e8, #sparse )
assert ( J.encode ( sparse ) == nil )
assert ( J.decode ( '1' ) == nil )
local x = VEXOXmlParser.parseString ( '<a x="1"><b/><b/></a>' )
assert ( x.type == 'a' and x.attributes.x == '1' and #x.children.b == 2 )
assert ( VEXOXmlParser.parseString ( string.rep ( '<a>', 2000 )) == nil )
assert ( VEXOXmlParser.parseString ( 'not xml' ) == nil )
print ( 'smoke ok' )
