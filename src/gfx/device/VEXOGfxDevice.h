// VEXOGfxDevice: the context's one door to OpenGL ES. It mirrors the GL state
// the engine changes so that a call is issued only for a real change (which
// first draws what is batched), writes vertices into its vertex batch
// through its transform chain and with its pen's colour, and owns the
// default frame buffer, the list of live graphics resources and the queue
// of deferred GL deletions.
#pragma once

#include "core/VEXOGlobalEventSource.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQLeanList.h"
#include "foundation/TQMetaRect.h"
#include "foundation/TQMetaVec2D.h"
#include "foundation/TQMetaVec4D.h"
#include "gfx/device/VEXOBlendMode.h"
#include "gfx/device/VEXOGfxDeleteQueue.h"
#include "gfx/device/VEXOGfxPen.h"
#include "gfx/device/VEXOGfxTransformChain.h"
#include "gfx/device/VEXOPixelMap.h"
#include "gfx/device/VEXOVertexBatch.h"
#include "gfx/device/VEXOVertexFormatMgr.h"

// A GL constant of a class table, "GL_NAME", whose value is TQGL_NAME.
#define VEXO_GL_CONST(NAME) VEXOLuaConst { "GL_" #NAME, TQGL_##NAME }

class VEXOFrameBuffer;
class VEXOGfxResource;
class VEXOGfxState;
class VEXOShader;

//================================================================//
// VEXOGfxDevice
//================================================================//
class VEXOGfxDevice : public VEXOGlobalEventSource, public VEXOGfxTransformChain, public VEXOGfxPen {
	VEXO_LUA_CLASS
public:


	enum {
		EVENT_RESIZE,
	};

	// A lost context can report errors for ever; one report stops after this many.
	static constexpr uint32_t MAX_LOGGED_ERRORS = 64;

	//----------------------------------------------------------------//
					VEXOGfxDevice			();
					~VEXOGfxDevice			() override;

