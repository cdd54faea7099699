// VEXOVertexBatch: the graphics device's batch of vertices, already
// transformed, drawn with one GL call per batch. Quads go in as four
// vertices each and draw through one static index buffer; lines and
// triangles batch within 32 KB; strips, fans, loops and points draw one by
// one. Before a draw it may apply the guard-band workaround for drivers
// that clip in software (see the .cpp), which can be switched off. GL reads
// the vertices when it makes the draw, which the GL thread may do later:
// the batch then goes on in another buffer.
#pragma once

#include "foundation/TQMetaVec2D.h"
#include "foundation/TQMetaVec4D.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class VEXOGfxDevice;
class VEXOShader;

class VEXOVertexBatch {
public:

	// The room for primitives other than quads, in bytes.
	static constexpr uint32_t DEFAULT_BUFFER_SIZE = 32768;
	// Quads batch apart from other primitives, four vertices each: 16-bit
	// indices reach 16,384 of them.
	static constexpr uint32_t MAX_BATCHED_QUADS = 16384;
	// Position (x, y, z, w), UV and the packed colour.
	static constexpr uint32_t QUAD_VERTEX_SIZE = 28;
	static constexpr uint32_t NO_PRIM = 0xFFFFFFFF;
	// Buffers whose draws GL may not have made yet, at most: the batch
	// waits for the oldest beyond them.
	static constexpr uint32_t MAX_BUFFERS = 8;

	//----------------------------------------------------------------//
	// The device's state (vertex format, shader, frame buffer, viewport)
	// decides how a batch draws.
	explicit		VEXOVertexBatch			( VEXOGfxDevice& device );
					~VEXOVertexBatch		();

	// vertexSize: the current vertex format's.
	void			BeginPrim				( uint32_t vertexSize );
	// The index buffer belonged to a context that is gone: forgotten, never deleted.
	void			ForgetContext			() { this->mQuadIndexBufferID = 0; }
	void			DeleteQuadIndices		();
	void			EndPrim					();
	// Draws what is batched and empties the batch.
	void			Flush					();
	void*			GetBuffer				() const { return this->mBuffer; }
	uint32_t		GetPrimType				() const { return this->mPrimType; }
	bool			IsGuardBandWorkaround	() const { return this->mGuardBandWorkaround; }
	// Empties the batch without drawing it.
	void			Reset					();
	void			SetGuardBandWorkaround	( bool enabled ) { this->mGuardBandWorkaround = enabled; }
	void			SetPrimType				( uint32_t primType );

	// A write that would pass the batch's end is dropped and the primitive
	// reported as cut when it draws.
	template < typename TYPE >
	void Write ( const TYPE& value ) {
		if ( this->mOverflow || ( this->mCursor + sizeof ( TYPE ) > this->mSize )) {
			this->mOverflow = true;
			return;
		}
		memcpy ( this->mBuffer + this->mCursor, &value, sizeof ( TYPE ));
		this->mCursor += ( uint32_t )sizeof ( TYPE );
	}

	// A quad is a batch entry of its own: other primitives batched before
	// it draw first, and the other way round. uvTransform: the matrix the
	// UVs go through, or null.
	void			WriteQuad				( const TQMetaVec4D < float >* corners, const TQMetaVec2D < float >* uv, const float* uvTransform, uint32_t color );

private:

	// Binds the index buffer every quad batch draws through, made at the
	// first draw of a context; false when GL gives no buffer.
	bool			BindQuadIndices			();
	// Binds the current shader's white variant when every quad batched is
	// opaque white and the variant is still the built-in one (a change to
	// the current shader ends its variant); returns it, or null with the
	// current shader left bound.
	VEXOShader*		BindWhiteVariant		();
	// True when it made a draw call.
	bool			Draw					();
	// After a draw: a buffer GL is done with for the next vertices, and the
	// device's vertex format bound to it if it was bound to the last.
	void			NextBuffer				();
	// Before a draw of vertexCount vertices: widens GL's viewport to twice
	// the frame buffer and halves the batch's clip x and y when the draw
	// allows it; true when it did.
	bool			WidenViewport			( uint32_t vertexCount );

	struct Buffer {
		std::unique_ptr < uint8_t[] >	mBytes;
		uint64_t						mMark = 0;	// the GL thread's, after its last draw
	};

	VEXOGfxDevice&		mDevice;
	std::vector < Buffer > mBuffers;				// in the order they were last drawn, after the current
	uint32_t			mCurrent = 0;
	uint8_t*			mBuffer = nullptr;
	uint32_t			mSize = DEFAULT_BUFFER_SIZE;
	uint32_t			mCursor = 0;
	bool				mOverflow = false;

	uint32_t			mMaxPrims = 0;
	uint32_t			mPrimCount = 0;
	uint32_t			mPrimSize = 0;
	uint32_t			mPrimTop = 0;
	uint32_t			mPrimType = NO_PRIM;
	uint32_t			mQuadCount = 0;
	uint32_t			mQuadIndexBufferID = 0;
	bool				mQuadsWhite = true;

	bool				mGuardBandWorkaround = true;
};
