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

// The count at idx, checked by VEXOLogMgr::CheckReserve for elements of
// elementSize bytes; false, logged, when it is refused.
bool	VEXOLuaReserveCount		( VEXOLuaState& state, int idx, uint64_t elementSize, uint32_t& count );

//----------------------------------------------------------------//
// A reserve a script asks for: the count at idx, checked for elements of
// elementSize bytes, is handed to reserve ( count ), which says whether the
// memory could be had. A count refused by either is logged once, as
// VEXO_ReserveRefused_F with the script's value; false then.
template < typename RESERVE >
bool VEXOLuaReserve ( VEXOLuaState& state, int idx, uint64_t elementSize, RESERVE&& reserve ) {
	uint32_t count;
	if ( !VEXOLuaReserveCount ( state, idx, elementSize, count )) return false;
	if ( reserve ( count )) return true;
	VEXOLog ( state, VEXO_ReserveRefused_F, state.GetValue < double >( idx, 0.0 ));
	return false;
}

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
