// VEXOGfxDevice: the state cache, vertex formats and vertex writes into the
// batch, context detection and the live resources.
#include "gfx/device/VEXOGfxDevice.h"

#include "core/VEXOConvert.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLogMgr.h"
#include "foundation/TQGL.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOGfxResource.h"
#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/device/VEXOVertexFormat.h"
#include "gfx/device/VEXOVertexFormatMgr.h"

#include <cmath>
#include <lauxlib.h>

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOGfxDevice, VEXOGlobalEventSource ) {

	//----------------------------------------------------------------//
	// VEXOGfxDevice.getFrameBuffer ()
	static int _getFrameBuffer ( lua_State* L ) {

		// Hands out the default frame buffer, even while another one is current.
		VEXO_LUA_SETUP_SINGLETON ( VEXOGfxDevice, "" )
		self->mDefaultFrameBuffer->PushLuaUserdata ( state );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOGfxDevice.getViewSize ()
	static int _getViewSize ( lua_State* L ) {

		// The size is that of the current frame buffer, so while a frame-buffer texture renders it
		// is the texture's size. It is not multiplied by the buffer scale.
		VEXO_LUA_SETUP_SINGLETON ( VEXOGfxDevice, "" )
		state.Push ( self->GetWidth ());
		state.Push ( self->GetHeight ());
		return 2;
	}

	//----------------------------------------------------------------//
	// VEXOGfxDevice.setDefaultTexture ( texture )
	// VEXOGfxDevice.setDefaultTexture ( source [, transform [, debugName ]] )
	// Anything that is no texture and no source leaves no default texture.
	static int _setDefaultTexture ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOGfxDevice, "" )

		VEXOTexture* texture = state.GetLuaObject < VEXOTexture >( 1, false );
		if ( !texture ) {
			texture = new VEXOTexture ();
			// The new texture has not been handed to anyone yet, so one that fails to load is
			// simply deleted.
			if ( !texture->Init ( state, 1 )) {
				delete texture;
				texture = nullptr;
			}
		}
		self->SetDefaultTexture ( texture );
		if ( !texture ) return 0;
		texture->PushLuaUserdata ( state );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOGfxDevice.setPenColor ( [ r, g, b, a ] )
	static int _setPenColor ( lua_State* L ) {

		// Each component is optional and defaults to 1, so a call without arguments gives opaque
		// white.
		VEXO_LUA_SETUP_SINGLETON ( VEXOGfxDevice, "nnnn" )
		self->SetPenColor ( state.GetColor ( 1, 1.0f, 1.0f, 1.0f, 1.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOGfxDevice.setPenWidth ( [ width ] )
	static int _setPenWidth ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOGfxDevice, "n" )
		self->SetPenWidth ( state.GetValue < float >( 1, 1.0f ));
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOGfxDevice.setPointSize ( [ size ] ): points keep their size.
	static int _setPointSize ( lua_State* L ) {
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( EVENT_RESIZE ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getFrameBuffer", _getFrameBuffer ),
		VEXOGlobalEventSource::GetListenerRow < VEXOGfxDevice >(),
		Method < &VEXOGfxDevice::GetMaxTextureUnits >( "getMaxTextureUnits" ),
		Handler ( "getViewSize", _getViewSize ),
		Method < &VEXOGfxDevice::IsProgrammable >( "isProgrammable" ),
		Handler ( "setDefaultTexture", _setDefaultTexture ),
		VEXOGlobalEventSource::SetListenerRow < VEXOGfxDevice >(),
		Handler ( "setPenColor", _setPenColor ),
		Handler ( "setPenWidth", _setPenWidth ),
		Handler ( "setPointSize", _setPointSize ),
	};
};

//================================================================//
// VEXOGfxDevice: state
//================================================================//

//----------------------------------------------------------------//
void VEXOGfxDevice::ClearErrors () {

	if ( !this->mHasContext ) return;
	// The loop body is empty because tqglGetError itself takes an error off. The limit ends the
	// loop where GL goes on reporting errors, as it may without a current context.
	for ( uint32_t i = 0; ( i < MAX_LOGGED_ERRORS ) && ( tqglGetError () != TQGL_ERROR_NONE ); ++i ) {
	}
}

//----------------------------------------------------------------//
// The GL objects of pending deletions and of every resource belonged to the
// context that is gone: they are forgotten, never deleted.
void VEXOGfxDevice::DetectContext () {

	this->mHasContext = true;
	tqglInitialize ();

	// The capabilities are read before the resources are renewed, as loading can depend on them: a
	// frame-buffer texture asks IsFramebufferSupported.
	this->mIsProgrammable = tqglGetCap ( TQGL_CAPS_PROGRAMMABLE ) == 1;
	this->mIsFramebufferSupported = tqglGetCap ( TQGL_CAPS_FRAMEBUFFERS ) == 1;

	// One slot per texture unit. A context that reports no units gets an empty table, which is why
	// the code below tests the table's size before it uses a slot.
	this->mTextureUnits.Init ( tqglGetCap ( TQGL_CAPS_MAX_TEXTURE_UNITS ));
	this->mActiveTextures = 0;
	this->mMaxTextureSize = tqglGetCap ( TQGL_CAPS_MAX_TEXTURE_SIZE );
	this->mMaxViewportSize = tqglGetCap ( TQGL_CAPS_MAX_VIEWPORT_SIZE );

	// Has to come before RenewResources. Loading creates objects in the new context, and these may
	// get the same numbers as the old ones; a deletion left in the queue would then hit a live
	// object.
	this->mDeleters.Forget ();
	this->mBatch.ForgetContext ();
	this->RenewResources ();
}

//----------------------------------------------------------------//
uint32_t VEXOGfxDevice::GetHeight () const {
	return this->mFrameBuffer->GetBufferHeight ();
}

//----------------------------------------------------------------//
uint32_t VEXOGfxDevice::GetWidth () const {
	return this->mFrameBuffer->GetBufferWidth ();
}

//----------------------------------------------------------------//
bool VEXOGfxDevice::IsBlendingOpaque () const {

	// Tells whether blending gives the same pixels as no blending. At source alpha 1 the frame's
	// factor is 1 - 1 = 0, so a source of 0.7 over a frame of 0.2 gives 0.7. Just one active,
	// opaque texture qualifies. The answer covers the texture alone, not the alpha of the vertex
	// colour.
	return this->mBlendEnabled && this->mBlendMode.IsSourceOver () && ( this->mActiveTextures == 1 ) &&
		this->mTextureUnits.Size () && this->mTextureUnits [ 0 ] && this->mTextureUnits [ 0 ]->IsOpaque ();
}

//----------------------------------------------------------------//
uint32_t VEXOGfxDevice::LogErrors () {

	if ( !this->mHasContext ) return 0;

	uint32_t count = 0;
	// Each call takes one error off GL's list. The limit keeps a GL that reports errors without
	// end from hanging the frame.
	for ( uint32_t error = tqglGetError (); error != TQGL_ERROR_NONE; error = tqglGetError ()) {
		VEXOLog ( nullptr, VEXOGfxDevice_OpenGLError_S, tqglGetErrorString ( error ));
		if ( ++count >= MAX_LOGGED_ERRORS ) break;
	}
	return count;
}

//----------------------------------------------------------------//
void VEXOGfxDevice::ResetState () {

	// GL and the cached values are written together without a comparison, so they agree afterwards
	// whatever was set before. VEXOFrameBuffer::Render calls SetFrameBuffer first, which flushes
	// what was batched for the previous buffer.
	this->ResetTransforms ();
	this->mBatch.Reset ();
	// With slot 0 empty, the next SetTexture cannot take its early return and binds its texture
	// again.
	if ( this->mTextureUnits.Size ()) {
		this->mTextureUnits [ 0 ] = nullptr;
	}

	// Only the switch is turned off. mBlendMode keeps the equation last handed to GL, which
	// LoadBlendMode needs for its comparison.
	tqglDisable ( TQGL_BLEND );
	this->mBlendEnabled = false;
	tqglDisable ( TQGL_CULL_FACE );
	this->mCullFunc = 0;
	tqglDisable ( TQGL_DEPTH_TEST );
	this->mDepthFunc = 0;
	// Depth writes have to be on before the frame is cleared, since GL leaves the depth buffer
	// alone in a clear while the mask is off.
	tqglDepthMask ( true );
	this->mDepthMask = true;

	// From here on a vertex format has to be set before anything is drawn: BeginPrim and
	// WriteQuadCorners log an error and write nothing without one.
	this->ClearVertexFormat ();
	this->mShader = nullptr;

	this->mPenWidth = 1.0f;
	tqglLineWidth ( 1.0f );

	TQMetaRect < float > rect = this->mFrameBuffer->GetBufferRect ();
	tqglScissor ( 0, 0, ( uint32_t )rect.Width (), ( uint32_t )rect.Height ());
	this->mScissorRect = rect;
	// The test itself is not switched here. The unknown state matches neither on nor off, so the
	// SetScissorRect () that follows in VEXOFrameBuffer::Render cannot return early and does turn
	// it off in GL.
	this->mScissorTest = SCISSOR_UNKNOWN;
}

//----------------------------------------------------------------//
void VEXOGfxDevice::ForgetTexture ( const VEXOGfxResource& texture ) {

	// Goes through the whole table, as one texture may sit in several units. The flush comes
	// before the slot is emptied, because what is batched was written to be drawn with that
	// texture.
	for ( VEXOGfxResource*& unit : this->mTextureUnits ) {
		if ( unit == &texture ) {
			this->Flush ();
			unit = nullptr;
		}
	}
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetActiveTextureCount ( uint32_t count ) {

	// Only a lower count needs a flush and empties slots; a higher one is just recorded, and the
	// slots are filled by SetTexture for each unit.
	if ( count < this->mActiveTextures ) {
		this->Flush ();
		// The count can exceed the table, as it does with one texture on a context without units.
		// Going from 3 active to 1 with a table of 2 gives an end of 2, so slot 1 alone is
		// emptied.
		uint32_t end = this->mActiveTextures < this->mTextureUnits.Size () ? this->mActiveTextures : this->mTextureUnits.Size ();
		for ( uint32_t i = count; i < end; ++i ) {
			this->mTextureUnits [ i ] = nullptr;
		}
	}
	this->mActiveTextures = count;
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetBlendMode () {

	// The flush is skipped when blending is off already, so repeated calls do not break up the
	// batch.
	if ( this->mBlendEnabled ) {
		this->Flush ();
		tqglDisable ( TQGL_BLEND );
		this->mBlendEnabled = false;
	}
}

//----------------------------------------------------------------//
// The equation reaches GL only on a programmable context, where GL has one
// to set; elsewhere it takes part in the comparison alone.
void VEXOGfxDevice::LoadBlendMode ( const VEXOBlendMode& blendMode ) {

	this->Flush ();
	if ( !this->mBlendEnabled ) {
		tqglEnable ( TQGL_BLEND );
		this->mBlendEnabled = true;
	}
	// Has to run before mBlendMode is overwritten below, as it compares the new equation with the
	// one GL has now.
	if ( this->mIsProgrammable && ( blendMode.mEquation != this->mBlendMode.mEquation )) {
		tqglBlendEquation ( blendMode.mEquation );
	}
	this->mBlendMode = blendMode;
	tqglBlendFunc ( blendMode.mSourceFactor, blendMode.mDestFactor );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetBlendMode ( uint32_t sourceFactor, uint32_t destFactor ) {

	// A new VEXOBlendMode starts with the add equation, so setting two factors also goes back to
	// add.
	VEXOBlendMode blendMode;
	blendMode.SetBlend ( sourceFactor, destFactor );
	this->SetBlendMode ( blendMode );
}

//----------------------------------------------------------------//
bool VEXOGfxDevice::SetBufferSize ( uint32_t width, uint32_t height ) {

	VEXOFrameBuffer& frameBuffer = *this->mDefaultFrameBuffer;
	// Works on the default frame buffer, whichever one is current. The result tells the caller
	// whether the size really changed; no GL call is made.
	if (( frameBuffer.GetBufferWidth () == width ) && ( frameBuffer.GetBufferHeight () == height )) return false;
	frameBuffer.SetBufferSize ( width, height );
	return true;
}

//----------------------------------------------------------------//
void VEXOGfxDevice::LoadCullFunc ( uint32_t cullMode ) {

	// Triangles batched so far must be drawn under the old culling. A mode of 0 stands for no
	// culling, matching the value that ResetState caches.
	this->Flush ();
	this->mCullFunc = cullMode;
	if ( cullMode ) {
		tqglEnable ( TQGL_CULL_FACE );
		tqglCullFace ( cullMode );
	}
	else {
		tqglDisable ( TQGL_CULL_FACE );
	}
}

//----------------------------------------------------------------//
void VEXOGfxDevice::LoadDepthFunc ( uint32_t depthFunc ) {

	this->Flush ();
	this->mDepthFunc = depthFunc;
	// A function of 0 turns the test off. GL then writes no depth either, whatever the depth mask
	// says.
	if ( depthFunc ) {
		tqglEnable ( TQGL_DEPTH_TEST );
		tqglDepthFunc ( depthFunc );
	}
	else {
		tqglDisable ( TQGL_DEPTH_TEST );
	}
}

//----------------------------------------------------------------//
void VEXOGfxDevice::LoadDepthMask ( bool depthMask ) {

	this->Flush ();
	this->mDepthMask = depthMask;
	tqglDepthMask ( depthMask );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetFrameBuffer ( VEXOFrameBuffer* frameBuffer ) {

	// What is batched belongs to the old buffer and has to be drawn before another one is bound.
	this->Flush ();
	// Without frame buffer support the default one, set by the constructor, stays current.
	if ( !this->mIsFramebufferSupported ) return;

	// The pointer is not retained here. A frame-buffer texture that is destroyed while current
	// passes null first, which brings back the default buffer.
	this->mFrameBuffer = frameBuffer ? frameBuffer : this->mDefaultFrameBuffer;
	tqglBindFramebuffer ( TQGL_FRAMEBUFFER, this->mFrameBuffer->GetGLFrameBufferID ());
}

//----------------------------------------------------------------//
bool VEXOGfxDevice::SetGfxState ( VEXOGfxState* gfxState ) {

	return gfxState ? gfxState->LoadGfxState ( *this ) : false;
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetPenWidth ( float penWidth ) {

	// GL applies the line width when it draws, so lines already batched are flushed before it
	// changes; an equal width costs nothing.
	if ( this->mPenWidth == penWidth ) return;

	this->Flush ();
	this->mPenWidth = penWidth;
	tqglLineWidth ( penWidth );
}

//----------------------------------------------------------------//
// Most props draw without a scissor rect: the buffer's rect is already the
// current one and the test off.
void VEXOGfxDevice::SetScissorRect () {

	// The cached rect is compared with the size of the frame buffer current now, so a switch to
	// one of another size does not pass as unchanged.
	const TQMetaRect < float >& current = this->mScissorRect;
	if (( this->mScissorTest == SCISSOR_OFF ) && ( current.mXMin == 0.0f ) && ( current.mYMin == 0.0f ) && ( current.mXMax == ( float )this->mFrameBuffer->GetBufferWidth ()) && ( current.mYMax == ( float )this->mFrameBuffer->GetBufferHeight ())) return;

	// The result is not needed: even if the box is unchanged, the test may still be on or unknown
	// and has to be turned off.
	this->LoadScissorBox ( this->mFrameBuffer->GetBufferRect ());
	if ( this->mScissorTest != SCISSOR_OFF ) {
		tqglDisable ( TQGL_SCISSOR_TEST );
		this->mScissorTest = SCISSOR_OFF;
	}
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetScissorRect ( TQMetaRect < float > rect ) {

	rect.Bless ();
	// An unchanged rect ends here. After SetScissorRect () the cached rect is the whole buffer's,
	// so asking for exactly that rect leaves the test off.
	if ( !this->LoadScissorBox ( rect )) return;
	if ( this->mScissorTest != SCISSOR_ON ) {
		tqglEnable ( TQGL_SCISSOR_TEST );
		this->mScissorTest = SCISSOR_ON;
	}
}

//----------------------------------------------------------------//
bool VEXOGfxDevice::LoadScissorBox ( const TQMetaRect < float >& rect ) {

	// The cache holds the window rect, not the pixel box. The same rect is a different box in a
	// buffer of another height or scale, so a change of buffer has to be followed by ResetState,
	// as in VEXOFrameBuffer::Render.
	const TQMetaRect < float >& current = this->mScissorRect;
	if (( rect.mXMin == current.mXMin ) && ( rect.mYMin == current.mYMin ) && ( rect.mXMax == current.mXMax ) && ( rect.mYMax == current.mYMax )) return false;

	// Drawn before the box changes, or the batched quads would be clipped to the new one.
	this->Flush ();

	int x, y;
	uint32_t width, height;
	this->ToFramePixelBox ( rect, x, y, width, height );
	tqglScissor ( x, y, width, height );
	this->mScissorRect = rect;
	return true;
}

//----------------------------------------------------------------//
// A shader that cannot be bound is forgotten, so that nothing is drawn with
// whatever program GL still has in use.
bool VEXOGfxDevice::BindShader ( VEXOShader* shader ) {

	// The flush has to come before mShader changes, as the batch was written for the old shader.
	this->Flush ();
	this->mShader = shader;
	// A null shader is accepted and reported as success; only one that fails to bind gives false.
	if ( shader && !shader->Bind ()) {
		this->mShader = nullptr;
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
bool VEXOGfxDevice::SetShaderPreset ( uint32_t preset ) {

	// A fixed-function context has no shaders to choose from, so any preset counts as set.
	if ( !this->mIsProgrammable ) return true;
	VEXOShaderMgr* shaderMgr = AffirmGlobal < VEXOShaderMgr >();
	return shaderMgr ? this->SetShader ( shaderMgr->GetShader ( preset )) : false;
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetDefaultTexture ( VEXOGfxResource* texture ) {

	VEXOReassign ( this->mDefaultTexture, texture );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetTexture () {

	// Lowering the count to 0 also empties the slots that were in use, after a flush.
	this->SetActiveTextureCount ( 0 );
}

//----------------------------------------------------------------//
// The common case first: one unit in use, already holding the texture.
bool VEXOGfxDevice::SetTexture ( VEXOGfxResource* texture ) {

	// A cleared texture must not pass here even if its slot still holds it: the longer way below
	// replaces it with the default texture.
	if ( texture && ( this->mActiveTextures == 1 ) && this->mTextureUnits.Size () && ( this->mTextureUnits [ 0 ] == texture ) && ( texture->GetResourceState () != VEXOGfxResource::STATE_CLEARED )) return true;

	if ( !texture ) {
		this->SetActiveTextureCount ( 0 );
		return true;
	}
	// Units above the first are let go before the texture is set: with three in use, slots 1 and 2
	// are emptied.
	this->SetActiveTextureCount ( 1 );
	return this->SetTexture ( 0, texture );
}

//----------------------------------------------------------------//
// A context without texture units (fixed function) keeps no table: its
// one texture is bound every time.
bool VEXOGfxDevice::SetTexture ( uint32_t unit, VEXOGfxResource* texture ) {

	// A cleared texture is replaced by the default one. The second test then covers a default that
	// is cleared too, so that neither is bound.
	if ( texture && ( texture->GetResourceState () == VEXOGfxResource::STATE_CLEARED )) {
		texture = this->mDefaultTexture;
	}
	if ( texture && ( texture->GetResourceState () == VEXOGfxResource::STATE_CLEARED )) {
		texture = nullptr;
	}

	bool cached = unit < this->mTextureUnits.Size ();
	// The unit already holds this texture, so neither a flush nor a bind is needed and the batch
	// can go on growing.
	if ( cached && texture && ( this->mTextureUnits [ unit ] == texture )) return true;

	this->Flush ();
	if ( !texture ) {
		if ( cached ) {
			// Only the slot is emptied; GL's own binding stays as it is. The false result tells
			// the caller that there is no texture to draw with.
			this->mTextureUnits [ unit ] = nullptr;
		}
		return false;
	}
	// GL binds to whichever unit is active, so the unit has to be chosen before Bind.
	tqglActiveTexture ( unit );
	if ( cached ) {
		this->mTextureUnits [ unit ] = texture;
	}
	return texture->Bind ();
}

//----------------------------------------------------------------//
// Clip space to the viewport's pixels as GL sets them (the box SetViewport
// gives it); the batch's wider viewport lands clip positions on the same ones.
VEXOPixelMap VEXOGfxDevice::GetPixelMap () const {

	VEXOPixelMap map;
	const float* m = this->mCpuVertexTransformMtx->m;
	// The map holds only while w stays 1: m [ 3 ] and m [ 7 ] are the shares of x and y in w, m [
	// 15 ] its constant. With perspective, pixels would not be linear in x and y, so the map is
	// returned as it was built.
	if ( !this->mFrameBuffer || ( m [ 3 ] != 0.0f ) || ( m [ 7 ] != 0.0f ) || ( m [ 15 ] != 1.0f )) return map;

	int x, y;
	uint32_t width, height;
	this->ToFramePixelBox ( this->mViewRect, x, y, width, height );
	// Clip space runs from -1 to 1, so one clip unit covers half the viewport.
	float halfWidth = ( float )width * 0.5f;
	float halfHeight = ( float )height * 0.5f;
	map.mPlain = true;
	// A pixel's x is mXX * x + mYX * y + mX0, with z taken as 0. With a viewport 320 wide at 0, m
	// [ 0 ] = 0.00625, m [ 4 ] = 0 and m [ 12 ] = -1, half the width is 160, mXX is 1 and mX0 is
	// 0, so x = 40 lands on pixel 40.
	map.mXX = m [ 0 ] * halfWidth;
	map.mYX = m [ 4 ] * halfWidth;
	map.mX0 = ( float )x + ( m [ 12 ] + 1.0f ) * halfWidth;
	map.mXY = m [ 1 ] * halfHeight;
	map.mYY = m [ 5 ] * halfHeight;
	map.mY0 = ( float )y + ( m [ 13 ] + 1.0f ) * halfHeight;
	return map;
}

//----------------------------------------------------------------//
void VEXOGfxDevice::ToFramePixelBox ( const TQMetaRect < float >& rect, int& x, int& y, uint32_t& width, uint32_t& height ) const {

	// For an upright buffer 480 high with scale 2, the window rect from (10, 20) to (110, 70) has
	// GL's y from 410 to 460. Scaled, the box starts at (20, 820) and is 200 by 100.
	ToPixelBox ( this->mFrameBuffer->WindowRectToDevice ( rect ), x, y, width, height );
}

//----------------------------------------------------------------//
// A NaN or huge rectangle saturates: GL takes its sizes as ints, so a width
// past the largest int would read as negative.
void VEXOGfxDevice::ToPixelBox ( const TQMetaRect < float >& rect, int& x, int& y, uint32_t& width, uint32_t& height ) {

	x = VEXOConvert::ToSigned < int >( rect.mXMin );
	y = VEXOConvert::ToSigned < int >( rect.mYMin );
	// The size is made positive and half a pixel is added before the conversion, so 99.7 goes in
	// as 100.2. This is done in double because a large float has no room left for the half.
	width = ( uint32_t )VEXOConvert::ToSigned < int >( fabs (( double )rect.Width ()) + 0.5 );
	height = ( uint32_t )VEXOConvert::ToSigned < int >( fabs (( double )rect.Height ()) + 0.5 );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetViewport ( const TQMetaRect < float >& rect ) {

	int x, y;
	uint32_t width, height;
	this->ToFramePixelBox ( rect, x, y, width, height );
	tqglViewport ( x, y, width, height );
	// The window rect is kept, not the box; GetPixelMap works the box out again from it through
	// the same conversion.
	this->mViewRect = rect;
}

//================================================================//
// VEXOGfxDevice: resources
//================================================================//

//----------------------------------------------------------------//
void VEXOGfxDevice::InsertGfxResource ( VEXOGfxResource& resource ) {

	// The link is a member of the resource, so the resource has to be taken off the list before
	// its memory goes away.
	this->mResources.PushBack ( resource.mLink );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::RemoveGfxResource ( VEXOGfxResource& resource ) {

	this->mResources.Remove ( resource.mLink );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::RenewResources () {

	// Invalidate comes before Load, so that ids from the lost context are dropped before new
	// objects are made. The next link is read after Load, so a resource must not take itself off
	// the list while loading.
	for ( TQLeanLink < VEXOGfxResource* >* link = this->mResources.Head (); link; link = link->Next ()) {
		VEXOGfxResource* resource = link->Data ();
		resource->Invalidate ();
		resource->Load ();
	}
}

//----------------------------------------------------------------//
void VEXOGfxDevice::ReportTextureAlloc ( const char* name, uint32_t size ) {

	this->mTextureMemory += size;
	// The total is turned into a double before the divisions, so fractions of a megabyte are kept:
	// 1572864 bytes are logged as 1.5.
	VEXOLog ( nullptr, VEXOTexture_MemoryUse_SDFS, "+", ( unsigned long )size, ( double )this->mTextureMemory / 1024.0 / 1024.0, name );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::ReportTextureFree ( const char* name, uint32_t size ) {

	// The size has to be the one reported at the allocation, or the running total drifts.
	this->mTextureMemory -= size;
	VEXOLog ( nullptr, VEXOTexture_MemoryUse_SDFS, "-", ( unsigned long )size, ( double )this->mTextureMemory / 1024.0 / 1024.0, name );
}

//================================================================//
// VEXOGfxDevice: primitives and the batch
//================================================================//

//----------------------------------------------------------------//
void VEXOGfxDevice::BeginPrim () {

	// The format gives the size of a vertex, which the batch is told for each primitive; without a
	// format nothing is begun.
	if ( !this->mVertexFormat ) {
		VEXOLog ( nullptr, VEXOGfxDevice_NoVertexFormat );
		return;
	}
	this->mBatch.BeginPrim ( this->mVertexFormat->GetVertexSize ());
}

//----------------------------------------------------------------//
void VEXOGfxDevice::BeginPrim ( uint32_t primType ) {

	this->SetPrimType ( primType );
	this->BeginPrim ();
}

//================================================================//
// VEXOGfxDevice: vertex format
//================================================================//

//----------------------------------------------------------------//
void VEXOGfxDevice::ClearVertexFormat () {

	// The batched vertices are laid out in the current format, so they are drawn while it is still
	// bound.
	this->Flush ();
	if ( this->mVertexFormat ) {
		this->mVertexFormat->Unbind ();
	}
	this->mVertexFormat = nullptr;
	this->mVertexFormatBuffer = nullptr;
}

//----------------------------------------------------------------//
// What is batched was written for the shader's program, which GL keeps
// until its deletion is processed.
void VEXOGfxDevice::ForgetShader ( const VEXOShader& shader ) {

	if ( this->mShader == &shader ) {
		this->Flush ();
		this->mShader = nullptr;
	}
}

//----------------------------------------------------------------//
void VEXOGfxDevice::ForgetVertexFormat ( const VEXOVertexFormat& format ) {

	// Clearing calls Unbind on the format, so a format that is going away has to call this while
	// it is still usable.
	if ( this->mVertexFormat == &format ) {
		this->ClearVertexFormat ();
	}
	// The preset cache has to let go as well: SetVertexPreset compares by address and could
	// otherwise match a format that no longer exists.
	for ( const VEXOVertexFormat*& preset : this->mPresetFormats ) {
		if ( preset == &format ) {
			preset = nullptr;
		}
	}
}

//----------------------------------------------------------------//
void VEXOGfxDevice::MoveVertexFormatBuffer ( const void* from, void* to ) {

	// A format bound to some other buffer is left alone. The new address is bound directly because
	// SetVertexFormat would go through ClearVertexFormat and flush the batch.
	if ( this->mVertexFormat && ( this->mVertexFormatBuffer == from )) {
		this->mVertexFormatBuffer = to;
		this->mVertexFormat->Bind ( to );
	}
}

//----------------------------------------------------------------//
void VEXOGfxDevice::SetVertexFormat ( const VEXOVertexFormat* format, void* buffer ) {

	// Both have to match, since a format is bound to one buffer's address and the same format on
	// another buffer needs a new Bind.
	if (( this->mVertexFormat == format ) && ( this->mVertexFormatBuffer == buffer )) return;

	this->ClearVertexFormat ();
	this->mVertexFormat = format;
	this->mVertexFormatBuffer = buffer;
	if ( format ) {
		format->Bind ( buffer );
	}
}

//----------------------------------------------------------------//
// Decks ask for their preset before every item they draw.
void VEXOGfxDevice::SetVertexPreset ( VEXOVertexFormatMgr::Preset preset ) {

	static_assert ( sizeof ( mPresetFormats ) / sizeof ( mPresetFormats [ 0 ]) == VEXOVertexFormatMgr::TOTAL_PRESETS, "one cached format per preset" );
	// A value outside the presets must not index the cache; it still goes to the format manager
	// below.
	bool known = preset < VEXOVertexFormatMgr::TOTAL_PRESETS;
	// The cached entry must not be null here: with no format set either, null would equal null and
	// the call would return without setting one.
	if ( known && this->mPresetFormats [ preset ] && ( this->mVertexFormat == this->mPresetFormats [ preset ]) && ( this->mVertexFormatBuffer == this->mBatch.GetBuffer ())) return;

	VEXOVertexFormatMgr* formatMgr = AffirmGlobal < VEXOVertexFormatMgr >();
	const VEXOVertexFormat* format = formatMgr ? formatMgr->GetPreset ( preset ) : nullptr;
	if ( known ) {
		// If there was no format to be had, null is stored and the next call asks the manager
		// again.
		this->mPresetFormats [ preset ] = format;
	}
	this->SetVertexFormat ( format, this->mBatch.GetBuffer ());
}

//================================================================//
// VEXOGfxDevice: vertex writes
//================================================================//

//----------------------------------------------------------------//
void VEXOGfxDevice::WriteQuad ( const TQMetaVec4D < float >* vtx, const TQMetaVec2D < float >* uv ) {

	this->WriteQuadVertices ( vtx, uv );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::WriteQuad ( const TQMetaVec2D < float >* vtx, const TQMetaVec2D < float >* uv ) {

	// Offsets of 0 and scales of 1 leave the corners where they are.
	this->WriteQuad ( vtx, uv, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f );
}

//----------------------------------------------------------------//
// Every quad deck draws through here. The corners have w = 1 and one z, so
// the product drops the w factor and takes the z column once per quad; the
// sums run in the order of the full product, giving the same values.
void VEXOGfxDevice::WriteQuad ( const TQMetaVec2D < float >* vtx, const TQMetaVec2D < float >* uv, float xOff, float yOff, float zOff, float xScale, float yScale ) {

	TQMetaVec4D < float > corners [ 4 ];
	// Without the CPU transform the corners are only scaled and moved; the vertex transform is
	// then left to the drawing side.
	if ( !this->mCpuVertexTransform ) {
		for ( uint32_t i = 0; i < 4; ++i ) {
			corners [ i ].Init ( xOff + ( xScale * vtx [ i ].mX ), yOff + ( yScale * vtx [ i ].mY ), zOff, 1.0f );
		}
		this->WriteQuadCorners ( corners, uv );
		return;
	}

	// The matrix is stored column by column, so column [ c ][ r ] is m [ c * 4 + r ]. The move
	// along y, for example, is column [ 3 ][ 1 ], which is m [ 13 ].
	float column [ 4 ][ 4 ];
	memcpy ( column, this->mCpuVertexTransformMtx->m, sizeof ( column ));
	float zTerm [ 4 ];
	for ( uint32_t row = 0; row < 4; ++row ) {
		zTerm [ row ] = column [ 2 ][ row ] * zOff;
	}
	for ( uint32_t i = 0; i < 4; ++i ) {
		// The scale comes before the offset: a corner at 10 with scale 2 and offset 5 ends at 25,
		// not at 30.
		float x = xOff + ( xScale * vtx [ i ].mX );
		float y = yOff + ( yScale * vtx [ i ].mY );
		float out [ 4 ];
		for ( uint32_t row = 0; row < 4; ++row ) {
			// Float sums depend on their grouping, so the brackets must stay as they are for the
			// results to equal the full product.
			out [ row ] = ((( column [ 0 ][ row ] * x ) + ( column [ 1 ][ row ] * y )) + zTerm [ row ]) + column [ 3 ][ row ];
		}
		corners [ i ].Init ( out [ 0 ], out [ 1 ], out [ 2 ], out [ 3 ]);
	}
	this->WriteQuadCorners ( corners, uv );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::WriteQuad ( const TQMetaVec2D < float >* vtx, const TQMetaVec2D < float >* uv, float xOff, float yOff, float zOff, float xScale, float yScale, float uOff, float vOff, float uScale, float vScale ) {

	TQMetaVec2D < float > uvs [ 4 ];
	for ( uint32_t i = 0; i < 4; ++i ) {
		// Scaled first, then moved: a u of 1 with scale 0.25 and offset 0.5 becomes 0.75. The
		// results go into a local array, so the caller's coordinates stay unchanged.
		uvs [ i ].Init (( uv [ i ].mX * uScale ) + uOff, ( uv [ i ].mY * vScale ) + vOff );
	}
	this->WriteQuad ( vtx, uvs, xOff, yOff, zOff, xScale, yScale );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::WriteQuadVertices ( const TQMetaVec4D < float >* vtx, const TQMetaVec2D < float >* uv ) {

	TQMetaVec4D < float > corners [ 4 ];
	for ( uint32_t i = 0; i < 4; ++i ) {
		// The corner is copied because Transform changes its argument in place and the caller's
		// array is const.
		corners [ i ] = vtx [ i ];
		if ( this->mCpuVertexTransform ) {
			this->mCpuVertexTransformMtx->Transform ( corners [ i ]);
		}
	}
	this->WriteQuadCorners ( corners, uv );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::WriteQuadCorners ( const TQMetaVec4D < float >* corners, const TQMetaVec2D < float >* uv ) {

	// All the quad writers above end here, so this one test keeps a quad from reaching the batch
	// without a vertex layout.
	if ( !this->mVertexFormat ) {
		VEXOLog ( nullptr, VEXOGfxDevice_NoVertexFormat );
		return;
	}
	// The corners are final by now, but the texture coordinates are not: the batch gets the UV
	// matrix only when the CPU is to apply it, and null otherwise. The four corners share one
	// packed colour.
	this->mBatch.WriteQuad ( corners, uv, this->mCpuUVTransform ? this->mUVTransform.m : nullptr, this->mFinalColor32 );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::WriteUV ( float u, float v ) {

	if ( this->mCpuUVTransform ) {
		const float* m = this->mUVTransform.m;
		// Both results need the old u and v, hence the temporaries. With m [ 0 ] = 0.5, m [ 4 ] =
		// 0 and m [ 12 ] = 0.25, a u of 1 becomes 0.75.
		float tu = ( u * m [ 0 ]) + ( v * m [ 4 ]) + m [ 12 ];
		float tv = ( u * m [ 1 ]) + ( v * m [ 5 ]) + m [ 13 ];
		u = tu;
		v = tv;
	}
	this->mBatch.Write ( u );
	this->mBatch.Write ( v );
}

//----------------------------------------------------------------//
void VEXOGfxDevice::WriteVtx ( float x, float y, float z ) {

	TQMetaVec4D < float > vtx;
	// A w of 1 makes the matrix's translation count for the point. All four components are
	// written, so the vertex format in use has to have room for four floats.
	vtx.Init ( x, y, z, 1.0f );
	if ( this->mCpuVertexTransform ) {
		this->mCpuVertexTransformMtx->Transform ( vtx );
	}
	this->mBatch.Write ( vtx );
}

//================================================================//
// VEXOGfxDevice: life cycle and Lua
//================================================================//

//----------------------------------------------------------------//
// No GL call before DetectContext: the host may not have a context yet.
VEXOGfxDevice::VEXOGfxDevice () :
	VEXOGfxTransformChain ( mShader ),
	VEXOGfxPen ( mShader ) {

	// The two base classes are built before mShader is, so their constructors must not read its
	// value.
	LuaBinding::SetType ( this );

	this->mScissorRect.Init ( 0.0f, 0.0f, 0.0f, 0.0f );

	this->mDefaultFrameBuffer = new VEXOFrameBuffer ();
	// The device keeps a hold of its own, because Lua can be given this buffer through
	// getFrameBuffer.
	this->mDefaultFrameBuffer->Retain ();
	// The current buffer is set from the start, as GetWidth, GetHeight and ResetState use it
	// without a null test.
	this->mFrameBuffer = this->mDefaultFrameBuffer;
}

//----------------------------------------------------------------//
// Resources outlive the device only as unlinked objects.
VEXOGfxDevice::~VEXOGfxDevice () {

	this->mDefaultFrameBuffer->Release ();
	// The default texture is given up before the deleters are processed, so that a GL deletion
	// this queues is still carried out.
	this->SetDefaultTexture ( nullptr );
	// Without a context no GL call may be made, so the deletions are skipped.
	if ( this->mHasContext ) {
		this->ProcessDeleters ();
		this->mBatch.DeleteQuadIndices ();
	}
	this->mResources.Clear ();
}
