// VEXOLuaSetup: the prologue of every Lua handler. It checks the arguments
// against the handler's signature and fetches self, so a handler holds only
// what is its own.
//
// One letter per argument: 'B' boolean, 'C' coroutine, 'F' function,
// 'L' light userdata, 'N' number, 'S' string, 'T' table, 'U' userdata; the
// lower-case letter takes that type or nil (a missing argument counts as
// nil); '*' and '.' take anything.
#pragma once

#include "core/VEXOLog.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaState.h"

// True when the arguments fit the signature, or the runtime's type checking is off.
bool	VEXOLuaSetupStatic		( VEXOLuaState& state, const char* signature );

//----------------------------------------------------------------//
// The same, then self at index 1 cast to TYPE; null when either fails.
template < typename TYPE >
TYPE* VEXOLuaSetup ( VEXOLuaState& state, const char* signature ) {
	if ( !VEXOLuaSetupStatic ( state, signature )) return nullptr;
	return state.GetLuaObject < TYPE >( 1, true );
}

// The head of every Lua method: wraps L as 'state', fetches 'self' and
// returns no results when the arguments do not fit the signature.
#define VEXO_LUA_SETUP(type, signature) \
	VEXOLuaState state ( L ); \
	type* self = VEXOLuaSetup < type >( state, signature ); \
	if ( !self ) return 0;

// The same for class functions, which have no self.
#define VEXO_LUA_SETUP_STATIC(signature) \
	VEXOLuaState state ( L ); \
	if ( !VEXOLuaSetupStatic ( state, signature )) return 0;

//----------------------------------------------------------------//
// A handler that returns one field, declared in a class's handler table
// as { "getSpeed", VEXOLuaGetField < &VEXOTimer::mSpeed > }.
template < typename MEMBER > struct VEXOLuaMemberOf;
template < typename TYPE, typename FIELD >
struct VEXOLuaMemberOf < FIELD TYPE::* > { typedef TYPE Type; };

template < auto MEMBER >
int VEXOLuaGetField ( lua_State* L ) {
	typedef typename VEXOLuaMemberOf < decltype ( MEMBER )>::Type TYPE;
	VEXO_LUA_SETUP ( TYPE, "U" )
	state.Push ( self->*MEMBER );
	return 1;
}
