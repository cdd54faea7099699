// VEXOLuaVM: the reads of a running call and the walk of a thread's whole
// stack, as Lua 5.1.5 lays them out (lstate.h) or through the public API
// alone. This is the one file built with Lua's private headers
// (src/core/CMakeLists.txt).
#include "core/VEXOLuaVM.h"

#include <cassert>

#ifndef VEXO_LUA_PUBLIC_API

extern "C" {
#include "lapi.h"
#include "lstate.h"
}

//----------------------------------------------------------------//
void* VEXOLuaVM::AllocatorData ( lua_State* L, lua_Alloc alloc ) {
	const global_State* global = G ( L );
	return global->frealloc == alloc ? global->ud : nullptr;
}

//----------------------------------------------------------------//
// A C function's arguments are the slots from its base to the top.
int VEXOLuaVM::ArgumentType ( lua_State* L, int position ) {
	const TValue* argument = L->base + ( position - 1 );
	return argument < L->top ? ttype ( argument ) : LUA_TNIL;
}

//----------------------------------------------------------------//
void* VEXOLuaVM::RunningUpvalue ( lua_State* L ) {
	assert ( ttisfunction ( L->ci->func ) && clvalue ( L->ci->func )->c.isC );
	const CClosure& closure = clvalue ( L->ci->func )->c;
	assert ( closure.nupvalues >= 1 && ttislightuserdata ( &closure.upvalue [ 0 ]));
	return pvalue ( &closure.upvalue [ 0 ]);
}

//----------------------------------------------------------------//
// A full userdata's memory follows its header.
void* VEXOLuaVM::UserdataBlock ( lua_State* L, int position, size_t size ) {
	const TValue* argument = L->base + ( position - 1 );
	if ( argument >= L->top || !ttisuserdata ( argument )) return nullptr;
	Udata* block = rawuvalue ( argument );
	if ( block->uv.len != size ) return nullptr;
	assert ( lua_touserdata ( L, position ) == block + 1 && lua_objlen ( L, position ) == size );
	return block + 1;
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
void* VEXOLuaVM::AllocatorData ( lua_State* L, lua_Alloc alloc ) {
	void* data = nullptr;
	return lua_getallocf ( L, &data ) == alloc ? data : nullptr;
}

//----------------------------------------------------------------//
int VEXOLuaVM::ArgumentType ( lua_State* L, int position ) {
	int type = lua_type ( L, position );
	return type == LUA_TNONE ? LUA_TNIL : type;
}

//----------------------------------------------------------------//
void* VEXOLuaVM::RunningUpvalue ( lua_State* L ) {
	assert ( lua_type ( L, lua_upvalueindex ( 1 )) == LUA_TLIGHTUSERDATA );
	return lua_touserdata ( L, lua_upvalueindex ( 1 ));
}

//----------------------------------------------------------------//
void* VEXOLuaVM::UserdataBlock ( lua_State* L, int position, size_t size ) {
	if ( lua_type ( L, position ) != LUA_TUSERDATA || lua_objlen ( L, position ) != size ) return nullptr;
	return lua_touserdata ( L, position );
}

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
