// Real frames on a headless OpenGL ES context: a frame cleared and read
// back, each built-in shader drawing, and every resource coming back after
// the context is lost and renewed.
#include "gfx/VEXOGfxRenderFixture.h"

#include "gfx/device/VEXOShader.h"
#include "gfx/device/VEXOShaderMgr.h"

typedef VEXOGfxRenderFixture VEXOGfxRenderTest;

//----------------------------------------------------------------//
TEST_F ( VEXOGfxRenderTest, FrameIsClearedAndReadBack ) {

	ASSERT_TRUE ( this->RunLua ( "VEXOGfxDevice.getFrameBuffer ():setClearColor ( 0, 1, 0, 1 )" ));
	this->RenderFrame ();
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

	this->RenderFrame ();	// cleared to transparent black
	this->mDevice->ResetState ();

	this->mDevice->SetShaderPreset ( VEXOShaderMgr::LINE_SHADER );
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
	this->mDevice->SetPenColor ( 1.0f, 0.0f, 0.0f, 1.0f );
	this->DrawColumn ( -1.0f, 0.0f, false );

	// A white texel tinted by the pen.
	const uint32_t white = 0xFFFFFFFF;
	uint32_t texture = tqglCreateTexture ();
	tqglBindTexture ( texture );
	tqglTexParameteri ( TQGL_TEXTURE_MIN_FILTER, TQGL_NEAREST );
	tqglTexImage2D ( 0, TQGL_RGBA, 1, 1, TQGL_RGBA, TQGL_PIXEL_TYPE_UNSIGNED_BYTE, &white );
	this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWUVC );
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
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
	this->mDevice->SetPenColor ( 0.0f, 1.0f, 0.0f, 1.0f );
	this->DrawColumn ( -1.0f, 1.0f, false );
	EXPECT_EQ ( this->Pixel ( 8, 8 ), 0xFF00FF00u );
}

//----------------------------------------------------------------//
// A triangle reaching past three edges of the frame, its corners red, green
// and blue, gives the same pixels whether the device draws it in its wider
// viewport (a built-in shader) or as written, clipped at the frame's edges
// (the same program once the shader has an attribute binding of its own).
TEST_F ( VEXOGfxRenderTest, TrianglesPastTheFrameEdgeDrawAsWhenClipped ) {

	const float corners [ 3 ][ 2 ] = {{ -1.6f, -0.3f }, { 0.7f, 1.5f }, { 0.9f, -1.4f }};
	const uint32_t colors [ 3 ] = { 0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u };
	auto draw = [ & ]() {
		tqglClearColor ( 0.0f, 0.0f, 0.0f, 0.0f );
		tqglClear ( TQGL_CLEAR_COLOR_BUFFER_BIT );
		this->mDevice->BeginPrim ( TQGL_TRIANGLES );
		for ( uint32_t i = 0; i < 3; ++i ) {
			this->mDevice->SetPenColor ( colors [ i ]);
			this->mDevice->WriteVtx ( corners [ i ][ 0 ], corners [ i ][ 1 ]);
			this->mDevice->WriteFinalColor4b ();
		}
		this->mDevice->EndPrim ();
		this->mDevice->Flush ();
		return this->Frame ();
	};

	ASSERT_TRUE ( this->mDevice->SetShaderPreset ( VEXOShaderMgr::LINE_SHADER ));
	this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
	std::vector < uint32_t > wide = draw ();
	GetGlobal < VEXOShaderMgr >()->GetShader ( VEXOShaderMgr::LINE_SHADER )->SetVertexAttribute ( 0, "position" );
	std::vector < uint32_t > clipped = draw ();

	EXPECT_NE ( clipped [ 8 * SIZE ], 0u ) << "the triangle covers the frame's left edge";
	EXPECT_EQ ( clipped [ 0 ], 0u ) << "and leaves the bottom left corner";
	for ( uint32_t i = 0; i < SIZE * SIZE; ++i ) {
		EXPECT_TRUE ( IsNear ( wide [ i ], clipped [ i ])) << i % SIZE << ", " << i / SIZE << ": " << std::hex << wide [ i ] << " " << clipped [ i ];
	}
	EXPECT_EQ ( this->mDevice->GetDrawCount (), 2u );
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
}
