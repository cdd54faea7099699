// VXHGfx: the graphics layer's start-up, its classes and its host entry
// points.
#include "gfx/VXHGfx.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/VEXOBitmapFontReader.h"
#include "gfx/VEXOBoundsDeck.h"
#include "gfx/VEXODebugLines.h"
#include "gfx/VEXODeckRemapper.h"
#include "gfx/VEXODraw.h"
#include "gfx/VEXOFont.h"
#include "gfx/VEXOFrameBuffer.h"
#include "gfx/VEXOFrameBufferTexture.h"
#include "gfx/VEXOFreeTypeFontReader.h"
#include "gfx/VEXOGfxDevice.h"
#include "gfx/VEXOGfxQuad2D.h"
#include "gfx/VEXOGfxQuadDeck2D.h"
#include "gfx/VEXOGfxQuadListDeck2D.h"
#include "gfx/VEXOGlyphCache.h"
#include "gfx/VEXOGrid.h"
#include "gfx/VEXOGridDeck2D.h"
#include "gfx/VEXOGridSpace.h"
#include "gfx/VEXOImage.h"
#include "gfx/VEXOImageTexture.h"
#include "gfx/VEXOIndexBuffer.h"
#include "gfx/VEXOMesh.h"
#include "gfx/VEXOMultiTexture.h"
#include "gfx/VEXOScriptDeck.h"
#include "gfx/VEXOShader.h"
#include "gfx/VEXOShaderMgr.h"
#include "gfx/VEXOStaticGlyphCache.h"
#include "gfx/VEXOStretchPatch2D.h"
#include "gfx/VEXOSurfaceDeck2D.h"
#include "gfx/VEXOTextBundle.h"
#include "gfx/VEXOTextStyle.h"
#include "gfx/VEXOTexture.h"
#include "gfx/VEXOTileDeck2D.h"
#include "gfx/VEXOVertexBuffer.h"
#include "gfx/VEXOVertexFormat.h"
#include "gfx/VEXOVertexFormatMgr.h"
#include "sim/VXHSim.h"

namespace {

// In name order.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_FACTORY_ROW ( VEXOBoundsDeck ),
	VEXO_LUA_SINGLETON_ROW ( VEXODebugLines ),
	VEXO_LUA_FACTORY_ROW ( VEXODeckRemapper ),
	VEXO_LUA_SINGLETON_ROW ( VEXODraw ),
	VEXO_LUA_FACTORY_ROW ( VEXOFrameBuffer ),
	VEXO_LUA_FACTORY_ROW ( VEXOFrameBufferTexture ),
	VEXO_LUA_SINGLETON_ROW ( VEXOGfxDevice ),
	VEXO_LUA_FACTORY_ROW ( VEXOGfxQuad2D ),
	VEXO_LUA_FACTORY_ROW ( VEXOGfxQuadDeck2D ),
	VEXO_LUA_FACTORY_ROW ( VEXOGfxQuadListDeck2D ),
	VEXO_LUA_FACTORY_ROW ( VEXOGrid ),
	VEXO_LUA_FACTORY_ROW ( VEXOGridDeck2D ),
	VEXO_LUA_FACTORY_ROW ( VEXOGridSpace ),
	VEXO_LUA_FACTORY_ROW ( VEXOImage ),
	VEXO_LUA_FACTORY_ROW ( VEXOImageTexture ),
	VEXO_LUA_FACTORY_ROW ( VEXOIndexBuffer ),
	VEXO_LUA_FACTORY_ROW ( VEXOMesh ),
	VEXO_LUA_FACTORY_ROW ( VEXOMultiTexture ),
	VEXO_LUA_FACTORY_ROW ( VEXOScriptDeck ),
	VEXO_LUA_FACTORY_ROW ( VEXOShader ),
	VEXO_LUA_SINGLETON_ROW ( VEXOShaderMgr ),
	VEXO_LUA_FACTORY_ROW ( VEXOStretchPatch2D ),
	VEXO_LUA_FACTORY_ROW ( VEXOSurfaceDeck2D ),
	VEXO_LUA_FACTORY_ROW ( VEXOTexture ),
	VEXO_LUA_FACTORY_ROW ( VEXOTileDeck2D ),
	VEXO_LUA_FACTORY_ROW ( VEXOVertexBuffer ),
	VEXO_LUA_FACTORY_ROW ( VEXOVertexFormat ),
};

// The text classes, after every other class, in this order.
const VEXOLuaClassRow TEXT_CLASSES [] = {
	VEXO_LUA_FACTORY_ROW ( VEXOBitmapFontReader ),
	VEXO_LUA_FACTORY_ROW ( VEXOGlyphCache ),
	VEXO_LUA_FACTORY_ROW ( VEXOFont ),
	VEXO_LUA_FACTORY_ROW ( VEXOStaticGlyphCache ),
	VEXO_LUA_FACTORY_ROW ( VEXOTextBundle ),
	VEXO_LUA_FACTORY_ROW ( VEXOTextStyle ),
	VEXO_LUA_FACTORY_ROW ( VEXOFreeTypeFontReader ),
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
