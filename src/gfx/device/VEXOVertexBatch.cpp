// VEXOVertexBatch: primitives and quads batched, the quad index buffer, the
// draw, and the guard-band workaround.
#include "gfx/device/VEXOVertexBatch.h"

#include "core/VEXOLogMgr.h"
#include "foundation/TQGL.h"
#include "foundation/TQGLThread.h"
#include "foundation/TQLeanArray.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOVertexFormat.h"

namespace {

// Bytes of one quad in the batch, and of a buffer: room for a whole batch
// of quads; other primitives use its first 32 KB.
constexpr uint32_t QUAD_SIZE = 4 * VEXOVertexBatch::QUAD_VERTEX_SIZE;
constexpr uint32_t BUFFER_SIZE = VEXOVertexBatch::MAX_BATCHED_QUADS * QUAD_SIZE;

//----------------------------------------------------------------//
// Vertices per primitive of a type that batches; 0 for strips, fans,
// loops and points, which are drawn one by one.
uint32_t GetPrimSize ( uint32_t primType ) {
	switch ( primType ) {
		case TQGL_LINES:		return 2;
		case TQGL_TRIANGLES:	return 3;
		default:				return 0;
	}
}

} // namespace

//----------------------------------------------------------------//
void VEXOVertexBatch::BeginPrim ( uint32_t vertexSize ) {

	if ( this->mQuadCount ) {
		this->Flush ();
	}
	if ( this->mPrimSize ) {
		uint32_t primBytes = this->mPrimSize * vertexSize;
		this->mMaxPrims = primBytes ? this->mSize / primBytes : 0;
		this->mPrimTop = this->mCursor + primBytes;
	}
}

//----------------------------------------------------------------//
// A software rasteriser spends a good part of each triangle's set-up on
// every value it interpolates: quads that are all opaque white draw with
// the shader's variant that has no colour, which gives the same pixels.
VEXOShader* VEXOVertexBatch::BindWhiteVariant () {

	if ( !this->mQuadsWhite ) return nullptr;
	VEXOShader* shader = this->mDevice.GetShader ();
	VEXOShader* white = shader ? shader->GetWhiteVariant () : nullptr;
	if ( !white || !white->IsPassThrough () || !white->Bind ()) return nullptr;
	return white;
}

//----------------------------------------------------------------//
// Corners 0 3 2, then 0 2 1 of each quad, the order quads were always drawn
// in. Other code binds its own element buffers, so this one is bound for
// each draw.
bool VEXOVertexBatch::BindQuadIndices () {

	if ( this->mQuadIndexBufferID ) {
		tqglBindBuffer ( TQGL_ELEMENT_ARRAY_BUFFER, this->mQuadIndexBufferID );
		return true;
	}

	this->mQuadIndexBufferID = tqglCreateBuffer ();
	if ( !this->mQuadIndexBufferID ) return false;

	static const uint16_t CORNERS [ 6 ] = { 0, 3, 2, 0, 2, 1 };
	TQLeanArray < uint16_t > indices;
	indices.Init ( MAX_BATCHED_QUADS * 6 );
	for ( uint32_t quad = 0; quad < MAX_BATCHED_QUADS; ++quad ) {
		for ( uint32_t i = 0; i < 6; ++i ) {
			indices [( quad * 6 ) + i ] = ( uint16_t )(( quad * 4 ) + CORNERS [ i ]);
		}
	}
	tqglBindBuffer ( TQGL_ELEMENT_ARRAY_BUFFER, this->mQuadIndexBufferID );
	tqglBufferData ( TQGL_ELEMENT_ARRAY_BUFFER, ( size_t )indices.Size () * sizeof ( uint16_t ), indices.Data (), TQGL_STATIC_DRAW );
	return true;
}

//----------------------------------------------------------------//
void VEXOVertexBatch::DeleteQuadIndices () {

	if ( this->mQuadIndexBufferID ) {
		tqglDeleteBuffer ( this->mQuadIndexBufferID );
		this->mQuadIndexBufferID = 0;
	}
}

