// VXHGfxText: the text part's start-up and its classes.
#include "gfx/text/VXHGfxText.h"

#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/device/VXHGfxDevice.h"
#include "gfx/text/VEXOBitmapFontReader.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOFreeTypeFontReader.h"
#include "gfx/text/VEXOGlyphCache.h"
#include "gfx/text/VEXOStaticGlyphCache.h"
#include "gfx/text/VEXOTextBundle.h"
#include "gfx/text/VEXOTextStyle.h"

namespace {

// After every other class, in this order, which fixes the type ids inside
// attribute constants.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOBitmapFontReader ),
	VEXO_LUA_CLASS_ROW ( VEXOGlyphCache ),
	VEXO_LUA_CLASS_ROW ( VEXOFont ),
	VEXO_LUA_CLASS_ROW ( VEXOStaticGlyphCache ),
	VEXO_LUA_CLASS_ROW ( VEXOTextBundle ),
	VEXO_LUA_CLASS_ROW ( VEXOTextStyle ),
	VEXO_LUA_CLASS_ROW ( VEXOFreeTypeFontReader ),
};

} // namespace

//----------------------------------------------------------------//
void VXHGfxTextContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	VXHGfxDeviceContextInit ();
	startup.Add ( CLASSES, VEXOLuaStartup::LATER_CLASSES );
}
