// VEXOLuaSetup: the signature check behind every handler's prologue, and
// the check of a count a script asks to reserve.
#include "core/VEXOLuaSetup.h"

#include "core/VEXOLuaRuntime.h"
#include "foundation/TQLeanArray.h"

//----------------------------------------------------------------//
// The setting is the running state's runtime's.
bool VEXOLuaSetupStatic ( VEXOLuaState& state, const VEXOLuaSignature& signature ) {
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::OwnerOf ( state );
	if ( runtime && !runtime->IsTypeChecking ()) return true;
	return signature.Fits ( state );
}

//----------------------------------------------------------------//
bool VEXOLuaReserveCount ( VEXOLuaState& state, int idx, uint64_t elementSize, uint32_t& count, double fallback ) {

	double value = state.GetValue < double >( idx, fallback );
	double limit = ( double )TQLeanArray < uint8_t >::RESERVE_BYTE_LIMIT / ( double )( elementSize ? elementSize : 1 );
	if (( value >= 0.0 ) && ( value <= limit ) && ( value <= ( double )UINT32_MAX )) {
		count = ( uint32_t )value;
		return true;
	}
	VEXOLog ( state, VEXO_ReserveRefused_F, value );
	return false;
}
