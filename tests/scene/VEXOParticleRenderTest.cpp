// A particle system drawn on a headless OpenGL ES context through a quad
// deck after a fixed number of steps, compared with a small reference
// picture. The particles are pushed by hand, so nothing random is drawn.
// VEXO_UPDATE_REFERENCES=1 writes the picture instead of comparing.
#include "scene/SceneFixtures.h"

#include "sim/VEXOActionMgr.h"
#include "sim/VEXONodeMgr.h"

class VEXOParticleRenderTest : public VEXOSceneRenderFixture {
protected:

	// One simulation step: actions, then the scheduled nodes.
	void Step ( float step ) {
		GetGlobal < VEXOActionMgr >()->Update ( step );
		GetGlobal < VEXONodeMgr >()->Update ();
	}
};

//----------------------------------------------------------------//
// Clip space, a pixel every 0.125: each sprite is a 4 by 2 pixel quad whose
// edges fall between pixel centres. Two steps of 0.5 under a pull of -0.5
// carry the first particle from (-0.5, 0.5) to (0.5, 0.125) and the second
// from (-0.5, -0.25) to (-0.5, -0.125); the system's own offset of 0.25
// moves both right, and the third particle's term ends before the frame.
// Red is the particle's dx and blue 0.5; opacity eases from 1 to 0.5 over the term of 2
// and premultiplies the colour.
TEST_F ( VEXOParticleRenderTest, SpritesAreDrawnThroughTheDeckInsideTheSystemsTransform ) {

	this->ExpectLua (
		"local S = VEXOParticleScript\n"
		"local c = S.packConst\n"
		"local script = S.new ()\n"
		"script:sprite ()\n"
		"script:set ( S.SPRITE_RED, S.PARTICLE_DX )\n"
		"script:set ( S.SPRITE_GREEN, c ( 0 ))\n"
		"script:set ( S.SPRITE_BLUE, c ( 0.5 ))\n"
		"script:set ( S.SPRITE_X_SCL, c ( 2 ))\n"
		"script:ease ( S.SPRITE_OPACITY, c ( 1 ), c ( 0.5 ), 3 )\n"
		"local pull = VEXOParticleForce.new () pull:initLinear ( 0, -0.5 ) pull:forceUpdate ()\n"
		"local state = VEXOParticleState.new ()\n"
		"state:setTerm ( 2 ) state:pushForce ( pull ) state:setRenderScript ( script )\n"
		"local brief = VEXOParticleState.new () brief:setTerm ( 0.5 ) brief:setRenderScript ( script )\n"

		"local deck = VEXOGfxQuadDeck2D.new () deck:reserve ( 1 ) deck:setRect ( 1, -0.125, -0.125, 0.125, 0.125 )\n"
		"local image = VEXOImage.new () image:init ( 1, 1 ) image:setRGBA ( 0, 0, 1, 1, 1, 1 )\n"
		"local white = VEXOTexture.new () white:load ( image )\n"
		"sys = VEXOParticleSystem.new ()\n"
		"sys:setDeck ( deck ) sys:setTexture ( white )\n"
		"sys:setLoc ( 0.25, 0 ) sys:forceUpdate ()\n"
		"sys:reserveParticles ( 4 ) sys:reserveSprites ( 4 ) sys:reserveStates ( 1 )\n"
		"sys:setState ( 1, brief ) sys:pushParticle ( 0.5, 0.5 )\n"
		"sys:setState ( 1, state )\n"
		"sys:pushParticle ( -0.5, 0.5, 1, 0 )\n"
		"sys:pushParticle ( -0.5, -0.25, 0, 0.5 )\n"
		"sys:start ()\n"
		"screen = VEXOGfxDevice.getFrameBuffer ()\n"
		"screen:setClearColor ( 0, 0, 0, 1 )\n"
		"screen:setRenderTable { sys }\n"
	);
	// The first visit of an action takes a step of 0.
	this->Step ( 0.0f );
	this->Step ( 0.5f );
	this->Step ( 0.5f );

	this->mDevice->ResetDrawCount ();
	VXHSimRender ();
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();
	EXPECT_EQ ( this->mDevice->GetDrawCount (), 1u ) << "every sprite in one batch";

	VEXOImage frame;
	this->ReadFrame ( frame );

	// Top row first: pixel column x covers clip x from x / 8 - 1.
	const struct { uint32_t mX, mY, mColor; } pixels [] = {
		{ 13, 7, 0xFF6000BF },		// the first particle at an opacity of 0.75
		{ 5, 9, 0xFF600000 },		// the second, whose dx is 0
		{ 14, 3, 0xFF000000 },		// the third has died
	};
	for ( const auto& pixel : pixels ) {
		EXPECT_TRUE ( IsNear ( frame.GetColor ( pixel.mX, pixel.mY ), pixel.mColor )) << pixel.mX << ", " << pixel.mY << ": " << std::hex << frame.GetColor ( pixel.mX, pixel.mY );
	}
	this->ExpectMatchesReference ( frame, "scene/references/particles.png" );
}
