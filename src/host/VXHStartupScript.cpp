// VXHStartupScript: running the start-up script compiled into the host.
#include "host/VXHStartupScript.h"

#include "core/VEXOLuaClass.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VXHCore.h"

// Written by the build from startup.lua (cmake/EmbedDeflated.cmake).
extern "C" {
extern const unsigned char gVXHStartupScript [];
extern const unsigned int gVXHStartupScriptSize;
}

//----------------------------------------------------------------//
// What the script defines is the engine's from then on, like its classes.
void VXHLuaRunStartupScript () {

	VXHLuaRunData ( gVXHStartupScript, gVXHStartupScriptSize, VXH_LUA_DATA_STRING, VXH_LUA_DATA_DEFLATED );
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( runtime ) {
		VEXOScopedLuaState state = runtime->State ();
		VEXOLuaClass::ProtectEngineClassNames ( state );
	}
}
