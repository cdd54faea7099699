// Textures over the GL call recorder: what is uploaded from images and PVR
// data, the memory the device is told of, lazy sampling parameters, and
// the sources scripts load from.
#include "gfx/VEXOGfxFixture.h"
#include "gfx/PvrFileWriter.h"

#include "core/VEXOLogMgr.h"
#include "foundation/TQColor.h"
#include "gfx/device/VEXOFrameBufferTexture.h"
#include "gfx/device/VEXOImageTexture.h"
#include "gfx/device/VEXOMultiTexture.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/image/VEXOImage.h"
#include "gfx/image/VEXOPvrFile.h"
#include "util/VEXODataBuffer.h"

#include <GLES2/gl2ext.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The texture base alone, for uploads made directly.
class BareTexture : public VEXOTextureBase {
public:
	// The hooks do nothing, so whatever reaches GL comes from the upload call the test makes
	// itself.
	const char*		TypeName		() const override { return "BareTexture"; }
protected:
	bool			IsRenewable		() override { return false; }
	void			OnCreate		() override {}
	void			OnLoad			() override {}
};

} // namespace

class VEXOTextureTest : public VEXOGfxFixture {
protected:

	// Swaps some of the recorder's GL functions for the ones below. The base set-up has to run
	// first, because it makes the recorder.
	void SetUp () override {
		VEXOGfxFixture::SetUp ();
		// Starts at 1, since GL uses 0 for no object. The statics outlive each test, so they are
		// set again here.
		sNextName = 1;
		sFailUploads = false;
		// GL calls GetError as a plain function without an object, so it reaches the recorder
		// through this pointer.
		sRecorder = this->mRecorder.get ();
		this->mRecorder->mFunctions.GenTextures = &GenNames;
		this->mRecorder->mFunctions.GenFramebuffers = &GenNames;
		this->mRecorder->mFunctions.GenRenderbuffers = &GenNames;
		this->mRecorder->mFunctions.GetError = &GetError;
		// Puts the changed function table in place; a test that changes another entry installs it
		// again.
		this->mRecorder->Install ();
	}

	// The arguments of every recorded call of that name.
	std::vector < std::vector < double > > AllArgsOf ( const char* name ) const {
		// Copies in call order, so clearing the recorder later does not touch them. Empty when
		// there was no such call.
		std::vector < std::vector < double > > calls;
		for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
			if ( call.mName == name ) calls.push_back ( call.mArgs );
		}
		return calls;
	}

	// Sets up size and format only; no pixel is written. A failed ASSERT returns from this helper,
	// not from the test that called it.
	static void Fill ( VEXOImage& image, uint32_t width, uint32_t height, uint32_t colorFmt, uint32_t pixelFmt = TQColor::PIXEL_FMT_TRUECOLOR ) {
		ASSERT_TRUE ( image.Init ( width, height, colorFmt, pixelFmt ));
	}

	// One counter serves textures, frame buffers and renderbuffers. No name comes twice in a test,
	// so a texture made again can be told from the old one by its name.
	static void GL_APIENTRY GenNames ( GLsizei count, GLuint* names ) {
		for ( GLsizei i = 0; i < count; ++i ) names [ i ] = sNextName++;
	}

	// With sFailUploads, out of memory right after an upload.
	static GLenum GL_APIENTRY GetError () {
		// Fails only while the last recorded call is a TexImage2D, so errors polled after other
		// calls come back clean.
		bool failed = sFailUploads && !sRecorder->mCalls.empty () && ( sRecorder->mCalls.back ().mName == "TexImage2D" );
		if ( failed ) {
			// The added entry makes the next poll see another last call and answer GL_NO_ERROR.
			// Without it, code that reads errors until there are none would never stop.
			sRecorder->mCalls.push_back ({ "GetError", {}});
		}
		return failed ? GL_OUT_OF_MEMORY : GL_NO_ERROR;
	}

	static inline GLuint sNextName = 1;
	static inline bool sFailUploads = false;
	static inline TQGLRecorder* sRecorder = nullptr;
};

