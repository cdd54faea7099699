// Fuzzes the skeleton loader's JSON reader: a parse either fails with its
// error position inside the text, or gives a tree whose links, counts,
// names and numbers agree with each other, no deeper than the cap.
//
// Input: the text, which ends at its first NUL as the reader sees it.
#include "FuzzCheck.h"

#include "core/VEXOConvert.h"
#include "skeletal/spJsonNode.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

//----------------------------------------------------------------//
void CheckNode ( const spJsonNode* node, int depth ) {

	FUZZ_CHECK (( node->type >= SP_JSON_FALSE ) && ( node->type <= SP_JSON_OBJECT ));
	switch ( node->type ) {
		case SP_JSON_NUMBER:
			FUZZ_CHECK ( !std::isnan ( node->valueFloat ));
			FUZZ_CHECK ( node->valueInt == VEXOConvert::ToSigned < int >( node->valueFloat ));
			break;
		case SP_JSON_STRING:
			FUZZ_CHECK ( node->valueString != nullptr );
			break;
		case SP_JSON_TRUE:
			FUZZ_CHECK ( node->valueInt == 1 );
			break;
	}
	if (( node->type != SP_JSON_ARRAY ) && ( node->type != SP_JSON_OBJECT )) {
		FUZZ_CHECK ( !node->child && ( node->size == 0 ));
		return;
	}

	FUZZ_CHECK ( depth < SP_JSON_MAX_DEPTH );
	bool object = node->type == SP_JSON_OBJECT;
	int count = 0;
	const spJsonNode* prev = nullptr;
	for ( const spJsonNode* child = node->child; child; prev = child, child = child->next ) {
		FUZZ_CHECK ( child->prev == prev );
		FUZZ_CHECK (( child->name != nullptr ) == object );
		if ( object ) {
			// The first member of that name, ignoring case, is found.
			const spJsonNode* found = spGetItem ( node, child->name );
			FUZZ_CHECK ( found && !strcasecmp ( found->name, child->name ));
		}
		CheckNode ( child, depth + 1 );
		++count;
	}
	FUZZ_CHECK ( count == node->size );
}

} // namespace

//----------------------------------------------------------------//
extern "C" int LLVMFuzzerTestOneInput ( const uint8_t* data, size_t size ) {

	std::string text ( reinterpret_cast < const char* >( data ), size );
	const char* begin = text.c_str ();
	spJsonNode* root = spParseJson ( begin );
	if ( !root ) {
		const char* error = spGetJsonError ();
		FUZZ_CHECK ( error && ( error >= begin ) && ( error <= begin + strlen ( begin )));
		return 0;
	}
	CheckNode ( root, 0 );
	FUZZ_CHECK ( spGetInt ( root, "\x01missing", 7 ) == 7 );
	spDisposeJson ( root );
	return 0;
}
