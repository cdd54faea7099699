// VXHSim: the simulation layer's host entry points and the registration of
// its Lua classes.
#include "scene/VXHSim.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaSingletonClass.h"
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
#include "gfx/VEXOVertexFormatMgr.h"
#include "scene/VEXOCamera.h"
#include "scene/VEXOCameraAnchor2D.h"
#include "scene/VEXOCameraFitter2D.h"
#include "scene/VEXOGridPathGraph.h"
#include "scene/VEXOLayer.h"
#include "scene/VEXOLayerBridge.h"
#include "scene/VEXOParticleCallbackPlugin.h"
#include "scene/VEXOParticleDistanceEmitter.h"
#include "scene/VEXOParticleForce.h"
#include "scene/VEXOParticlePexPlugin.h"
#include "scene/VEXOParticleScript.h"
#include "scene/VEXOParticleState.h"
#include "scene/VEXOParticleSystem.h"
#include "scene/VEXOParticleTimedEmitter.h"
#include "scene/VEXOPartition.h"
#include "scene/VEXOPartitionResultMgr.h"
#include "scene/VEXOPathFinder.h"
#include "scene/VEXOPathTerrainDeck.h"
#include "scene/VEXOProp.h"
#include "scene/VEXORenderMgr.h"
#include "scene/VEXOScissorRect.h"
#include "scene/VEXOTextBox.h"
#include "scene/VEXOVecPathGraph.h"
#include "scene/VEXOViewport.h"
#include "sim/VEXOAction.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOAnim.h"
#include "sim/VEXOAnimCurve.h"
#include "sim/VEXOAnimCurveQuat.h"
#include "sim/VEXOAnimCurveVec.h"
#include "sim/VEXOButtonSensor.h"
#include "sim/VEXOColor.h"
#include "sim/VEXOCompassSensor.h"
#include "sim/VEXOCoroutine.h"
#include "sim/VEXOEaseDriver.h"
#include "sim/VEXOEaseType.h"
#include "sim/VEXOEnvironment.h"
#include "sim/VEXOInputDevice.h"
#include "sim/VEXOInputMgr.h"
#include "sim/VEXOJoystickSensor.h"
#include "sim/VEXOKeyboardSensor.h"
#include "sim/VEXOLocationSensor.h"
#include "sim/VEXOMotionSensor.h"
#include "sim/VEXONodeMgr.h"
#include "sim/VEXOPointerSensor.h"
#include "sim/VEXOScriptNode.h"
#include "sim/VEXOSim.h"
#include "sim/VEXOTimer.h"
#include "sim/VEXOTouchSensor.h"
#include "sim/VEXOTransform.h"
#include "sim/VEXOWheelSensor.h"

#include <lua.h>

namespace {

//----------------------------------------------------------------//
VEXOLuaRuntime* GetRuntime () {
	// GetGlobal can come back null, and a runtime can exist before its Lua state is open. Folding
	// both cases into one null leaves callers a single test to make before they touch Lua.
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	return runtime && runtime->IsOpen () ? runtime : nullptr;
}

} // namespace

