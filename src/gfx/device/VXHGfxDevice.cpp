// VXHGfxDevice: the device part's start-up, its classes and the host's entry
// points into the device.
#include "gfx/device/VXHGfxDevice.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOFrameBufferTexture.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOImageTexture.h"
#include "gfx/device/VEXOIndexBuffer.h"
#include "gfx/device/VEXOMultiTexture.h"
#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/device/VEXOVertexBuffer.h"
#include "gfx/device/VEXOVertexFormat.h"
#include "gfx/device/VEXOVertexFormatMgr.h"
#include "gfx/image/VXHGfxImage.h"
#include "sim/VXHSim.h"

namespace {

// In name order, which fixes the type ids inside attribute constants: the
// lists of the graphics layer's parts are merged by name into the order the
// layer had in one list.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOFrameBuffer ),
	VEXO_LUA_CLASS_ROW ( VEXOFrameBufferTexture ),
	VEXO_LUA_CLASS_ROW ( VEXOGfxDevice ),
	VEXO_LUA_CLASS_ROW ( VEXOImageTexture ),
	VEXO_LUA_CLASS_ROW ( VEXOIndexBuffer ),
	VEXO_LUA_CLASS_ROW ( VEXOMultiTexture ),
	VEXO_LUA_CLASS_ROW ( VEXOShader ),
	VEXO_LUA_CLASS_ROW ( VEXOShaderMgr ),
	VEXO_LUA_CLASS_ROW ( VEXOTexture ),
	VEXO_LUA_CLASS_ROW ( VEXOVertexBuffer ),
	VEXO_LUA_CLASS_ROW ( VEXOVertexFormat ),
};

} // namespace

//----------------------------------------------------------------//
// The device goes after every manager of the layers below, whose objects may
// still free graphics resources as they go; the other managers before them.
void VXHGfxDeviceContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	VXHSimContextInit ();
	VXHGfxImageContextInit ();

	AffirmGlobal < VEXOGfxDevice >();
	AffirmGlobal < VEXOVertexFormatMgr >();
	AffirmGlobal < VEXOShaderMgr >();
	VEXOGlobals* globals = VEXOGlobals::GetCurrent ();
	globals->TeardownFirst < VEXOShaderMgr, VEXOVertexFormatMgr >();
	globals->TeardownLast < VEXOGfxDevice >();

	startup.Add ( CLASSES );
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
