// Script-declared vertex formats, vertex buffers filled value by value, and
// index buffers over the GL call recorder: layouts, bounds, bytes written,
// refused counts and the index upload.
#include "gfx/VEXOGfxFixture.h"

#include "gfx/device/VEXOIndexBuffer.h"
#include "gfx/device/VEXOVertexBuffer.h"
#include "gfx/device/VEXOVertexFormat.h"
#include "gfx/device/VEXOVertexFormatMgr.h"

#include <cstring>
#include <string>
#include <vector>

// Every test here runs Lua through ExpectLua, picks up the resulting C++ object by its global
// name, and checks its state or the GL calls held by the recorder.
class VEXOVertexBufferTest : public VEXOGfxFixture {
protected:

	void SetUp () override {
		VEXOGfxFixture::SetUp ();
		// The base SetUp has to run first, since mRecorder is used here. The stub goes into the
		// function table before Install is called, so the table being installed already has it.
		this->mRecorder->mFunctions.GenBuffers = &GenBuffers;
		this->mRecorder->Install ();
	}

	// The bytes written so far into the vertex buffer global "vbo".
	std::vector < uint8_t > Written () {
		// The script must already have set "vbo", as the pointer is used unchecked. The bytes are
		// copied out, so the result does not change with later writes.
		VEXOVertexBuffer* buffer = this->Global < VEXOVertexBuffer >( "vbo" );
		const uint8_t* bytes = buffer->GetBytes ();
		return std::vector < uint8_t >( bytes, bytes + buffer->GetBytesWritten ());
	}

	static void GL_APIENTRY GenBuffers ( GLsizei count, GLuint* buffers ) {
		// Each generated name is 7, a fixed value that the index upload test can look for in
		// GetBufferID and in the BindBuffer arguments.
		for ( GLsizei i = 0; i < count; ++i ) buffers [ i ] = 7;
	}
};