//----------------------------------------------------------------//
// Managers first, in the order they must be released in reverse; then the
// classes in name order, as scripts and serialized files expect to find them.
void VXHSimContextInit () {

	// Tested before anything is created, so without an open Lua state neither the managers nor the
	// classes are set up.
	VEXOLuaRuntime* runtime = GetRuntime ();
	if ( !runtime ) return;

	// The entry points further down look up the device, input manager, sim and render manager with
	// GetGlobal and quietly return on null, so the host's calls only take effect once these exist.
	AffirmGlobal < VEXOGfxDevice >();
	AffirmGlobal < VEXOActionMgr >();
	AffirmGlobal < VEXOInputMgr >();
	AffirmGlobal < VEXONodeMgr >();
	AffirmGlobal < VEXOVertexFormatMgr >();
	AffirmGlobal < VEXOShaderMgr >();
	AffirmGlobal < VEXODraw >();
	AffirmGlobal < VEXODebugLines >();
	AffirmGlobal < VEXOPartitionResultMgr >();
	AffirmGlobal < VEXOSim >();
	AffirmGlobal < VEXORenderMgr >();

	VEXOScopedLuaState state = runtime->State ();

	// Classes scripts can make instances of go through RegisterFactory, those with one shared
	// object through RegisterSingleton. VEXONodeMgr, VEXOVertexFormatMgr and
	// VEXOPartitionResultMgr are affirmed above but get no registration in this list.
	RegisterFactory < VEXOAction >( state );
	RegisterSingleton < VEXOActionMgr >( state );
	RegisterFactory < VEXOAnim >( state );
	RegisterFactory < VEXOAnimCurve >( state );
	RegisterFactory < VEXOAnimCurveQuat >( state );
	RegisterFactory < VEXOAnimCurveVec >( state );
	RegisterFactory < VEXOBoundsDeck >( state );
	RegisterFactory < VEXOButtonSensor >( state );
	RegisterFactory < VEXOCamera >( state );
	RegisterFactory < VEXOCameraAnchor2D >( state );
	RegisterFactory < VEXOCameraFitter2D >( state );
	RegisterFactory < VEXOColor >( state );
	RegisterFactory < VEXOCompassSensor >( state );
	RegisterFactory < VEXOCoroutine >( state );
	RegisterSingleton < VEXODebugLines >( state );
	RegisterFactory < VEXODeckRemapper >( state );
	RegisterSingleton < VEXODraw >( state );
	// This singleton is not among the managers affirmed above. The two VXHEnv setters affirm it
	// themselves, so they do not depend on this function having run.
	RegisterSingleton < VEXOEnvironment >( state );
	RegisterFactory < VEXOEaseDriver >( state );
	// Registered as a singleton like the managers, though no global is affirmed for it above.
	RegisterSingleton < VEXOEaseType >( state );
	RegisterFactory < VEXOFrameBuffer >( state );
	RegisterFactory < VEXOFrameBufferTexture >( state );
	RegisterSingleton < VEXOGfxDevice >( state );
	RegisterFactory < VEXOGfxQuad2D >( state );
	RegisterFactory < VEXOGfxQuadDeck2D >( state );
	RegisterFactory < VEXOGfxQuadListDeck2D >( state );
	RegisterFactory < VEXOGrid >( state );
	RegisterFactory < VEXOGridDeck2D >( state );
	RegisterFactory < VEXOGridSpace >( state );
	RegisterFactory < VEXOGridPathGraph >( state );
	RegisterFactory < VEXOImage >( state );
	RegisterFactory < VEXOImageTexture >( state );
	RegisterFactory < VEXOIndexBuffer >( state );
	RegisterFactory < VEXOInputDevice >( state );
	RegisterSingleton < VEXOInputMgr >( state );
	RegisterFactory < VEXOJoystickSensor >( state );
	RegisterFactory < VEXOKeyboardSensor >( state );
	RegisterFactory < VEXOLayer >( state );
	RegisterFactory < VEXOLayerBridge >( state );
	RegisterFactory < VEXOLocationSensor >( state );
	RegisterFactory < VEXOMesh >( state );
	RegisterFactory < VEXOMotionSensor >( state );
	RegisterFactory < VEXOMultiTexture >( state );
	RegisterFactory < VEXOParticleCallbackPlugin >( state );
	RegisterFactory < VEXOParticleDistanceEmitter >( state );
	RegisterFactory < VEXOParticleForce >( state );
	RegisterFactory < VEXOParticleScript >( state );
	RegisterFactory < VEXOParticleState >( state );
	RegisterFactory < VEXOParticleSystem >( state );
	RegisterFactory < VEXOParticleTimedEmitter >( state );
	RegisterFactory < VEXOPartition >( state );
	RegisterFactory < VEXOPathFinder >( state );
	RegisterFactory < VEXOPathTerrainDeck >( state );
	RegisterFactory < VEXOPointerSensor >( state );
	RegisterFactory < VEXOProp >( state );
	RegisterSingleton < VEXORenderMgr >( state );
	RegisterFactory < VEXOScissorRect >( state );
	RegisterFactory < VEXOScriptDeck >( state );
	RegisterFactory < VEXOScriptNode >( state );
	RegisterFactory < VEXOShader >( state );
	RegisterSingleton < VEXOShaderMgr >( state );
	RegisterSingleton < VEXOSim >( state );
	RegisterFactory < VEXOStretchPatch2D >( state );
	RegisterFactory < VEXOSurfaceDeck2D >( state );
	RegisterFactory < VEXOTexture >( state );
	RegisterFactory < VEXOTileDeck2D >( state );
	RegisterFactory < VEXOTimer >( state );
	RegisterFactory < VEXOTouchSensor >( state );
	RegisterFactory < VEXOTransform >( state );
	RegisterFactory < VEXOVecPathGraph >( state );
	RegisterFactory < VEXOVertexBuffer >( state );
	RegisterFactory < VEXOVertexFormat >( state );
	RegisterFactory < VEXOViewport >( state );
	RegisterFactory < VEXOWheelSensor >( state );

	// The text classes follow the rest, in this order.
	RegisterFactory < VEXOBitmapFontReader >( state );
	RegisterFactory < VEXOGlyphCache >( state );
	RegisterFactory < VEXOFont >( state );
	RegisterFactory < VEXOStaticGlyphCache >( state );
	RegisterFactory < VEXOTextBundle >( state );
	RegisterFactory < VEXOTextBox >( state );
	RegisterFactory < VEXOTextStyle >( state );
	// This one stands apart from the other particle classes, so look here and not in the
	// name-ordered block when changing particle registration.
	RegisterFactory < VEXOParticlePexPlugin >( state );
	RegisterFactory < VEXOFreeTypeFontReader >( state );
}

