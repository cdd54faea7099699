// VEXOLuaSetup: the signature check behind every handler's prologue, and
// the check of a count a script asks to reserve.
#include "core/VEXOLuaSetup.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRuntime.h"

//----------------------------------------------------------------//
bool VEXOLuaSetupStatic ( VEXOLuaState& state, const char* signature ) {
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( runtime && !runtime->IsTypeChecking ()) return true;
	return state.CheckParams ( 1, signature, true );
}

//----------------------------------------------------------------//
bool VEXOLuaReserveCount ( VEXOLuaState& state, int idx, uint64_t elementSize, uint32_t& count ) {
	return VEXOLogMgr::CheckReserve ( state.GetValue < double >( idx, 0.0 ), elementSize, count, state );
}
