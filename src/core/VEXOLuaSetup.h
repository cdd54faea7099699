// VEXOLuaSetup: the prologue of every Lua handler. It checks the arguments
// against the handler's signature (VEXOLuaSignature.h gives the letters) and
// fetches self, so a handler holds only what is its own.
#pragma once

#include "core/VEXOInlineAtLink.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaObject.h"
#include "core/VEXOLuaSignature.h"
#include "core/VEXOLuaState.h"

// True when the arguments fit the signature, or the runtime's type checking
// is off. Otherwise the first that does not fit is logged as
// VEXO_ParamTypeMismatch_DSS, with the trace from the script's own frame;
// for a method of selfClass a second line gives its Lua form and says
// whether self was missing.
VEXO_INLINE_AT_LINK bool VEXOLuaSetupStatic ( VEXOLuaState& state, const VEXOLuaSignature& signature, RTTIRecord* selfClass = nullptr );

//----------------------------------------------------------------//
// The same, then self at index 1 cast to TYPE; null when either fails.
template < typename TYPE >
TYPE* VEXOLuaSetup ( VEXOLuaState& state, const VEXOLuaSignature& signature ) {
	if ( !VEXOLuaSetupStatic ( state, signature, &RTTIRecord::Get < TYPE >())) return nullptr;
	return state.GetLuaObject < TYPE >( 1, true );
}

// The head of every Lua method: wraps L as 'state', fetches 'self' and
// returns no results when the arguments do not fit the signature, which is
// compiled once, where it is written.
#define VEXO_LUA_SETUP(type, signature) \
	static constexpr VEXOLuaSignature luaSignature { signature }; \
	VEXOLuaState state ( L ); \
	type* self = VEXOLuaSetup < type >( state, luaSignature ); \
	if ( !self ) return 0;

// The same for class functions, which have no self.
#define VEXO_LUA_SETUP_STATIC(signature) \
	static constexpr VEXOLuaSignature luaSignature { signature }; \
	VEXOLuaState state ( L ); \
	if ( !VEXOLuaSetupStatic ( state, luaSignature )) return 0;

// A count of elements of elementSize bytes a script asks for at idx (fallback
// when it gives none), truncated into count when it is neither negative nor
// NaN and the elements stay within TQLeanArray::RESERVE_BYTE_LIMIT;
// otherwise logged as VEXO_ReserveRefused_F with the script's value, and false.
bool	VEXOLuaReserveCount		( VEXOLuaState& state, int idx, uint64_t elementSize, uint32_t& count, double fallback = 0.0 );

// A count a script gives at idx (fallback when it gives none), such as a
// grid's columns: truncated into count when it is a number from 0 to most;
// otherwise (negative, NaN, too large) logged as VEXO_ParamNotCount_DFD
// with the script's value, and false.
bool	VEXOLuaReadCount		( VEXOLuaState& state, int idx, uint32_t most, uint32_t& count, double fallback = 0.0 );

// One of a set of constants numbered from 0 to total - 1 that a script gives
// at idx (fallback when it gives none or nil): true with it in value;
// otherwise (another type, another number) logged as
// VEXO_ParamNotConstant_DSS, naming the constants as names says, and false.
bool	VEXOLuaReadConstant		( VEXOLuaState& state, int idx, uint32_t total, const char* names, uint32_t& value, uint32_t fallback );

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