//----------------------------------------------------------------//
bool VEXOVertexBatch::Draw () {

	const VEXOVertexFormat* format = this->mDevice.GetVertexFormat ();
	uint32_t vertexSize = format ? format->GetVertexSize () : 0;
	if ( !vertexSize || !this->mDevice.CanDraw ()) return false;

	if ( this->mQuadCount ) {
		if ( this->BindQuadIndices ()) {
			bool widened = this->WidenViewport ( this->mQuadCount * 4 );
			VEXOShader* white = this->BindWhiteVariant ();
			// The rasteriser then need not read the frame to blend it.
			bool unblended = white && this->mDevice.IsBlendingOpaque ();
			if ( unblended ) {
				tqglDisable ( TQGL_BLEND );
			}
			tqglDrawElements ( TQGL_TRIANGLES, this->mQuadCount * 6, TQGL_TYPE_UNSIGNED_SHORT, nullptr );
			this->mDevice.CountDrawCall ();
			if ( unblended ) {
				tqglEnable ( TQGL_BLEND );
			}
			if ( white ) {
				this->mDevice.GetShader ()->Bind ();
			}
			if ( widened ) {
				this->mDevice.SetViewport ( this->mDevice.GetViewRect ());
			}
			return true;
		}
		return false;
	}

	if ( this->mOverflow ) {
		VEXOLog ( nullptr, VEXOGfxDevice_BatchOverflow_D, ( int )this->mSize );
		this->mOverflow = false;
	}

	uint32_t count = this->mPrimSize ? this->mPrimSize * this->mPrimCount : this->mCursor / vertexSize;
	if ( count ) {
		bool widened = this->WidenViewport ( count );
		tqglDrawArrays ( this->mPrimType, 0, count );
		this->mDevice.CountDrawCall ();
		if ( widened ) {
			this->mDevice.SetViewport ( this->mDevice.GetViewRect ());
		}
		return true;
	}
	return false;
}

//----------------------------------------------------------------//
void VEXOVertexBatch::EndPrim () {

	if ( this->mPrimSize ) {
		this->mCursor = this->mPrimTop;
		this->mPrimCount++;
		if ( this->mPrimCount >= this->mMaxPrims ) {
			this->Flush ();
		}
	}
	else {
		this->mPrimCount++;
		this->Flush ();
	}
}

//----------------------------------------------------------------//
void VEXOVertexBatch::Flush () {

	bool drawn = this->Draw ();
	this->Reset ();
	if ( drawn ) {
		this->NextBuffer ();
	}
}

//----------------------------------------------------------------//
// Without a GL thread a draw is made before the call returns, and the batch
// keeps its one buffer. With one, the next buffer is the one drawn longest
// ago; while GL may still read it, a new one goes in ahead of it, up to
// MAX_BUFFERS, so the buffers stay in the order of their draws.
void VEXOVertexBatch::NextBuffer () {

	uint64_t mark = TQGLThread::GetMark ();
	if ( TQGLThread::IsDone ( mark )) return;
	this->mBuffers [ this->mCurrent ].mMark = mark;

	uint32_t next = ( this->mCurrent + 1 ) % ( uint32_t )this->mBuffers.size ();
	if ( !TQGLThread::IsDone ( this->mBuffers [ next ].mMark ) && ( this->mBuffers.size () < MAX_BUFFERS )) {
		Buffer added;
		added.mBytes.reset ( new ( std::nothrow ) uint8_t [ BUFFER_SIZE ]);
		if ( added.mBytes ) {
			next = this->mCurrent + 1;
			this->mBuffers.insert ( this->mBuffers.begin () + next, std::move ( added ));
		}
	}
	TQGLThread::WaitFor ( this->mBuffers [ next ].mMark );

	uint8_t* last = this->mBuffer;
	this->mCurrent = next;
	this->mBuffer = this->mBuffers [ next ].mBytes.get ();
	this->mDevice.MoveVertexFormatBuffer ( last, this->mBuffer );
}

//----------------------------------------------------------------//
void VEXOVertexBatch::Reset () {

	this->mOverflow = false;
	this->mCursor = 0;
	this->mPrimTop = 0;
	this->mPrimCount = 0;
	this->mQuadCount = 0;
	this->mQuadsWhite = true;
}

//----------------------------------------------------------------//
void VEXOVertexBatch::SetPrimType ( uint32_t primType ) {

	if ( this->mPrimType == primType ) return;

	this->Flush ();
	this->mPrimType = primType;
	this->mPrimSize = GetPrimSize ( primType );
}

