// VEXOInlineAtLink: marks the few small functions every Lua handler calls
// (the signature check, the self fetch and the reads of Lua's state under
// them) for inlining into each handler at link time. Their bodies stay in
// their own files, as those reads of Lua's private structures must, and the
// optimised build's link-time inliner would otherwise keep them as calls: a
// cheap method then costs a fifth more than a bare C function. Only GCC's
// link-time build sets VEXO_INLINE_AT_LINK_TIME (see CMakeLists.txt); in
// every other build the mark is nothing.
#pragma once

#if defined ( VEXO_INLINE_AT_LINK_TIME ) && defined ( __GNUC__ ) && !defined ( __clang__ )
	#define VEXO_INLINE_AT_LINK __attribute__ (( always_inline ))
#else
	#define VEXO_INLINE_AT_LINK
#endif
