// VEXOScriptDeck: calling the script's draw and rect callbacks.
#include "gfx/deck/VEXOScriptDeck.h"

#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaHold.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOVertexFormatMgr.h"

#include <lauxlib.h>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOScriptDeck, VEXODeck ) {

	//----------------------------------------------------------------//
	// deck:setDrawCallback ( function ( index, xOff, yOff, xScale, yScale ))
	// deck:setRectCallback ( function ( index ) return xMin, yMin, xMax, yMax end )
	// deck:setTotalRectCallback ( function () return xMin, yMin, xMax, yMax end )
	// The total rect is the deck's bounds, so setting its callback dirties them.
	template < VEXOLuaLocal VEXOScriptDeck::*CALLBACK >
	static int _setCallback ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOScriptDeck, "UF" )
		self->SetLocal ( state, 2, self->*CALLBACK );
		if ( CALLBACK == &VEXOScriptDeck::mOnTotalRect ) {
			self->SetBoundsDirty ();
		}
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setDrawCallback", _setCallback < &VEXOScriptDeck::mOnDraw > ),
		Method < &VEXOScriptDeck::SetRect >( "setRect" ),
		Handler ( "setRectCallback", _setCallback < &VEXOScriptDeck::mOnRect > ),
		Handler ( "setTotalRectCallback", _setCallback < &VEXOScriptDeck::mOnTotalRect > ),
	};
};

//================================================================//
// VEXOScriptDeck
//================================================================//

//----------------------------------------------------------------//
TQBox VEXOScriptDeck::ComputeMaxBounds () {
	return this->GetCallbackBounds ( this->mOnTotalRect, 0 );
}

//----------------------------------------------------------------//
// The callback applies the offset and scale itself; what it draws goes
// through the prop's world transform on the CPU. The deck is held while it
// runs, so a script that drops it from inside the callback is safe.
void VEXOScriptDeck::DrawIndex ( VEXOGfxDevice& device, uint32_t item, float xOff, float yOff, float zOff, float xScale, float yScale, float zScale ) {

	if ( this->mOnDraw.IsEmpty ()) return;

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !runtime ) return;

	device.SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
	device.SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	device.SetUVTransformSpaces ( VEXOGfxDevice::UV_STAGE_MODEL, VEXOGfxDevice::UV_STAGE_TEXTURE );

	VEXOLuaHold hold ( this );
	VEXOScopedLuaState state = runtime->State ();
	if ( this->PushLocal ( state, this->mOnDraw )) {
		state.Push ( item, xOff, yOff, xScale, yScale );
		state.DebugCall ( 5, 0 );
	}
}

//----------------------------------------------------------------//
TQBox VEXOScriptDeck::GetCallbackBounds ( VEXOLuaLocal& callback, uint32_t item ) {

	TQMetaRect < float > rect = this->mRect;
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();

	if ( !callback.IsEmpty () && runtime && runtime->IsOpen ()) {

		VEXOLuaHold hold ( this );
		VEXOScopedLuaState state = runtime->State ();
		if ( this->PushLocal ( state, callback )) {
			int nArgs = 0;
			if ( item ) {
				state.Push ( item );
				nArgs = 1;
			}
			if ( state.DebugCall ( nArgs, 4 ) == 0 ) {
				rect.Init ( state.GetValue < float >( -4, 0.0f ), state.GetValue < float >( -3, 0.0f ), state.GetValue < float >( -2, 0.0f ), state.GetValue < float >( -1, 0.0f ));
				rect.Bless ();
			}
		}
	}

	TQBox box;
	box.mMin.Init ( rect.mXMin, rect.mYMin, 0.0f );
	box.mMax.Init ( rect.mXMax, rect.mYMax, 0.0f );
	return box;
}

//----------------------------------------------------------------//
TQBox VEXOScriptDeck::GetItemBounds ( uint32_t item ) {
	return this->GetCallbackBounds ( this->mOnRect, item );
}

//----------------------------------------------------------------//
VEXOScriptDeck::VEXOScriptDeck () {

	LuaBinding::SetType ( this );
	this->mDefaultShaderID = VEXOShaderMgr::LINE_SHADER;
	this->mRect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
}

//----------------------------------------------------------------//
VEXOScriptDeck::~VEXOScriptDeck () {
}
