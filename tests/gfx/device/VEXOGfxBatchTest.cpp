// The vertex batch: flush points of each layout, unsized primitives, the
// guard at the batch's end, packed colours, the transform chain, UVs,
// quads through their shared indices, blend presets, and draws the GL
// thread makes later.
#include "gfx/VEXOGfxFixture.h"

#include "foundation/TQGLThread.h"
#include "gfx/device/VEXOShader.h"
#include "support/TQGLFakeTexture.h"

#include <cstring>
#include <future>
#include <string>

// Drives the device's vertex batch with primitives and quads and checks both the GL calls it makes
// and the bytes it leaves in memory. Vertices pass through the CPU transforms as they are written,
// gather in the batch, and go to GL when it fills, when the primitive type changes, when an
// unsized primitive ends or on a flush. Replaced GL entry points note the calls and keep the
// uploaded indices, through static members shared by the tests. A test sets its state first,
// clears the recorded calls where setup would blur the counts, then draws and reads back.
class VEXOGfxBatchTest : public VEXOGfxFixture {
protected:

	// Batches draw only under a shader. Buffer uploads are recorded, and
	// the indices of the last upload to an element-array buffer kept.
	void SetUp () override {
		// The base set-up has to run first, since the lines below use the recorder and the device
		// it provides.
		VEXOGfxFixture::SetUp ();
		this->mRecorder->mFunctions.BufferData = &BufferData;
		// The changed function table takes effect through Install, so a test that replaces further
		// entries has to install it again.
		this->mRecorder->Install ();
		// Static members outlive a test, so indices uploaded by an earlier one would otherwise
		// still be here.
		sIndices.clear ();
		sRecorder = this->mRecorder.get ();
		this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
		// Cleared last, so that the calls made by setting the shader do not count in a test's
		// totals.
		this->mRecorder->mCalls.clear ();
	}

	// GL entry points are plain function pointers without an object, which is why this is static
	// and reaches the recorder through sRecorder. The call is noted by name alone, as the tests
	// count uploads and do not look at their arguments.
	static void GL_APIENTRY BufferData ( GLenum target, GLsizeiptr size, const void* data, GLenum ) {
		sRecorder->mCalls.push_back ({ "BufferData", {}});
		if ( target != GL_ELEMENT_ARRAY_BUFFER ) return;
		const uint16_t* indices = static_cast < const uint16_t* >( data );
		// The size is in bytes, two to an index. The indices are copied because GL's contract lets
		// the caller free or reuse its data once the call returns.
		sIndices.assign ( indices, indices + ( size / sizeof ( uint16_t )));
	}

	// The floats of the vertex the draw call will read at index.
	std::vector < float > VertexAt ( uint32_t index, uint32_t vertexSize, uint32_t floats ) const {
		// The pointer is recorded when the vertex format is bound, not when a draw is made, so a
		// test can read vertices that are still waiting in the batch. If the calls have been
		// cleared since, the format has to be bound afresh before this can find an address.
		const std::vector < double > pointer = this->ArgsOf ( "VertexAttribPointer" );
		const uint8_t* base = reinterpret_cast < const uint8_t* >(( uintptr_t )pointer [ 5 ]);
		std::vector < float > values ( floats );
		// The vertex size gives the step between vertices: 28 bytes for XYZWUVC, 20 for XYZWC. A
		// seventh float of a 28-byte vertex is really the packed colour's four bytes.
		memcpy ( values.data (), base + ( index * vertexSize ), floats * sizeof ( float ));
		return values;
	}

	// A quad off centre with zero UVs, and the batch set for quads.
	void BeginQuads ( TQMetaVec2D < float >* vtx, TQMetaVec2D < float >* uv ) {
		// Corners run clockwise from the left-top, the order the quad brush uses. None is zero in
		// x or y, so a lost scale or rotation term shows up in the result.
		vtx [ 0 ].Init ( -1.5f, 2.25f ); vtx [ 1 ].Init ( 1.5f, 2.25f ); vtx [ 2 ].Init ( 1.5f, -2.25f ); vtx [ 3 ].Init ( -1.5f, -2.25f );
		for ( uint32_t i = 0; i < 4; ++i ) {
			uv [ i ].Init ( 0.0f, 0.0f );
		}
		this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		this->mDevice->SetPrimType ( TQGL_TRIANGLES );
	}

	static inline std::vector < uint16_t > sIndices;
	static inline TQGLRecorder* sRecorder = nullptr;
};

