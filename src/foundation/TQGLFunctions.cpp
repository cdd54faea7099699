// TQGLFunctions: the system table of GL entry points.
#include "foundation/TQGLFunctions.h"

//----------------------------------------------------------------//
TQGLFunctions TQGLFunctions::System () {

	TQGLFunctions functions;

	// Assigning each library function to its slot also checks at compile
	// time that the slot's signature matches the GL header.
	#define TQGL_SYSTEM_ENTRY(name, result, params) functions.name = &gl##name;
	TQGL_FUNCTION_LIST ( TQGL_SYSTEM_ENTRY )
	#undef TQGL_SYSTEM_ENTRY

	return functions;
}
