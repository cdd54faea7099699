// VEXOLuaVM: the reads of a running call that the binding kit makes on every
// engine call from Lua (an argument's type, the running closure's upvalue, a
// full userdata's block, the runtime behind a state's allocator) and the
// walk of a thread's whole stack. They read Lua 5.1's own structures, whose
// headers only VEXOLuaVM.cpp is given; built with VEXO_LUA_PUBLIC_API they
// ask Lua's public API instead, for a Lua whose structures differ, at the
// price of a call into Lua per read.
#pragma once

#include "core/VEXOInlineAtLink.h"
#include <lua.h>

#include <cstddef>

// Both forms lean on 5.1's API (lua_objlen, the upvalue pseudo-indexes); the
// structures of the first are 5.1.5's, which 5.2 changed.
static_assert ( LUA_VERSION_NUM == 501, "VEXOLuaVM reads Lua 5.1" );

class VEXOLuaVM {
public:
	// Called with the value pushed on top of L, which it leaves there.
	typedef void	( *SlotVisitor )		( lua_State* L, int slot, void* context );

	// The data the state's allocator was made with, when that allocator is
	// alloc; null for any other.
	VEXO_INLINE_AT_LINK static void* AllocatorData ( lua_State* L, lua_Alloc alloc );
	// The type of the running C function's argument at position (1 on);
	// LUA_TNIL past the last, as a missing argument counts.
	VEXO_INLINE_AT_LINK static int ArgumentType ( lua_State* L, int position );
	// The light userdata that is the running C closure's first upvalue.
	static void*	RunningUpvalue		( lua_State* L );
	// The memory of the full userdata that is the running C function's
	// argument at position (1 on), when it is exactly size bytes; null for
	// anything else and past the last argument.
	VEXO_INLINE_AT_LINK static void* UserdataBlock ( lua_State* L, int position, size_t size );
	// Pushes each value of the thread's stack in turn, from the bottom,
	// beneath the running calls, and pops it after visit. Through the public
	// API that is what the debug interface reaches: each running Lua
	// function's locals and temporaries, then the running C function's
	// arguments.
	static void		VisitStack			( lua_State* L, SlotVisitor visit, void* context );
};
