// VEXOXmlParser: reads XML documents into nested Lua tables for scripts; the
// element-to-table form is shared with the HTTP tasks' XML results.
#pragma once

#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaBinding.h"

class TiXmlDocument;
class TiXmlNode;

// Log messages of the XML parser, registered by VXHUtilContextInit.
enum {
	// The most attribute lookups a document of its length may cost, then
	// the line and column of the attribute past that.
	VEXOXmlParser_AttributeBudget_DDD	= 68,
	// The reference as written (cut if long), then the line and column.
	VEXOXmlParser_BadCharacterReference_SDD	= 69,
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
	// For the same reason a document's elements together may cost no more
	// lookups than one element at MAX_ATTRIBUTES plus this many per byte of
	// the document, so that no shape of it costs much more per byte than a
	// plain one.
	static const uint32_t ATTRIBUTE_LOOKUPS_PER_BYTE = 32;

	// The lookups a document of this many bytes may cost.
	static uint64_t	GetAttributeBudget	( size_t length );

	//----------------------------------------------------------------//
					VEXOXmlParser		();
					~VEXOXmlParser		() override;

	// Reads the text (up to its first zero byte) into the document; an
	// internal doctype subset is skipped. Character references become the
	// characters they name, in UTF-8, whatever the document's encoding.
	// False, with what is wrong and where logged, when the text is not XML,
	// has no root element, nests deeper than MAX_DEPTH, has an element of
	// more than MAX_ATTRIBUTES attributes, costs more attribute lookups than
	// GetAttributeBudget allows, or refers to no character (&#0;, a
	// surrogate, past U+10FFFF, or no digits).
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