//----------------------------------------------------------------//
// Each level of a mip chain down to 1 by 1 counts, and the device's figure
// goes back to where it was when the texture is released.
TEST_F ( VEXOTextureTest, MemoryCountsEveryLevelUploaded ) {

	struct Case { uint32_t mFilter; uint32_t mWidth; uint32_t mHeight; uint32_t mLevels; uint32_t mBytes; };
	// At four bytes a texel, 256 by 256 takes 262144 bytes. Its chain has nine levels, 256 down to
	// 1, and 4 * 87381 = 349524 bytes. The 4 by 1 chain goes 4 by 1, 2 by 1, 1 by 1: a side that
	// has reached 1 stays there while the other is halved.
	const Case cases [] = {
		{ TQGL_LINEAR,					256, 256, 1, 262144 },
		{ TQGL_LINEAR_MIPMAP_NEAREST,	256, 256, 9, 349524 },
		{ TQGL_NEAREST_MIPMAP_LINEAR,	4, 1, 3, 16 + 8 + 4 },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mBytes );
		// The recorder lasts for the whole test, so each case has to start from an empty list for
		// its levels to be counted.
		this->mRecorder->mCalls.clear ();

		VEXOImage image;
		Fill ( image, c.mWidth, c.mHeight, TQColor::COLOR_FMT_RGBA_8888 );
		VEXOTexture texture;
		// Set before the first bind, because the minifying filter decides whether the upload makes
		// a mip chain.
		texture.SetFilter ( c.mFilter, TQGL_NEAREST );
		texture.Init ( image );
		ASSERT_TRUE ( this->mDevice->SetTexture ( &texture ));

		EXPECT_EQ ( texture.GetMemorySize (), c.mBytes );
		EXPECT_EQ ( this->mDevice->GetTextureMemory (), c.mBytes );
		auto levels = this->AllArgsOf ( "TexImage2D" );
		ASSERT_EQ ( levels.size (), c.mLevels );
		// Arguments 1, 3 and 4 of TexImage2D are level, width and height. Levels count from 0, so
		// the ninth has index 8.
		EXPECT_EQ ( levels.back ()[ 1 ], c.mLevels - 1.0 );
		// Without mipmaps the last level is also the first and keeps the full size.
		EXPECT_EQ ( levels.back ()[ 3 ], c.mLevels > 1 ? 1.0 : c.mWidth );
		EXPECT_EQ ( levels.back ()[ 4 ], c.mLevels > 1 ? 1.0 : c.mHeight );

		texture.Clear ();
		// The figure drops with Clear itself; it does not wait for ProcessDeleters.
		EXPECT_EQ ( this->mDevice->GetTextureMemory (), 0u );
	}
}

//----------------------------------------------------------------//
// A texture from memory keeps its pixels: a new context makes it again
// with the same figure, never twice the memory.
TEST_F ( VEXOTextureTest, NewContextRemakesTextureFromMemory ) {

	VEXOImage image;
	Fill ( image, 8, 8, TQColor::COLOR_FMT_RGBA_8888 );
	VEXOTexture texture;
	texture.Init ( image );
	ASSERT_TRUE ( this->mDevice->SetTexture ( &texture ));
	// Kept to show later that the new context got a new GL texture and not the old name.
	uint32_t first = texture.GetGLTextureID ();

	VXHGfxDetectContext ();
	EXPECT_EQ ( texture.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_LOADED );
	// The lost texture's share goes before the new one is made. Otherwise the figure below would
	// be 512 and not 8 * 8 * 4 = 256.
	EXPECT_EQ ( this->mDevice->GetTextureMemory (), 0u );
	ASSERT_TRUE ( this->mDevice->SetTexture ( &texture ));
	EXPECT_NE ( texture.GetGLTextureID (), first );
	EXPECT_EQ ( this->mDevice->GetTextureMemory (), 256u );
	// One upload for each context; the second comes from the kept pixels, as Init is not called
	// again.
	EXPECT_EQ ( this->AllArgsOf ( "TexImage2D" ).size (), 2u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOTextureTest, ImagesUploadInTheirOwnFormat ) {

	// Format and type are doubles because the recorder keeps every argument as one.
	struct Case { uint32_t mColorFmt; double mFormat; double mType; };
	const Case cases [] = {
		{ TQColor::COLOR_FMT_A_8,		GL_ALPHA,	GL_UNSIGNED_BYTE },
		{ TQColor::COLOR_FMT_RGB_888,	GL_RGB,		GL_UNSIGNED_BYTE },
		{ TQColor::COLOR_FMT_RGB_565,	GL_RGB,		GL_UNSIGNED_SHORT_5_6_5 },
		{ TQColor::COLOR_FMT_RGBA_4444,	GL_RGBA,	GL_UNSIGNED_SHORT_4_4_4_4 },
		{ TQColor::COLOR_FMT_RGBA_8888,	GL_RGBA,	GL_UNSIGNED_BYTE },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mColorFmt );
		this->mRecorder->mCalls.clear ();
		VEXOImage image;
		Fill ( image, 2, 2, c.mColorFmt );
		VEXOTexture texture;
		texture.Init ( image );
		ASSERT_TRUE ( texture.Bind ());
		std::vector < double > upload = this->ArgsOf ( "TexImage2D" );
		// The whole argument list of glTexImage2D, checked first so that the indices below are in
		// range.
		ASSERT_EQ ( upload.size (), 9u );
		// Index 2 is the internal format and index 6 the format of the pixels. OpenGL ES 2 wants
		// them equal, so both are held to the same value.
		EXPECT_EQ ( upload [ 2 ], c.mFormat );
		EXPECT_EQ ( upload [ 6 ], c.mFormat );
		EXPECT_EQ ( upload [ 7 ], c.mType );
	}
}

