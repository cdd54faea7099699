// Particle systems without pixels: script instructions as a table of
// constant cases, sprites, pools and their recycling, the sprite ring,
// forces and damping, emitter timing and distance batches, plug-in
// registers and particle files.
#include "PropTestDeck.h"
#include "scene/SceneFixtures.h"

#include "core/VEXOLuaRegistration.h"
#include "scene/VEXOParticleSystem.h"
#include "scene/VXHScene.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXONodeMgr.h"

#include <fstream>
#include <vector>

namespace {

// What the recording plug-in saw at its last render: x, y, dx, dy and its
// first two registers.
std::vector < float > gRendered;

void RecordInit ( float* particle, float* registers ) {
	registers [ 0 ] = particle [ 0 ] + 100.0f;
}

void RecordRender ( float* particle, float* registers, VXHParticleSprite* sprite, float t0, float t1, float term ) {
	gRendered = { particle [ 0 ], particle [ 1 ], particle [ 2 ], particle [ 3 ], registers [ 0 ], registers [ 1 ]};
	*sprite = { particle [ 0 ], particle [ 1 ], 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1 };
}

// Makes a system 'sys' with a test deck, 'count' records with 'extra'
// registers, a 16-sprite ring and one state 'st' in slot 1; started.
const char* SYSTEM =
	"R = VEXOParticleScript.packReg ( 1 )\n"
	"X, Y = VEXOParticleScript.PARTICLE_X, VEXOParticleScript.PARTICLE_Y\n"
	"DX, DY = VEXOParticleScript.PARTICLE_DX, VEXOParticleScript.PARTICLE_DY\n"
	"c = VEXOParticleScript.packConst\n"
	"function makeSystem ( count, extra )\n"
	"	if sys then sys:stop () end\n"
	"	sys = VEXOParticleSystem.new ()\n"
	"	sys:setDeck ( PropTestDeck.new ())\n"
	"	sys:reserveParticles ( count or 16, extra or 4 )\n"
	"	sys:reserveSprites ( 16 )\n"
	"	sys:reserveStates ( 1 )\n"
	"	st = VEXOParticleState.new ()\n"
	"	sys:setState ( 1, st )\n"
	"	sys:start ()\n"
	"end\n";

} // namespace

class VEXOParticleTest : public VEXOSceneFixture {
protected:

	void SetUp () override {
		VEXOSceneFixture::SetUp ();
		VEXOLuaState state ( this->L );
		RegisterFactory < PropTestDeck >( state );
		this->ExpectLua ( SYSTEM );
		VXHParticlesPushPlugin ( this->L, RecordInit, RecordRender, 2 );
		lua_setglobal ( this->L, "recorder" );
		gRendered.clear ();
	}

	VEXOParticleSystem* System () {
		VEXOLuaState state ( this->L );
		lua_getglobal ( this->L, "sys" );
		VEXOParticleSystem* system = state.GetLuaObject < VEXOParticleSystem >( -1, false );
		lua_pop ( this->L, 1 );
		return system;
	}

	// An action's first visit runs with a step of 0; this one is spent here.
	void Start () {
		this->Step ( 0.0f );
	}

	// One simulation step: actions, then the scheduled nodes.
	void Step ( float step ) {
		GetGlobal < VEXOActionMgr >()->Update ( step );
		GetGlobal < VEXONodeMgr >()->Update ();
	}
};

