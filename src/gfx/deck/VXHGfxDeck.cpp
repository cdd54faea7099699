// VXHGfxDeck: the deck part's start-up and its classes.
#include "gfx/deck/VXHGfxDeck.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/deck/VEXOBoundsDeck.h"
#include "gfx/deck/VEXODebugLines.h"
#include "gfx/deck/VEXODeckRemapper.h"
#include "gfx/deck/VEXODraw.h"
#include "gfx/deck/VEXOGfxQuad2D.h"
#include "gfx/deck/VEXOGfxQuadDeck2D.h"
#include "gfx/deck/VEXOGfxQuadListDeck2D.h"
#include "gfx/deck/VEXOGrid.h"
#include "gfx/deck/VEXOGridDeck2D.h"
#include "gfx/deck/VEXOGridSpace.h"
#include "gfx/deck/VEXOMesh.h"
#include "gfx/deck/VEXOScriptDeck.h"
#include "gfx/deck/VEXOStretchPatch2D.h"
#include "gfx/deck/VEXOSurfaceDeck2D.h"
#include "gfx/deck/VEXOTileDeck2D.h"
#include "gfx/device/VXHGfxDevice.h"

namespace {

// In name order, which fixes the type ids inside attribute constants: the
// lists of the graphics layer's parts are merged by name into the order the
// layer had in one list.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOBoundsDeck ),
	VEXO_LUA_CLASS_ROW ( VEXODebugLines ),
	VEXO_LUA_CLASS_ROW ( VEXODeckRemapper ),
	VEXO_LUA_CLASS_ROW ( VEXODraw ),
	VEXO_LUA_CLASS_ROW ( VEXOGfxQuad2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGfxQuadDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGfxQuadListDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGrid ),
	VEXO_LUA_CLASS_ROW ( VEXOGridDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGridSpace ),
	VEXO_LUA_CLASS_ROW ( VEXOMesh ),
	VEXO_LUA_CLASS_ROW ( VEXOScriptDeck ),
	VEXO_LUA_CLASS_ROW ( VEXOStretchPatch2D ),
	VEXO_LUA_CLASS_ROW ( VEXOSurfaceDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOTileDeck2D ),
};

} // namespace

//----------------------------------------------------------------//
// Immediate drawing and debug lines go before the device's managers.
void VXHGfxDeckContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	VXHGfxDeviceContextInit ();

	AffirmGlobal < VEXODraw >();
	AffirmGlobal < VEXODebugLines >();
	VEXOGlobals::GetCurrent ()->TeardownFirst < VEXODebugLines, VEXODraw >();

	startup.Add ( CLASSES );
}