//----------------------------------------------------------------//
// Neither a palette image nor a colour format GL lacks makes a blank texture.
TEST_F ( VEXOTextureTest, ImageWithoutTruecolourFormatFails ) {

	// Each image has one fault only. RGBA_8888 uploads well in other tests, so here the palette is
	// the cause; the second image is truecolour, so there it is the colour format.
	VEXOImage indexed;
	Fill ( indexed, 4, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_INDEX_8 );
	VEXOImage packed;
	Fill ( packed, 4, 4, TQColor::COLOR_FMT_RGBA_5551 );

	for ( VEXOImage* image : { &indexed, &packed }) {
		this->mRecorder->mCalls.clear ();
		VEXOTexture texture;
		texture.Init ( *image );
		EXPECT_FALSE ( texture.Bind ());
		// An image that cannot be uploaded ends in the error state, so it is not tried again at
		// each bind.
		EXPECT_EQ ( texture.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_ERROR );
		EXPECT_EQ ( this->mRecorder->Count ( "GenTextures" ), 0u );
		EXPECT_NE ( this->TakeLog ().find ( "no truecolour format" ), std::string::npos );
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOTextureTest, UploadErrorDeletesTextureAndClears ) {

	VEXOImage image;
	Fill ( image, 4, 4, TQColor::COLOR_FMT_RGBA_8888 );
	VEXOTexture texture;
	texture.Init ( image );
	// Init uploads nothing, so setting the flag after it still catches the upload, which Bind
	// makes.
	sFailUploads = true;
	EXPECT_FALSE ( texture.Bind ());
	EXPECT_EQ ( texture.GetGLTextureID (), 0u );
	// The half-made texture is deleted at once, without a ProcessDeleters call.
	EXPECT_EQ ( this->mRecorder->Count ( "DeleteTextures" ), 1u );
	EXPECT_EQ ( this->mDevice->GetTextureMemory (), 0u );
	// The texture is cleared as well, so it no longer reports the 4 by 4 of an image that never
	// reached GL.
	EXPECT_EQ ( texture.GetWidth (), 0u );
	EXPECT_NE ( this->TakeLog ().find ( "OPENGL ERROR" ), std::string::npos );
}

//----------------------------------------------------------------//
// Such a texture draws as any other here, so a game logging warnings and
// errors only is not told.
TEST_F ( VEXOTextureTest, NonPowerOfTwoIsAStatusLineAndStillUploads ) {

	VEXOImage image;
	Fill ( image, 100, 50, TQColor::COLOR_FMT_RGB_888 );
	VEXOTexture texture;
	texture.Init ( image, "wide" );
	EXPECT_TRUE ( texture.Bind ());
	EXPECT_NE ( this->TakeLog ().find ( "TEXTURE: 'wide' is not a power of two (w:100, h:50); it draws as it is" ), std::string::npos );

	// Hides status lines but keeps warnings and errors. The same image under the same name must
	// now upload without a word.
	GetGlobal < VEXOLogMgr >()->SetLogLevel ( VEXOLogMgr::LOG_WARNING );
	VEXOTexture quiet;
	quiet.Init ( image, "wide" );
	EXPECT_TRUE ( quiet.Bind ());
	EXPECT_EQ ( this->TakeLog ().find ( "power of two" ), std::string::npos );
}

//----------------------------------------------------------------//
// Filters and wrap reach GL at the first bind after they change, once.
TEST_F ( VEXOTextureTest, SamplingParametersApplyAtNextBind ) {

	VEXOImage image;
	Fill ( image, 2, 2, TQColor::COLOR_FMT_RGBA_8888 );
	VEXOTexture texture;
	texture.Init ( image );
	ASSERT_TRUE ( texture.Bind ());
	// One call each for the two wrap directions, then for the two filters. The second argument of
	// ArgsOf picks the call, and index 2 is the value set.
	ASSERT_EQ ( this->mRecorder->Count ( "TexParameteri" ), 4u );
	EXPECT_EQ ( this->ArgsOf ( "TexParameteri", 0 )[ 2 ], ( double )GL_CLAMP_TO_EDGE );
	EXPECT_EQ ( this->ArgsOf ( "TexParameteri", 2 )[ 2 ], ( double )GL_LINEAR );
	EXPECT_EQ ( this->ArgsOf ( "TexParameteri", 3 )[ 2 ], ( double )GL_NEAREST );

	ASSERT_TRUE ( texture.Bind ());
	EXPECT_EQ ( this->mRecorder->Count ( "TexParameteri" ), 4u );

	texture.SetWrap ( true );
	ASSERT_TRUE ( texture.Bind ());
	// A change of wrap sends all four parameters again, so the new wrap calls are numbers 4 and 5.
	ASSERT_EQ ( this->mRecorder->Count ( "TexParameteri" ), 8u );
	EXPECT_EQ ( this->ArgsOf ( "TexParameteri", 4 )[ 1 ], ( double )GL_TEXTURE_WRAP_S );
	EXPECT_EQ ( this->ArgsOf ( "TexParameteri", 4 )[ 2 ], ( double )GL_REPEAT );
	EXPECT_EQ ( this->ArgsOf ( "TexParameteri", 5 )[ 2 ], ( double )GL_REPEAT );
}

//----------------------------------------------------------------//
// Offsets and sizes of the levels a header asks for, or why it is refused.
TEST_F ( VEXOTextureTest, PvrHeadersAreCheckedBeforeAnyRead ) {

	// An empty mSizes stands for a file that must be refused, with mError as the reason; for a
	// good file mError is empty.
	struct Case { const char* mName; PvrFileWriter mFile; uint32_t mMaxDimension; std::vector < uint32_t > mSizes; const char* mError; };
	// What is not passed here keeps the writer's own default.
	auto file = []( uint32_t width, uint32_t height, uint32_t type, bool mipmaps, uint32_t dataLength ) {
		PvrFileWriter writer;
		writer.mWidth = width;
		writer.mHeight = height;
		writer.mPixelType = type;
		writer.mMipmaps = mipmaps;
		writer.mDataLength = dataLength;
		return writer;
	};
	// The RGBA chain is 4 by 2, 2 by 1 and 1 by 1: 32 + 8 + 4 = 44 bytes. PVRTC levels have a
	// smallest size, so 4, 2 and 1 square take 32 bytes each. The two long cases are one byte
	// short: 83 of 84, and 1023 of 1024. The huge sides need 2^34 bytes, which is 0 in 32 bits, so
	// the size has to be worked out in a wider type.
	const Case cases [] = {
		{ "PVRTC 4 bpp chain",		file ( 4, 4, 25, true, 96 ),			2048, { 32, 32, 32 }, "" },
		{ "PVRTC 2 bpp level",		file ( 32, 32, 24, false, 256 ),		2048, { 256 }, "" },
		{ "RGBA chain",				file ( 4, 2, 18, true, 44 ),			2048, { 32, 8, 4 }, "" },
		{ "header bpp ignored",		file ( 2, 2, 21, false, 12 ),			2048, { 12 }, "" },
		{ "chain too long",			file ( 4, 4, 18, true, 64 + 16 + 3 ),	2048, {}, "the levels run past the end of the data" },
		{ "level 0 too long",		file ( 16, 16, 18, false, 1023 ),		2048, {}, "the levels run past the end of the data" },
		{ "huge sides",				file ( 0x10000, 0x10000, 18, false, 4 ), 0xFFFFFFFF, {}, "the levels run past the end of the data" },
		{ "above the device",		file ( 4096, 1, 22, false, 4096 ),		2048, {}, "the texture is larger than the device's maximum" },
		{ "no texels",				file ( 0, 4, 18, false, 0 ),			2048, {}, "a side of the texture is 0" },
		{ "unknown type",			file ( 4, 4, 20, false, 64 ),			2048, {}, "unknown pixel type" },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.mName );
		std::vector < uint8_t > bytes = c.mFile.Encode ();
		VEXOPvrFile pvr;
		// The size limit is an argument, so no device is needed. The huge case passes 0xFFFFFFFF
		// to get by this limit and be stopped by the length of the data.
		bool parsed = pvr.Parse ( bytes.data (), bytes.size (), c.mMaxDimension );
		EXPECT_EQ ( parsed, c.mSizes.size () > 0 );
		EXPECT_STREQ ( pvr.GetError (), c.mError );
		// A refused file must report no levels at all. An ASSERT, because the loop below uses the
		// level count to index mSizes.
		ASSERT_EQ ( pvr.GetLevelCount (), c.mSizes.size ());
		// The levels lie back to back behind the header, so each offset is the header size plus
		// all the sizes before it.
		uint32_t offset = VEXOPvrFile::HEADER_SIZE;
		for ( uint32_t i = 0; i < pvr.GetLevelCount (); ++i ) {
			EXPECT_EQ ( pvr.GetLevel ( i ).mSize, c.mSizes [ i ]);
			EXPECT_EQ ( pvr.GetLevel ( i ).mOffset, offset );
			offset += c.mSizes [ i ];
		}
	}

	std::vector < uint8_t > shortFile = file ( 4, 4, 18, false, 64 ).Encode ();
	// One byte less than the 52-byte header: too short to be looked at, whatever it holds.
	EXPECT_FALSE ( VEXOPvrFile::IsPVR ( shortFile.data (), 51 ));
	// Spoils the tag, which starts at byte 44. The length is right this time, so only the tag can
	// be what refuses it.
	shortFile [ 44 ] = 'X';
	EXPECT_FALSE ( VEXOPvrFile::IsPVR ( shortFile.data (), shortFile.size ()));
}

