// Real frames on a headless OpenGL ES context: a frame cleared and read
// back, each built-in shader drawing, and every resource coming back after
// the context is lost and renewed.
#include "core/VEXOLuaFixture.h"
#include "foundation/TQGL.h"
#include "gfx/VEXOFrameBuffer.h"
#include "gfx/VEXOGfxDevice.h"
#include "gfx/VEXOShader.h"
#include "gfx/VEXOShaderMgr.h"
#include "scene/VXHSim.h"
#include "support/TQGLTestContext.h"

#include <memory>
#include <vector>

class VEXOGfxRenderTest : public VEXOLuaFixture {
protected:

	static const uint32_t SIZE = 16;

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		this->MakeContext ();
		VXHSimContextInit ();
		VXHGfxSetViewSize ( SIZE, SIZE );
		this->mDevice = GetGlobal < VEXOGfxDevice >();
		this->Attach ();
	}

	void TearDown () override {
		VEXOLuaFixture::TearDown ();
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

	// The pixel at (x, y) from the bottom left, as 0xAABBGGRR.
	uint32_t Pixel ( int x, int y ) {
		std::vector < uint32_t > pixels ( SIZE * SIZE );
		tqglReadPixels ( 0, 0, SIZE, SIZE, pixels.data ());
		return pixels [( y * SIZE ) + x ];
	}

	void MakeContext () {
		this->mGL.reset ();
		this->mGL = std::make_unique < TQGLTestContext >();
		ASSERT_TRUE ( this->mGL->IsCurrent ()) << "no headless OpenGL ES context";
	}

	std::unique_ptr < TQGLTestContext >	mGL;
	VEXOGfxDevice*						mDevice = nullptr;
};

//----------------------------------------------------------------//
TEST_F ( VEXOGfxRenderTest, FrameIsClearedAndReadBack ) {

	ASSERT_TRUE ( this->RunLua ( "VEXOGfxDevice.getFrameBuffer ():setClearColor ( 0, 1, 0, 1 )" ));
	VXHSimRender ();
	EXPECT_EQ ( this->Pixel ( 0, 0 ), 0xFF00FF00u );
	EXPECT_EQ ( this->Pixel ( SIZE - 1, SIZE - 1 ), 0xFF00FF00u );
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u );
}

//----------------------------------------------------------------//
// The strict GLSL ES compiler takes every built-in shader; the line shader
// and the textured quad shader draw their columns in the pen colour.
TEST_F ( VEXOGfxRenderTest, BuiltInShadersCompileAndDraw ) {

	VEXOShaderMgr* shaderMgr = GetGlobal < VEXOShaderMgr >();
	for ( uint32_t preset = 0; preset < VEXOShaderMgr::TOTAL_SHADERS; ++preset ) {
		SCOPED_TRACE ( preset );
		EXPECT_TRUE ( this->mDevice->SetShaderPreset ( preset )) << this->TakeLog ();
		EXPECT_EQ ( shaderMgr->GetShader ( preset )->GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_READY );
	}

	VXHSimRender ();	// cleared to transparent black
	this->mDevice->ResetState ();

	this->mDevice->SetShaderPreset ( VEXOShaderMgr::LINE_SHADER );
	this->mDevice->SetVertexPreset ( 0 );
	this->mDevice->SetPenColor ( 1.0f, 0.0f, 0.0f, 1.0f );
	this->DrawColumn ( -1.0f, 0.0f, false );

	// A white texel tinted by the pen.
	const uint32_t white = 0xFFFFFFFF;
	uint32_t texture = tqglCreateTexture ();
	tqglBindTexture ( texture );
	tqglTexParameteri ( TQGL_TEXTURE_MIN_FILTER, TQGL_NEAREST );
	tqglTexImage2D ( 0, TQGL_RGBA, 1, 1, TQGL_RGBA, TQGL_PIXEL_TYPE_UNSIGNED_BYTE, &white );
	this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
	this->mDevice->SetVertexPreset ( 1 );
	this->mDevice->SetPenColor ( 0.0f, 0.0f, 1.0f, 1.0f );
	this->DrawColumn ( 0.0f, 1.0f, true );

	EXPECT_EQ ( this->Pixel ( 2, 8 ), 0xFF0000FFu );
	EXPECT_EQ ( this->Pixel ( 13, 8 ), 0xFFFF0000u );
	EXPECT_EQ ( this->mDevice->GetDrawCount (), 2u );
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
	tqglDeleteTexture ( texture );
}

//----------------------------------------------------------------//
// Every GL object goes with the old context; the device is told of the new
// one and each resource is made again at its next bind.
TEST_F ( VEXOGfxRenderTest, ResourcesComeBackAfterTheContextIsRenewed ) {

	VEXOShaderMgr* shaderMgr = GetGlobal < VEXOShaderMgr >();
	VEXOShader* shader = shaderMgr->GetShader ( VEXOShaderMgr::LINE_SHADER );
	ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::LINE_SHADER ));

	this->MakeContext ();
	this->Attach ();
	EXPECT_EQ ( shader->GetResourceState (), ( uint32_t )VEXOGfxResource::STATE_LOADED );
	EXPECT_EQ ( shader->GetProgram (), 0u );

	ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::LINE_SHADER ));
	EXPECT_NE ( shader->GetProgram (), 0u );
	this->mDevice->SetVertexPreset ( 0 );
	this->mDevice->SetPenColor ( 0.0f, 1.0f, 0.0f, 1.0f );
	this->DrawColumn ( -1.0f, 1.0f, false );
	EXPECT_EQ ( this->Pixel ( 8, 8 ), 0xFF00FF00u );
}
