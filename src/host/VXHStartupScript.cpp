// VXHStartupScript: running the start-up script compiled into the host.
#include "host/VXHStartupScript.h"

#include "core/VXHCore.h"

// Written by the build from startup.lua (cmake/EmbedDeflated.cmake).
extern "C" {
extern const unsigned char gVXHStartupScript [];
extern const unsigned int gVXHStartupScriptSize;
}

//----------------------------------------------------------------//
void VXHLuaRunStartupScript () {

	VXHLuaRunData ( gVXHStartupScript, gVXHStartupScriptSize, VXH_LUA_DATA_STRING, VXH_LUA_DATA_DEFLATED );
}