	// State
	void			ClearErrors				();
	// For draws issued outside the batch (meshes), so that they count too.
	void			CountDrawCall			() { ++this->mDrawCount; }
	// False while a programmable context has no shader bound: GL would draw
	// with whatever program it used last.
	bool			CanDraw					() const { return !this->mIsProgrammable || this->mShader; }
	// Blending on, source over, with one opaque texture bound: a draw whose
	// colour is the texture's alone gives the same pixels without blending.
	bool			IsBlendingOpaque		() const;
	void			DetectContext			();
	VEXOFrameBuffer* GetDefaultFrameBuffer	() const { return this->mDefaultFrameBuffer; }
	uint32_t		GetDrawCount			() const { return this->mDrawCount; }
	VEXOFrameBuffer* GetFrameBuffer			() const { return this->mFrameBuffer; }
	uint32_t		GetHeight				() const;
	uint32_t		GetMaxTextureSize		() const { return this->mMaxTextureSize; }
	uint32_t		GetMaxTextureUnits		() const { return this->mTextureUnits.Size (); }
	uint32_t		GetMaxViewportSize		() const { return this->mMaxViewportSize; }
	// Where the quads written now land: under the CPU's vertex transform,
	// in the viewport's pixels.
	VEXOPixelMap	GetPixelMap				() const;
	// The render pass counter resources age by.
	uint32_t		GetRenderCounter		() const { return this->mRenderCounter; }
	const TQMetaRect < float >& GetScissorRect () const { return this->mScissorRect; }
	VEXOShader*		GetShader				() const { return this->mShader; }
	uint32_t		GetTextureMemory		() const { return this->mTextureMemory; }
	uint32_t		GetWidth				() const;
	bool			HasContext				() const { return this->mHasContext; }
	// Ends a render pass: bindings made from now on belong to the next frame.
	void			IncrementRenderCounter	() { ++this->mRenderCounter; }
	bool			IsFramebufferSupported	() const { return this->mIsFramebufferSupported; }
	bool			IsProgrammable			() const { return this->mIsProgrammable; }
	uint32_t		LogErrors				();
	void			ResetDrawCount			() { this->mDrawCount = 0; }
	void			ResetState				();
	void			SetActiveTextureCount	( uint32_t count );
	void			SetBlendMode			();
	// Props draw with the blend mode already set, most of them: that case
	// is decided inline.
	void			SetBlendMode			( const VEXOBlendMode& blendMode ) {
		if ( !( this->mBlendEnabled && this->mBlendMode.IsSame ( blendMode ))) this->LoadBlendMode ( blendMode );
	}
	void			SetBlendMode			( uint32_t sourceFactor, uint32_t destFactor );
	// Sets the default frame buffer's size; answers whether it changed.
	bool			SetBufferSize			( uint32_t width, uint32_t height );
	// Every prop sets these; nearly always they are as they were.
	void			SetCullFunc				( uint32_t cullMode ) {
		if ( this->mCullFunc != cullMode ) this->LoadCullFunc ( cullMode );
	}
	void			SetDepthFunc			( uint32_t depthFunc ) {
		if ( this->mDepthFunc != depthFunc ) this->LoadDepthFunc ( depthFunc );
	}
	void			SetDepthMask			( bool depthMask ) {
		if ( this->mDepthMask != depthMask ) this->LoadDepthMask ( depthMask );
	}
	// Null makes the default frame buffer current.
	void			SetFrameBuffer			( VEXOFrameBuffer* frameBuffer );
	bool			SetGfxState				( VEXOGfxState* gfxState );
	void			SetPenWidth				( float penWidth );
	void			SetPointSize			( float pointSize ) {}
	void			SetScissorRect			();
	void			SetScissorRect			( TQMetaRect < float > rect );
	// False when the shader could not be bound: the device then has none.
	bool			SetShader				( VEXOShader* shader ) {
		return (( this->mShader == shader ) || !this->mIsProgrammable ) ? true : this->BindShader ( shader );
	}
	bool			SetShaderPreset			( uint32_t preset );
	// A texture's GL texture is going away (deleted, lost, or the texture
	// itself goes): no unit holds it for bound any longer, and what is
	// batched goes out while that GL texture still exists.
	void			ForgetTexture			( const VEXOGfxResource& texture );
	void			SetTexture				();
	// Textures are the resources bound to texture units. A cleared one is
	// replaced by the default texture; false when nothing could be bound.
	bool			SetTexture				( VEXOGfxResource* texture );
	bool			SetTexture				( uint32_t unit, VEXOGfxResource* texture );
	void			SetDefaultTexture		( VEXOGfxResource* texture );
	void			SetViewport				( const TQMetaRect < float >& rect );
	// The same for a rect of the window, in the current frame buffer's pixels:
	// the box GL is given for a viewport or scissor rect.
	void			ToFramePixelBox			( const TQMetaRect < float >& rect, int& x, int& y, uint32_t& width, uint32_t& height ) const;
	// A rect in device pixels as GL takes it: the minimum corner truncated,
	// the extents rounded to the nearest pixel.
	static void		ToPixelBox				( const TQMetaRect < float >& rect, int& x, int& y, uint32_t& width, uint32_t& height );

	// Resources and deferred deletion
	void			InsertGfxResource		( VEXOGfxResource& resource );
	void			ProcessDeleters			() { this->mDeleters.Process (); }
	void			PushDeleter				( uint32_t type, uint32_t resourceID ) { this->mDeleters.Push ( type, resourceID ); }
	void			RemoveGfxResource		( VEXOGfxResource& resource );
	void			RenewResources			();
	void			ReportTextureAlloc		( const char* name, uint32_t size );
	void			ReportTextureFree		( const char* name, uint32_t size );

	// Primitives and the batch
	void			BeginPrim				();
	void			BeginPrim				( uint32_t primType );
	void			EndPrim					() { if ( this->mVertexFormat ) this->mBatch.EndPrim (); }
	void			Flush					() { this->mBatch.Flush (); }
	VEXOVertexBatch& GetBatch				() { return this->mBatch; }
	uint32_t		GetPrimType				() const { return this->mBatch.GetPrimType (); }
	void			SetPrimType				( uint32_t primType ) { this->mBatch.SetPrimType ( primType ); }