//----------------------------------------------------------------//
// Each case builds a render script whose last value lands in user register 1;
// the script then pushes a sprite at x = that register. The step of 0.25 with
// term 1 runs the script with t0 = 0 and t1 = 0.25.
TEST_F ( VEXOParticleTest, ScriptInstructionsGiveTheirResults ) {

	struct Case {
		const char*	mCode;
		float		mExpected;
	};
	const Case cases [] = {
		{ "s:set ( R, 5 )",								0.0f },		// a plain number is the constant 0
		{ "s:set ( R, c ( 5 ))",						5.0f },
		{ "s:add ( R, c ( 2 ), c ( 3 ))",				5.0f },
		{ "s:sub ( R, c ( 2 ), c ( 3 ))",				-1.0f },
		{ "s:mul ( R, c ( 2 ), c ( 3 ))",				6.0f },
		{ "s:div ( R, c ( 2 ), c ( 4 ))",				0.5f },
		{ "s:cycle ( R, c ( 2.5 ), c ( 0 ), c ( 1 ))",	0.5f },		// even period, rising
		{ "s:cycle ( R, c ( 1.25 ), c ( 0 ), c ( 1 ))",	0.75f },	// odd period, falling
		{ "s:cycle ( R, c ( 7 ), c ( 2 ), c ( 2 ))",	2.0f },		// empty range: its start
		{ "s:wrap ( R, c ( -0.5 ), c ( 0 ), c ( 1 ))",	0.5f },
		{ "s:wrap ( R, c ( 1 ), c ( 0 ), c ( 1 ))",		0.0f },
		{ "s:wrap ( R, c ( 1e9 + 0.5 ), c ( 0 ), c ( 1 ))", 0.0f },	// far outside: arithmetic, no loop
		{ "s:wrap ( R, c ( 5 ), c ( 3 ), c ( 1 ))",		3.0f },		// inverted range: its start
		{ "s:vecAngle ( R, c ( 1 ), c ( 0 ))",			90.0f },
		{ "s:norm ( R, VEXOParticleScript.packReg ( 2 ), c ( 0 ), c ( 0 ))", 0.0f },
		{ "s:norm ( R, VEXOParticleScript.packReg ( 2 ), c ( 3 ), c ( 4 ))", 0.6f },
		{ "s:angleVec ( VEXOParticleScript.packReg ( 2 ), R, c ( 90 ))", 1.0f },
		{ "s:cos ( R, c ( 0 ))",						1.0f },
		{ "s:sin ( R, c ( 1.5707964 ))",				1.0f },		// radians
		{ "s:tan ( R, c ( 0.7853982 ))",				1.0f },
		// A random direction of length 2: x * x + y * y is 4.
		{ "local x, y = VEXOParticleScript.packReg ( 2 ), VEXOParticleScript.packReg ( 3 )\n"
		  "s:randVec ( x, y, c ( 2 ), c ( 2 )) s:mul ( x, x, x ) s:mul ( y, y, y ) s:add ( R, x, y )", 4.0f },
		{ "s:time ( R )",								0.25f },
		{ "s:ease ( R, c ( 0 ), c ( 4 ), 3 )",			1.0f },		// LINEAR at t1
		{ "s:set ( R, c ( 1 )) s:easeDelta ( R, c ( 0 ), c ( 4 ), 3 )", 2.0f },
		{ "s:rand ( R, c ( 3 ), c ( 3 ))",				3.0f },
		{ "s:set ( R, VEXOParticleScript.packReg ( 200 ))", 0.0f },	// past the particle's registers
		{ "s:set ( VEXOParticleScript.SPRITE_IDX + 20, c ( 4 )) s:set ( R, VEXOParticleScript.SPRITE_IDX + 20 )", 0.0f },
	};

	for ( const Case& test : cases ) {
		std::string code = std::string ( "makeSystem () s = VEXOParticleScript.new ()\n" ) + test.mCode + "\n"
			"s:sprite () s:set ( VEXOParticleScript.SPRITE_X_LOC, R )\n"
			"st:setRenderScript ( s ) sys:pushParticle ()\n";
		this->ExpectLua ( code.c_str ());
		this->Start ();
		this->Step ( 0.25f );
		VEXOParticleSystem* system = this->System ();
		ASSERT_EQ ( system->GetSpriteCount (), 1u ) << test.mCode;
		EXPECT_NEAR ( system->GetSprite ( 0 ).mXLoc, test.mExpected, 1e-5f ) << test.mCode;
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, SpritesStartAtTheParticleAndPremultiplyTheirOpacity ) {

	this->ExpectLua (
		"makeSystem ()\n"
		"s = VEXOParticleScript.new ()\n"
		"s:sprite ()\n"
		"s:set ( VEXOParticleScript.SPRITE_OPACITY, c ( 0.5 ))\n"
		"s:set ( VEXOParticleScript.SPRITE_GLOW, c ( 0.5 ))\n"
		"s:set ( VEXOParticleScript.SPRITE_IDX, c ( 2.9 ))\n"
		"s:set ( X, c ( 9 ))\n"
		"s:sprite ()\n"
		"st:setRenderScript ( s )\n"
		"s:set ( Y, c ( 50 ))\n"		// added after compiling: never runs
		"sys:pushParticle ( 3, 4 )\n"
	);
	this->Step ( 0.1f );
	VEXOParticleSystem* system = this->System ();
	ASSERT_EQ ( system->GetSpriteCount (), 2u );

	const VXHParticleSprite& first = system->GetSprite ( 0 );
	EXPECT_FLOAT_EQ ( first.mXLoc, 3.0f );
	EXPECT_FLOAT_EQ ( first.mYLoc, 4.0f );
	EXPECT_FLOAT_EQ ( first.mRed, 0.5f );
	EXPECT_FLOAT_EQ ( first.mAlpha, 0.25f );
	EXPECT_EQ ( first.mIdx, 2 );

	const VXHParticleSprite& second = system->GetSprite ( 1 );
	EXPECT_FLOAT_EQ ( second.mXLoc, 9.0f );
	EXPECT_FLOAT_EQ ( second.mYLoc, 4.0f );
	EXPECT_FLOAT_EQ ( second.mAlpha, 1.0f );
	EXPECT_EQ ( second.mIdx, 1 );
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, PushesFailWithoutPoolOrStateAndRecycleTheOldest ) {

	this->ExpectLua (
		"local bare = VEXOParticleSystem.new ()\n"
		"bare:reserveStates ( 1 ) bare:setState ( 1, VEXOParticleState.new ())\n"
		"expectEq ( bare:pushParticle (), false, 'no records' )\n"
		"local stateless = VEXOParticleSystem.new () stateless:reserveParticles ( 4 )\n"
		"expectEq ( stateless:pushParticle (), false, 'no state' )\n"
		"expectEq ( stateless:getState ( 0 ), nil, 'slot 0' )\n"

		"makeSystem ( 1 )\n"
		"s = VEXOParticleScript.new () s:sprite () st:setRenderScript ( s )\n"
		"expectEq ( sys:pushParticle ( 1 ), true ) expectEq ( sys:pushParticle ( 2 ), true )\n"
	);
	this->Step ( 0.1f );
	VEXOParticleSystem* system = this->System ();
	ASSERT_EQ ( system->GetSpriteCount (), 1u );
	EXPECT_FLOAT_EQ ( system->GetSprite ( 0 ).mXLoc, 2.0f );

	this->ExpectLua (
		"sys:capParticles ()\n"
		"expectEq ( sys:pushParticle ( 3 ), false, 'capped' )\n"
		"st:setTerm ( 0.15 )\n"
	);
	this->Step ( 0.1f );
	this->ExpectLua ( "expectEq ( sys:isIdle (), false )" );
	// The particle entered before the new term: it lives out its term of 1.
	for ( int i = 0; i < 12; ++i ) this->Step ( 0.1f );
	this->ExpectLua (
		"expectEq ( sys:isIdle (), true, 'died' )\n"
		"expectEq ( sys:pushParticle ( 4 ), true, 'a record is free again' )\n"
	);
}

//----------------------------------------------------------------//
// User register 1 counts the particle's renders; a push that recycles the
// only record starts the count again.
TEST_F ( VEXOParticleTest, WorkingRegistersStartAtZeroOnEveryPush ) {

	this->ExpectLua (
		"makeSystem ( 1 )\n"
		"s = VEXOParticleScript.new () s:add ( R, R, c ( 1 )) s:sprite () s:set ( VEXOParticleScript.SPRITE_X_LOC, R )\n"
		"st:setRenderScript ( s ) sys:pushParticle ()\n"
	);
	std::vector < float > counts;
	for ( int i = 0; i < 4; ++i ) {
		if ( i == 2 ) this->ExpectLua ( "sys:pushParticle ()" );
		this->Step ( 0.1f );
		VEXOParticleSystem* system = this->System ();
		ASSERT_EQ ( system->GetSpriteCount (), 1u );
		counts.push_back ( system->GetSprite ( 0 ).mXLoc );
	}
	EXPECT_EQ ( counts, ( std::vector < float >{ 1.0f, 2.0f, 1.0f, 2.0f }));
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, TheSpriteRingKeepsTheNewestOldestFirst ) {

	this->ExpectLua (
		"makeSystem () sys:reserveSprites ( 2 )\n"
		"for i = 1, 3 do sys:pushSprite ( i, 0 ) end\n"
		"sys:setSpriteColor ( 0.5, 0.5, 0.5, 0.5 ) sys:setSpriteDeckIdx ( 3 )\n"
	);
	VEXOParticleSystem* system = this->System ();
	ASSERT_EQ ( system->GetSpriteCount (), 2u );
	EXPECT_FLOAT_EQ ( system->GetSprite ( 0 ).mXLoc, 2.0f );
	EXPECT_FLOAT_EQ ( system->GetSprite ( 1 ).mXLoc, 3.0f );
	EXPECT_FLOAT_EQ ( system->GetSprite ( 1 ).mAlpha, 0.5f );
	EXPECT_EQ ( system->GetSprite ( 1 ).mIdx, 3 );
	EXPECT_EQ ( system->GetSprite ( 0 ).mIdx, 1 ) << "only the newest sprite changes";

	this->ExpectLua ( "sys:capSprites () expectEq ( sys:pushSprite ( 4, 0 ), false, 'capped' )" );
	this->ExpectLua ( "sys:reserveSprites ( 1 )" );
	EXPECT_EQ ( system->GetSpriteCount (), 0u );
	this->ExpectLua ( "sys:reserveSprites ( 0 ) expectEq ( sys:pushSprite ( 1, 0 ), false, 'no ring' )" );
	EXPECT_EQ ( system->GetSpriteCount (), 0u );
}

//----------------------------------------------------------------//
// Each sprite draws through a script deck whose callback takes the deck,
// the remapper, the sprites or the system itself away and collects them:
// the draw goes on with what it started with, and stops at the sprites
// that are gone.
TEST_F ( VEXOParticleTest, DrawHoldsWhatItWalksWhileScriptsDrop ) {

	struct Case {
		const char*		mDrop;
		int				mDrawn;
	};
	const Case cases [] = {
		{ "sys:setDeck ( nil )", 3 },
		{ "sys:setDeck ( PropTestDeck.new ())", 3 },
		{ "sys:setRemapper ( nil )", 3 },
		{ "sys:reserveSprites ( 0 )", 1 },
		{ "sys:reserveSprites ( 2 )", 1 },
		{ "sys:clearSprites ()", 1 },
		{ "sys:stop () sys = nil", 3 },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mDrop );
		std::string code =
			"makeSystem ()\n"
			"local deck = VEXOScriptDeck.new () deck:setRect ( -1, -1, 1, 1 )\n"
			"local remapper = VEXODeckRemapper.new () remapper:reserve ( 1 )\n"
			"drawn = 0\n"
			"deck:setDrawCallback ( function () drawn = drawn + 1 " + std::string ( test.mDrop ) + " collectgarbage () end )\n"
			"sys:setDeck ( deck ) sys:setRemapper ( remapper )\n"
			"for i = 1, 3 do sys:pushSprite ( i, 0 ) end\n";
		this->ExpectLua ( code.c_str ());
		VEXOParticleSystem* system = this->System ();
		ASSERT_TRUE ( system );
		system->Draw ( this->DrawContext (), -1 );
		EXPECT_EQ ( std::stoi ( this->Eval ( "drawn" )), test.mDrawn );
	}
}

