// Fuzzes XML parsing as scripts reach it: the nesting gauge in front of the
// reader, the reader, and the element tables. A document the gauge lets
// through must nest no deeper than the limit, and its tables must hold each
// of its elements once.
//
// Input: the document's text.
#include "FuzzCheck.h"

#include "core/VXHCore.h"
#include "util/VEXOXmlParser.h"
#include "util/VXHUtil.h"

#include <tinyxml.h>
#include <lua.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

//----------------------------------------------------------------//
// The elements below root and how deep they go; without recursion, so a
// gauge that let too deep a document through is reported, not crashed on.
void MeasureElements ( const TiXmlNode* root, uint32_t& count, uint32_t& depth ) {

	count = 0;
	depth = 0;
	std::vector < std::pair < const TiXmlElement*, uint32_t > > pending;
	for ( const TiXmlElement* element = root->FirstChildElement (); element; element = element->NextSiblingElement ()) {
		pending.emplace_back ( element, 1 );
	}
	while ( !pending.empty ()) {
		std::pair < const TiXmlElement*, uint32_t > next = pending.back ();
		pending.pop_back ();
		++count;
		if ( next.second > depth ) depth = next.second;
		for ( const TiXmlElement* child = next.first->FirstChildElement (); child; child = child->NextSiblingElement ()) {
			pending.emplace_back ( child, next.second + 1 );
		}
	}
}

//----------------------------------------------------------------//
// The element tables under the table at idx, itself included.
uint32_t CountTables ( lua_State* L, int idx ) {

	FUZZ_CHECK ( lua_istable ( L, idx ));
	FUZZ_CHECK ( lua_checkstack ( L, 4 ));
	lua_getfield ( L, idx, "type" );
	FUZZ_CHECK ( lua_type ( L, -1 ) == LUA_TSTRING );
	lua_pop ( L, 1 );

	uint32_t count = 1;
	lua_getfield ( L, idx, "children" );
	if ( !lua_isnil ( L, -1 )) {
		lua_pushnil ( L );
		while ( lua_next ( L, -2 )) {
			int size = ( int )lua_objlen ( L, -1 );
			FUZZ_CHECK ( size > 0 );
			for ( int i = 1; i <= size; ++i ) {
				lua_rawgeti ( L, -1, i );
				count += CountTables ( L, lua_gettop ( L ));
				lua_pop ( L, 1 );
			}
			lua_pop ( L, 1 );
		}
	}
	lua_pop ( L, 1 );
	return count;
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerInitialize ( int*, char*** ) {

	VXHContextCreate ();
	VXHUtilContextInit ();
	return 0;
}

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	lua_State* L = VXHContextGetLuaState ();
	VEXOLuaState state ( L );
	int top = lua_gettop ( L );

	TiXmlDocument document;
	if ( VEXOXmlParser::Parse ( L, document, STLString ( reinterpret_cast < const char* >( data ), size ))) {
		uint32_t count;
		uint32_t depth;
		MeasureElements ( &document, count, depth );
		FUZZ_CHECK ( depth <= VEXOXmlParser::MAX_DEPTH );

		// Only the first element at the top is a script's document.
		const TiXmlElement* root = document.FirstChildElement ();
		VEXOXmlParser::PushElement ( state, root );
		FUZZ_CHECK ( lua_gettop ( L ) == top + 1 );
		if ( root ) {
			MeasureElements ( root, count, depth );
			FUZZ_CHECK ( CountTables ( L, -1 ) == count + 1 );
		}
		else {
			FUZZ_CHECK ( lua_isnil ( L, -1 ));
		}
	}
	lua_settop ( L, top );
	lua_gc ( L, LUA_GCSTEP, 0 );
	return 0;
}