//----------------------------------------------------------------//
// Each attribute starts where the one before ends; unknown type codes take
// no room. Binding points GL at the same offsets with the stride.
TEST_F ( VEXOVertexBufferTest, DeclaredFormatsHaveStridesAndOffsets ) {

	struct Case {
		const char*					mDeclarations;
		uint32_t					mVertexSize;
		std::vector < uint32_t >	mOffsets;
	};
	// Strides are plain sums with no alignment padding. The first is 2 floats + 2 floats + 4
	// colour bytes = 8 + 8 + 4 = 20. The second is 3 shorts + 3 normal bytes + 2 shorts = 6 + 3 +
	// 4 = 13, which leaves the last attribute at the odd offset 9. In the third, type 12345 adds 0
	// bytes, so the colour also starts at 0.
	const Case cases [] = {
		{ "f:declareCoord ( 1, F.GL_FLOAT, 2 ) f:declareUV ( 2, F.GL_FLOAT, 2 ) f:declareColor ( 3, F.GL_UNSIGNED_BYTE )", 20, { 0, 8, 16 }},
		{ "f:declareCoord ( 1, F.GL_SHORT, 3 ) f:declareNormal ( 2, F.GL_BYTE ) f:declareAttribute ( 3, F.GL_UNSIGNED_SHORT, 2, true )", 13, { 0, 6, 9 }},
		{ "f:declareCoord ( 1, 12345, 2 ) f:declareColor ( 2, F.GL_UNSIGNED_BYTE )", 4, { 0, 0 }},
	};

	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mDeclarations );
		std::string code = std::string ( "F = VEXOVertexFormat f = F.new () " ) + test.mDeclarations;
		this->ExpectLua ( code.c_str ());

		VEXOVertexFormat* format = this->Global < VEXOVertexFormat >( "f" );
		ASSERT_NE ( format, nullptr );
		EXPECT_EQ ( format->GetVertexSize (), test.mVertexSize );
		ASSERT_EQ ( format->GetAttributeCount (), test.mOffsets.size ());

		// Only addresses inside this array are compared, so its contents are left unset.
		uint8_t memory [ 32 ];
		// Clearing the calls makes the counts cover this one format. The checks after the loop
		// rely on it too, as they count the calls left by the last case.
		this->mRecorder->mCalls.clear ();
		EXPECT_TRUE ( format->Bind ( memory ));
		for ( uint32_t i = 0; i < test.mOffsets.size (); ++i ) {
			EXPECT_EQ ( format->GetAttribute ( i )->mOffset, test.mOffsets [ i ]);
			EXPECT_EQ ( format->GetAttribute ( i )->mIndex, i );
		}
		// The final VertexAttribPointer call belongs to the last attribute declared. Its arguments
		// 4 and 5 are the stride and the pointer, and the recorder holds them as doubles, hence
		// the cast below.
		std::vector < double > last = this->ArgsOf ( "VertexAttribPointer", this->mRecorder->Count ( "VertexAttribPointer" ) - 1 );
		ASSERT_EQ ( last.size (), 6u );
		EXPECT_EQ ( last [ 4 ], test.mVertexSize );
		EXPECT_EQ ( last [ 5 ], ( double )( uintptr_t )( memory + test.mOffsets.back ()));
	}

	// The declared uses and normalisation.
	VEXOVertexFormat* format = this->Global < VEXOVertexFormat >( "f" );
	// "f" is still the format of the last case, where the colour was declared second and so has
	// index 1, even though the attribute before it has no usable type.
	EXPECT_EQ ( format->GetAttributeForUse ( VEXOVertexFormat::USE_COLOR ), 1u );
	EXPECT_TRUE ( format->GetAttribute ( 1 )->mNormalized );
	EXPECT_EQ ( format->GetAttribute ( 1 )->mSize, 4u );
	EXPECT_EQ ( this->mRecorder->Count ( "VertexAttribPointer" ), 1u ) << "the unknown type stays unbound";
	EXPECT_EQ ( this->mRecorder->Count ( "DisableVertexAttribArray" ), 1u );

	// The presets the device writes its batch in.
	VEXOVertexFormatMgr* formatMgr = GetGlobal < VEXOVertexFormatMgr >();
	// Four position floats and four colour bytes make 16 + 4 = 20. Two UV floats in between raise
	// that to 28 and move the colour to offset 16 + 8 = 24.
	EXPECT_EQ ( formatMgr->GetPreset ( VEXOVertexFormatMgr::XYZWC )->GetVertexSize (), 20u );
	EXPECT_EQ ( formatMgr->GetPreset ( VEXOVertexFormatMgr::XYZWUVC )->GetVertexSize (), 28u );
	EXPECT_EQ ( formatMgr->GetPreset ( VEXOVertexFormatMgr::XYZWUVC )->GetAttribute ( 2 )->mOffset, 24u );
	// An index with no preset gives null instead of some other format.
	EXPECT_EQ ( formatMgr->GetPreset ( 2 ), nullptr );
}

