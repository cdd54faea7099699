// spJsonNode: the skeleton loader's own small JSON reader, which turns a
// NUL-terminated text into a tree of nodes. It is lenient (unterminated
// strings, trailing text and loose numbers are accepted) and its lookups
// ignore letter case.
#pragma once

enum {
	SP_JSON_FALSE		= 0,
	SP_JSON_TRUE		= 1,
	SP_JSON_NULL		= 2,
	SP_JSON_NUMBER		= 3,
	SP_JSON_STRING		= 4,
	SP_JSON_ARRAY		= 5,
	SP_JSON_OBJECT		= 6,
};

struct spJsonNode {
	spJsonNode*		next;			// next element or member
	spJsonNode*		prev;
	spJsonNode*		child;			// first element or member of an array or object
	int				type;
	int				size;			// elements or members
	char*			valueString;
	int				valueInt;		// truncated toward zero; 1 for true
	float			valueFloat;
	char*			name;			// member name
};

// Arrays and objects nested deeper than this fail the parse.
const int SP_JSON_MAX_DEPTH = 512;

// The root node, or null; on failure GetJsonError points at the character
// where parsing stopped. Parses must not run concurrently.
spJsonNode*		spParseJson				( const char* text );
// Set to null when a parse starts, to the failing character when it fails.
const char*		spGetJsonError			();

// The first member whose name equals name ignoring case, or null.
spJsonNode*		spGetItem				( const spJsonNode* object, const char* name );
// The member's valueString when it exists (null when it is no string).
const char*		spGetString				( const spJsonNode* object, const char* name, const char* defaultValue );
float			spGetFloat				( const spJsonNode* object, const char* name, float defaultValue );
int				spGetInt				( const spJsonNode* object, const char* name, int defaultValue );

// Releases the node, every following sibling and all their descendants.
void			spDisposeJson			( spJsonNode* node );
