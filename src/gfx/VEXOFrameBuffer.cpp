// VEXOFrameBuffer: clearing, rendering and the window-to-pixel conversion.
#include "gfx/VEXOFrameBuffer.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaSetup.h"
#include "foundation/TQColorVec.h"
#include "foundation/TQGL.h"
#include "gfx/VEXOGfxDevice.h"

#include <lauxlib.h>

//----------------------------------------------------------------//
void VEXOFrameBuffer::ClearSurface () {

	// tqglClearColor only sets GL state that tqglClear reads below, so it is skipped when colour
	// clearing is off.
	if ( this->mClearFlags & CLEAR_COLOR ) {
		TQColorVec color ( this->mClearColor );
		tqglClearColor ( color.mR, color.mG, color.mB, color.mA );
	}

	// Both buffers go into one clear: with mClearFlags 0x03 both bits are set, and with 0 no GL
	// call is made at all.
	uint32_t flags = 0;
	flags |= ( this->mClearFlags & CLEAR_COLOR ) ? TQGL_CLEAR_COLOR_BUFFER_BIT : 0;
	flags |= ( this->mClearFlags & CLEAR_DEPTH ) ? TQGL_CLEAR_DEPTH_BUFFER_BIT : 0;
	if ( flags ) {
		tqglClear ( flags );
	}
}

//----------------------------------------------------------------//
TQMetaRect < float > VEXOFrameBuffer::GetBufferRect () const {

	TQMetaRect < float > rect;
	// Unscaled buffer size with the origin at 0, 0; until SetBufferSize is called both sizes are 0
	// and the rect is empty.
	rect.Init ( 0.0f, 0.0f, ( float )this->mBufferWidth, ( float )this->mBufferHeight );
	return rect;
}

//----------------------------------------------------------------//
void VEXOFrameBuffer::Render () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	// Without a device nothing is drawn and mLastDrawCount keeps its earlier value.
	if ( !device ) return;

	uint32_t drawCount = device->GetDrawCount ();
	// The target and scissor are set before ClearSurface because a GL clear acts on the bound
	// frame buffer and is limited by the scissor.
	device->SetFrameBuffer ( this );
	device->SetScissorRect ();
	this->ClearSurface ();
	device->Flush ();
	device->ProcessDeleters ();
	// Read after Flush, so draws sent out by it are counted. Being unsigned, the difference stays
	// right even if the device's counter wraps.
	this->mLastDrawCount = device->GetDrawCount () - drawCount;
}

//----------------------------------------------------------------//
void VEXOFrameBuffer::SetBufferSize ( uint32_t width, uint32_t height ) {

	this->mBufferWidth = width;
	this->mBufferHeight = height;
}

//----------------------------------------------------------------//
void VEXOFrameBuffer::SetClearColor ( uint32_t color ) {

	this->mClearColor = color;
	// Choosing a colour also turns colour clearing back on; _setClearColor relies on this after
	// dropping the flag.
	this->mClearFlags |= CLEAR_COLOR;
}

//----------------------------------------------------------------//
// Window y grows down from the top edge, GL's y up from the bottom edge.
TQMetaRect < float > VEXOFrameBuffer::WindowRectToDevice ( TQMetaRect < float > rect ) const {

	// The flips below pair each min with the opposite max, which gives an ordered result only for
	// an ordered rect.
	rect.Bless ();
	TQMetaRect < float > device;
	if ( this->mLandscape ) {
		float width = ( float )this->mBufferWidth;
		// Window y becomes GL x, and window x is mirrored into GL y. With width 480, x 10..30 and
		// y 5..15 become x 5..15 and y 450..470.
		device.Init ( rect.mYMin, width - rect.mXMax, rect.mYMax, width - rect.mXMin );
	}
	else {
		float height = ( float )this->mBufferHeight;
		// With height 320, window y 10..30 becomes 290..310; x is unchanged.
		device.Init ( rect.mXMin, height - rect.mYMax, rect.mXMax, height - rect.mYMin );
	}
	float scale = this->mBufferScale;
	// Scaling comes after the flip, so the buffer size must be in the same units as the incoming
	// rect. At scale 2, 290..310 ends as 580..620.
	device.Init ( device.mXMin * scale, device.mYMin * scale, device.mXMax * scale, device.mYMax * scale );
	return device;
}

//----------------------------------------------------------------//
void VEXOFrameBuffer::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "getPerformanceDrawCount",	_getPerformanceDrawCount },
		{ "setClearColor",				_setClearColor },
		{ "setClearDepth",				_setClearDepth },
		{ nullptr, nullptr }
	};
	// A null library name makes luaL_register add the functions to the table on top of the stack.
	luaL_register ( state, nullptr, regTable );
}

//----------------------------------------------------------------//
VEXOFrameBuffer::VEXOFrameBuffer () {

	this->SetType < VEXOFrameBuffer, VEXOLuaObject >( this );
}

//----------------------------------------------------------------//
VEXOFrameBuffer::~VEXOFrameBuffer () {
}

//================================================================//
// Lua handlers
//================================================================//

//----------------------------------------------------------------//
// frameBuffer:getPerformanceDrawCount ()
int VEXOFrameBuffer::_getPerformanceDrawCount ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOFrameBuffer, "U" )

	state.Push ( self->mLastDrawCount );
	return 1;
}

//----------------------------------------------------------------//
// frameBuffer:setClearColor ( [ r, g, b [, a ]] ): no colour turns colour clearing off.
int VEXOFrameBuffer::_setClearColor ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOFrameBuffer, "U" )

	self->mClearFlags &= ~CLEAR_COLOR;
	// Index 1 is the frame buffer itself, so only a top above 1 means a colour was passed.
	if ( state.GetTop () > 1 ) {
		self->SetClearColor ( state.GetColor32 ( 2, 0.0f, 0.0f, 0.0f, 1.0f ));
	}
	return 0;
}

//----------------------------------------------------------------//
// frameBuffer:setClearDepth ( [ clear ] )
int VEXOFrameBuffer::_setClearDepth ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOFrameBuffer, "U" )

	bool clear = state.GetValue < bool >( 2, false );
	// Only the depth bit changes, so the colour setting survives; a call without an argument turns
	// depth clearing off.
	self->mClearFlags = clear ? ( self->mClearFlags | CLEAR_DEPTH ) : ( self->mClearFlags & ~CLEAR_DEPTH );
	return 0;
}