//----------------------------------------------------------------//
// The test deck's item n spans 0 to 1 in x and 0 to n in y, so a sprite's
// box reaches 1.4 x n (1.4 for item 1) around it. The item changes from one
// sprite to the next within the step.
TEST_F ( VEXOParticleTest, SpriteBoundsFollowEachSpritesItem ) {

	this->ExpectLua (
		"makeSystem () sys:setComputeBounds ( true )\n"
		"s = VEXOParticleScript.new () s:sprite () s:set ( VEXOParticleScript.SPRITE_IDX, DX ) st:setRenderScript ( s )\n"
		"sys:pushParticle ( 100, 0, 1, 0 ) sys:pushParticle ( 50, 0, 1, 0 ) sys:pushParticle ( 0, 0, 3, 0 )\n"
	);
	this->Start ();
	this->Step ( 0.1f );
	this->ExpectLua (
		"local x0, y0, z0, x1, y1, z1 = sys:getBounds ()\n"
		"local function near ( a, b, what ) expectEq ( math.abs ( a - b ) < 1e-4, true, what .. ' ' .. a ) end\n"
		"near ( x0, 0.3 - 4.2, 'item 3 on the left' ) near ( x1, 100.1 + 1.4, 'item 1 on the right' )\n"
		"near ( y0, -4.2, 'y' ) near ( z1, 4.2, 'z' )\n"
	);
}