//----------------------------------------------------------------//
// The layer's managers and classes die with the context's globals.
void VXHSimFinalize () {
}

//----------------------------------------------------------------//
void VXHSimPause ( bool pause ) {

	VEXOSim* sim = GetGlobal < VEXOSim >();
	if ( !sim ) return;
	// The request goes to the sim whatever state it is in: a second pause in a row is passed on
	// just like the first.
	if ( pause ) {
		sim->Pause ();
	}
	else {
		sim->Resume ();
	}
}

//----------------------------------------------------------------//
void VXHSimRender () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	VEXORenderMgr* renderMgr = GetGlobal < VEXORenderMgr >();
	// The null test on the device must come before HasContext. A host may call this while there is
	// no graphics context yet; such a frame draws nothing and is not made up for later.
	if ( !device || !device->HasContext () || !renderMgr ) return;

	renderMgr->Render ();
}

//----------------------------------------------------------------//
void VXHSimUpdate () {

	VEXOSim* sim = GetGlobal < VEXOSim >();
	if ( sim ) {
		// No elapsed time is passed in, so how far the simulation moves in one call is the sim's
		// own decision, not the host's.
		sim->Update ();
	}
}

//----------------------------------------------------------------//
void VXHGfxDetectContext () {

	// The device is only looked up, not created: a call made before VXHSimContextInit has no
	// effect and is not remembered.
	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device ) {
		device->DetectContext ();
	}
}

//----------------------------------------------------------------//
// The listener hears of real changes only.
void VXHGfxSetViewSize ( int width, int height ) {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	// The runtime is needed for the listener alone, so a null here does not stop the device from
	// getting its new size.
	VEXOLuaRuntime* runtime = GetRuntime ();
	if ( !device ) return;

	// Clamped before the cast, as a negative int would wrap to a huge unsigned size: -1 would
	// become 4294967295 instead of 0.
	uint32_t bufferWidth = width > 0 ? ( uint32_t )width : 0;
	uint32_t bufferHeight = height > 0 ? ( uint32_t )height : 0;
	// SetBufferSize has to stay to the left of the runtime test: short-circuiting the other way
	// round would lose the new size whenever Lua is not open. Its false result means the size did
	// not change, which ends the call before the listener.
	if ( !device->SetBufferSize ( bufferWidth, bufferHeight ) || !runtime ) return;

	VEXOScopedLuaState state = runtime->State ();
	// On true the listener is on the stack, ready for its arguments. On false there is nothing to
	// call, so nothing may be pushed either.
	if ( device->PushListener ( VEXOGfxDevice::EVENT_RESIZE, state )) {
		state.Push ( width );
		state.Push ( height );
		// The 2 must match the two pushes above; the 0 says that no results are wanted from the
		// listener.
		state.DebugCall ( 2, 0 );
	}
}

//----------------------------------------------------------------//
void VXHEnvSetScreenDpi ( int dpi ) {

	// AffirmGlobal, unlike the GetGlobal used for the other managers, creates the environment on
	// demand, so a host can report its screen before VXHSimContextInit. The null test is still
	// needed for a call without a context.
	VEXOEnvironment* environment = AffirmGlobal < VEXOEnvironment >();
	if ( environment ) {
		environment->SetValue ( "screenDpi", dpi );
	}
}

//----------------------------------------------------------------//
void VXHEnvSetScreenSize ( int width, int height ) {

	VEXOEnvironment* environment = AffirmGlobal < VEXOEnvironment >();
	if ( environment ) {
		// These values only describe the screen to scripts. The size of the device's buffer is set
		// separately, through VXHGfxSetViewSize.
		environment->SetValue ( "horizontalResolution", width );
		environment->SetValue ( "verticalResolution", height );
	}
}

