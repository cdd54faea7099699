// VEXOLuaVM: the reads of a running call that the binding kit makes on every
// engine call from Lua (an argument's type, the running closure's upvalue, a
// full userdata's block, the runtime behind a state's allocator) and the
// walk of a thread's whole stack. They read Lua 5.1's own structures, which
// no other file sees; built with VEXO_LUA_PUBLIC_API they ask Lua's public
// API instead, for a Lua whose structures differ, at the price of a call per
// read.
#pragma once

#include <lua.h>

#include <cassert>
#include <cstddef>

// Both forms lean on 5.1's API (lua_objlen, the upvalue pseudo-indexes); the
// structures of the first are 5.1.5's, which 5.2 changed.
static_assert ( LUA_VERSION_NUM == 501, "VEXOLuaVM reads Lua 5.1" );

#ifndef VEXO_LUA_PUBLIC_API
extern "C" {
#include "lstate.h"
}
#endif

class VEXOLuaVM {
public:
	// Called with the value pushed on top of L, which it leaves there.
	typedef void	( *SlotVisitor )		( lua_State* L, int slot, void* context );

	// The data the state's allocator was made with, when that allocator is
	// alloc; null for any other.
	static void*	AllocatorData		( lua_State* L, lua_Alloc alloc );
	// The type of the running C function's argument at position (1 on);
	// LUA_TNIL past the last, as a missing argument counts.
	static int		ArgumentType		( lua_State* L, int position );
	// The light userdata that is the running C closure's first upvalue.
	static void*	RunningUpvalue		( lua_State* L );
	// The memory of the full userdata that is the running C function's
	// argument at position (1 on), when it is exactly size bytes; null for
	// anything else and past the last argument.
	static void*	UserdataBlock		( lua_State* L, int position, size_t size );
	// Pushes each value of the thread's stack in turn, from the bottom,
	// beneath the running calls, and pops it after visit. Through the public
	// API that is what the debug interface reaches: each running Lua
	// function's locals and temporaries, then the running C function's
	// arguments.
	static void		VisitStack			( lua_State* L, SlotVisitor visit, void* context );
};

// Every engine call makes the reads below, so they are inline: this header
// is for the core's few files that make them (src/core/CMakeLists.txt).
#ifndef VEXO_LUA_PUBLIC_API

//----------------------------------------------------------------//
inline void* VEXOLuaVM::AllocatorData ( lua_State* L, lua_Alloc alloc ) {
	const global_State* global = G ( L );
	return global->frealloc == alloc ? global->ud : nullptr;
}

//----------------------------------------------------------------//
// A C function's arguments are the slots from its base to the top.
inline int VEXOLuaVM::ArgumentType ( lua_State* L, int position ) {
	const TValue* argument = L->base + ( position - 1 );
	return argument < L->top ? ttype ( argument ) : LUA_TNIL;
}

//----------------------------------------------------------------//
inline void* VEXOLuaVM::RunningUpvalue ( lua_State* L ) {
	assert ( ttisfunction ( L->ci->func ) && clvalue ( L->ci->func )->c.isC );
	const CClosure& closure = clvalue ( L->ci->func )->c;
	assert ( closure.nupvalues >= 1 && ttislightuserdata ( &closure.upvalue [ 0 ]));
	return pvalue ( &closure.upvalue [ 0 ]);
}

//----------------------------------------------------------------//
// A full userdata's memory follows its header.
inline void* VEXOLuaVM::UserdataBlock ( lua_State* L, int position, size_t size ) {
	const TValue* argument = L->base + ( position - 1 );
	if ( argument >= L->top || !ttisuserdata ( argument )) return nullptr;
	Udata* block = rawuvalue ( argument );
	if ( block->uv.len != size ) return nullptr;
	assert ( lua_touserdata ( L, position ) == block + 1 && lua_objlen ( L, position ) == size );
	return block + 1;
}

#else

//----------------------------------------------------------------//
inline void* VEXOLuaVM::AllocatorData ( lua_State* L, lua_Alloc alloc ) {
	void* data = nullptr;
	return lua_getallocf ( L, &data ) == alloc ? data : nullptr;
}

//----------------------------------------------------------------//
inline int VEXOLuaVM::ArgumentType ( lua_State* L, int position ) {
	int type = lua_type ( L, position );
	return type == LUA_TNONE ? LUA_TNIL : type;
}

//----------------------------------------------------------------//
inline void* VEXOLuaVM::RunningUpvalue ( lua_State* L ) {
	assert ( lua_type ( L, lua_upvalueindex ( 1 )) == LUA_TLIGHTUSERDATA );
	return lua_touserdata ( L, lua_upvalueindex ( 1 ));
}

//----------------------------------------------------------------//
inline void* VEXOLuaVM::UserdataBlock ( lua_State* L, int position, size_t size ) {
	if ( lua_type ( L, position ) != LUA_TUSERDATA || lua_objlen ( L, position ) != size ) return nullptr;
	return lua_touserdata ( L, position );
}

#endif