//----------------------------------------------------------------//
TEST_F ( VEXOVertexBufferTest, ReservedVerticesFillAndStopAtTheEnd ) {

	// The first reserveVerts comes before any format is set, when there is no vertex size to
	// multiply by. The second one, after setFormat, makes room for 3 * 20 = 60 bytes, and each
	// pass of the loop writes four floats and a colour, exactly one vertex.
	this->ExpectLua (
		"F = VEXOVertexFormat f = F.new ()\n"
		"f:declareCoord ( 1, F.GL_FLOAT, 2 ) f:declareUV ( 2, F.GL_FLOAT, 2 ) f:declareColor ( 3, F.GL_UNSIGNED_BYTE )\n"
		"vbo = VEXOVertexBuffer.new ()\n"
		"vbo:reserveVerts ( 3 )\n"
		"vbo:setFormat ( f )\n"
		"vbo:reserveVerts ( 3 )\n"
		"for i = 1, 3 do vbo:writeFloat ( i, 0, 0, 1 ) vbo:writeColor32 ( 1, 1, 1, 1 ) end\n"
	);
	VEXOVertexBuffer* buffer = this->Global < VEXOVertexBuffer >( "vbo" );
	EXPECT_EQ ( buffer->GetBytesWritten (), 60u );
	EXPECT_EQ ( buffer->GetVertexCount (), 3u );
	EXPECT_TRUE ( buffer->IsValid ());

	// Past the reserved bytes nothing is written.
	this->ExpectLua ( "vbo:writeFloat ( 9 ) vbo:writeInt32 ( 9 )" );
	EXPECT_EQ ( buffer->GetBytesWritten (), 60u );

	// reset starts over in the same bytes; release leaves nothing to draw.
	this->ExpectLua ( "vbo:reset () vbo:writeFloat ( 5 )" );
	EXPECT_EQ ( buffer->GetBytesWritten (), 4u );
	// GetVertexCount counts whole vertices only: 4 bytes of a 20 byte vertex make 0. Bind still
	// succeeds, because it does not need a complete vertex.
	EXPECT_EQ ( buffer->GetVertexCount (), 0u );
	EXPECT_TRUE ( buffer->Bind ());
	// Binding the buffer also makes its format the current one on the device.
	EXPECT_EQ ( this->mDevice->GetVertexFormat (), buffer->GetFormat ());

	this->ExpectLua ( "vbo:release ()" );
	EXPECT_FALSE ( buffer->IsValid ());
	EXPECT_FALSE ( buffer->Bind ());
	EXPECT_EQ ( buffer->GetFormat (), nullptr );
	// release dropped the format along with the bytes, so this reserveVerts gets no storage and
	// the buffer stays empty.
	this->ExpectLua ( "vbo:writeFloat ( 1 ) vbo:reserveVerts ( 3 )" );
	EXPECT_EQ ( buffer->GetBytesWritten (), 0u );
	EXPECT_EQ ( buffer->GetBytes (), nullptr );
}

//----------------------------------------------------------------//
TEST_F ( VEXOVertexBufferTest, BlessBoxesTheFloatPositions ) {

	// The box is widened by this much on each side, which gives flat axes some thickness. Near 10
	// or 5 a float cannot hold so small a step, so those maxima are written without it, while a
	// bound at 0 has to show it.
	const float PAD = 0.0000001f;
	struct Case {
		const char*		mCode;
		float			mMin [ 3 ];
		float			mMax [ 3 ];
	};
	// A two-component position has z = 0, so the first box runs from -PAD to PAD in z. In the
	// second case the position starts at byte 4 of a 16 byte vertex, and the 36 bytes written hold
	// two whole vertices; the lone third colour must not add a point. The last case writes 4 of
	// the 8 bytes of its vertex, so its box stays zero.
	const Case cases [] = {
		{ "f:declareCoord ( 1, F.GL_FLOAT, 2 ) f:declareColor ( 2, F.GL_UNSIGNED_BYTE )\n"
		  "vbo:reserveVerts ( 2 ) vbo:writeFloat ( 0, 0 ) vbo:writeColor32 () vbo:writeFloat ( 10, 5 ) vbo:writeColor32 ()",
		  { -PAD, -PAD, -PAD }, { 10.0f, 5.0f, PAD }},
		{ "f:declareColor ( 1, F.GL_UNSIGNED_BYTE ) f:declareCoord ( 2, F.GL_FLOAT, 3 )\n"
		  "vbo:reserveVerts ( 3 ) vbo:writeColor32 () vbo:writeFloat ( 1, -2, 3 ) vbo:writeColor32 () vbo:writeFloat ( -4, 6, -1 ) vbo:writeColor32 ()",
		  { -4.0f, -2.0f, -1.0f }, { 1.0f, 6.0f, 3.0f }},
		// Not a float position, too few components, no whole vertex: nothing to measure.
		{ "f:declareCoord ( 1, F.GL_SHORT, 2 ) vbo:reserveVerts ( 2 ) vbo:writeInt16 ( 1, 2, 3, 4 )", { 0, 0, 0 }, { 0, 0, 0 }},
		{ "f:declareCoord ( 1, F.GL_FLOAT, 1 ) vbo:reserveVerts ( 2 ) vbo:writeFloat ( 1, 2 )", { 0, 0, 0 }, { 0, 0, 0 }},
		{ "f:declareCoord ( 1, F.GL_FLOAT, 2 ) vbo:reserveVerts ( 2 ) vbo:writeFloat ( 1 )", { 0, 0, 0 }, { 0, 0, 0 }},
	};

	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mCode );
		// setFormat runs before the declarations, so the buffer has to see attributes added to the
		// format later. bless comes last because it measures what has been written by then.
		std::string code = std::string ( "F = VEXOVertexFormat f = F.new () vbo = VEXOVertexBuffer.new () vbo:setFormat ( f )\n" ) + test.mCode + " vbo:bless ()";
		this->ExpectLua ( code.c_str ());
		const TQBox& bounds = this->Global < VEXOVertexBuffer >( "vbo" )->GetBounds ();
		EXPECT_FLOAT_EQ ( bounds.mMin.mX, test.mMin [ 0 ]);
		EXPECT_FLOAT_EQ ( bounds.mMin.mY, test.mMin [ 1 ]);
		EXPECT_FLOAT_EQ ( bounds.mMin.mZ, test.mMin [ 2 ]);
		EXPECT_FLOAT_EQ ( bounds.mMax.mX, test.mMax [ 0 ]);
		EXPECT_FLOAT_EQ ( bounds.mMax.mY, test.mMax [ 1 ]);
		EXPECT_FLOAT_EQ ( bounds.mMax.mZ, test.mMax [ 2 ]);
	}
}

