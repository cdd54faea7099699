// VEXORenderMgr: the frame: buffer table, default frame buffer, counters.
#include "scene/VEXORenderMgr.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXORenderTable.h"
#include "scene/VEXOProp.h"

#include <lauxlib.h>

// Render draws a frame in two stages and then settles the props that are waiting to report.
// AwaitFirstPass stores each one with an absolute due frame, and Render advances mFramesRendered
// after drawing and compares the two. Waiting props are held by weak pointer, so an entry whose
// prop has died is simply dropped. The script's buffer table is held by a strong reference and is
// drawn again each frame until it is replaced or cleared.
VEXO_LUA_SINGLETON ( VEXORenderMgr, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// VEXORenderMgr.getBufferTable ()
	static int _getBufferTable ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXORenderMgr, "" )
		state.PushRef ( self->mBufferTable );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXORenderMgr.setBufferTable ( [ table ] ): nil clears it.
	static int _setBufferTable ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXORenderMgr, "t" )
		self->mBufferTable.SetStrongRef ( L, 1 );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getBufferTable", _getBufferTable ),
		Method < &VEXORenderMgr::GetLastDrawCount >( "getPerformanceDrawCount" ),
		Handler ( "setBufferTable", _setBufferTable ),
	};
};

//----------------------------------------------------------------//
void VEXORenderMgr::AwaitFirstPass ( VEXOProp& prop, uint32_t frames ) {

	// With 10 frames rendered and frames at 1, the prop is due at 11, which the next Render to
	// finish reaches. A call made while a frame is drawing counts that frame, since the counter
	// moves only after drawing.
	this->mAwaitingFirstPass.push_back ({ &prop, this->mFramesRendered + frames });
}

//----------------------------------------------------------------//
// The device counts the frames itself, as the resources it binds age by
// that count.
void VEXORenderMgr::Render () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;

	device->ResetDrawCount ();
	VEXODrawContext context ( *device );

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !this->mBufferTable.IsNil () && runtime ) {
		VEXOScopedLuaState state = runtime->State ();
		this->mBufferTable.PushRef ( state );
		RenderTable ( state, -1, context );
	}
	device->GetDefaultFrameBuffer ()->Render ( context );

	this->mLastDrawCount = device->GetDrawCount ();
	device->IncrementRenderCounter ();

	// The reports only log, so nothing they do ends a prop still waiting.
	++this->mFramesRendered;
	// Compacts the list in place: kept trails the loop and takes the entries still waiting, in
	// order, so waiting A, due B, waiting C becomes A, C. A report must not call AwaitFirstPass,
	// as growing the vector here could invalidate both iterators.
	auto kept = this->mAwaitingFirstPass.begin ();
	for ( Awaited& awaited : this->mAwaitingFirstPass ) {
		VEXOProp* prop = awaited.mProp.Get ();
		if ( prop && ( awaited.mDueFrame <= this->mFramesRendered )) {
			prop->ReportFirstFrame ();
		}
		else if ( prop ) {
			*kept++ = awaited;
		}
	}
	this->mAwaitingFirstPass.erase ( kept, this->mAwaitingFirstPass.end ());
}

//----------------------------------------------------------------//
void VEXORenderMgr::RenderTable ( VEXOLuaState& state, int idx, VEXODrawContext& context ) {

	VEXORenderTable::Render < VEXOFrameBuffer >( state, idx, context );
}

//----------------------------------------------------------------//
VEXORenderMgr::VEXORenderMgr () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXORenderMgr::~VEXORenderMgr () {
}