//----------------------------------------------------------------//
// The guard-band workaround. The headless driver clips against the viewport
// itself, with no guard band: one vertex past the frame's edge sends the
// whole run of vertices around it down a clipping path that costs about
// half the draw again. In a viewport twice the frame buffer's size, about
// the same centre, halved clip x and y land on the same window positions
// (both steps scale by a power of two, which is exact), and a vertex up to
// half a frame past the edge is inside the clip volume. Only where nothing
// past the frame could show: triangles (a point or a wide line kept past
// the edge would reach into the frame), a shader that takes positions as
// written, float positions in the batch, and a viewport that is the whole
// frame buffer, of even size so that the wider one has the same centre.
bool VEXOVertexBatch::WidenViewport ( uint32_t vertexCount ) {

	if ( !this->mGuardBandWorkaround ) return false;

	const VEXOShader* shader = this->mDevice.GetShader ();
	bool triangles = this->mQuadCount || ( this->mPrimType == TQGL_TRIANGLES ) || ( this->mPrimType == TQGL_TRIANGLE_STRIP ) || ( this->mPrimType == TQGL_TRIANGLE_FAN );
	if ( !triangles || !shader || !shader->IsPassThrough () || ( this->mDevice.GetVertexFormatBuffer () != this->mBuffer )) return false;

	const VEXOVertexFormat& format = *this->mDevice.GetVertexFormat ();
	const VEXOVertexAttribute* position = format.GetAttribute ( format.GetAttributeForUse ( VEXOVertexFormat::USE_POSITION ));
	uint32_t stride = format.GetVertexSize ();
	if ( !position || ( position->mType != TQGL_TYPE_FLOAT ) || ( position->mSize < 2 ) || (( uint64_t )position->mOffset + ( 2 * sizeof ( float )) > stride )) return false;
	if (( uint64_t )vertexCount * stride > this->mCursor ) return false;

	const VEXOFrameBuffer& frameBuffer = *this->mDevice.GetFrameBuffer ();
	int x, y;
	uint32_t width, height;
	this->mDevice.ToFramePixelBox ( this->mDevice.GetViewRect (), x, y, width, height );
	uint32_t maxSize = this->mDevice.GetMaxViewportSize ();
	bool wholeFrame = !x && !y && ( width == frameBuffer.GetBufferWidth ()) && ( height == frameBuffer.GetBufferHeight ());
	if ( !wholeFrame || !width || !height || ( width & 1 ) || ( height & 1 ) || ( width > maxSize / 2 ) || ( height > maxSize / 2 )) return false;

	uint8_t* vertex = this->mBuffer + position->mOffset;
	for ( uint32_t i = 0; i < vertexCount; ++i, vertex += stride ) {
		float xy [ 2 ];
		memcpy ( xy, vertex, sizeof ( xy ));
		xy [ 0 ] *= 0.5f;
		xy [ 1 ] *= 0.5f;
		memcpy ( vertex, xy, sizeof ( xy ));
	}
	tqglViewport ( -( int )( width / 2 ), -( int )( height / 2 ), width * 2, height * 2 );
	return true;
}

//----------------------------------------------------------------//
// Four vertices, corners 0 to 3; the index buffer makes the two triangles.
void VEXOVertexBatch::WriteQuad ( const TQMetaVec4D < float >* corners, const TQMetaVec2D < float >* uv, const float* uvTransform, uint32_t color ) {

	static_assert (( sizeof ( TQMetaVec4D < float >) + sizeof ( TQMetaVec2D < float >) + sizeof ( uint32_t )) == QUAD_VERTEX_SIZE, "a quad vertex is position, UV and colour" );

	if ( this->mPrimCount || ( this->mCursor != ( this->mQuadCount * QUAD_SIZE ))) {
		this->Flush ();
	}

	uint8_t* vertex = this->mBuffer + this->mCursor;
	for ( uint32_t i = 0; i < 4; ++i, vertex += QUAD_VERTEX_SIZE ) {
		TQMetaVec2D < float > point = uv [ i ];
		if ( uvTransform ) {
			const float* m = uvTransform;
			point.Init (( uv [ i ].mX * m [ 0 ]) + ( uv [ i ].mY * m [ 4 ]) + m [ 12 ], ( uv [ i ].mX * m [ 1 ]) + ( uv [ i ].mY * m [ 5 ]) + m [ 13 ]);
		}
		memcpy ( vertex, &corners [ i ], sizeof ( corners [ i ]));
		memcpy ( vertex + sizeof ( corners [ i ]), &point, sizeof ( point ));
		memcpy ( vertex + sizeof ( corners [ i ]) + sizeof ( point ), &color, sizeof ( uint32_t ));
	}
	this->mCursor += QUAD_SIZE;
	this->mQuadsWhite = this->mQuadsWhite && ( color == 0xFFFFFFFF );
	if ( ++this->mQuadCount >= MAX_BATCHED_QUADS ) {
		this->Flush ();
	}
}

//----------------------------------------------------------------//
VEXOVertexBatch::VEXOVertexBatch ( VEXOGfxDevice& device ) :
	mDevice ( device ) {

	static_assert ( BUFFER_SIZE >= DEFAULT_BUFFER_SIZE, "quads take the whole buffer" );
	this->mBuffers.resize ( 1 );
	this->mBuffers [ 0 ].mBytes.reset ( new uint8_t [ BUFFER_SIZE ]);
	this->mBuffer = this->mBuffers [ 0 ].mBytes.get ();
}

//----------------------------------------------------------------//
// The device deletes the index buffer while its context lives; the buffers
// go once GL has made the draws that read them.
VEXOVertexBatch::~VEXOVertexBatch () {

	TQGLThread::Finish ();
}
