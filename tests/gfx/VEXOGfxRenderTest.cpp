// Real frames on a headless OpenGL ES context: a frame cleared and read
// back, each built-in shader drawing, and every resource coming back after
// the context is lost and renewed.
#include "VEXOGfxRenderFixture.h"

#include "gfx/VEXOShader.h"
#include "gfx/VEXOShaderMgr.h"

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