	// Vertex format
	void			ClearVertexFormat		();
	// A shader is going away: flushed and unbound while it is current.
	void			ForgetShader			( const VEXOShader& shader );
	// A format is going away: flushed and unbound while it is current, and
	// no longer cached as a preset.
	void			ForgetVertexFormat		( const VEXOVertexFormat& format );
	const VEXOVertexFormat* GetVertexFormat	() const { return this->mVertexFormat; }
	// The memory the current format reads its vertices from.
	const void*		GetVertexFormatBuffer	() const { return this->mVertexFormatBuffer; }
	// The batch goes on in another buffer: a format that read the old one
	// reads the new one, with nothing flushed.
	void			MoveVertexFormatBuffer	( const void* from, void* to );
	void			SetVertexFormat			( const VEXOVertexFormat* format, void* buffer );
	void			SetVertexPreset			( VEXOVertexFormatMgr::Preset preset );

	// Vertex writes into the batch, through the CPU's transforms: each
	// advances the cursor. A quad needs no BeginPrim or EndPrim.
	void			WriteFinalColor4b		() { this->mBatch.Write < uint32_t >( this->mFinalColor32 ); }
	void			WriteQuad				( const TQMetaVec4D < float >* vtx, const TQMetaVec2D < float >* uv );
	void			WriteQuad				( const TQMetaVec2D < float >* vtx, const TQMetaVec2D < float >* uv );
	void			WriteQuad				( const TQMetaVec2D < float >* vtx, const TQMetaVec2D < float >* uv, float xOff, float yOff, float zOff, float xScale, float yScale );
	void			WriteQuad				( const TQMetaVec2D < float >* vtx, const TQMetaVec2D < float >* uv, float xOff, float yOff, float zOff, float xScale, float yScale, float uOff, float vOff, float uScale, float vScale );
	void			WriteUV					( float u, float v );
	void			WriteVtx				( float x, float y ) { this->WriteVtx ( x, y, 0.0f ); }
	void			WriteVtx				( float x, float y, float z );

private:
	bool			BindShader				( VEXOShader* shader );
	void			LoadCullFunc			( uint32_t cullMode );
	void			LoadDepthFunc			( uint32_t depthFunc );
	void			LoadDepthMask			( bool depthMask );
	void			LoadBlendMode			( const VEXOBlendMode& blendMode );
	// The box GL scissors to, flushed and set only when it changes; false
	// when it was the current one.
	bool			LoadScissorBox			( const TQMetaRect < float >& rect );
	// Each corner of the quad: position, UV and the packed final colour;
	// the corners are given in model space, or already transformed.
	void			WriteQuadVertices		( const TQMetaVec4D < float >* vtx, const TQMetaVec2D < float >* uv );
	void			WriteQuadCorners		( const TQMetaVec4D < float >* corners, const TQMetaVec2D < float >* uv );

	uint32_t			mCullFunc = 0;
	uint32_t			mDepthFunc = 0;
	bool				mDepthMask = true;
	VEXOBlendMode		mBlendMode;
	bool				mBlendEnabled = false;

	uint32_t			mDrawCount = 0;
	uint32_t			mRenderCounter = 0;
	bool				mHasContext = false;
	bool				mIsFramebufferSupported = false;
	bool				mIsProgrammable = false;

	float				mPenWidth = 1.0f;

	TQLeanList < VEXOGfxResource* > mResources;
	TQMetaRect < float > mScissorRect;
	// Most props draw without a scissor rect: the test is turned off once,
	// not per prop. After a reset GL's flag is not known.
	enum ScissorTest : uint8_t { SCISSOR_UNKNOWN, SCISSOR_OFF, SCISSOR_ON };
	ScissorTest			mScissorTest = SCISSOR_UNKNOWN;
	VEXOShader*			mShader = nullptr;

	TQLeanArray < VEXOGfxResource* > mTextureUnits;
	uint32_t			mActiveTextures = 0;
	uint32_t			mTextureMemory = 0;
	uint32_t			mMaxTextureSize = 0;
	uint32_t			mMaxViewportSize = 0;

	const VEXOVertexFormat* mVertexFormat = nullptr;
	void*				mVertexFormatBuffer = nullptr;
	// The two presets as last looked up, so that a preset already bound
	// over the batch is recognised without a look-up.
	const VEXOVertexFormat* mPresetFormats [ 2 ] = { nullptr, nullptr };

	VEXOVertexBatch		mBatch { *this };
	VEXOGfxDeleteQueue	mDeleters;
	VEXOGfxResource*	mDefaultTexture = nullptr;
	VEXOFrameBuffer*	mDefaultFrameBuffer = nullptr;
	VEXOFrameBuffer*	mFrameBuffer = nullptr;
};
