// VEXOClearableView: the clear settings and the clear itself.
#include "gfx/device/VEXOClearableView.h"

#include "core/VEXOLuaBinding.h"
#include "foundation/TQColorVec.h"
#include "foundation/TQGL.h"
#include "sim/VEXOColor.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_BASE ( VEXOClearableView, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// view:setClearColor ( [ color | r, g, b [, a ]] ): no argument turns colour clearing off.
	static int _setClearColor ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOClearableView, "U" )

		VEXOColor* color = nullptr;
		// A failed read leaves the node, the packed colour and the flags as they were.
		if ( !VEXOLuaBinder::ReadObject ( state, 2, color )) return 0;
		if ( color ) {
			self->SetClearColor ( color );
			// The node overload of SetClearColor leaves the flags alone, unlike the packed one, so
			// colour clearing is turned on here.
			self->mClearFlags |= CLEAR_COLOR;
			return 0;
		}

		// The node goes first even when a fixed colour follows: ClearSurface prefers a node to the
		// packed colour and would go on using the old one.
		self->SetClearColor (( VEXOColor* )nullptr );
		self->mClearFlags &= ~CLEAR_COLOR;
		if ( state.GetTop () > 1 ) {
			// The packed overload sets CLEAR_COLOR again, which undoes the line that took it off
			// just above.
			self->SetClearColor ( state.GetColor32 ( 2, 0.0f, 0.0f, 0.0f, 1.0f ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// view:setClearDepth ( [ clear ] )
	static int _setClearDepth ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOClearableView, "U" )

		bool clear = state.GetValue < bool >( 2, false );
		self->mClearFlags = clear ? ( self->mClearFlags | CLEAR_DEPTH ) : ( self->mClearFlags & ~CLEAR_DEPTH );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "setClearColor", _setClearColor ),
		Handler ( "setClearDepth", _setClearDepth ),
	};
};

//----------------------------------------------------------------//
void VEXOClearableView::ClearSurface () {

	if ( this->mClearFlags & CLEAR_COLOR ) {
		TQColorVec color = this->mClearColorNode ? this->mClearColorNode->GetFinalColor () : TQColorVec ( this->mClearColor );
		tqglClearColor ( color.mR, color.mG, color.mB, color.mA );
	}

	// The view's own flags are translated to GL's bits; with neither set, no GL call is made.
	uint32_t flags = 0;
	flags |= ( this->mClearFlags & CLEAR_COLOR ) ? TQGL_CLEAR_COLOR_BUFFER_BIT : 0;
	flags |= ( this->mClearFlags & CLEAR_DEPTH ) ? TQGL_CLEAR_DEPTH_BUFFER_BIT : 0;
	if ( flags ) {
		// GL applies the scissor box and the depth mask to a clear, so both have to be reset
		// before this call if the whole buffer is to be cleared. VEXOFrameBuffer::Render does that
		// first.
		tqglClear ( flags );
	}
}

//----------------------------------------------------------------//
void VEXOClearableView::SetClearColor ( uint32_t color ) {

	this->mClearColor = color;
	this->mClearFlags |= CLEAR_COLOR;
}

//----------------------------------------------------------------//
void VEXOClearableView::SetClearColor ( VEXOColor* color ) {

	if ( color == this->mClearColorNode ) return;
	// The new node is held before the old one is let go. Setting the node it already has returns
	// above, so retains and releases stay in balance.
	this->LuaRetain ( color );
	this->LuaRelease ( this->mClearColorNode );
	this->mClearColorNode = color;
}

//----------------------------------------------------------------//
VEXOClearableView::VEXOClearableView () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOClearableView::~VEXOClearableView () {

	// Going through the setter gives back the retain on the node that is still set.
	this->SetClearColor (( VEXOColor* )nullptr );
}