//----------------------------------------------------------------//
// 390 triangles of 28 bytes fill the 32 KB batch; 819 lines of 20 bytes.
TEST_F ( VEXOGfxBatchTest, FullBatchFlushesAtTheEndOfItsLastPrimitive ) {

	// 390 triangles take 390 * 3 * 28 = 32760 bytes and 819 lines take 819 * 2 * 20 = 32760. Both
	// leave 8 bytes of the 32768, too few for even one more vertex.
	struct Case { VEXOVertexFormatMgr::Preset mPreset; uint32_t mType, mVertices, mPerBatch; } cases [] = {
		{ VEXOVertexFormatMgr::XYZWUVC, TQGL_TRIANGLES, 3, 390 },
		{ VEXOVertexFormatMgr::XYZWC, TQGL_LINES, 2, 819 },
	};

	for ( const Case& test : cases ) {
		this->mDevice->SetVertexPreset ( test.mPreset );
		this->mDevice->SetPrimType ( test.mType );
		this->mRecorder->mCalls.clear ();

		// The loop runs one primitive past the full batch, so that something is left over for the
		// explicit flush further down.
		for ( uint32_t prim = 0; prim <= test.mPerBatch; ++prim ) {
			this->mDevice->BeginPrim ();
			for ( uint32_t i = 0; i < test.mVertices; ++i ) {
				this->mDevice->WriteVtx ( 0.0f, 0.0f );
				// Attributes are appended in the order of the layout: position, UV, colour. A UV
				// written under XYZWC would push the colour and all later vertices out of place.
				if ( test.mPreset == VEXOVertexFormatMgr::XYZWUVC ) this->mDevice->WriteUV ( 0.0f, 0.0f );
				this->mDevice->WriteFinalColor4b ();
			}
			this->mDevice->EndPrim ();
			// The full batch has to be drawn by the EndPrim that filled it, not by the BeginPrim
			// of the next primitive.
			if ( prim + 1 == test.mPerBatch ) {
				EXPECT_EQ ( this->mRecorder->Count ( "DrawArrays" ), 1u );
			}
		}
		EXPECT_EQ ( this->ArgsOf ( "DrawArrays" ), std::vector < double >({ ( double )( test.mType == TQGL_LINES ? GL_LINES : GL_TRIANGLES ), 0, ( double )( test.mPerBatch * test.mVertices )}));

		this->mDevice->Flush ();
		// What is left is the one extra primitive: 3 vertices for triangles, 2 for lines, starting
		// again at vertex 0.
		EXPECT_EQ ( this->ArgsOf ( "DrawArrays", 1 ), std::vector < double >({ ( double )( test.mType == TQGL_LINES ? GL_LINES : GL_TRIANGLES ), 0, ( double )test.mVertices }));
		// The device's draw count is not reset between the cases, so it stands at 2 after the
		// first and 4 after the second.
		EXPECT_EQ ( this->mDevice->GetDrawCount (), 2u * ( test.mPreset == VEXOVertexFormatMgr::XYZWUVC ? 1 : 2 ));
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxBatchTest, UnsizedPrimitivesDrawOneByOne ) {

	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
	this->mDevice->BeginPrim ( TQGL_LINE_LOOP );
	for ( int i = 0; i < 32; ++i ) {
		this->mDevice->WriteVtx ( 0.0f, 0.0f );
		this->mDevice->WriteFinalColor4b ();
	}
	// A loop closes on its own first vertex, so two of them cannot share a draw. Its vertices wait
	// for EndPrim, which draws them at once instead of leaving them for a later flush.
	EXPECT_EQ ( this->mRecorder->Count ( "DrawArrays" ), 0u );
	this->mDevice->EndPrim ();
	EXPECT_EQ ( this->ArgsOf ( "DrawArrays" ), std::vector < double >({ GL_LINE_LOOP, 0, 32 }));

	// A type change flushes what the other type batched.
	this->WriteTriangle ();
	// The triangle is still waiting in the batch when the type changes. Had it stayed there, its
	// vertices would be drawn as lines.
	this->mDevice->SetPrimType ( TQGL_LINES );
	EXPECT_EQ ( this->ArgsOf ( "DrawArrays", 1 ), std::vector < double >({ GL_TRIANGLES, 0, 3 }));
}

//----------------------------------------------------------------//
// A strip longer than the batch is cut at the last whole vertex that fits.
TEST_F ( VEXOGfxBatchTest, UnsizedPrimitivePastTheBatchIsCutAndReported ) {

	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
	this->mDevice->BeginPrim ( TQGL_LINE_STRIP );
	// 2000 vertices of 20 bytes come to 40000, well past the batch's 32768.
	for ( int i = 0; i < 2000; ++i ) {
		this->mDevice->WriteVtx ( 0.0f, 0.0f );
		this->mDevice->WriteFinalColor4b ();
	}
	this->mDevice->EndPrim ();
	// The integer division gives 1638 whole vertices. They are still drawn, as one strip, and the
	// other 362 are dropped.
	EXPECT_EQ ( this->ArgsOf ( "DrawArrays" ), std::vector < double >({ GL_LINE_STRIP, 0, 32768 / 20 }));
	EXPECT_NE ( this->TakeLog ().find ( "outgrew the 32768-byte vertex batch" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxBatchTest, PrimitiveWithoutVertexFormatIsDroppedAndLogged ) {

	// Without a format the size of a vertex is unknown. The whole sequence of begin, write, end
	// and flush must still run through, leaving no draw and one line in the log to explain it.
	this->mDevice->ClearVertexFormat ();
	this->mDevice->BeginPrim ( TQGL_TRIANGLES );
	this->mDevice->WriteVtx ( 0.0f, 0.0f );
	this->mDevice->EndPrim ();
	this->mDevice->Flush ();
	EXPECT_EQ ( this->mRecorder->Count ( "DrawArrays" ), 0u );
	EXPECT_NE ( this->TakeLog ().find ( "no vertex format bound" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxBatchTest, FinalColourIsPenTimesAmbientPackedRedFirst ) {

	this->mDevice->SetPenColor ( 1.0f, 0.5f, 0.0f, 1.0f );
	this->mDevice->SetAmbientColor ( 1.0f, 1.0f, 1.0f, 0.5f );
	// The product is red 1, green 0.5, blue 0, alpha 0.5. Red sits in the lowest byte and alpha in
	// the highest, and 0.5 * 255 = 127.5 is cut to 0x7F, not rounded up to 0x80.
	EXPECT_EQ ( this->mDevice->GetFinalColor32 (), 0x7F007FFFu );

	// The packed form sets green and alpha to full; the ambient alpha of 0.5 from before still
	// applies to it.
	this->mDevice->SetPenColor ( 0xFF00FF00u );
	EXPECT_FLOAT_EQ ( this->mDevice->GetFinalColor ().mA, 0.5f );
	// Colours travel inside the vertices, so setting them makes no GL call.
	EXPECT_EQ ( this->mRecorder->Names (), "" );

	// Alpha left out means opaque: with a white ambient, blue alone packs to 0xFFFF0000.
	this->ExpectLua ( "VEXOGfxDevice.setPenColor ( 0, 0, 1 )" );
	this->mDevice->SetAmbientColor ( 1.0f, 1.0f, 1.0f, 1.0f );
	EXPECT_EQ ( this->mDevice->GetFinalColor32 (), 0xFFFF0000u );
}

//----------------------------------------------------------------//
// Scripts pass any number: each channel packs clamped to 0-1, NaN as 0.
TEST_F ( VEXOGfxBatchTest, OutOfRangePenColoursClampWhenPacked ) {

	struct Case { const char* mCall; uint32_t mPacked; };
	// In the first case red -1 becomes 0, the NaN green becomes 0, and the infinite blue and the
	// alpha of 1e12 become 0xFF, which packs to 0xFFFF0000. NaN compares false with everything, so
	// a clamp made of plain comparisons can let it through.
	const Case cases [] = {
		{ "VEXOGfxDevice.setPenColor ( -1, 0/0, 1/0, 1e12 )",		0xFFFF0000u },
		{ "VEXOGfxDevice.setPenColor ( -1/0, 2, -0.5, 0/0 )",		0x0000FF00u },
		{ "VEXOGfxDevice.setPenColor ( 0.5, 1e300, -1e300, 1 )",	0xFF00FF7Fu },
	};
	for ( const Case& c : cases ) {
		this->ExpectLua ( c.mCall );
		EXPECT_EQ ( this->mDevice->GetFinalColor32 (), c.mPacked ) << c.mCall;
	}
	// Pen times ambient is what clamps: 2 under an ambient of 0.5 is 1.
	this->mDevice->SetAmbientColor ( 0.5f, 0.5f, 0.5f, 0.5f );
	this->ExpectLua ( "VEXOGfxDevice.setPenColor ( 2, 2, 2, 2 )" );
	// Were the pen clamped to 1 before the product, these channels would come out as 0.5 and pack
	// to 0x7F.
	EXPECT_EQ ( this->mDevice->GetFinalColor32 (), 0xFFFFFFFFu );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxBatchTest, WrittenPointsGoThroughWorldViewAndProjection ) {

	TQMetaMatrix4x4 < float > world, view, proj;
	// In the 4x4 matrices elements 12 to 14 hold the translation, and element 3 adds x into w.
	world.Ident (); world.m [ 12 ] = 1.0f;					// x + 1
	view.Ident (); view.m [ 0 ] = 2.0f;						// x * 2
	proj.Ident (); proj.m [ 13 ] = 3.0f; proj.m [ 3 ] = 1.0f;	// y + 3, w + x

	this->mDevice->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_VIEW_TRANSFORM, view );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
	EXPECT_TRUE ( this->mDevice->IsCpuVertexTransform ());

	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
	this->mDevice->BeginPrim ( TQGL_LINES );
	this->mDevice->WriteVtx ( 1.0f, 1.0f, 0.0f );
	// ((1 + 1) * 2, 1 + 3, 0, 1 + 4)
	EXPECT_EQ ( this->VertexAt ( 0, 20, 4 ), std::vector < float >({ 4.0f, 4.0f, 0.0f, 5.0f }));

	// The same world again changes nothing but still reaches a shader.
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
	// Without a matrix the call sets the identity, so the next point skips the shift: x = 1 * 2, y
	// = 1 + 3, w = 1 + 2.
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM );
	this->mDevice->WriteVtx ( 1.0f, 1.0f, 0.0f );
	// The first vertex was left without its colour, so the second starts right behind its four
	// position floats, at byte 16 and not 20.
	EXPECT_EQ ( this->VertexAt ( 1, 16, 4 ), std::vector < float >({ 2.0f, 4.0f, 0.0f, 3.0f }));

	// Vertices that go to GL untransformed.
	this->mDevice->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_MODEL );
	// With the same input and output space there is nothing to apply, although the view and
	// projection are still set.
	EXPECT_FALSE ( this->mDevice->IsCpuVertexTransform ());

	// View then projection, as seen from the camera.
	TQMetaMatrix4x4 < float > viewProj = this->mDevice->GetViewProjMtx ();
	EXPECT_FLOAT_EQ ( viewProj.m [ 0 ], 2.0f );
	// The view's scale of 2 comes before the projection's x into w, giving 2 * 1. The other order
	// would leave 1 here. The spaces set above do not matter to this getter.
	EXPECT_FLOAT_EQ ( viewProj.m [ 3 ], 2.0f );
}

//----------------------------------------------------------------//
// The chain keeps the composites it can reuse: after every change of a
// transform or of the spaces, a quad's corner is the full product's, bit for
// bit, over the transforms from the input space to the output space.
TEST_F ( VEXOGfxBatchTest, TransformChainFollowsEveryChangeOfTransformsAndSpaces ) {

	// An affine world transform (each prop's) is widened by the device.
	enum { SET_WORLD, SET_VIEW, SET_PROJ, SET_SPACES, SET_AFFINE_WORLD };
	// The first three kinds double as indices into the transforms, so they must keep the order of
	// the device's world, view and projection transforms. A SET_SPACES step carries its input
	// space in the float field, which holds such small numbers exactly.
	struct Step {
		int			mKind;
		float		mValue;		// a transform's rotation, or the input space
		uint32_t	mOutput;	// the output space
	};
	// Some steps change a transform that the current spaces leave out. The world set to 0.5 while
	// the input is world space must not move that step's quad, yet must count as soon as the input
	// is model space again. The projection set to 1.3 likewise waits until the output is
	// projection space. The repeated 0.9 checks that setting an equal transform does no harm.
	const Step steps [] = {
		{ SET_SPACES, VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ },
		{ SET_WORLD, 0.3f, 0 },
		{ SET_VIEW, -1.1f, 0 },
		{ SET_PROJ, 2.5f, 0 },
		{ SET_AFFINE_WORLD, 0.9f, 0 },
		{ SET_AFFINE_WORLD, 0.9f, 0 },
		{ SET_WORLD, 0.7f, 0 },
		{ SET_AFFINE_WORLD, -2.2f, 0 },
		{ SET_SPACES, VEXOGfxDevice::VTX_STAGE_WORLD, VEXOGfxDevice::VTX_STAGE_PROJ },
		{ SET_VIEW, 0.2f, 0 },
		{ SET_AFFINE_WORLD, 0.5f, 0 },
		{ SET_SPACES, VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_VIEW },
		{ SET_WORLD, -0.4f, 0 },
		{ SET_AFFINE_WORLD, -0.8f, 0 },
		{ SET_PROJ, 1.3f, 0 },
		{ SET_SPACES, VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_WORLD },
		{ SET_AFFINE_WORLD, 1.1f, 0 },
		{ SET_SPACES, VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ },
		{ SET_AFFINE_WORLD, 1.7f, 0 },
		{ SET_VIEW, -0.6f, 0 },
	};

	// The test's own copy of the three transforms, from which the expected corners are worked out.
	// It starts at the identity, as the device must.
	TQMetaMatrix4x4 < float > transforms [ VEXOGfxDevice::TOTAL_VTX_TRANSFORMS ];
	for ( TQMetaMatrix4x4 < float >& transform : transforms ) {
		transform.Ident ();
	}
	uint32_t input = VEXOGfxDevice::VTX_STAGE_MODEL;
	uint32_t output = VEXOGfxDevice::VTX_STAGE_MODEL;

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	// All 20 quads go into one batch without a flush: 20 * 4 * 28 = 2240 bytes. Quad i therefore
	// starts at vertex i * 4 when they are read back at the end.
	this->BeginQuads ( vtx, uv );

	std::vector < TQMetaVec4D < float >> expected;
	for ( const Step& step : steps ) {
		if ( step.mKind == SET_SPACES ) {
			input = ( uint32_t )step.mValue;
			output = step.mOutput;
			this->mDevice->SetVertexTransformSpaces ( input, output );
		}
		else if ( step.mKind == SET_AFFINE_WORLD ) {
			TQMetaAffine3D < float > affine;
			affine.ScRoTr ( 2.0f, -0.5f, 1.0f, 0.0f, 0.0f, step.mValue, step.mValue * 7.0f, -3.0f, 0.25f );
			// Init widens the affine form to 4x4 for the test's copy; the device is handed the
			// affine form itself.
			transforms [ VEXOGfxDevice::VTX_WORLD_TRANSFORM ].Init ( affine );
			this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, affine );
		}
		else {
			TQMetaMatrix4x4 < float >& transform = transforms [ step.mKind ];
			transform.Ident ();
			transform.RotateZ ( step.mValue );
			transform.m [ 12 ] = step.mValue * 3.0f;
			// An x term in w makes the matrix more than affine, so a shortcut that takes w as 1
			// would give other values.
			transform.m [ 3 ] = step.mValue * 0.01f;
			this->mDevice->SetVertexTransform (( uint32_t )step.mKind, transform );
		}
		// Grouped as the chain groups them, from the output space back.
		TQMetaMatrix4x4 < float > composite;
		composite.Ident ();
		// Transform i leads from space i to space i + 1. From model to projection space this
		// builds world * (view * projection). Float products depend on how they are grouped, so
		// the other grouping could differ in the last bits and fail the exact comparison. Equal
		// spaces skip the loop and leave the identity.
		for ( uint32_t i = output; i-- > input; ) {
			TQMetaMatrix4x4 < float > product;
			product.Multiply ( transforms [ i ], composite );
			composite = product;
		}
		// Comparing bytes is stricter than comparing floats: it also tells 0 from -0. It holds on
		// the steps whose spaces leave the world transform out, too.
		EXPECT_EQ ( memcmp ( this->mDevice->GetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM ).m, transforms [ VEXOGfxDevice::VTX_WORLD_TRANSFORM ].m, sizeof ( transforms [ 0 ].m )), 0 );
		TQMetaVec4D < float > corner;
		corner.Init ( vtx [ 0 ].mX, vtx [ 0 ].mY, 0.0f, 1.0f );
		composite.Transform ( corner );
		expected.push_back ( corner );
		this->mDevice->WriteQuad ( vtx, uv, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f );
	}
	// Read back only after the last step, so a transform change that disturbed vertices already
	// written would show as well.
	for ( uint32_t i = 0; i < expected.size (); ++i ) {
		SCOPED_TRACE ( testing::Message () << "after step " << i );
		const TQMetaVec4D < float >& corner = expected [ i ];
		EXPECT_EQ ( this->VertexAt ( i * 4, 28, 4 ), std::vector < float >({ corner.mX, corner.mY, corner.mZ, corner.mW }));
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxBatchTest, UVTransformAppliesOnlyIntoTextureSpace ) {

	TQMetaMatrix4x4 < float > uv;
	uv.Ident (); uv.m [ 0 ] = 0.5f; uv.m [ 13 ] = 0.25f;
	this->mDevice->SetUVTransform ( uv );
	// Setting the matrix is not enough: the UVs still start and end in model space, so nothing is
	// applied.
	EXPECT_FALSE ( this->mDevice->IsCpuUVTransform ());
	this->mDevice->SetUVTransformSpaces ( VEXOGfxDevice::UV_STAGE_MODEL, VEXOGfxDevice::UV_STAGE_TEXTURE );
	EXPECT_TRUE ( this->mDevice->IsCpuUVTransform ());

	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	this->mDevice->BeginPrim ( TQGL_TRIANGLES );
	this->mDevice->WriteVtx ( 0.0f, 0.0f );
	this->mDevice->WriteUV ( 1.0f, 1.0f );
	// u = 1 * 0.5 and v = 1 + 0.25.
	EXPECT_EQ ( this->VertexAt ( 0, 28, 6 ), std::vector < float >({ 0.0f, 0.0f, 0.0f, 1.0f, 0.5f, 1.25f }));

	// Dropped, set again and dropped again, as props with and without one
	// draw in turn.
	this->mDevice->WriteFinalColor4b ();
	// Round 1 alone has the matrix, which halves u. Rounds 2 and 3 both drop it, so dropping it
	// twice in a row is covered as well.
	const float expectedU [] = { 1.0f, 0.5f, 1.0f, 1.0f };
	for ( uint32_t i = 0; i < 4; ++i ) {
		if ( i == 1 ) {
			this->mDevice->SetUVTransform ( uv );
		}
		else {
			this->mDevice->SetUVTransform ();
		}
		EXPECT_EQ ( this->mDevice->IsCpuUVTransform (), i == 1 ) << i;
		this->mDevice->WriteVtx ( 0.0f, 0.0f );
		this->mDevice->WriteUV ( 1.0f, 1.0f );
		this->mDevice->WriteFinalColor4b ();
		EXPECT_EQ ( this->VertexAt ( i + 1, 28, 6 )[ 4 ], expectedU [ i ]) << i;
	}
}

//----------------------------------------------------------------//
// Corners 0 to 3, each with its UV and the pen colour; the shared indices
// make triangles 0 3 2 and 0 2 1 of every quad.
TEST_F ( VEXOGfxBatchTest, QuadIsFourVerticesDrawnThroughSharedIndices ) {

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	for ( int i = 0; i < 4; ++i ) {
		vtx [ i ].Init (( float )i, 0.0f );
		uv [ i ].Init ( 0.0f, ( float )i );
	}
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	this->mDevice->SetPrimType ( TQGL_TRIANGLES );
	this->mDevice->SetPenColor ( 0xFF0000FFu );
	// Corner 3 is (3, 0) with UV (0, 3). It lands at x = 10 + 2 * 3 = 16, y = 20, with v = 1 + 0.5
	// * 3 = 2.5.
	this->mDevice->WriteQuad ( vtx, uv, 10.0f, 20.0f, 0.5f, 2.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.5f );
	this->mDevice->WriteQuad ( vtx, uv );
	this->mDevice->Flush ();
	// Two quads make one draw of twelve indices over eight vertices.
	EXPECT_EQ ( this->ArgsOf ( "DrawElements" ), std::vector < double >({ GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 0 }));
	EXPECT_EQ ( this->mRecorder->Count ( "DrawArrays" ), 0u );
	EXPECT_EQ ( this->mDevice->GetDrawCount (), 1u );

	for ( uint32_t i = 0; i < 4; ++i ) {
		SCOPED_TRACE ( i );
		std::vector < float > vertex = this->VertexAt ( i, 28, 7 );
		EXPECT_FLOAT_EQ ( vertex [ 0 ], 10.0f + 2.0f * ( float )i );
		EXPECT_FLOAT_EQ ( vertex [ 1 ], 20.0f );
		EXPECT_FLOAT_EQ ( vertex [ 2 ], 0.5f );
		EXPECT_FLOAT_EQ ( vertex [ 3 ], 1.0f );
		EXPECT_FLOAT_EQ ( vertex [ 5 ], 1.0f + 0.5f * ( float )i );
		uint32_t color;
		// The colour is compared as an integer because some packed colours, such as 0xFFFFFFFF,
		// read as NaN when taken as floats, and NaN never equals itself.
		memcpy ( &color, &vertex [ 6 ], 4 );
		EXPECT_EQ ( color, 0xFF0000FFu );
		EXPECT_FLOAT_EQ ( this->VertexAt ( 4 + i, 28, 1 )[ 0 ], ( float )i ) << "the second quad follows the first";
	}

	ASSERT_EQ ( sIndices.size (), VEXOVertexBatch::MAX_BATCHED_QUADS * 6u );
	EXPECT_EQ ( std::vector < uint16_t >( sIndices.begin (), sIndices.begin () + 12 ), std::vector < uint16_t >({ 0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5 }));
	// The last index is corner 1 of the last quad, 4 * 16383 + 1. That makes 16384 quads and 65536
	// vertices, just as many as a 16-bit index can address; one more quad would wrap round.
	EXPECT_EQ ( sIndices.back (), 65533 );

	// The indices are uploaded once per context and bound for every draw.
	this->mDevice->WriteQuad ( vtx, uv );
	this->mDevice->Flush ();
	EXPECT_EQ ( this->mRecorder->Count ( "BufferData" ), 1u );
	// Two draws bind the index buffer twice but upload it once.
	EXPECT_EQ ( this->mRecorder->Count ( "BindBuffer" ), 2u );
	// Buffers, shaders and formats belong to the context they were made in. After a new one is
	// detected, the format and the shader are set again before the next quad.
	VXHGfxDetectContext ();
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
	this->mDevice->WriteQuad ( vtx, uv );
	this->mDevice->Flush ();
	EXPECT_EQ ( this->mRecorder->Count ( "BufferData" ), 2u ) << "a new context has the indices made again";
}

//----------------------------------------------------------------//
// The quad decks' corners take a shorter way through the transform chain:
// it must give the full product's values, bit for bit, with or without a z.
TEST_F ( VEXOGfxBatchTest, QuadCornersMatchTheFullTransformExactly ) {

	TQMetaMatrix4x4 < float > world, proj;
	world.Ident ();
	world.RotateZ ( 0.3f );
	world.m [ 12 ] = 7.25f; world.m [ 13 ] = -3.5f;
	proj.Ident ();
	proj.m [ 0 ] = 0.00625f; proj.m [ 5 ] = -0.0041666f; proj.m [ 10 ] = -0.01f;
	// Elements 8 and 9 feed z into x and y. With a z of 0.75, x gains 0.1 * 0.75 = 0.075, so a
	// shorter way that lost the z would miss in x and y, not just in depth.
	proj.m [ 8 ] = 0.1f; proj.m [ 9 ] = 0.3f; proj.m [ 3 ] = 0.001f; proj.m [ 14 ] = 0.2f;
	this->mDevice->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_PROJ_TRANSFORM, proj );
	this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, world );
	TQMetaMatrix4x4 < float > composite;
	// The view was never set and stays the identity, so world times projection is the whole chain.
	composite.Multiply ( world, proj );

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	this->BeginQuads ( vtx, uv );

	const float zOffsets [] = { 0.0f, 0.75f };
	for ( uint32_t quad = 0; quad < 2; ++quad ) {
		this->mDevice->WriteQuad ( vtx, uv, 3.0f, -1.0f, zOffsets [ quad ], 2.0f, -0.5f );
	}
	for ( uint32_t quad = 0; quad < 2; ++quad ) {
		for ( uint32_t i = 0; i < 4; ++i ) {
			SCOPED_TRACE ( testing::Message () << "quad " << quad << " corner " << i );
			TQMetaVec4D < float > corner;
			// Corner 0, (-1.5, 2.25), becomes (3 - 3, -1 - 1.125) = (0, -2.125) before the matrix
			// is applied. Offset and scale come first, and z is the offset alone, since the quad's
			// corners are flat.
			corner.Init ( 3.0f + ( 2.0f * vtx [ i ].mX ), -1.0f + ( -0.5f * vtx [ i ].mY ), zOffsets [ quad ], 1.0f );
			composite.Transform ( corner );
			EXPECT_EQ ( this->VertexAt (( quad * 4 ) + i, 28, 4 ), std::vector < float >({ corner.mX, corner.mY, corner.mZ, corner.mW }));
		}
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxBatchTest, FullQuadBatchFlushesAtItsLastQuad ) {

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	this->mDevice->SetPrimType ( TQGL_TRIANGLES );
	for ( uint32_t quad = 0; quad < VEXOVertexBatch::MAX_BATCHED_QUADS; ++quad ) {
		this->mDevice->WriteQuad ( vtx, uv );
	}
	// This draw is on record before any flush was asked for, so the last WriteQuad that fits must
	// have made it. Its count is 16384 * 6 = 98304 indices.
	EXPECT_EQ ( this->ArgsOf ( "DrawElements" ), std::vector < double >({ GL_TRIANGLES, VEXOVertexBatch::MAX_BATCHED_QUADS * 6.0, GL_UNSIGNED_SHORT, 0 }));
	this->mDevice->WriteQuad ( vtx, uv );
	this->mDevice->Flush ();
	EXPECT_EQ ( this->ArgsOf ( "DrawElements", 1 ), std::vector < double >({ GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0 }));
	EXPECT_EQ ( this->mDevice->GetDrawCount (), 2u );
	// A batch filled to the brim is ordinary and must not be reported as one that was outgrown.
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
// Triangles written one by one and quads share the type and the layout but
// not a batch: what came first draws first.
TEST_F ( VEXOGfxBatchTest, QuadsAndSingleTrianglesDrawInTheOrderWritten ) {

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	this->WriteTriangle ();
	// The quads rely on the layout and the primitive type that WriteTriangle left set.
	this->mDevice->WriteQuad ( vtx, uv );
	this->mDevice->WriteQuad ( vtx, uv );
	this->WriteTriangle ();
	this->mDevice->Flush ();
	std::string draws;
	for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
		if ( call.mName.compare ( 0, 4, "Draw" ) == 0 ) draws += call.mName + " ";
	}
	// The triangles are drawn straight from the vertices and the quads through indices, so a
	// switch between them has to flush. The two neighbouring quads still share one draw.
	EXPECT_EQ ( draws, "DrawArrays DrawElements DrawArrays " );
	EXPECT_EQ ( this->ArgsOf ( "DrawArrays", 0 ), std::vector < double >({ GL_TRIANGLES, 0, 3 }));
	EXPECT_EQ ( this->ArgsOf ( "DrawElements" ), std::vector < double >({ GL_TRIANGLES, 12, GL_UNSIGNED_SHORT, 0 }));
	EXPECT_EQ ( this->ArgsOf ( "DrawArrays", 1 ), std::vector < double >({ GL_TRIANGLES, 0, 3 }));
	EXPECT_EQ ( this->mDevice->GetDrawCount (), 3u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxBatchTest, BlendPresetsSetFactorsAndResetTheEquation ) {

	VEXOBlendMode mode;
	mode.SetBlend ( TQGL_SRC_ALPHA, TQGL_ONE );
	mode.SetBlendEquation ( TQGL_FUNC_SUBTRACT );
	// There is no preset 3 among the three below. The factors stay as they were, but the equation
	// still goes back to add.
	mode.SetBlend ( 3 );
	EXPECT_EQ ( mode.mEquation, ( uint32_t )TQGL_FUNC_ADD );
	EXPECT_EQ ( mode.mSourceFactor, ( uint32_t )TQGL_SRC_ALPHA );

	mode.SetBlendEquation ( TQGL_FUNC_SUBTRACT );
	mode.SetBlend ( TQGL_SRC_ALPHA, TQGL_ONE_MINUS_SRC_ALPHA );
	// Setting the two factors directly leaves the equation alone, unlike setting a preset.
	EXPECT_EQ ( mode.mEquation, ( uint32_t )TQGL_FUNC_SUBTRACT );

	// Rows are in order of the preset numbers: source over for premultiplied colour, additive by
	// source alpha, and source times destination.
	const uint32_t presets [ 3 ][ 2 ] = {{ TQGL_ONE, TQGL_ONE_MINUS_SRC_ALPHA }, { TQGL_SRC_ALPHA, TQGL_ONE }, { TQGL_DST_COLOR, TQGL_ZERO }};
	for ( uint32_t preset = 0; preset < 3; ++preset ) {
		mode.SetBlend ( preset );
		EXPECT_EQ ( mode.mSourceFactor, presets [ preset ][ 0 ]);
		EXPECT_EQ ( mode.mDestFactor, presets [ preset ][ 1 ]);
	}
}

//----------------------------------------------------------------//
// Triangles a pass-through shader draws over the whole 100-pixel frame go
// through a viewport twice its size, centred on it, with clip x and y
// halved, and the viewport comes back after the draw. Anything that could
// show past the frame's edge, or that would not land on the same pixels,
// draws as written, and so does everything once the workaround is off.
TEST_F ( VEXOGfxBatchTest, TrianglesOverTheWholeFrameDrawInAViewportTwiceItsSize ) {

	TQMetaRect < float > frame, half;
	frame.Init ( 0.0f, 0.0f, 100.0f, 100.0f );
	half.Init ( 0.0f, 0.0f, 50.0f, 100.0f );
	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	for ( int i = 0; i < 4; ++i ) {
		vtx [ i ].Init ( 2.0f + ( float )i, -4.0f );
		uv [ i ].Init ( 0.0f, 0.0f );
	}

	// The cases differ from the first, which widens, in the property their name gives. Halving the
	// clip position works only if the shader passes it on unchanged. A frame of 99 would need the
	// viewport to start at -49.5, which is no whole pixel. A frame of 1026 would need a viewport
	// of 2052, more than GL allows here.
	struct Case {
		const char*	mName;
		uint32_t	mShader;
		uint32_t	mPrimType;
		bool		mQuads;
		bool		mWholeFrame;
		int			mFrameSize;
		bool		mWidened;
	} cases [] = {
		{ "quads", VEXOShaderMgr::DECK2D_SHADER, TQGL_TRIANGLES, true, true, 100, true },
		{ "triangle strip", VEXOShaderMgr::LINE_SHADER, TQGL_TRIANGLE_STRIP, false, true, 100, true },
		{ "lines", VEXOShaderMgr::LINE_SHADER, TQGL_LINES, false, true, 100, false },
		{ "points", VEXOShaderMgr::LINE_SHADER, TQGL_POINTS, false, true, 100, false },
		{ "part of the frame", VEXOShaderMgr::DECK2D_SHADER, TQGL_TRIANGLES, true, false, 100, false },
		{ "odd frame size", VEXOShaderMgr::DECK2D_SHADER, TQGL_TRIANGLES, true, true, 99, false },
		{ "wider than GL allows", VEXOShaderMgr::DECK2D_SHADER, TQGL_TRIANGLES, true, true, 1026, false },
		{ "shader that transforms", VEXOShaderMgr::MESH_SHADER, TQGL_TRIANGLES, true, true, 100, false },
	};

	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mName );
		// The frame's size has to be set before the viewport, as whether the viewport covers the
		// whole frame depends on both.
		VXHGfxSetViewSize ( test.mFrameSize, test.mFrameSize );
		frame.mXMax = frame.mYMax = ( float )test.mFrameSize;
		this->mDevice->SetViewport ( test.mWholeFrame ? frame : half );
		this->mDevice->SetShaderPreset ( test.mShader );
		// Dropping the format makes the next SetVertexPreset bind it again and record its pointer
		// after the calls are cleared. Otherwise VertexAt would find no address.
		this->mDevice->ClearVertexFormat ();
		this->mRecorder->mCalls.clear ();
		this->mDevice->SetVertexPreset ( test.mQuads ? VEXOVertexFormatMgr::XYZWUVC : VEXOVertexFormatMgr::XYZWC );
		this->mDevice->SetPrimType ( test.mPrimType );

		if ( test.mQuads ) {
			this->mDevice->WriteQuad ( vtx, uv );
		}
		else {
			this->mDevice->BeginPrim ();
			for ( int i = 0; i < 4; ++i ) {
				this->mDevice->WriteVtx ( vtx [ i ].mX, vtx [ i ].mY );
				this->mDevice->WriteFinalColor4b ();
			}
			this->mDevice->EndPrim ();
		}
		this->mDevice->Flush ();

		std::string calls;
		for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
			if (( call.mName == "Viewport" ) || ( call.mName.compare ( 0, 4, "Draw" ) == 0 )) calls += call.mName + " ";
		}
		EXPECT_EQ ( this->mDevice->GetDrawCount (), 1u );
		// Reset so that the next case also counts from zero.
		this->mDevice->ResetDrawCount ();
		uint32_t stride = test.mQuads ? 28 : 20;
		float scale = test.mWidened ? 0.5f : 1.0f;
		// Vertex 3 is (5, -4). When widened it lies in the batch as (2.5, -2), with z and w
		// untouched.
		EXPECT_EQ ( this->VertexAt ( 3, stride, 4 ), std::vector < float >({ 5.0f * scale, -4.0f * scale, 0.0f, 1.0f }));
		if ( !test.mWidened ) {
			// The viewport call that SetViewport may have made came before the calls were cleared,
			// so any seen here would be the batch's own.
			EXPECT_EQ ( calls.find ( "Viewport" ), std::string::npos ) << calls;
			continue;
		}
		EXPECT_EQ ( calls, std::string ( "Viewport " ) + ( test.mQuads ? "DrawElements" : "DrawArrays" ) + " Viewport " );
		// The doubled viewport reaches 50 pixels past each side. A clip x of 0.4 lands on pixel 50
		// + 0.4 * 50 = 70 of the frame; halved to 0.2 it lands on 50 + 0.2 * 100 = 70 again.
		EXPECT_EQ ( this->ArgsOf ( "Viewport", 0 ), std::vector < double >({ -50, -50, 200, 200 }));
		EXPECT_EQ ( this->ArgsOf ( "Viewport", 1 ), std::vector < double >({ 0, 0, 100, 100 }));
	}

	// The last case left the mesh shader set. The checks below need the widening to be possible in
	// all other respects, so the frame and the shader are put back.
	VXHGfxSetViewSize ( 100, 100 );
	frame.mXMax = frame.mYMax = 100.0f;
	this->mDevice->SetViewport ( frame );
	this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );

	// Switched off, the workaround leaves the draw as written.
	VEXOVertexBatch& batch = this->mDevice->GetBatch ();
	EXPECT_TRUE ( batch.IsGuardBandWorkaround ());
	batch.SetGuardBandWorkaround ( false );
	this->mDevice->ClearVertexFormat ();
	this->mRecorder->mCalls.clear ();
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	this->mDevice->WriteQuad ( vtx, uv );
	this->mDevice->Flush ();
	// Turned on again only after the flush, so the quad is both written and drawn with it off.
	batch.SetGuardBandWorkaround ( true );
	EXPECT_EQ ( this->mRecorder->Count ( "Viewport" ), 0u );
	EXPECT_EQ ( this->mRecorder->Count ( "DrawElements" ), 1u );
	EXPECT_EQ ( this->VertexAt ( 3, 28, 2 ), std::vector < float >({ 5.0f, -4.0f }));

	// A built-in shader given a source or an attribute binding of a script's
	// may transform its positions.
	this->mDevice->ClearVertexFormat ();
	// Binding an attribute is enough, even without a new source: from then on the batch can't
	// count on the positions passing through unchanged.
	GetGlobal < VEXOShaderMgr >()->GetShader ( VEXOShaderMgr::DECK2D_SHADER )->SetVertexAttribute ( 0, "position" );
	this->mRecorder->mCalls.clear ();
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
	this->mDevice->WriteQuad ( vtx, uv );
	this->mDevice->Flush ();
	EXPECT_EQ ( this->mRecorder->Count ( "Viewport" ), 0u );
	EXPECT_EQ ( this->VertexAt ( 3, 28, 2 ), std::vector < float >({ 5.0f, -4.0f }));
}

