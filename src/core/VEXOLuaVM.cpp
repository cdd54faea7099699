// VEXOLuaVM: the walk of a thread's whole stack, as Lua 5.1.5 lays it out
// (lstate.h) or through the public API alone; the reads of a running call
// are inline, in the header.
#include "core/VEXOLuaVM.h"

#ifndef VEXO_LUA_PUBLIC_API

extern "C" {
#include "lapi.h"
}

//----------------------------------------------------------------//
void VEXOLuaVM::VisitStack ( lua_State* L, SlotVisitor visit, void* context ) {

	int slots = ( int )( L->top - L->stack );
	for ( int slot = 0; slot < slots; ++slot ) {
		if ( !lua_checkstack ( L, 1 )) break;
		luaA_pushobject ( L, L->stack + slot );
		visit ( L, slot, context );
		lua_pop ( L, 1 );
	}
}

#else

//----------------------------------------------------------------//
// The running Lua functions from the outermost in, then the running C
// function's own arguments, which are counted first: each value pushed is
// one more slot of that function.
void VEXOLuaVM::VisitStack ( lua_State* L, SlotVisitor visit, void* context ) {

	lua_Debug frame;
	int levels = 0;
	while ( lua_getstack ( L, levels + 1, &frame )) {
		++levels;
	}

	int slot = 0;
	for ( int level = levels; level >= 1; --level ) {
		lua_getstack ( L, level, &frame );
		for ( int local = 1; lua_checkstack ( L, 1 ) && lua_getlocal ( L, &frame, local ); ++local ) {
			visit ( L, slot++, context );
			lua_pop ( L, 1 );
		}
	}

	int arguments = lua_gettop ( L );
	for ( int argument = 1; argument <= arguments && lua_checkstack ( L, 1 ); ++argument ) {
		lua_pushvalue ( L, argument );
		visit ( L, slot++, context );
		lua_pop ( L, 1 );
	}
}

#endif