//----------------------------------------------------------------//
// PVRTC levels go to the compressed upload with the alpha variant chosen by
// the alpha mask; the memory is the sum of the levels.
TEST_F ( VEXOTextureTest, PvrDataUploadsEachLevel ) {

	PvrFileWriter writer;
	writer.mPixelType = 25;
	writer.mMipmaps = true;
	// A mask other than 0 says the data has alpha, which picks the RGBA variant checked below.
	writer.mAlphaMask = 0xFF;
	writer.mDataLength = 96;
	std::vector < uint8_t > bytes = writer.Encode ();

	BareTexture texture;
	// Called directly, without a load or a bind, so the state machine of the resource plays no
	// part.
	ASSERT_TRUE ( texture.CreateTextureFromPVR ( bytes.data (), ( uint32_t )bytes.size ()));
	auto levels = this->AllArgsOf ( "CompressedTexImage2D" );
	ASSERT_EQ ( levels.size (), 3u );
	for ( uint32_t i = 0; i < 3; ++i ) {
		EXPECT_EQ ( levels [ i ][ 1 ], ( double )i );
		EXPECT_EQ ( levels [ i ][ 2 ], ( double )GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG );
		// For the compressed call, index 2 is the internal format, 3 the width, 6 the byte count
		// and 7 the data pointer. The widths go 4, 2, 1 while each level still takes 32 bytes.
		EXPECT_EQ ( levels [ i ][ 3 ], ( double )( 4 >> i ));
		EXPECT_EQ ( levels [ i ][ 6 ], 32.0 );
		// The levels are uploaded straight from the caller's bytes, at 52, 84 and 116. The vector
		// may change only after this comparison, or its addresses may no longer match.
		EXPECT_EQ ( levels [ i ][ 7 ], ( double )( uintptr_t )( bytes.data () + 52 + 32 * i ));
	}
	EXPECT_EQ ( texture.GetMemorySize (), 96u );
	EXPECT_EQ ( texture.GetWidth (), 4u );

	// One byte short of the third level. The whole file is refused, including the two levels that
	// are complete.
	writer.mDataLength = 95;
	bytes = writer.Encode ();
	BareTexture truncated;
	this->mRecorder->mCalls.clear ();
	EXPECT_FALSE ( truncated.CreateTextureFromPVR ( bytes.data (), ( uint32_t )bytes.size ()));
	EXPECT_EQ ( this->mRecorder->Count ( "GenTextures" ), 0u );
	EXPECT_NE ( this->TakeLog ().find ( "the levels run past the end of the data" ), std::string::npos );
}

