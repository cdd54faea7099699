// VEXOFrameBuffer: rendering a frame into the buffer, reading it back, and
// the window-to-pixel conversion.
#include "gfx/device/VEXOFrameBuffer.h"

#include "core/VEXOLuaRuntime.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQColor.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXODrawContext.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXORenderTable.h"
#include "gfx/device/VEXORenderable.h"
#include "gfx/image/VEXOImage.h"

#include <lauxlib.h>

#include <algorithm>
#include <vector>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOFrameBuffer, VEXOClearableView ) {

	//----------------------------------------------------------------//
	// frameBuffer:getRenderTable ()
	static int _getRenderTable ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFrameBuffer, "U" )

		state.PushRef ( self->mRenderTable );
		return 1;
	}

	//----------------------------------------------------------------//
	// frameBuffer:grabNextFrame ( [ image ] [, callback ] ): after the next
	// render the image holds the frame and the callback is called; a nil
	// callback is none.
	static int _grabNextFrame ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFrameBuffer, "U" )

		VEXOImage* image = state.GetLuaObject < VEXOImage >( 2, true );
		if ( image ) {
			self->SetFrameImage ( image );
		}
		if ( lua_isnoneornil ( L, 3 )) {
			self->ClearLocal ( self->mOnFrameFinish );
		}
		else {
			self->SetLocal ( state, 3, self->mOnFrameFinish );
		}
		self->mGrabNextFrame = true;
		return 0;
	}

	//----------------------------------------------------------------//
	// frameBuffer:setRenderTable ( [ table ] )
	static int _setRenderTable ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOFrameBuffer, "U" )

		self->mRenderTable.SetStrongRef ( L, 2 );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Get < &VEXOFrameBuffer::mLastDrawCount >( "getPerformanceDrawCount" ),
		Handler ( "getRenderTable", _getRenderTable ),
		Handler ( "grabNextFrame", _grabNextFrame ),
		Handler ( "setRenderTable", _setRenderTable ),
	};
};

//----------------------------------------------------------------//
// Asked for by grabNextFrame. The callback runs last, as it may let the
// buffer itself be collected; it is taken off first, so that it can ask
// for another grab.
void VEXOFrameBuffer::FinishFrame () {

	this->mGrabNextFrame = false;
	if ( this->mFrameImage ) {
		this->GrabImage ( *this->mFrameImage );
		this->SetFrameImage ( nullptr );
	}

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( this->mOnFrameFinish.IsEmpty () || !runtime || !runtime->IsOpen ()) return;

	VEXOScopedLuaState state = runtime->State ();
	this->PushLocal ( state, this->mOnFrameFinish );
	this->ClearLocal ( this->mOnFrameFinish );
	state.DebugCall ( 0, 0 );
}

//----------------------------------------------------------------//
TQMetaRect < float > VEXOFrameBuffer::GetBufferRect () const {

	TQMetaRect < float > rect;
	rect.Init ( 0.0f, 0.0f, ( float )this->mBufferWidth, ( float )this->mBufferHeight );
	return rect;
}

//----------------------------------------------------------------//
// GL's rows run bottom up; a picture's top row comes first.
void VEXOFrameBuffer::GrabImage ( VEXOImage& image ) {

	uint32_t width = this->mBufferWidth;
	uint32_t height = this->mBufferHeight;
	if ( !image.Init ( width, height, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ) || !image.IsOK ()) return;

	tqglReadPixels ( 0, 0, width, height, image.GetBitmap ());

	uint32_t rowSize = image.GetRowSize ();
	std::vector < uint8_t > swap ( rowSize );
	for ( uint32_t y = 0; y < ( height / 2 ); ++y ) {
		uint8_t* top = static_cast < uint8_t* >( image.GetRowAddr ( y ));
		uint8_t* bottom = static_cast < uint8_t* >( image.GetRowAddr ( height - 1 - y ));
		std::copy ( top, top + rowSize, swap.data ());
		std::copy ( bottom, bottom + rowSize, top );
		std::copy ( swap.data (), swap.data () + rowSize, bottom );
	}
}

//----------------------------------------------------------------//
// Each buffer starts from the device's reset state, so that nothing one
// buffer's drawing left behind (depth writes off, a scissor, a blend)
// reaches the next one or its clear.
void VEXOFrameBuffer::Render ( VEXODrawContext& context ) {

	VEXOGfxDevice& device = context.GetDevice ();

	uint32_t drawCount = device.GetDrawCount ();
	device.SetFrameBuffer ( this );
	device.ResetState ();
	device.SetScissorRect ();
	this->ClearSurface ();

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	if ( !this->mRenderTable.IsNil () && runtime ) {
		VEXOScopedLuaState state = runtime->State ();
		this->mRenderTable.PushRef ( state );
		RenderTable ( state, -1, context );
	}

	device.Flush ();
	device.ProcessDeleters ();
	this->mLastDrawCount = device.GetDrawCount () - drawCount;

	if ( this->mGrabNextFrame ) {
		this->FinishFrame ();
	}
}

//----------------------------------------------------------------//
void VEXOFrameBuffer::RenderTable ( VEXOLuaState& state, int idx, VEXODrawContext& context ) {

	VEXORenderTable::Render < VEXORenderable >( state, idx, context );
}

//----------------------------------------------------------------//
void VEXOFrameBuffer::SetBufferSize ( uint32_t width, uint32_t height ) {

	this->mBufferWidth = width;
	this->mBufferHeight = height;
}

//----------------------------------------------------------------//
void VEXOFrameBuffer::SetFrameImage ( VEXOImage* image ) {

	if ( image == this->mFrameImage ) return;
	this->LuaRetain ( image );
	this->LuaRelease ( this->mFrameImage );
	this->mFrameImage = image;
}

//----------------------------------------------------------------//
// Window y grows down from the top edge, GL's y up from the bottom edge.
TQMetaRect < float > VEXOFrameBuffer::WindowRectToDevice ( TQMetaRect < float > rect ) const {

	rect.Bless ();
	TQMetaRect < float > device;
	if ( this->mLandscape ) {
		float width = ( float )this->mBufferWidth;
		device.Init ( rect.mYMin, width - rect.mXMax, rect.mYMax, width - rect.mXMin );
	}
	else {
		float height = ( float )this->mBufferHeight;
		device.Init ( rect.mXMin, height - rect.mYMax, rect.mXMax, height - rect.mYMin );
	}
	float scale = this->mBufferScale;
	device.Init ( device.mXMin * scale, device.mYMin * scale, device.mXMax * scale, device.mYMax * scale );
	return device;
}

//----------------------------------------------------------------//
VEXOFrameBuffer::VEXOFrameBuffer () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOFrameBuffer::~VEXOFrameBuffer () {

	this->SetFrameImage ( nullptr );
}