//----------------------------------------------------------------//
void VXHInputEnqueueTouch ( uint8_t deviceID, uint8_t sensorID, uint32_t touchID, bool down, float x, float y ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr ) {
		// The touch is queued, not handled on the spot, so no script reaction should be expected
		// by the time this returns. Without an input manager the touch is dropped.
		inputMgr->EnqueueTouchEvent ( deviceID, sensorID, touchID, down, x, y );
	}
}

//----------------------------------------------------------------//
void VXHInputEnqueueTouchCancel ( uint8_t deviceID, uint8_t sensorID ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr ) {
		// There is no touch id here, so the cancel is addressed to the sensor as a whole and not
		// to a single touch.
		inputMgr->EnqueueTouchEventCancel ( deviceID, sensorID );
	}
}

//----------------------------------------------------------------//
void VXHInputReserveDevices ( uint8_t count ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr ) {
		// The 8-bit count limits one reservation to 255 devices; a larger int from the host would
		// be cut down before it gets here.
		inputMgr->ReserveDevices ( count );
	}
}

//----------------------------------------------------------------//
void VXHInputReserveSensors ( uint8_t deviceID, uint8_t count ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr ) {
		// Sensors are reserved per device, so a host with two devices makes this call once for
		// each.
		inputMgr->ReserveSensors ( deviceID, count );
	}
}

//----------------------------------------------------------------//
void VXHInputSetConfigName ( const char* name ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	// A null name is ignored and leaves the current configuration name as it was.
	if ( inputMgr && name ) {
		inputMgr->SetConfigurationName ( name );
	}
}

//----------------------------------------------------------------//
void VXHInputSetDevice ( uint8_t deviceID, const char* name ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr && name ) {
		inputMgr->SetDevice ( deviceID, name );
	}
}

//----------------------------------------------------------------//
void VXHInputSetTouchSensor ( uint8_t deviceID, uint8_t sensorID, const char* name ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr && name ) {
		// The sensor kind is fixed to TOUCH. The two ids are the ones touches must carry later: a
		// sensor declared as device 0, sensor 2 is fed by VXHInputEnqueueTouch with 0 and 2.
		inputMgr->SetSensor ( deviceID, sensorID, name, VEXOSensor::TOUCH );
	}
}

//----------------------------------------------------------------//
// A negative size counts as 0 registers.
void VXHParticlesPushPlugin ( lua_State* L, VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, int size ) {

	// With a null L nothing is pushed, so a caller that goes on to use the top of the stack must
	// pass a valid state.
	if ( !L ) return;

	VEXOParticleCallbackPlugin* plugin = new VEXOParticleCallbackPlugin ();
	// Set up before the push, so the value that reaches Lua already has its functions and register
	// count. A size of 4 stays 4, while -3 becomes 0 and does not wrap.
	plugin->Init ( initFunc, renderFunc, size > 0 ? ( uint32_t )size : 0 );
	// A plain VEXOLuaState, not the scoped kind used elsewhere in these functions, because the
	// pushed value has to remain on L after the return. No C++ pointer to the plug-in is kept
	// here.
	VEXOLuaState state ( L );
	plugin->PushLuaUserdata ( state );
}

//----------------------------------------------------------------//
// A group global that is not a table is replaced by a new table, so that a
// host's presets always have somewhere to go.
void VXHParticlesSetPreset ( const char* group, const char* name, VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, int size ) {

	VEXOLuaRuntime* runtime = GetRuntime ();
	// Null names are turned away before the stack is touched. Null functions are let through, as a
	// plug-in may lack either one.
	if ( !runtime || !group || !name ) return;

	VEXOScopedLuaState state = runtime->State ();
	// An undefined global arrives as nil, so a missing group and one holding, say, a number take
	// the same branch below.
	lua_getglobal ( state, group );
	if ( !lua_istable ( state, -1 )) {
		// Removes the unusable value, so that both paths reach the push below with just the group
		// table on top.
		lua_pop ( state, 1 );
		lua_newtable ( state );
		// lua_setglobal pops what it stores. Storing a copy keeps the table itself on the stack
		// for the preset.
		lua_pushvalue ( state, -1 );
		lua_setglobal ( state, group );
	}

	// Pushes onto the same stack, which moves the group table from -1 to -2. The state is open at
	// this point, so exactly one value is added.
	VXHParticlesPushPlugin ( state, initFunc, renderFunc, size );
	// Pops the plug-in into the table at -2, replacing an earlier preset of the same name. The
	// group table is still on the stack afterwards; there is no pop here, so clearing it is left
	// to the scoped state.
	lua_setfield ( state, -2, name );
}
