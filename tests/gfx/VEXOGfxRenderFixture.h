// A fresh context with the simulation layer and the graphics device set up
// over a headless OpenGL ES context, drawing into a SIZE by SIZE frame buffer of
// its own that the device takes as its default one; frames are read back
// pixel by pixel.
#pragma once

#include "foundation/TQFileStream.h"
#include "foundation/TQGL.h"
#include "gfx/VEXOGfxLayersFixture.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "gfx/image/VEXOImage.h"
#include "support/TQGLTestContext.h"

#include <cstdlib>
#include <memory>
#include <vector>

class VEXOGfxRenderFixture : public VEXOGfxLayersFixture {
protected:

	static constexpr uint32_t SIZE = 16;

	void SetUp () override {
		VEXOGfxLayersFixture::SetUp ();
		this->MakeContext ();
		this->StartLayers ();
		VXHGfxSetViewSize ( SIZE, SIZE );
		this->mDevice = GetGlobal < VEXOGfxDevice >();
		this->Attach ();
	}

	void TearDown () override {
		VEXOGfxLayersFixture::TearDown ();
		this->mGL.reset ();
	}

	// The engine's frame buffer on a fresh context, handed to the device.
	void Attach () {
		uint32_t texture = tqglCreateTexture ();
		tqglBindTexture ( texture );
		tqglTexImage2D ( 0, TQGL_RGBA, SIZE, SIZE, TQGL_RGBA, TQGL_PIXEL_TYPE_UNSIGNED_BYTE, nullptr );
		uint32_t frameBuffer = tqglCreateFramebuffer ();
		tqglBindFramebuffer ( TQGL_FRAMEBUFFER, frameBuffer );
		tqglFramebufferTexture2D ( TQGL_FRAMEBUFFER, TQGL_COLOR_ATTACHMENT0, texture, 0 );
		ASSERT_EQ ( tqglCheckFramebufferStatus ( TQGL_FRAMEBUFFER ), ( uint32_t )TQGL_FRAMEBUFFER_COMPLETE );

		this->mDevice->GetDefaultFrameBuffer ()->SetGLFrameBufferID ( frameBuffer );
		VXHGfxDetectContext ();
		this->mDevice->ResetState ();

		// A context without a surface starts with an empty viewport.
		TQMetaRect < float > viewport;
		viewport.Init ( 0.0f, 0.0f, ( float )SIZE, ( float )SIZE );
		this->mDevice->SetViewport ( viewport );
	}

	// Two triangles from x0 to x1 in clip space, full height.
	void DrawColumn ( float x0, float x1, bool withUVs ) {
		const float corners [ 6 ][ 2 ] = {{ x0, -1 }, { x1, -1 }, { x1, 1 }, { x0, -1 }, { x1, 1 }, { x0, 1 }};
		this->mDevice->SetPrimType ( TQGL_TRIANGLES );
		for ( uint32_t triangle = 0; triangle < 2; ++triangle ) {
			this->mDevice->BeginPrim ();
			for ( uint32_t i = 0; i < 3; ++i ) {
				this->mDevice->WriteVtx ( corners [( triangle * 3 ) + i ][ 0 ], corners [( triangle * 3 ) + i ][ 1 ]);
				if ( withUVs ) this->mDevice->WriteUV ( 0.5f, 0.5f );
				this->mDevice->WriteFinalColor4b ();
			}
			this->mDevice->EndPrim ();
		}
		this->mDevice->Flush ();
	}

	// The frame's pixels as 0xAABBGGRR, row by row from the bottom left.
	std::vector < uint32_t > Frame () {
		std::vector < uint32_t > pixels ( SIZE * SIZE );
		tqglReadPixels ( 0, 0, SIZE, SIZE, pixels.data ());
		return pixels;
	}

	// The pixel at (x, y) from the bottom left.
	uint32_t Pixel ( int x, int y ) {
		return this->Frame ()[( y * SIZE ) + x ];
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

	// Every channel within 2, for drivers that round differently.
	static bool IsNear ( uint32_t a, uint32_t b ) {
		for ( int shift = 0; shift < 32; shift += 8 ) {
			if ( abs (( int )(( a >> shift ) & 0xFF ) - ( int )(( b >> shift ) & 0xFF )) > 2 ) return false;
		}
		return true;
	}

	// The image against the reference PNG at path, pixel by pixel; a run with
	// VEXO_UPDATE_REFERENCES set writes the image there instead, to be
	// inspected.
	void ExpectMatchesReference ( VEXOImage& image, const char* path ) {
		if ( getenv ( "VEXO_UPDATE_REFERENCES" )) {
			TQFileStream file;
			ASSERT_TRUE ( file.OpenWrite ( path ));
			ASSERT_TRUE ( image.WritePNG ( file ));
			return;
		}
		VEXOImage reference;
		ASSERT_TRUE ( reference.Load ( path, 0 )) << this->TakeLog ();
		ASSERT_EQ ( reference.GetWidth (), image.GetWidth ());
		ASSERT_EQ ( reference.GetHeight (), image.GetHeight ());
		for ( uint32_t y = 0; y < image.GetHeight (); ++y ) {
			for ( uint32_t x = 0; x < image.GetWidth (); ++x ) {
				EXPECT_TRUE ( IsNear ( image.GetColor ( x, y ), reference.GetColor ( x, y ))) << x << ", " << y;
			}
		}
	}

	void MakeContext () {
		this->mGL.reset ();
		this->mGL = std::make_unique < TQGLTestContext >();
		ASSERT_TRUE ( this->mGL->IsCurrent ()) << "no headless OpenGL ES context";
	}

	std::unique_ptr < TQGLTestContext >	mGL;
};