//----------------------------------------------------------------//
// Colours pack red first and clamp each channel; integers keep their low
// bytes, little-endian.
TEST_F ( VEXOVertexBufferTest, ValuesAreWrittenAsPackedBytes ) {

	// No format is needed when room is reserved in bytes. The calls write 4 + 4 + 2 + 4 + 8 + 8 =
	// 30 of the 32 bytes, and Written returns only those 30.
	this->ExpectLua (
		"vbo = VEXOVertexBuffer.new () vbo:reserve ( 32 )\n"
		"vbo:writeColor32 ( 1, 0, 0, 1 )\n"
		"vbo:writeColor32 ( 2, -1, 0.5 )\n"
		"vbo:writeInt8 ( -1, 263 )\n"
		"vbo:writeInt16 ( 4660, -2 )\n"
		"vbo:writeInt32 ( 4294967295, 16909060 )\n"
		"vbo:writeFloat ( 'x', 1 )\n"
	);
	// Channel 0.5 becomes 127.5 and is cut to 0x7F, and a missing alpha counts as 1. 263 is 0x107
	// and keeps 0x07; 4660 is 0x1234 and is stored as 34 12. The text 'x' is written as 0.0, so it
	// still takes four bytes and the values after it stay in place.
	const std::vector < uint8_t > expected = {
		0xFF, 0x00, 0x00, 0xFF,
		0xFF, 0x00, 0x7F, 0xFF,
		0xFF, 0x07,
		0x34, 0x12, 0xFE, 0xFF,
		0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,
		0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,
	};
	EXPECT_EQ ( this->Written (), expected );
}

//----------------------------------------------------------------//
// A count that is negative or cannot be had logs and leaves the buffer as
// it was, written bytes and all.
TEST_F ( VEXOVertexBufferTest, RefusedCountsLeaveBuffersAsTheyWere ) {

	this->ExpectLua (
		"f = VEXOVertexFormat.new () f:declareCoord ( 1, VEXOVertexFormat.GL_FLOAT, 4 )\n"
		"vbo = VEXOVertexBuffer.new () vbo:setFormat ( f ) vbo:reserve ( 8 ) vbo:writeInt8 ( 1, 2, 3 )\n"
		"ibo = VEXOIndexBuffer.new () ibo:reserve ( 2 ) ibo:setIndex ( 2, 5 )\n"
	);
	// Messages from the setup are taken out first, so that each check in the loop looks at the log
	// of its own call.
	this->TakeLog ();

	// 4294967295 fits in 32 bits, but times the 16 byte vertex it does not, so the product must be
	// checked as well as the count. 2 ^ 40 cut to 32 bits would be 0 and pass for a valid count,
	// so the range must be tested before narrowing.
	const char* refusals [] = {
		"vbo:reserve ( -1 )",
		"vbo:reserve ( 1e12 )",
		"vbo:reserveVerts ( 4294967295 )",
		"vbo:reserveVerts ( -3 )",
		"ibo:reserve ( -1 )",
		"ibo:reserve ( 2 ^ 40 )",
	};
	for ( const char* code : refusals ) {
		SCOPED_TRACE ( code );
		this->ExpectLua ( code );
		EXPECT_NE ( this->TakeLog ().find ( "Cannot reserve" ), std::string::npos );
	}
	EXPECT_EQ ( this->Written (), std::vector < uint8_t >({ 1, 2, 3 }));
	VEXOIndexBuffer* indices = this->Global < VEXOIndexBuffer >( "ibo" );
	ASSERT_EQ ( indices->GetIndexCount (), 2u );
	// setIndex ( 2, 5 ) counts both position and value from 1, so it put 4 in slot 1.
	EXPECT_EQ ( indices->GetIndices ()[ 1 ], 4u );
}