//----------------------------------------------------------------//
// Quads that are all opaque white draw under the colourless built-in
// shader, the same pixels for less work, and the shader in use comes back
// after the draw. One coloured quad, or a built-in shader a script gave its
// own source, keeps the shader as set.
TEST_F ( VEXOGfxBatchTest, OpaqueWhiteQuadsDrawWithoutTheColourVarying ) {

	VEXOShaderMgr& shaders = *GetGlobal < VEXOShaderMgr >();
	VEXOShader& deck = *shaders.GetShader ( VEXOShaderMgr::DECK2D_SHADER );
	VEXOShader& texOnly = *shaders.GetShader ( VEXOShaderMgr::DECK2D_TEX_ONLY_SHADER );
	// The rest of the test is about this pairing, so it stops here if the two shaders are not
	// linked.
	ASSERT_EQ ( deck.GetWhiteVariant (), &texOnly );

	// In the second case the colour is still white but its alpha is 0x80. One draw runs under one
	// shader, so a single such quad keeps the colours for the whole batch.
	struct Case {
		const char*	mName;
		uint32_t	mSecondColor;
		bool		mSwapped;
	} cases [] = {
		{ "all white", 0xFFFFFFFF, true },
		{ "one translucent", 0x80FFFFFF, false },
	};

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mName );
		this->BeginQuads ( vtx, uv );
		this->mRecorder->mCalls.clear ();
		// The pen colour is taken when a quad is written, so both colours end up in the same
		// batch.
		this->mDevice->SetPenColor ( 0xFFFFFFFF );
		this->mDevice->WriteQuad ( vtx, uv );
		this->mDevice->SetPenColor ( test.mSecondColor );
		this->mDevice->WriteQuad ( vtx, uv );
		this->mDevice->Flush ();

		std::string calls;
		for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
			if (( call.mName == "UseProgram" ) || ( call.mName == "DrawElements" )) calls += call.mName + " ";
		}
		if ( !test.mSwapped ) {
			// No program call at all: the shader was already in use before the calls were cleared.
			EXPECT_EQ ( calls, "DrawElements " );
			continue;
		}
		EXPECT_EQ ( calls, "UseProgram DrawElements UseProgram " );
		EXPECT_EQ ( this->ArgsOf ( "UseProgram", 0 ), std::vector < double >({ ( double )texOnly.GetProgram () }));
		EXPECT_EQ ( this->ArgsOf ( "UseProgram", 1 ), std::vector < double >({ ( double )deck.GetProgram () }));
	}

	// The last case left the pen translucent, which by itself would rule out the swap and hide
	// what is tested next.
	this->mDevice->SetPenColor ( 0xFFFFFFFF );
	texOnly.SetSource ( "void main () {}", "void main () {}" );
	this->BeginQuads ( vtx, uv );
	this->mRecorder->mCalls.clear ();
	this->mDevice->WriteQuad ( vtx, uv );
	this->mDevice->Flush ();
	// This time the variant has a script's source, so it may no longer give the same pixels, and
	// the swap is left out.
	EXPECT_EQ ( this->mRecorder->Count ( "UseProgram" ), 0u );
	// A shader with a source of its own loses its variant altogether, since the colourless one no
	// longer matches it.
	deck.SetSource ( "void main () {}", "void main () {}" );
	EXPECT_EQ ( deck.GetWhiteVariant (), nullptr );
}

