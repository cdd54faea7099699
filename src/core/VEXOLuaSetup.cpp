// VEXOLuaSetup: the signature check behind every handler's prologue.
#include "core/VEXOLuaSetup.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRuntime.h"

//----------------------------------------------------------------//
bool VEXOLuaSetupStatic ( VEXOLuaState& state, const char* signature ) {
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( runtime && !runtime->IsTypeChecking ()) return true;
	return state.CheckParams ( 1, signature, true );
}