//----------------------------------------------------------------//
// Indices start at zero, are stored from 0, reach GL at the first bind, and
// reach it again when set after it.
TEST_F ( VEXOVertexBufferTest, IndexBufferUploadsWhatWasSet ) {

	// Position 1 gets 3 - 1 = 2. Position 4 is past the three reserved and is ignored. 70000
	// becomes 69999, too large for 16 bits, and is held at 0xFFFF instead of wrapping to 4463.
	// Position 2 is never set and keeps its 0.
	this->ExpectLua ( "ibo = VEXOIndexBuffer.new () ibo:reserve ( 3 ) ibo:setIndex ( 1, 3 ) ibo:setIndex ( 4, 9 ) ibo:setIndex ( 3, 70000 )" );
	VEXOIndexBuffer* indices = this->Global < VEXOIndexBuffer >( "ibo" );
	ASSERT_EQ ( indices->GetIndexCount (), 3u );
	EXPECT_EQ ( std::vector < uint16_t >( indices->GetIndices (), indices->GetIndices () + 3 ), std::vector < uint16_t >({ 2, 0, 0xFFFF }));
	EXPECT_EQ ( indices->GetMaxIndex (), 0xFFFFu );
	EXPECT_EQ ( this->mRecorder->Count ( "BufferData" ), 0u ) << "nothing reaches GL before the first bind";

	EXPECT_TRUE ( indices->LoadGfxState ( *this->mDevice ));
	EXPECT_EQ ( indices->GetBufferID (), 7u );
	EXPECT_EQ ( this->ArgsOf ( "BindBuffer" ), std::vector < double >({ GL_ELEMENT_ARRAY_BUFFER, 7 }));
	std::vector < double > upload = this->ArgsOf ( "BufferData" );
	ASSERT_EQ ( upload.size (), 4u );
	EXPECT_EQ ( upload [ 0 ], GL_ELEMENT_ARRAY_BUFFER );
	// The size is in bytes: three indices of two bytes each.
	EXPECT_EQ ( upload [ 1 ], 6 );
	EXPECT_EQ ( upload [ 3 ], GL_STATIC_DRAW );

	EXPECT_TRUE ( indices->LoadGfxState ( *this->mDevice ));
	EXPECT_EQ ( this->mRecorder->Count ( "BufferData" ), 1u ) << "an unchanged buffer is not sent again";
	this->ExpectLua ( "ibo:setIndex ( 3, 1 )" );
	// Replacing the largest index must lower the maximum too. The indices are now 2, 0, 0, so a
	// maximum that only ever rose would still say 0xFFFF.
	EXPECT_EQ ( indices->GetMaxIndex (), 2u );
	EXPECT_TRUE ( indices->LoadGfxState ( *this->mDevice ));
	EXPECT_EQ ( this->mRecorder->Count ( "BufferData" ), 2u );

	// release deletes the GL buffer at once; then nothing is left to set.
	this->ExpectLua ( "ibo:release () ibo:setIndex ( 1, 1 )" );
	// Two arguments, the count and the name array, show that a DeleteBuffers call was recorded.
	EXPECT_EQ ( this->ArgsOf ( "DeleteBuffers" ).size (), 2u );
	EXPECT_EQ ( indices->GetIndexCount (), 0u );
	EXPECT_EQ ( indices->GetBufferID (), 0u );
	// With no indices left, loading reports failure, so a caller can tell that there is nothing to
	// draw with.
	EXPECT_FALSE ( indices->LoadGfxState ( *this->mDevice ));
}
