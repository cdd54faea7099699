// VEXOXmlParser: reads XML documents into nested Lua tables for scripts; the
// element-to-table form is shared with the HTTP tasks' XML results.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaBinding.h"

class TiXmlDocument;
class TiXmlNode;

// Log messages of the XML parser, registered by VXHUtilContextInit.
enum {
	// The most attributes an element may have, then the line and column.
	VEXOXmlParser_TooManyAttributes_DDD	= 112,
};

class VEXOXmlParser : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	// Documents whose elements nest deeper are refused unread: the reader
	// takes several calls on the C stack for every level.
	static const uint32_t MAX_DEPTH = 1000;
	// Documents with an element of more attributes are refused unread too:
	// the reader looks each one up among those before it.
	static const uint32_t MAX_ATTRIBUTES = 2000;

	//----------------------------------------------------------------//
					VEXOXmlParser		();
					~VEXOXmlParser		() override;

	// Reads the text (up to its first zero byte) into the document; an
	// internal doctype subset is skipped. False, with what is wrong and where
	// logged, when the text is not XML, has no root element, nests deeper
	// than MAX_DEPTH or has an element of more than MAX_ATTRIBUTES attributes.
	static bool		Parse				( lua_State* L, TiXmlDocument& document, const STLString& text );
	// Pushes one value: the element's table, or nil for no node or one that
	// is not an element.
	static void		PushElement			( VEXOLuaState& state, const TiXmlNode* node );
	// Parses the text and pushes its root element's table, or nil; one result.
	static int		PushDocument		( VEXOLuaState& state, const STLString& text );
	// The whole text of a file, read through the virtual file system so files
	// in mounted archives read too; false, logged, when the file is missing or
	// cannot be opened.
	static bool		ReadFile			( lua_State* L, const char* fileName, STLString& text );
};
