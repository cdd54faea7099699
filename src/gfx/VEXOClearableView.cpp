// VEXOClearableView: the clear settings and the clear itself.
#include "gfx/VEXOClearableView.h"

#include "core/VEXOLuaSetup.h"
#include "foundation/TQColorVec.h"
#include "foundation/TQGL.h"
#include "sim/VEXOColor.h"

#include <lauxlib.h>

//----------------------------------------------------------------//
void VEXOClearableView::ClearSurface () {

	if ( this->mClearFlags & CLEAR_COLOR ) {
		// A colour node wins over the packed colour and is asked at each clear, so a change in its
		// final colour shows without another setter call.
		TQColorVec color = this->mClearColorNode ? this->mClearColorNode->GetFinalColor () : TQColorVec ( this->mClearColor );
		tqglClearColor ( color.mR, color.mG, color.mB, color.mA );
	}

	uint32_t flags = 0;
	flags |= ( this->mClearFlags & CLEAR_COLOR ) ? TQGL_CLEAR_COLOR_BUFFER_BIT : 0;
	flags |= ( this->mClearFlags & CLEAR_DEPTH ) ? TQGL_CLEAR_DEPTH_BUFFER_BIT : 0;
	// With neither flag set, no clear is issued and the surface keeps its contents.
	if ( flags ) {
		tqglClear ( flags );
	}
}

//----------------------------------------------------------------//
void VEXOClearableView::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "setClearColor",		_setClearColor },
		{ "setClearDepth",		_setClearDepth },
		{ nullptr, nullptr }
	};
	// Given a null name, luaL_register fills the table on top of the Lua stack, so the caller must
	// have put it there.
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
void VEXOClearableView::SetClearColor ( uint32_t color ) {

	// Leaves any colour node in place, and ClearSurface prefers the node, so the node must be
	// dropped first for this colour to show, as _setClearColor does.
	this->mClearColor = color;
	this->mClearFlags |= CLEAR_COLOR;
}

//----------------------------------------------------------------//
void VEXOClearableView::SetClearColor ( VEXOColor* color ) {

	if ( color == this->mClearColorNode ) return;
	// The new node is retained before the old one is released. CLEAR_COLOR is not touched here, so
	// callers set or clear it themselves.
	this->LuaRetain ( color );
	this->LuaRelease ( this->mClearColorNode );
	this->mClearColorNode = color;
}

//----------------------------------------------------------------//
VEXOClearableView::VEXOClearableView () {

	this->SetType < VEXOClearableView, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOClearableView::~VEXOClearableView () {

	this->SetClearColor (( VEXOColor* )nullptr );
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// view:setClearColor ( [ color | r, g, b [, a ]] ): no argument turns colour clearing off.
int VEXOClearableView::_setClearColor ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOClearableView, "U" )

	VEXOColor* color = state.GetLuaObject < VEXOColor >( 2, true );
	if ( color ) {
		self->SetClearColor ( color );
		self->mClearFlags |= CLEAR_COLOR;
		return 0;
	}

	// Node and flag are both dropped first, so a call without arguments ends with clearing off.
	// The view itself is stack slot 1, so a top above 1 means colour values were passed, and the
	// packed setter turns the flag on again.
	self->SetClearColor (( VEXOColor* )nullptr );
	self->mClearFlags &= ~CLEAR_COLOR;
	if ( state.GetTop () > 1 ) {
		self->SetClearColor ( state.GetColor32 ( 2, 0.0f, 0.0f, 0.0f, 1.0f ));
	}
	return 0;
}

//----------------------------------------------------------------//
// view:setClearDepth ( [ clear ] )
int VEXOClearableView::_setClearDepth ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOClearableView, "U" )

	bool clear = state.GetValue < bool >( 2, false );
	// Changes the depth bit alone and keeps the colour bit; without an argument, clear is false
	// and depth clearing goes off.
	self->mClearFlags = clear ? ( self->mClearFlags | CLEAR_DEPTH ) : ( self->mClearFlags & ~CLEAR_DEPTH );
	return 0;
}
