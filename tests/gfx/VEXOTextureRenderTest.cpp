// Textures on a headless OpenGL ES context: an image drawn into a
// frame-buffer texture, which a second pass samples into the engine's frame
// buffer; the frame is compared with a reference PNG.
#include "VEXOGfxRenderFixture.h"

#include "foundation/TQFileStream.h"
#include "gfx/VEXOFrameBufferTexture.h"
#include "gfx/VEXOImage.h"
#include "gfx/VEXOShaderMgr.h"
#include "gfx/VEXOTexture.h"

#include <cstdlib>
#include <string>

namespace {

// Written again by a run with VEXO_WRITE_REFERENCES set, to be inspected.
const char* const REFERENCE = "gfx/fixtures/texture_two_passes.png";
// Per channel, for drivers that round differently.
const int TOLERANCE = 2;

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
		this->mDevice->SetVertexPreset ( 1 );
		this->mDevice->SetPrimType ( TQGL_TRIANGLES );
		this->mDevice->WriteQuad ( corners, uvs );
		this->mDevice->Flush ();
	}

	// The frame as an RGBA image, top row first.
	void ReadFrame ( VEXOImage& frame ) {
		std::vector < uint32_t > pixels ( SIZE * SIZE );
		tqglReadPixels ( 0, 0, SIZE, SIZE, pixels.data ());
		ASSERT_TRUE ( frame.Init ( SIZE, SIZE, TQColor::COLOR_FMT_RGBA_8888, TQColor::PIXEL_FMT_TRUECOLOR ));
		for ( uint32_t y = 0; y < SIZE; ++y ) {
			for ( uint32_t x = 0; x < SIZE; ++x ) {
				frame.SetColor ( x, SIZE - 1 - y, pixels [( y * SIZE ) + x ]);
			}
		}
	}

	static bool IsNear ( uint32_t a, uint32_t b ) {
		for ( int shift = 0; shift < 32; shift += 8 ) {
			if ( abs (( int )(( a >> shift ) & 0xFF ) - ( int )(( b >> shift ) & 0xFF )) > TOLERANCE ) return false;
		}
		return true;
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

	if ( getenv ( "VEXO_WRITE_REFERENCES" )) {
		TQFileStream file;
		ASSERT_TRUE ( file.OpenWrite ( REFERENCE ));
		ASSERT_TRUE ( frame.WritePNG ( file ));
	}
	VEXOImage reference;
	ASSERT_TRUE ( reference.Load ( REFERENCE, 0 )) << this->TakeLog ();
	ASSERT_EQ ( reference.GetWidth (), SIZE );
	for ( uint32_t y = 0; y < SIZE; ++y ) {
		for ( uint32_t x = 0; x < SIZE; ++x ) {
			EXPECT_TRUE ( IsNear ( frame.GetColor ( x, y ), reference.GetColor ( x, y ))) << x << ", " << y;
		}
	}
}