//----------------------------------------------------------------//
// Read through the recording plug-in, which renders after the forces.
TEST_F ( VEXOParticleTest, ForcesAndDampingMoveTheParticle ) {

	struct Case {
		const char*	mCode;
		float		mX;
		float		mDX;
	};
	const Case cases [] = {
		{ "",													1.0f,		10.0f },	// straight line
		{ "st:setDamping ( 2 )",								1.0f - 0.2f, 10.0f * 0.8f },
		{ "st:setDamping ( 20 )",								0.0f,		0.0f },		// stopped within the step
		{ "f:initLinear ( 5, 0 )",								1.05f,		10.5f },
		{ "f:initLinear ( 5, 0 ) f:setType ( VEXOParticleForce.OFFSET )", 1.5f, 10.0f },
		{ "f:initLinear ( 5, 0 ) f:setType ( VEXOParticleForce.FORCE ) st:setMass ( 2 )", 1.025f, 10.25f },
		{ "f:initAttractor ( 100, 10 ) f:setLoc ( 50, 0 )",	1.025f,		10.25f },	// 10 x 0.25 towards it
		{ "f:initAttractor ( 100, 10 ) f:setLoc ( 150, 0 )",	1.0f,		10.0f },	// beyond the radius
		{ "f:initBasin ( 10, 1 ) f:setLoc ( 30, 0 )",			1.09f,		10.9f },	// 1 x 3 x 3
		{ "f:initRadial ( -4 ) f:setLoc ( 50, 0 )",				0.96f,		9.6f },
	};

	for ( const Case& test : cases ) {
		std::string code = std::string ( "makeSystem () st:setPlugin ( recorder )\n"
			"f = VEXOParticleForce.new () st:pushForce ( f )\n" ) + test.mCode + "\n"
			"f:forceUpdate () sys:pushParticle ( 0, 0, 10, 0 )\n";
		this->ExpectLua ( code.c_str ());
		this->Start ();
		gRendered.clear ();
		this->Step ( 0.1f );
		ASSERT_EQ ( gRendered.size (), 6u ) << test.mCode;
		EXPECT_NEAR ( gRendered [ 0 ], test.mX, 1e-4f ) << test.mCode;
		EXPECT_NEAR ( gRendered [ 2 ], test.mDX, 1e-4f ) << test.mCode;
		gRendered.clear ();
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, TermsHandOverToTheNextStateAndATermOfZeroRendersOnce ) {

	this->ExpectLua (
		"makeSystem ()\n"
		"s = VEXOParticleScript.new () s:sprite () st:setRenderScript ( s )\n"
		"st:setTerm ( 0 )\n"
		"sys:pushParticle ()\n"
	);
	this->Step ( 0.1f );
	EXPECT_EQ ( this->System ()->GetSpriteCount (), 1u );
	this->ExpectLua ( "expectEq ( sys:isIdle (), true, 'died after one render' )" );

	// A successor only the first state knows of stays alive while particles
	// are in it; two states that name each other keep a particle for ever.
	this->ExpectLua (
		"other = VEXOParticleState.new () other:setTerm ( 0.1 ) other:setNext ( st ) st:setNext ( other )\n"
		"st:setTerm ( 0.1 ) sys:pushParticle ()\n"
	);
	this->Step ( 0.1f );
	this->ExpectLua ( "other = nil collectgarbage () collectgarbage ()" );
	for ( int i = 0; i < 20; ++i ) {
		this->Step ( 0.1f );
	}
	this->ExpectLua ( "expectEq ( sys:isIdle (), false, 'still alive' )" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, TimedEmittersEmitAtTheirFrequency ) {

	this->ExpectLua (
		"makeSystem ( 64 ) st:setTerm ( 100 )\n"
		"s = VEXOParticleScript.new () s:sprite () st:setRenderScript ( s )\n"
		"sys:reserveSprites ( 64 )\n"
		"e = VEXOParticleTimedEmitter.new () e:setSystem ( sys )\n"
		"e:setFrequency ( 0.5 ) e:setEmission ( 3 ) e:start ()\n"
	);
	std::vector < uint32_t > counts;
	for ( int i = 0; i < 8; ++i ) {
		this->Step ( 0.2f );
		this->Step ( 0.0f );	// the particles the node update pushed render in the next step
		counts.push_back ( this->System ()->GetSpriteCount ());
	}
	// Batches at 0.2, then 0.8 (0.2 + 0.5 passed at 0.8), then 1.4.
	EXPECT_EQ ( counts, ( std::vector < uint32_t >{ 3, 3, 3, 6, 6, 6, 9, 9 }));
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, DistanceEmittersLayBatchesAlongThePath ) {

	this->ExpectLua (
		"makeSystem ( 64 ) st:setTerm ( 100 )\n"
		"s = VEXOParticleScript.new () s:sprite () st:setRenderScript ( s )\n"
		"e = VEXOParticleDistanceEmitter.new () e:setSystem ( sys )\n"
		"e:setDistance ( 10 ) e:setMagnitude ( 0 ) e:start ()\n"
		"e:surge ( 5 )\n"		// never emitted by the distance emitter
	);
	this->Step ( 0.1f );
	this->ExpectLua ( "e:setLoc ( 35, 0 )" );
	this->Step ( 0.1f );
	this->Step ( 0.0f );
	VEXOParticleSystem* system = this->System ();
	ASSERT_EQ ( system->GetSpriteCount (), 3u );
	for ( uint32_t i = 0; i < 3; ++i ) {
		EXPECT_NEAR ( system->GetSprite ( i ).mXLoc, 10.0f * ( float )i, 1e-4f );
	}

	this->ExpectLua ( "e:setLoc ( 39, 0 )" );
	this->Step ( 0.1f );
	this->Step ( 0.0f );
	EXPECT_EQ ( system->GetSpriteCount (), 3u ) << "the 30 mark is not reached yet";
	this->ExpectLua ( "e:setLoc ( 40, 0 )" );
	this->Step ( 0.1f );
	this->Step ( 0.0f );
	ASSERT_EQ ( system->GetSpriteCount (), 4u );
	EXPECT_NEAR ( system->GetSprite ( 3 ).mXLoc, 30.0f, 1e-4f );

	// Far from the anchor a tiny distance no longer moves the float.
	this->ExpectLua ( "e:setDistance ( 1e-3 ) e:reset ()" );
	this->Step ( 0.1f );
	this->ExpectLua ( "e:setLoc ( 1e9, 0 )" );
	this->Step ( 0.1f );
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, EmittersCarryShapesThroughTheirTransform ) {

	this->ExpectLua (
		"makeSystem ( 64 ) st:setTerm ( 100 ) st:setPlugin ( recorder )\n"
		"e = VEXOParticleTimedEmitter.new () e:setSystem ( sys )\n"
		"e:setAngle ( 0, 0 ) e:setMagnitude ( 2 ) e:setRot ( 0, 0, 90 )\n"
		"e:setRect ( 10, 10, 10, 10 ) e:surge ( 1 )\n"
	);
	this->Step ( 0.0f );
	this->Step ( 0.0f );
	ASSERT_EQ ( gRendered.size (), 6u );
	EXPECT_NEAR ( gRendered [ 0 ], -10.0f, 1e-4f );
	EXPECT_NEAR ( gRendered [ 1 ], 10.0f, 1e-4f );
	EXPECT_NEAR ( gRendered [ 2 ], 0.0f, 1e-4f );
	EXPECT_NEAR ( gRendered [ 3 ], 2.0f, 1e-4f );
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, SurgesPushAtOnePlaceUntilTheParticlesRunOut ) {

	this->ExpectLua (
		"makeSystem ( 4 ) st:setTerm ( 100 ) st:setPlugin ( recorder )\n"
		"sys:surge ( 10, 3, 4, 1, 2 )\n"
	);
	VEXOParticleSystem* system = this->System ();
	this->Step ( 0.0f );
	this->Step ( 0.0f );
	ASSERT_EQ ( gRendered.size (), 6u );
	EXPECT_EQ ( std::vector < float >( gRendered.begin (), gRendered.begin () + 4 ), std::vector < float >({ 3.0f, 4.0f, 1.0f, 2.0f }));
	EXPECT_EQ ( system->GetSpriteCount (), 4u ) << "four particles in the pool, four sprites";
}

//----------------------------------------------------------------//
TEST_F ( VEXOParticleTest, PluginRegistersFollowTheCoreRegisters ) {

	this->ExpectLua (
		"expectEq ( recorder:getSize (), 2 )\n"
		"expectEq ( VEXOParticleCallbackPlugin.new ():getSize (), 0 )\n"
		"makeSystem ( 4, 2 ) st:setPlugin ( recorder )\n"
		"s = VEXOParticleScript.new () s:add ( VEXOParticleScript.packReg ( 2 ), R, c ( 1 )) st:setInitScript ( s )\n"
		"sys:pushParticle ( 7 )\n"
	);
	this->Step ( 0.1f );
	ASSERT_EQ ( gRendered.size (), 6u );
	EXPECT_FLOAT_EQ ( gRendered [ 4 ], 107.0f ) << "set by the init function";
	EXPECT_FLOAT_EQ ( gRendered [ 5 ], 1.0f ) << "written by the init script, before the plug-in";

	// Too few registers: the plug-in is skipped. Without a render function
	// nothing is pushed.
	gRendered.clear ();
	this->ExpectLua ( "makeSystem ( 4, 1 ) st:setPlugin ( recorder ) sys:pushParticle ()" );
	this->Step ( 0.1f );
	EXPECT_TRUE ( gRendered.empty ());
	this->ExpectLua ( "makeSystem () st:setPlugin ( VEXOParticleCallbackPlugin.new ()) sys:pushParticle ()" );
	this->Step ( 0.1f );
	EXPECT_EQ ( this->System ()->GetSpriteCount (), 0u );

	this->ExpectLua ( "sys:reserveParticles ( 2, 1000 )" );
	EXPECT_EQ ( this->System ()->GetParticleSize (), 256u );
	EXPECT_NE ( this->TakeLog ().find ( "252" ), std::string::npos );
}

//----------------------------------------------------------------//
class VEXOParticlePexTest : public VEXOParticleTest {
protected:

	std::string WritePex ( const char* name, const char* body ) {
		std::string path = testing::TempDir () + name;
		std::ofstream file ( path );
		file << "<particleEmitterConfig>\n" << body << "</particleEmitterConfig>\n";
		return path;
	}

	void Load ( const std::string& path ) {
		std::string code = "pex = VEXOParticlePexPlugin.load ( '" + path + "' )";
		this->ExpectLua ( code.c_str ());
	}
};

TEST_F ( VEXOParticlePexTest, EmissionAndFrequencyFollowLifeSpanAndCount ) {

	struct Case {
		const char*	mBody;
		float		mFrequency;
		int			mEmission;
	};
	const Case cases [] = {
		{ "<particleLifeSpan value='2'/><maxParticles value='100'/>",	0.06f,	3 },
		{ "<particleLifeSpan value='5'/><maxParticles value='50'/>",	0.1f,	1 },
		{ "<particleLifeSpan value='5'/>",								0.05f,	1 },	// no count: logged
		{ "<maxParticles value='50'/>",									0.05f,	1 },	// no life span: logged
	};
	for ( const Case& test : cases ) {
		this->Load ( this->WritePex ( "rate.pex", test.mBody ));
		this->ExpectLua ( "f = pex:getFrequency () n = pex:getEmission ()" );
		lua_getglobal ( this->L, "f" );
		lua_getglobal ( this->L, "n" );
		EXPECT_NEAR ( lua_tonumber ( this->L, -2 ), test.mFrequency, 1e-5 ) << test.mBody;
		EXPECT_EQ ( lua_tonumber ( this->L, -1 ), test.mEmission ) << test.mBody;
		lua_pop ( this->L, 2 );
	}
	EXPECT_NE ( this->TakeLog ().find ( "above 0" ), std::string::npos );
}

TEST_F ( VEXOParticlePexTest, SettingsRegistersAndGravityFlight ) {

	std::string path = this->WritePex ( "fire.pex",
		"<texture name='fire.png'/>\n"
		"<sourcePositionVariance x='20' y='10'/>\n"
		"<startColorVariance red='0' green='0.5' blue='0' alpha='0'/>\n"
		"<particleLifeSpan value='2'/><particleLifespanVariance value='3'/>\n"
		"<maxParticles value='100'/><angle value='90'/><speed value='10'/>\n"
		"<blendFuncSource value='770'/><blendFuncDestination value='1'/>\n"
		"<startParticleSize value='4'/><finishParticleSize value='8'/>\n"
		"<unknownElement value='1'/><emptyElement/>\n"
	);
	this->Load ( path );
	this->ExpectLua (
		"expectEq ( pex:getSize (), 6, 'colour, life span, emission point, velocity' )\n"
		"local x0, y0, x1, y1 = pex:getRect ()\n"
		"expectEq ( x0 .. ' ' .. y0 .. ' ' .. x1 .. ' ' .. y1, '-20 -10 20 10' )\n"
		"local min, max = pex:getLifespan () expectEq ( min .. ' ' .. max, '0 5' )\n"
		"local src, dst = pex:getBlendMode () expectEq ( src .. ' ' .. dst, VEXOProp.GL_SRC_ALPHA .. ' ' .. VEXOProp.GL_ONE )\n"
		"expectEq ( pex:getMaxParticles (), 100 )\n"
		"expectEq ( pex:getTextureName ():sub ( -9 ), '/fire.png' )\n"
		"makeSystem ( 4, 6 ) st:setPlugin ( pex ) st:setTerm ( 1 )\n"
		"sys:pushParticle ( 0, 0, 0, 5 )\n"
	);
	this->Start ();
	this->Step ( 0.5f );
	VEXOParticleSystem* system = this->System ();
	ASSERT_EQ ( system->GetSpriteCount (), 1u );
	const VXHParticleSprite& sprite = system->GetSprite ( 0 );
	// Pushed up and turned by 90: it flies along -x at speed 10, and the
	// state also moves it by its unit direction left in dx, dy.
	EXPECT_NEAR ( sprite.mXLoc, -5.5f, 1e-4f );
	EXPECT_NEAR ( sprite.mYLoc, 0.0f, 1e-4f );
	EXPECT_NEAR ( sprite.mXScl, 6.0f, 1e-4f );

	this->ExpectLua ( "expectEq ( VEXOParticlePexPlugin.load ( 'no/such/file.pex' ), nil )" );
	this->Load ( this->WritePex ( "broken.pex", "<a><b></a>" ));
	this->ExpectLua ( "expectEq ( pex, nil, 'unreadable' )" );
}

//----------------------------------------------------------------//
// Radial mode: born on the max radius along the file's angle, then turned
// at the rotation speed about the emission point while the radius runs to
// the min radius; the state's own move of the particle is overwritten.
TEST_F ( VEXOParticlePexTest, RadialModeCirclesTheEmissionPoint ) {

	this->Load ( this->WritePex ( "ring.pex",
		"<emitterType value='1'/><maxRadius value='10'/><minRadius value='0'/>\n"
		"<rotatePerSecond value='90'/><rotatePerSecondVariance value='0'/><angle value='0'/>\n"
		"<maxParticles value='10'/><particleLifeSpan value='1'/>\n"
	));
	this->ExpectLua (
		"expectEq ( pex:getSize (), 4, 'emission point, rotation speed and angle' )\n"
		"makeSystem ( 4, 4 ) st:setPlugin ( pex ) st:setTerm ( 1 )\n"
		"sys:pushParticle ( 2, 3, 0, 1 )\n"
	);
	this->Start ();
	this->Step ( 0.5f );
	VEXOParticleSystem* system = this->System ();
	ASSERT_EQ ( system->GetSpriteCount (), 1u );
	// 45 degrees on, at half the radius: 5 from (2, 3), on the side opposite
	// the angle.
	const VXHParticleSprite& sprite = system->GetSprite ( 0 );
	EXPECT_NEAR ( sprite.mXLoc, 2.0f - 3.5355339f, 1e-4f );
	EXPECT_NEAR ( sprite.mYLoc, 3.0f - 3.5355339f, 1e-4f );
	EXPECT_EQ ( sprite.mIdx, 1 );
}