//----------------------------------------------------------------//
// White quads over one opaque texture blended source over draw with
// blending off for the draw, as alpha 1 blends to the source itself; a
// texture that may hold alpha, or another blend, keeps blending on.
TEST_F ( VEXOGfxBatchTest, WhiteQuadsOverAnOpaqueTextureDrawUnblended ) {

	// With alpha 1, both SRC_ALPHA and ONE give source * 1 + destination * (1 - 1), which is the
	// source. DST_COLOR gives source * destination instead, so there blending has to stay on even
	// over an opaque texture.
	struct Case {
		const char*	mName;
		bool		mOpaque;
		uint32_t	mSourceFactor;
		bool		mUnblended;
	} cases [] = {
		{ "opaque, source alpha", true, TQGL_SRC_ALPHA, true },
		{ "opaque, premultiplied", true, TQGL_ONE, true },
		{ "may hold alpha", false, TQGL_SRC_ALPHA, false },
		{ "opaque, additive", true, TQGL_DST_COLOR, false },
	};

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mName );
		TQGLFakeTexture* texture = new TQGLFakeTexture ( test.mOpaque );
		// The test holds a reference of its own while the device uses the texture, and gives it up
		// at the end of the round.
		texture->Retain ();
		texture->Prepare ();
		this->BeginQuads ( vtx, uv );
		this->mDevice->SetBlendMode ( test.mSourceFactor, TQGL_ONE_MINUS_SRC_ALPHA );
		this->mDevice->SetTexture ( texture );
		this->mDevice->SetPenColor ( 0xFFFFFFFF );
		this->mRecorder->mCalls.clear ();
		this->mDevice->WriteQuad ( vtx, uv );
		this->mDevice->Flush ();

		std::string calls;
		for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
			if ( call.mName == "DrawElements" ) calls += "DrawElements ";
			// The name is checked before the first argument is read, as some calls are recorded
			// with no arguments. Switches of other GL capabilities are left out.
			if ((( call.mName == "Disable" ) || ( call.mName == "Enable" )) && ( call.mArgs [ 0 ] == GL_BLEND )) calls += call.mName + " ";
		}
		// Blending comes back on after the draw, so the GL state again matches the blend mode set
		// on the device.
		EXPECT_EQ ( calls, test.mUnblended ? "Disable DrawElements Enable " : "DrawElements " );
		// The device lets go of the texture before the test's reference is released.
		this->mDevice->SetTexture ( nullptr );
		texture->Release ();
	}
}

