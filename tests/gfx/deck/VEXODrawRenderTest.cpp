// Immediate drawing on a headless OpenGL ES context, read back: a filled
// rect and a filled circle in the pen colour, in clip space.
#include "gfx/VEXODeckFixtures.h"

#include "gfx/deck/VEXODraw.h"

typedef VEXODeckRenderFixture VEXODrawRenderTest;

//----------------------------------------------------------------//
TEST_F ( VEXODrawRenderTest, FilledShapesCoverTheirPixelsInThePenColour ) {

	this->RenderFrame ();	// cleared to transparent black
	this->mDevice->ResetState ();
	VEXODraw::Bind ();

	// The left half red; a green disc in the right half's middle.
	ASSERT_TRUE ( this->RunLua (
		"VEXOGfxDevice.setPenColor ( 1, 0, 0, 1 )\n"
		"VEXODraw.fillRect ( -1, -1, 0, 1 )\n"
		"VEXOGfxDevice.setPenColor ( 0, 1, 0, 1 )\n"
		"VEXODraw.fillCircle ( 0.5, 0, 0.25 )\n"
	)) << this->TakeLog ();
	this->mDevice->Flush ();

	EXPECT_EQ ( this->Pixel ( 0, 0 ), 0xFF0000FFu );
	EXPECT_EQ ( this->Pixel ( SIZE / 2 - 1, SIZE - 1 ), 0xFF0000FFu );
	EXPECT_EQ ( this->Pixel ( SIZE * 3 / 4, SIZE / 2 ), 0xFF00FF00u );
	EXPECT_EQ ( this->Pixel ( SIZE - 1, SIZE - 1 ), 0u );
	EXPECT_EQ ( this->Pixel ( SIZE / 2, 0 ), 0u );
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u );
}
