// VXHGfxImage: the image part's start-up and its class.
#include "gfx/image/VXHGfxImage.h"

#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/image/VEXOImage.h"

namespace {

// In name order, which fixes the type ids inside attribute constants.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOImage ),
};

} // namespace

//----------------------------------------------------------------//
void VXHGfxImageContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	startup.Add ( CLASSES );
}
