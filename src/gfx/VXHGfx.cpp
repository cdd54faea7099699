// VXHGfx: the graphics layer's start-up, its classes and its host entry
// points.
#include "gfx/VXHGfx.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/device/VEXOBoundsDeck.h"
#include "gfx/device/VEXODebugLines.h"
#include "gfx/device/VEXODeckRemapper.h"
#include "gfx/device/VEXODraw.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOFrameBufferTexture.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOGfxQuad2D.h"
#include "gfx/device/VEXOGfxQuadDeck2D.h"
#include "gfx/device/VEXOGfxQuadListDeck2D.h"
#include "gfx/device/VEXOGrid.h"
#include "gfx/device/VEXOGridDeck2D.h"
#include "gfx/device/VEXOGridSpace.h"
#include "gfx/device/VEXOImageTexture.h"
#include "gfx/device/VEXOIndexBuffer.h"
#include "gfx/device/VEXOMesh.h"
#include "gfx/device/VEXOMultiTexture.h"
#include "gfx/device/VEXOScriptDeck.h"
#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOStretchPatch2D.h"
#include "gfx/device/VEXOSurfaceDeck2D.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/device/VEXOTileDeck2D.h"
#include "gfx/device/VEXOVertexBuffer.h"
#include "gfx/device/VEXOVertexFormat.h"
#include "gfx/device/VEXOVertexFormatMgr.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/text/VEXOBitmapFontReader.h"
#include "gfx/text/VEXOFont.h"
#include "gfx/text/VEXOFreeTypeFontReader.h"
#include "gfx/text/VEXOGlyphCache.h"
#include "gfx/text/VEXOStaticGlyphCache.h"
#include "gfx/text/VEXOTextBundle.h"
#include "gfx/text/VEXOTextStyle.h"
#include "sim/VXHSim.h"

namespace {

// In name order.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOBoundsDeck ),
	VEXO_LUA_CLASS_ROW ( VEXODebugLines ),
	VEXO_LUA_CLASS_ROW ( VEXODeckRemapper ),
	VEXO_LUA_CLASS_ROW ( VEXODraw ),
	VEXO_LUA_CLASS_ROW ( VEXOFrameBuffer ),
	VEXO_LUA_CLASS_ROW ( VEXOFrameBufferTexture ),
	VEXO_LUA_CLASS_ROW ( VEXOGfxDevice ),
	VEXO_LUA_CLASS_ROW ( VEXOGfxQuad2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGfxQuadDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGfxQuadListDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGrid ),
	VEXO_LUA_CLASS_ROW ( VEXOGridDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGridSpace ),
	VEXO_LUA_CLASS_ROW ( VEXOImage ),
	VEXO_LUA_CLASS_ROW ( VEXOImageTexture ),
	VEXO_LUA_CLASS_ROW ( VEXOIndexBuffer ),
	VEXO_LUA_CLASS_ROW ( VEXOMesh ),
	VEXO_LUA_CLASS_ROW ( VEXOMultiTexture ),
	VEXO_LUA_CLASS_ROW ( VEXOScriptDeck ),
	VEXO_LUA_CLASS_ROW ( VEXOShader ),
	VEXO_LUA_CLASS_ROW ( VEXOShaderMgr ),
	VEXO_LUA_CLASS_ROW ( VEXOStretchPatch2D ),
	VEXO_LUA_CLASS_ROW ( VEXOSurfaceDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOTexture ),
	VEXO_LUA_CLASS_ROW ( VEXOTileDeck2D ),
	VEXO_LUA_CLASS_ROW ( VEXOVertexBuffer ),
	VEXO_LUA_CLASS_ROW ( VEXOVertexFormat ),
};

// The text classes, after every other class, in this order.
const VEXOLuaClassRow TEXT_CLASSES [] = {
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
// The device goes after every manager of the layers below, whose objects may
// still free graphics resources as they go; the other managers before them.
void VXHGfxContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	VXHSimContextInit ();

	AffirmGlobal < VEXOGfxDevice >();
	AffirmGlobal < VEXOVertexFormatMgr >();
	AffirmGlobal < VEXOShaderMgr >();
	AffirmGlobal < VEXODraw >();
	AffirmGlobal < VEXODebugLines >();
	VEXOGlobals* globals = VEXOGlobals::GetCurrent ();
	globals->TeardownFirst < VEXODebugLines, VEXODraw, VEXOShaderMgr, VEXOVertexFormatMgr >();
	globals->TeardownLast < VEXOGfxDevice >();

	startup.Add ( CLASSES );
	startup.Add ( TEXT_CLASSES, VEXOLuaStartup::LATER_CLASSES );
}

//----------------------------------------------------------------//
void VXHGfxDetectContext () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device ) {
		device->DetectContext ();
	}
}

//----------------------------------------------------------------//
// The listener hears of real changes only.
void VXHGfxSetViewSize ( int width, int height ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !device ) return;

	uint32_t bufferWidth = width > 0 ? ( uint32_t )width : 0;
	uint32_t bufferHeight = height > 0 ? ( uint32_t )height : 0;
	if ( !device->SetBufferSize ( bufferWidth, bufferHeight ) || !runtime ) return;

	VEXOScopedLuaState state = runtime->State ();
	if ( device->PushListener ( VEXOGfxDevice::EVENT_RESIZE, state )) {
		state.Push ( width );
		state.Push ( height );
		state.DebugCall ( 2, 0 );
	}
}
