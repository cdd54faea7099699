// VEXOFrameBufferTexture: making, attaching and deleting the GL objects of
// a render target that is sampled as a texture.
#include "gfx/device/VEXOFrameBufferTexture.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "gfx/device/VEXOGfxDevice.h"

#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOFrameBufferTexture, VEXOFrameBuffer, VEXOTextureBase ) {

	//----------------------------------------------------------------//
	// frameBufferTexture:init ( width, height [, colorFormat [, depthFormat [, stencilFormat ]]] )
	static int _init ( lua_State* L ) {
		// Width and height are required. Left out, the formats give an RGBA8 colour buffer and
		// neither depth nor stencil.
		VEXO_LUA_SETUP ( VEXOFrameBufferTexture, "UNN" )

		self->Init (
			state.GetValue < uint32_t >( 2, 0 ),
			state.GetValue < uint32_t >( 3, 0 ),
			state.GetValue < uint32_t >( 4, TQGL_RGBA8 ),
			state.GetValue < uint32_t >( 5, 0 ),
			state.GetValue < uint32_t >( 6, 0 )
		);
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "init", _init ),
	};
};

//----------------------------------------------------------------//
uint32_t VEXOFrameBufferTexture::CreateRenderbuffer ( uint32_t format ) {

	if ( !format ) return 0;
	uint32_t renderbuffer = tqglCreateRenderbuffer ();
	if ( renderbuffer ) {
		tqglBindRenderbuffer ( renderbuffer );
		tqglRenderbufferStorage ( format, this->mWidth, this->mHeight );
	}
	// If GL could not create the buffer this is 0, which OnCreate treats like a format that was
	// not asked for: nothing is attached.
	return renderbuffer;
}

//----------------------------------------------------------------//
void VEXOFrameBufferTexture::Init ( uint32_t width, uint32_t height, uint32_t colorFormat, uint32_t depthFormat, uint32_t stencilFormat ) {

	// Comes before the support check and before the new size and formats are stored, so what was
	// made for the old settings is given up in either case.
	this->Clear ();

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device || !device->IsFramebufferSupported ()) {
		VEXOLog ( nullptr, VEXOTexture_NoFramebuffer );
		return;
	}
	this->SetSize ( width, height );
	this->mColorFormat = colorFormat;
	this->mDepthFormat = depthFormat;
	this->mStencilFormat = stencilFormat;
	this->Load ();
}

//----------------------------------------------------------------//
// Creation may happen in the middle of a frame (at a bind or a render), so
// what is batched is drawn first, and the device's frame buffer and texture
// bindings, which creation changes in GL, are put back afterwards.
void VEXOFrameBufferTexture::OnCreate () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( !device ) return;
	// With no area or no format at all, the frame buffer id stays 0 and IsValid goes on answering
	// false.
	if (( this->mWidth == 0 ) || ( this->mHeight == 0 )) return;
	if ( !( this->mColorFormat || this->mDepthFormat || this->mStencilFormat )) return;

	device->Flush ();
	// The frame buffer base keeps a size of its own, from which the scissor, the viewport and the
	// window-to-pixel conversion are worked out. It has to match the texture's size.
	this->SetBufferSize ( this->mWidth, this->mHeight );

	uint32_t frameBuffer = tqglCreateFramebuffer ();
	// An id of 0 means GL made no frame buffer. The attachments are skipped, but the bindings
	// below are still put back.
	if ( frameBuffer ) {
		this->SetGLFrameBufferID ( frameBuffer );
		this->mColorBufferID = this->CreateRenderbuffer ( this->mColorFormat );
		this->mDepthBufferID = this->CreateRenderbuffer ( this->mDepthFormat );
		this->mStencilBufferID = this->CreateRenderbuffer ( this->mStencilFormat );

		tqglBindFramebuffer ( TQGL_FRAMEBUFFER, frameBuffer );
		if ( this->mColorBufferID ) {
			tqglFramebufferRenderbuffer ( TQGL_FRAMEBUFFER, TQGL_COLOR_ATTACHMENT0, this->mColorBufferID );
		}
		if ( this->mDepthBufferID ) {
			tqglFramebufferRenderbuffer ( TQGL_FRAMEBUFFER, TQGL_DEPTH_ATTACHMENT, this->mDepthBufferID );
		}
		if ( this->mStencilBufferID ) {
			tqglFramebufferRenderbuffer ( TQGL_FRAMEBUFFER, TQGL_STENCIL_ATTACHMENT, this->mStencilBufferID );
		}

		// The texture takes the colour render buffer's place.
		if ( this->BeginTexture ()) {
			// The null data only reserves storage; the pixels are undefined until something is
			// cleared or drawn into them.
			tqglTexImage2D ( 0, TQGL_RGBA, this->mWidth, this->mHeight, TQGL_RGBA, TQGL_PIXEL_TYPE_UNSIGNED_BYTE, nullptr );
			tqglFramebufferTexture2D ( TQGL_FRAMEBUFFER, TQGL_COLOR_ATTACHMENT0, this->mGLTexID, 0 );
			this->mIsDirty = true;
		}
		// Without a texture id, or with a set of attachments that GL does not report as complete,
		// the target is cleared instead of being kept half made.
		if ( !this->mGLTexID || ( tqglCheckFramebufferStatus ( TQGL_FRAMEBUFFER ) != TQGL_FRAMEBUFFER_COMPLETE )) {
			this->Clear ();
		}
	}

	// Goes back to the buffer the device still holds as current. When Render led here,
	// VEXOFrameBuffer::Render makes this target current afterwards.
	tqglBindFramebuffer ( TQGL_FRAMEBUFFER, device->GetFrameBuffer ()->GetGLFrameBufferID ());
	// Empties the device's texture slots. The texture was bound here without the device's cache
	// knowing, so a slot that kept its old entry would make the next SetTexture skip a bind it
	// needs.
	device->SetTexture ();
}

