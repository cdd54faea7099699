// VXHScene: the scene layer's start-up, its classes and its host entry
// points.
#include "scene/VXHScene.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/VXHGfx.h"
#include "gfx/device/VEXOGfxDevice.h"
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

#include <lua.h>

namespace {

// Merged by name with the lists of the layers below; the grid path graph
// follows the grid space.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOCamera ),
	VEXO_LUA_CLASS_ROW ( VEXOCameraAnchor2D ),
	VEXO_LUA_CLASS_ROW ( VEXOCameraFitter2D ),
	VEXO_LUA_CLASS_ROW ( VEXOGridPathGraph ).After ( "VEXOGridSpace" ),
	VEXO_LUA_CLASS_ROW ( VEXOLayer ),
	VEXO_LUA_CLASS_ROW ( VEXOLayerBridge ),
	VEXO_LUA_CLASS_ROW ( VEXOParticleCallbackPlugin ),
	VEXO_LUA_CLASS_ROW ( VEXOParticleDistanceEmitter ),
	VEXO_LUA_CLASS_ROW ( VEXOParticleForce ),
	VEXO_LUA_CLASS_ROW ( VEXOParticleScript ),
	VEXO_LUA_CLASS_ROW ( VEXOParticleState ),
	VEXO_LUA_CLASS_ROW ( VEXOParticleSystem ),
	VEXO_LUA_CLASS_ROW ( VEXOParticleTimedEmitter ),
	VEXO_LUA_CLASS_ROW ( VEXOPartition ),
	VEXO_LUA_CLASS_ROW ( VEXOPathFinder ),
	VEXO_LUA_CLASS_ROW ( VEXOPathTerrainDeck ),
	VEXO_LUA_CLASS_ROW ( VEXOProp ),
	VEXO_LUA_CLASS_ROW ( VEXORenderMgr ),
	VEXO_LUA_CLASS_ROW ( VEXOScissorRect ),
	VEXO_LUA_CLASS_ROW ( VEXOVecPathGraph ),
	VEXO_LUA_CLASS_ROW ( VEXOViewport ),
};

// Among the graphics layer's text classes.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow TEXT_CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOTextBox ).After ( "VEXOTextBundle" ),
	VEXO_LUA_CLASS_ROW ( VEXOParticlePexPlugin ).After ( "VEXOTextStyle" ),
};

} // namespace

//----------------------------------------------------------------//
// The render manager goes first of all the layers' managers: its tables
// hold what every other layer draws.
void VXHSceneContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;
	VXHGfxContextInit ();

	AffirmGlobal < VEXOPartitionResultMgr >();
	AffirmGlobal < VEXORenderMgr >();
	VEXOGlobals::GetCurrent ()->TeardownFirst < VEXORenderMgr, VEXOPartitionResultMgr >();

	startup.Add ( CLASSES );
	startup.Add ( TEXT_CLASSES, VEXOLuaStartup::LATER_CLASSES );

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	logMgr->RegisterLogMessage ( VEXOProp_NoDeck_P, VEXOLogMgr::LOG_STATUS, "PROP: prop <%p> has no deck, so it draws nothing; give it one with setDeck" );
	logMgr->RegisterLogMessage ( VEXOLayer_NotPushed_P, VEXOLogMgr::LOG_STATUS, "LAYER: layer <%p> holds props but no render pass drew it, and no query read its partition, in the 60 frames after it got them, so none of them shows; push it with VEXORenderMgr.pushRenderPass" );
	logMgr->RegisterLogMessage ( VEXOLayer_NoViewport_P, VEXOLogMgr::LOG_STATUS, "LAYER: layer <%p> holds props but has no viewport, so none of them shows; give it one with setViewport" );
}

//----------------------------------------------------------------//
void VXHSimRender () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	VEXORenderMgr* renderMgr = GetGlobal < VEXORenderMgr >();
	if ( !device || !device->HasContext () || !renderMgr ) return;

	renderMgr->Render ();
}

//----------------------------------------------------------------//
// A negative size counts as 0 registers.
void VXHParticlesPushPlugin ( lua_State* L, VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, int size ) {

	if ( !L ) return;

	VEXOParticleCallbackPlugin* plugin = new VEXOParticleCallbackPlugin ();
	plugin->Init ( initFunc, renderFunc, size > 0 ? ( uint32_t )size : 0 );
	VEXOLuaState state ( L );
	plugin->PushLuaUserdata ( state );
}

//----------------------------------------------------------------//
// A group global that is not a table is replaced by a new table, so that a
// host's presets always have somewhere to go.
void VXHParticlesSetPreset ( const char* group, const char* name, VXHParticleInitFunc initFunc, VXHParticleRenderFunc renderFunc, int size ) {

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime || !group || !name ) return;

	VEXOScopedLuaState state = runtime->State ();
	lua_getglobal ( state, group );
	if ( !lua_istable ( state, -1 )) {
		lua_pop ( state, 1 );
		lua_newtable ( state );
		lua_pushvalue ( state, -1 );
		lua_setglobal ( state, group );
	}

	VXHParticlesPushPlugin ( state, initFunc, renderFunc, size );
	lua_setfield ( state, -2, name );
}
