// VEXORenderMgr: the frame: buffer table, default frame buffer, counters.
#include "scene/VEXORenderMgr.h"

#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaSingletonClass.h"
#include "gfx/VEXOFrameBuffer.h"
#include "gfx/VEXODrawContext.h"
#include "gfx/VEXOGfxDevice.h"
#include "gfx/VEXORenderTable.h"

#include <lauxlib.h>

//----------------------------------------------------------------//
VEXOLuaClass* VEXORenderMgr::GetLuaClass () {
	return AffirmGlobal < VEXOLuaSingletonClass < VEXORenderMgr > >();
}

//----------------------------------------------------------------//
void VEXORenderMgr::RegisterLuaClass ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "getBufferTable",				_getBufferTable },
		{ "getPerformanceDrawCount",	_getPerformanceDrawCount },
		{ "setBufferTable",				_setBufferTable },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
// The device counts the frames itself, as the resources it binds age by
// that count.
void VEXORenderMgr::Render () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	device->ResetDrawCount ();
	VEXODrawContext context ( *device );

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( !this->mBufferTable.IsNil () && runtime && runtime->IsOpen ()) {
		VEXOScopedLuaState state = runtime->State ();
		this->mBufferTable.PushRef ( state );
		RenderTable ( state, -1, context );
	}
	device->GetDefaultFrameBuffer ()->Render ( context );

	this->mLastDrawCount = device->GetDrawCount ();
	device->IncrementRenderCounter ();
}

//----------------------------------------------------------------//
void VEXORenderMgr::RenderTable ( VEXOLuaState& state, int idx, VEXODrawContext& context ) {

	VEXORenderTable::Render < VEXOFrameBuffer >( state, idx, context );
}

//----------------------------------------------------------------//
VEXORenderMgr::VEXORenderMgr () {

	this->SetType < VEXORenderMgr, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXORenderMgr::~VEXORenderMgr () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// VEXORenderMgr.getBufferTable ()
int VEXORenderMgr::_getBufferTable ( lua_State* L ) {

	VEXOLuaState state ( L );
	VEXORenderMgr* mgr = GetGlobal < VEXORenderMgr >();
	if ( !mgr ) return 0;
	state.PushRef ( mgr->mBufferTable );
	return 1;
}

//----------------------------------------------------------------//
// VEXORenderMgr.getPerformanceDrawCount ()
int VEXORenderMgr::_getPerformanceDrawCount ( lua_State* L ) {

	VEXOLuaState state ( L );
	VEXORenderMgr* mgr = GetGlobal < VEXORenderMgr >();
	state.Push ( mgr ? mgr->mLastDrawCount : 0u );
	return 1;
}

//----------------------------------------------------------------//
// VEXORenderMgr.setBufferTable ( [ table ] ): a value that is not a table is
// kept but never walked.
int VEXORenderMgr::_setBufferTable ( lua_State* L ) {

	VEXORenderMgr* mgr = GetGlobal < VEXORenderMgr >();
	if ( mgr ) {
		mgr->mBufferTable.SetStrongRef ( L, 1 );
	}
	return 0;
}