//----------------------------------------------------------------//
void VEXOFrameBufferTexture::OnDestroy () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device ) {
		// The ids are queued, not deleted at once, because this can run while a frame is being
		// drawn. Ids of 0 stand for objects that were not made and are left out.
		if ( this->GetGLFrameBufferID ()) {
			device->PushDeleter ( VEXOGfxDeleter::DELETE_FRAMEBUFFER, this->GetGLFrameBufferID ());
		}
		for ( uint32_t renderbuffer : { this->mColorBufferID, this->mDepthBufferID, this->mStencilBufferID }) {
			if ( renderbuffer ) {
				device->PushDeleter ( VEXOGfxDeleter::DELETE_RENDERBUFFER, renderbuffer );
			}
		}
	}
	// With the ids at 0 a second call queues nothing, and IsValid answers false until OnCreate
	// succeeds again.
	this->SetGLFrameBufferID ( 0 );
	this->mColorBufferID = 0;
	this->mDepthBufferID = 0;
	this->mStencilBufferID = 0;
	VEXOTextureBase::OnDestroy ();
}

//----------------------------------------------------------------//
void VEXOFrameBufferTexture::OnInvalidate () {

	// The ids are dropped without being queued: they belong to a lost context, and the new one may
	// give the same numbers to other objects.
	this->SetGLFrameBufferID ( 0 );
	this->mColorBufferID = 0;
	this->mDepthBufferID = 0;
	this->mStencilBufferID = 0;
	VEXOTextureBase::OnInvalidate ();
}

//----------------------------------------------------------------//
void VEXOFrameBufferTexture::Render ( VEXODrawContext& context ) {

	// If the GL objects cannot be had, nothing is drawn and a frame grab that was asked for stays
	// pending, as it is finished inside VEXOFrameBuffer::Render.
	if ( this->Affirm ()) {
		VEXOFrameBuffer::Render ( context );
	}
}

//----------------------------------------------------------------//
VEXOFrameBufferTexture::VEXOFrameBufferTexture () {

	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
// The device must not keep drawing into a frame buffer that is gone.
VEXOFrameBufferTexture::~VEXOFrameBufferTexture () {

	VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
	if ( device && ( device->GetFrameBuffer () == this )) {
		// Has to come before Clear: SetFrameBuffer flushes first, so what is batched for this
		// target is drawn while its GL frame buffer is still attached, and only then does the
		// default one take over.
		device->SetFrameBuffer ( nullptr );
	}
	// Called in this destructor because, once its body ends, a virtual call from a base no longer
	// reaches this class's OnDestroy, which queues the frame buffer and the render buffers.
	this->Clear ();
}
