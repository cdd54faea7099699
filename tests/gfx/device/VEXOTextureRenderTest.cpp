// Textures on a headless OpenGL ES context: an image drawn into a
// frame-buffer texture, which a second pass samples into the engine's frame
// buffer, the frame compared with a reference PNG; what the driver takes
// and refuses of mip chains and PVR data.
#include "gfx/PvrFileWriter.h"
#include "gfx/VEXOGfxRenderFixture.h"

#include "foundation/TQFileStream.h"
#include "gfx/device/VEXOFrameBufferTexture.h"
#include "gfx/device/VEXOShaderMgr.h"
#include "gfx/device/VEXOTexture.h"
#include "gfx/image/VEXOImage.h"
#include "util/VEXODataBuffer.h"

#include <cstdlib>
#include <string>

namespace {

const char* const REFERENCE = "gfx/fixtures/texture_two_passes.png";

} // namespace

class VEXOTextureRenderTest : public VEXOGfxRenderFixture {
protected:

	// A quad over the whole viewport in clip space, UVs 0 to 1 from the top
	// left, sampling the texture at unit 0.
	void DrawQuad ( VEXOGfxState& texture ) {
		TQMetaVec2D < float > corners [ 4 ];
		TQMetaVec2D < float > uvs [ 4 ];
		const float x [ 4 ] = { -1.0f, 1.0f, 1.0f, -1.0f };
		const float y [ 4 ] = { 1.0f, 1.0f, -1.0f, -1.0f };
		const float u [ 4 ] = { 0.0f, 1.0f, 1.0f, 0.0f };
		const float v [ 4 ] = { 0.0f, 0.0f, 1.0f, 1.0f };
		for ( int i = 0; i < 4; ++i ) {
			corners [ i ].Init ( x [ i ], y [ i ]);
			uvs [ i ].Init ( u [ i ], v [ i ]);
		}
		ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER ));
		ASSERT_TRUE ( this->mDevice->SetGfxState ( &texture ));
		this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
		this->mDevice->SetPrimType ( TQGL_TRIANGLES );
		this->mDevice->WriteQuad ( corners, uvs );
		this->mDevice->Flush ();
	}
};

//----------------------------------------------------------------//
// A 4 by 4 card of four quarters (red, green, blue, white) drawn into a
// 16-square frame-buffer texture with nearest sampling, then that texture
// drawn into the frame: GL's rows run bottom up, so the second pass shows
// the card upside down.
TEST_F ( VEXOTextureRenderTest, FrameBufferTextureIsSampledInASecondPass ) {

	VEXOImage card;
	ASSERT_TRUE ( card.Init ( 4, 4, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
	const uint32_t quarters [ 4 ] = { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF };
	for ( uint32_t y = 0; y < 4; ++y ) {
		for ( uint32_t x = 0; x < 4; ++x ) {
			card.SetColor ( x, y, quarters [(( y / 2 ) * 2 ) + ( x / 2 )]);
		}
	}
	VEXOTexture texture;
	texture.Init ( card, "card" );

	VEXOFrameBufferTexture target;
	target.Init ( SIZE, SIZE, TQGL_RGBA8, 0, 0 );
	ASSERT_TRUE ( target.Affirm ()) << this->TakeLog ();
	EXPECT_EQ ( target.GetBufferWidth (), SIZE );

	this->mDevice->SetFrameBuffer ( &target );
	this->mDevice->SetViewport ( target.GetBufferRect ());
	target.ClearSurface ();
	this->DrawQuad ( texture );

	this->mDevice->SetFrameBuffer ( nullptr );
	this->mDevice->SetViewport ( this->mDevice->GetDefaultFrameBuffer ()->GetBufferRect ());
	this->DrawQuad ( target );

	VEXOImage frame;
	this->ReadFrame ( frame );
	EXPECT_EQ ( frame.GetColor ( 0, 0 ), 0xFFFF0000u );			// blue, from the card's bottom left
	EXPECT_EQ ( frame.GetColor ( SIZE - 1, SIZE - 1 ), 0xFF00FF00u );	// green, from its top right
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();

	this->ExpectMatchesReference ( frame, REFERENCE );
}

//----------------------------------------------------------------//
// The driver takes a whole mip chain from an image and from a PVR file; it
// has no PVRTC, so such a file ends cleared with the GL error logged.
TEST_F ( VEXOTextureRenderTest, DriverTakesMipChainsAndRefusesPvrtc ) {

	VEXOImage image;
	ASSERT_TRUE ( image.Init ( 256, 256, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
	VEXOTexture mipmapped;
	mipmapped.SetFilter ( TQGL_LINEAR_MIPMAP_NEAREST, TQGL_LINEAR );
	mipmapped.Init ( image, "mipmapped" );
	EXPECT_TRUE ( mipmapped.Bind ()) << this->TakeLog ();
	EXPECT_EQ ( mipmapped.GetMemorySize (), 349524u );

	VEXODataBuffer buffer;
	PvrFileWriter writer;
	writer.mMipmaps = true;
	writer.mDataLength = 64 + 16 + 4;
	std::vector < uint8_t > plain = writer.Encode ();
	buffer.Load ( plain.data (), ( uint32_t )plain.size ());
	VEXOTexture pvr;
	pvr.Init ( buffer );
	EXPECT_TRUE ( pvr.Bind ()) << this->TakeLog ();
	EXPECT_EQ ( this->mDevice->GetTextureMemory (), 349524u + 84u );
	this->TakeLog ();

	writer.mPixelType = 25;
	writer.mDataLength = 96;
	std::vector < uint8_t > compressed = writer.Encode ();
	buffer.Load ( compressed.data (), ( uint32_t )compressed.size ());
	VEXOTexture pvrtc;
	pvrtc.Init ( buffer );
	EXPECT_FALSE ( pvrtc.Bind ());
	EXPECT_EQ ( pvrtc.GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_ERROR );
	EXPECT_EQ ( pvrtc.GetWidth (), 0u );
	EXPECT_NE ( this->TakeLog ().find ( "OPENGL ERROR" ), std::string::npos );
	EXPECT_EQ ( this->mDevice->GetTextureMemory (), 349524u + 84u );
}