//----------------------------------------------------------------//
// The GL thread makes the draws after the batch has gone on to the next
// quads: each draw still reads the vertices written for it, as it does
// when GL draws before the call returns.
TEST_F ( VEXOGfxBatchTest, DrawsMadeLaterOnTheGLThreadReadTheirOwnVertices ) {

	// The replacements below are lambdas without captures, as a plain function pointer demands, so
	// what they share has to be static.
	static const void* position = nullptr;
	static std::vector < float > drawnX;
	this->mRecorder->mFunctions.VertexAttribPointer = []( GLuint, GLint size, GLenum type, GLboolean, GLsizei, const void* pointer ) {
		// Among the attributes bound here, four floats mark the position; this keeps the pointers
		// of the others from replacing it.
		if (( size == 4 ) && ( type == GL_FLOAT )) position = pointer;
	};
	this->mRecorder->mFunctions.DrawElements = []( GLenum, GLsizei, GLenum, const void* ) {
		float x;
		memcpy ( &x, position, sizeof ( x ));
		drawnX.push_back ( x );
	};
	this->mRecorder->Install ();

	TQMetaVec2D < float > vtx [ 4 ], uv [ 4 ];
	auto drawThree = [ & ]() {
		this->BeginQuads ( vtx, uv );
		for ( float x = 0.0f; x < 3.0f; x += 1.0f ) {
			this->mDevice->WriteQuad ( vtx, uv, x, 0.0f, 0.0f, 1.0f, 1.0f );
			// A flush after each quad gives three separate draws, whose quads are offset by 0, 1
			// and 2 in x.
			this->mDevice->Flush ();
		}
	};

	drawThree ();
	const std::vector < float > direct = drawnX;
	ASSERT_EQ ( direct.size (), 3u );
	// Were the draws alike, reading the wrong vertices would go unnoticed and the comparison at
	// the end would prove nothing.
	EXPECT_NE ( direct [ 0 ], direct [ 2 ]);

	drawnX.clear ();
	{
		TQGLThread thread;
		std::promise < void > gate;
		std::shared_future < void > open = gate.get_future ().share ();
		// This first job holds up the thread, so the GL calls queued behind it cannot run until
		// the gate opens.
		thread.Post ([ open ]() { open.wait (); });
		drawThree ();
		// All three batches are written by now, the worst case for vertices still waiting to be
		// read. A flush that waited for the thread would never get here, as the gate opens on this
		// same thread.
		gate.set_value ();
	}
	// Read after the block has ended and the thread object is gone, so its queued draws have to be
	// finished by then.
	EXPECT_EQ ( drawnX, direct );
}