//================================================================//
// Image textures
//================================================================//

//----------------------------------------------------------------//
// Rectangles merge and upload into the texture that is there; the whole
// image queues the old texture for deletion and makes a new one.
TEST_F ( VEXOTextureTest, ImageTextureUploadsWhatIsDirty ) {

	VEXOImageTexture texture;
	// The class is an image and a texture at once, so the call names the image's Init.
	ASSERT_TRUE ( texture.VEXOImage::Init ( 16, 16, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
	ASSERT_TRUE ( this->mDevice->SetTexture ( &texture ));
	uint32_t first = texture.GetGLTextureID ();
	EXPECT_EQ ( texture.GetStatus (), ( uint32_t )VEXOImageTexture::STATUS_CLEAN );

	TQIntRect a, b;
	a.Init ( 0, 0, 4, 4 );
	b.Init ( 8, 8, 12, 12 );
	texture.Invalidate ( a );
	texture.Invalidate ( b );
	const TQIntRect& region = texture.GetDirtyRegion ();
	// The merged region is the box around both rectangles. It covers 0 to 12 each way, with the
	// untouched texels between them.
	EXPECT_EQ ( std::vector < int > ({ region.mXMin, region.mXMax, region.mYMin, region.mYMax }), std::vector < int > ({ 0, 12, 0, 12 }));

	this->mRecorder->mCalls.clear ();
	ASSERT_TRUE ( this->mDevice->SetTexture ( &texture ));
	EXPECT_EQ ( texture.GetGLTextureID (), first );
	std::vector < double > upload = this->ArgsOf ( "TexSubImage2D" );
	ASSERT_EQ ( upload.size (), 9u );
	// Arguments 1 to 5 of TexSubImage2D: level 0, offset 0, 0 and size 12 by 12. The first texture
	// is updated, not replaced.
	EXPECT_EQ ( std::vector < double > ( upload.begin () + 1, upload.begin () + 6 ), std::vector < double > ({ 0, 0, 0, 12, 12 }));
	EXPECT_EQ ( texture.GetStatus (), ( uint32_t )VEXOImageTexture::STATUS_CLEAN );

	texture.Invalidate ();
	// A rectangle after a whole-image invalidate does not narrow it: the status stays invalid and
	// everything is uploaded.
	texture.Invalidate ( a );
	EXPECT_EQ ( texture.GetStatus (), ( uint32_t )VEXOImageTexture::STATUS_INVALID );
	this->mRecorder->mCalls.clear ();
	// The old GL texture was only queued by Invalidate; the delete call is made here.
	this->mDevice->ProcessDeleters ();
	EXPECT_EQ ( this->ArgsOf ( "DeleteTextures" ).size (), 2u );
	ASSERT_TRUE ( this->mDevice->SetTexture ( &texture ));
	EXPECT_NE ( texture.GetGLTextureID (), first );
	EXPECT_EQ ( this->mRecorder->Count ( "TexImage2D" ), 1u );
	// 16 * 16 * 4 = 1024 bytes, one texture's worth: the replaced one is no longer counted.
	EXPECT_EQ ( this->mDevice->GetTextureMemory (), 1024u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOTextureTest, ImageTextureRegionIsNormalisedAndClipped ) {

	struct Case { TQIntRect mRect; std::vector < int > mRegion; };
	auto rect = []( int x0, int y0, int x1, int y1 ) { TQIntRect r; r.Init ( x0, y0, x1, y1 ); return r; };
	// The first rectangle has its corners swapped: it is put in order as -5 to 10 and then cut to
	// 0 to 10. The second lies wholly outside and shrinks to an empty region on the edge at 16.
	// The third is cut only in y, from -2 to 40 down to 0 to 16.
	const Case cases [] = {
		{ rect ( 10, 10, -5, -5 ),	{ 0, 10, 0, 10 }},
		{ rect ( 20, 20, 30, 30 ),	{ 16, 16, 16, 16 }},
		{ rect ( 3, -2, 5, 40 ),	{ 3, 5, 0, 16 }},
	};
	for ( const Case& c : cases ) {
		VEXOImageTexture texture;
		ASSERT_TRUE ( texture.VEXOImage::Init ( 16, 16, TQColor::COLOR_FMT_A_8, TQColor::PIXEL_FMT_TRUECOLOR ));
		// Uploads the whole image first, so that the rectangle below is all that is dirty; a
		// whole-image invalidate would outrank it.
		ASSERT_TRUE ( texture.Bind ());
		texture.Invalidate ( c.mRect );
		const TQIntRect& region = texture.GetDirtyRegion ();
		EXPECT_EQ ( std::vector < int > ({ region.mXMin, region.mXMax, region.mYMin, region.mYMax }), c.mRegion );
		// The bind must succeed for the empty region too.
		EXPECT_TRUE ( texture.Bind ());
	}
}

//----------------------------------------------------------------//
// A bind without pixels fails and stays failed until the image changes.
TEST_F ( VEXOTextureTest, ImageTextureInvalidateEndsError ) {

	VEXOImageTexture texture;
	EXPECT_FALSE ( texture.Bind ());
	EXPECT_EQ ( texture.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_ERROR );
	ASSERT_TRUE ( texture.VEXOImage::Init ( 4, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
	// Giving the image pixels does not end the error by itself. Code that fills an image after a
	// failed bind has to call Invalidate.
	EXPECT_FALSE ( texture.Bind ());
	texture.Invalidate ();
	EXPECT_TRUE ( texture.Bind ());
	EXPECT_EQ ( texture.GetWidth (), 4u );
}

//================================================================//
// Frame-buffer textures and multi-textures
//================================================================//

//----------------------------------------------------------------//
// Creation leaves GL with the device's own frame buffer bound again.
TEST_F ( VEXOTextureTest, FrameBufferTextureAttachesItsBuffers ) {

	// Without this the recorder's status is not complete and creation fails, as the next test
	// relies on.
	this->mRecorder->mFunctions.CheckFramebufferStatus = []( GLenum ) -> GLenum { return GL_FRAMEBUFFER_COMPLETE; };
	this->mRecorder->Install ();

	VEXOFrameBufferTexture texture;
	texture.Init ( 256, 256, TQGL_RGBA8, TQGL_DEPTH_COMPONENT16, 0 );
	ASSERT_TRUE ( texture.Affirm ());
	EXPECT_EQ ( texture.GetBufferWidth (), 256u );
	EXPECT_EQ ( texture.GetBufferHeight (), 256u );
	// One store for colour and one for depth. The last format is 0, and no buffer is made for it.
	EXPECT_EQ ( this->mRecorder->Count ( "RenderbufferStorage" ), 2u );
	// The second attach call is the depth buffer; index 1 is the attachment point.
	EXPECT_EQ ( this->ArgsOf ( "FramebufferRenderbuffer", 1 )[ 1 ], ( double )GL_DEPTH_ATTACHMENT );
	std::vector < double > attach = this->ArgsOf ( "FramebufferTexture2D" );
	ASSERT_EQ ( attach.size (), 5u );
	// Index 3 is the texture that the second frame buffer draws into, which must be the one that
	// later gets sampled.
	EXPECT_EQ ( attach [ 3 ], ( double )texture.GetGLTextureID ());
	EXPECT_EQ ( this->mRecorder->mCalls.back ().mName, "BindFramebuffer" );
	// The second argument is the frame buffer's name, and 0 is the device's own here. If creation
	// left another bound, later draws would go to the wrong place.
	EXPECT_EQ ( this->mRecorder->mCalls.back ().mArgs [ 1 ], 0.0 );
	// Frame-buffer textures are not part of the device's texture figure.
	EXPECT_EQ ( this->mDevice->GetTextureMemory (), 0u );

	this->mRecorder->mCalls.clear ();
	texture.Clear ();
	// Clear only queues the deletes. They run here with the frame buffers first, then the colour
	// and depth buffers, then the texture.
	this->mDevice->ProcessDeleters ();
	EXPECT_EQ ( this->mRecorder->Names (), "DeleteFramebuffers DeleteRenderbuffers DeleteRenderbuffers DeleteTextures" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOTextureTest, FrameBufferTextureFailsWithoutSizeOrCompleteness ) {

	VEXOFrameBufferTexture empty;
	// One side of 0 is enough to fail, though the other is 256.
	empty.Init ( 0, 256, TQGL_RGBA8, 0, 0 );
	EXPECT_FALSE ( this->mDevice->SetTexture ( &empty ));
	EXPECT_EQ ( this->mRecorder->Count ( "GenFramebuffers" ), 0u );

	// The recorder's status is never complete.
	VEXOFrameBufferTexture incomplete;
	incomplete.Init ( 8, 8, TQGL_RGBA8, 0, 0 );
	EXPECT_FALSE ( incomplete.Affirm ());
	EXPECT_EQ ( incomplete.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_ERROR );
	this->mRecorder->mCalls.clear ();
	this->mDevice->ProcessDeleters ();
	// The objects made before the status was read are not leaked: they are queued like those of a
	// good texture. Only one renderbuffer goes, as no depth format was given.
	EXPECT_EQ ( this->mRecorder->Names (), "DeleteFramebuffers DeleteRenderbuffers DeleteTextures" );
}

//----------------------------------------------------------------//
// The first empty slot ends the list; an index beyond the table is ignored.
TEST_F ( VEXOTextureTest, MultiTextureBindsLeadingSlots ) {

	// Slots count from 1 in Lua. Slot 2 stays empty between two textures, and slot 4 is past the
	// three reserved.
	this->ExpectLua (
		"local image = VEXOImage.new ()\n"
		"image:init ( 2, 2 )\n"
		"first = VEXOTexture.new ()\n"
		"first:load ( image )\n"
		"local third = VEXOTexture.new ()\n"
		"third:load ( image )\n"
		"multi = VEXOMultiTexture.new ()\n"
		"multi:reserve ( 3 )\n"
		"multi:setTexture ( 1, first )\n"
		"multi:setTexture ( 3, third )\n"
		"multi:setTexture ( 4, third )\n"
		"multi:reserve ( 2^40 )\n"		// refused: the slots stay
	);
	// 2^40 as it is printed in the message, 1.09951e+12.
	EXPECT_NE ( this->TakeLog ().find ( "Cannot reserve 1.09951e+12 elements" ), std::string::npos );
	VEXOMultiTexture* multi = nullptr;
	{
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, "multi" );
		multi = state.GetLuaObject < VEXOMultiTexture >( -1, true );
		lua_pop ( this->L, 1 );
	}
	ASSERT_NE ( multi, nullptr );
	// C++ counts the slots from 0, so 3 is past the end and 2 is Lua's third. That slot being
	// filled shows the refused reserve dropped nothing.
	EXPECT_EQ ( multi->GetTexture ( 3 ), nullptr );
	EXPECT_NE ( multi->GetTexture ( 2 ), nullptr );

	this->mRecorder->mCalls.clear ();
	EXPECT_TRUE ( this->mDevice->SetGfxState ( multi ));
	// The empty second slot stops the walk after one unit. The texture in the third slot is
	// neither bound nor uploaded, hence the single upload below.
	EXPECT_EQ ( this->mRecorder->Count ( "ActiveTexture" ), 1u );
	EXPECT_EQ ( this->mRecorder->Count ( "TexImage2D" ), 1u );
}

//----------------------------------------------------------------//
// A released texture binds the default texture a script gave, or nothing
// once the default is gone.
TEST_F ( VEXOTextureTest, ReleasedTextureBindsTheDefaultTexture ) {

	this->ExpectLua (
		"local image = VEXOImage.new ()\n"
		"image:init ( 2, 2 )\n"
		"fallback = VEXOGfxDevice.setDefaultTexture ( image )\n"
		"expectEq ( fallback:getClassName (), 'VEXOTexture', 'made from the image' )\n"
		"expectEq ( VEXOGfxDevice.setDefaultTexture ( fallback ), fallback )\n"
		"released = VEXOTexture.new ()\n"
		"released:load ( image )\n"
		"released:release ()\n"
	);
	VEXOTexture* released = this->Global < VEXOTexture >( "released" );
	ASSERT_NE ( released, nullptr );

	this->mRecorder->mCalls.clear ();
	EXPECT_TRUE ( this->mDevice->SetTexture ( released ));
	// The released texture has no data of its own, so this one upload is the default being made at
	// its first use.
	EXPECT_EQ ( this->mRecorder->Count ( "TexImage2D" ), 1u ) << "the default texture is made";

	// A value that is no texture source resets the default to nil. Dropping the global and
	// collecting then takes away the script's hold on the old one.
	this->ExpectLua ( "expectEq ( VEXOGfxDevice.setDefaultTexture ( true ), nil, 'no source' ) fallback = nil collectgarbage ()" );
	// Empties the unit first, so that the call below has to bind something and cannot rest on what
	// was there.
	this->mDevice->SetTexture ();
	EXPECT_FALSE ( this->mDevice->SetTexture ( released ));
}

//----------------------------------------------------------------//
// The same PVR file from a path and from a data buffer: the file texture
// drops the data once uploaded and reads the file again for a new context,
// the buffer texture keeps its copy.
TEST_F ( VEXOTextureTest, PvrFromPathOrBufferRenewsAfterNewContext ) {

	PvrFileWriter writer;
	writer.mMipmaps = true;
	// Three RGBA levels of 4, 2 and 1 square, 84 bytes in all.
	writer.mDataLength = 64 + 16 + 4;
	std::vector < uint8_t > bytes = writer.Encode ();
	// The process id keeps test runs at the same time from sharing a file.
	std::string path = testing::TempDir () + "vexo_texture_" + std::to_string ( getpid ()) + ".pvr";
	FILE* file = fopen ( path.c_str (), "wb" );
	ASSERT_NE ( file, nullptr );
	fwrite ( bytes.data (), 1, bytes.size (), file );
	fclose ( file );

	VEXOTexture fromPath;
	fromPath.Init ( path.c_str ());
	VEXODataBuffer buffer;
	buffer.Load ( bytes.data (), ( uint32_t )bytes.size ());
	VEXOTexture fromBuffer;
	fromBuffer.Init ( buffer );

	for ( VEXOTexture* texture : { &fromPath, &fromBuffer }) {
		// The size is known before the first bind, so before anything was uploaded.
		EXPECT_EQ ( texture->GetWidth (), 4u );
		ASSERT_TRUE ( texture->Bind ());
		EXPECT_EQ ( texture->GetMemorySize (), 84u );
	}
	// Three levels for each of the two textures.
	EXPECT_EQ ( this->mRecorder->Count ( "TexImage2D" ), 6u );

	// Removed before the context is renewed, so the path texture has nothing left to read. The
	// buffer texture uploads its three levels again from its own copy, which takes the count from
	// 6 to 9.
	remove ( path.c_str ());
	VXHGfxDetectContext ();
	EXPECT_FALSE ( fromPath.Bind ());
	EXPECT_TRUE ( fromBuffer.Bind ());
	EXPECT_EQ ( this->mRecorder->Count ( "TexImage2D" ), 9u );
}

//----------------------------------------------------------------//
// A broken PNG whose bytes carry PVR tags further on (found by fuzzing):
// the image read fails part-way, and the PVR header is looked for where
// the data starts, not where that read stopped.
TEST_F ( VEXOTextureTest, BrokenImageIsNoPvrFromItsMiddle ) {

	const uint8_t bytes [] = {
		0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x0c, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
		0x19, 0x10, 0x00, 0x00, 0x60, 0x76, 0x65, 0x78, 0x6f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
		0xde, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x50, 0x56, 0x52, 0x21,
		0x01, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01, 0x32, 0x7c, 0x00, 0x00, 0x00, 0x50, 0x56, 0x52, 0x21,
		0x00, 0xfd, 0xfe, 0xff, 0x4e, 0x4f, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
		0x5a, 0x5b, 0x5c, 0x5d, 0x5e, 0x5f,
	};
	VEXODataBuffer buffer;
	buffer.Load ( bytes, sizeof ( bytes ));
	VEXOTexture texture;
	texture.Init ( buffer );
	// The width as a header at the very start of the data would give it, for comparison with what
	// the texture took.
	uint32_t width = VEXOPvrFile::ReadField ( bytes, VEXOPvrFile::WIDTH_OFFSET );
	// Two results are right: nothing was loaded, or the width comes from the start of the data.
	// Any other width would mean a header was read from further in.
	EXPECT_TRUE (( texture.GetWidth () == 0 ) || ( texture.GetWidth () == width )) << texture.GetWidth ();
	this->TakeLog ();
}

//----------------------------------------------------------------//
// The device takes a texture in a unit for bound only while its GL texture
// is the one bound there: a texture loaded again or soft-released while a
// unit holds it is made and bound again at its next use, in unit 0 as in a
// multi-texture's unit 1.
TEST_F ( VEXOTextureTest, UnitsForgetATextureWhoseGLTextureGoes ) {

	// All of these are globals, so the pointers taken below stay valid through every case and the
	// changes can use the same image again.
	this->ExpectLua (
		"image = VEXOImage.new () image:init ( 2, 2 )\n"
		"first = VEXOTexture.new () first:load ( image )\n"
		"second = VEXOTexture.new () second:load ( image )\n"
		"multi = VEXOMultiTexture.new () multi:reserve ( 2 )\n"
		"multi:setTexture ( 1, first ) multi:setTexture ( 2, second )\n"
	);
	VEXOTexture* first = this->Global < VEXOTexture >( "first" );
	VEXOTexture* second = this->Global < VEXOTexture >( "second" );
	VEXOMultiTexture* multi = this->Global < VEXOMultiTexture >( "multi" );
	ASSERT_TRUE ( first && second && multi );

	struct Case {
		// Lua run while a unit holds the texture. mMulti says whether the use goes through the
		// multi-texture, with "second" in unit 1, or through "first" alone in unit 0.
		const char*		mChange;
		bool			mMulti;
	};
	const Case cases [] = {
		{ "first:load ( image )", false },
		{ "second:load ( image )", true },
		{ "second:softRelease ()", true },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mChange );
		VEXOTexture* changed = test.mMulti ? second : first;
		// Both kinds of use behind one call, so each case runs the same steps: use, a new frame,
		// use, change, use.
		auto use = [ & ]() { return test.mMulti ? this->mDevice->SetGfxState ( multi ) : this->mDevice->SetTexture ( first ); };
		EXPECT_TRUE ( use ());
		// A frame later, so that a soft release may take the GL texture.
		this->mDevice->ResetDrawCount ();
		this->mDevice->IncrementRenderCounter ();
		// Nothing has changed yet, so the unit still holds the texture when the script below takes
		// its GL texture away.
		EXPECT_TRUE ( use ());
		this->ExpectLua ( test.mChange );
		this->mRecorder->mCalls.clear ();
		EXPECT_TRUE ( use ());
		// Only the changed texture is uploaded again; in the multi-texture cases "first" keeps
		// what it has.
		EXPECT_EQ ( this->mRecorder->Count ( "TexImage2D" ), 1u );
		size_t binds = this->mRecorder->Count ( "BindTexture" );
		// Keeps binds - 1 below from wrapping round when nothing was bound.
		ASSERT_GT ( binds, 0u );
		// The last bind must name the GL texture just made. A unit that still took the old one for
		// bound would have skipped this call.
		EXPECT_EQ ( this->ArgsOf ( "BindTexture", binds - 1 ).back (), ( double )changed->GetGLTextureID ());
	}
}
