// A world's debug shapes as the graphics device hands them to GL (over the
// call recorder: each draw's type, vertices in units and colours), and one
// headless frame of a layer drawing a world, compared with a small
// reference picture. VEXO_UPDATE_REFERENCES=1 writes the picture instead.
#include "gfx/VEXOGfxFixture.h"
#include "scene/SceneFixtures.h"

#include "gfx/VXHGfx.h"
#include "gfx/image/VEXOImage.h"
#include "physics/VEXOBox2DWorld.h"
#include "physics/VXHBox2D.h"

#include <cmath>
#include <cstring>

namespace {

// One draw call as GL would read it: its type and its vertices' x, y and
// colour (0xAABBGGRR), copied when the call is made, as the batch is
// written over afterwards.
struct Draw {
	int						mType;
	std::vector < float >	mXY;
	std::vector < uint32_t > mColors;
};

std::vector < Draw > sDraws;
const uint8_t* sVertices = nullptr;

//----------------------------------------------------------------//
void GL_APIENTRY VertexAttribPointer ( GLuint index, GLint, GLenum, GLboolean, GLsizei, const void* pointer ) {
	if ( index == 0 ) sVertices = static_cast < const uint8_t* >( pointer );
}

//----------------------------------------------------------------//
// Position-colour vertices are 20 bytes: x, y, z, w and four colour bytes.
void GL_APIENTRY DrawArrays ( GLenum mode, GLint first, GLsizei count ) {

	Draw draw { ( int )mode, {}, {}};
	for ( GLsizei i = 0; i < count; ++i ) {
		const uint8_t* vertex = sVertices + (( first + i ) * 20 );
		float xy [ 2 ];
		uint32_t color;
		memcpy ( xy, vertex, sizeof ( xy ));
		memcpy ( &color, vertex + 16, sizeof ( color ));
		draw.mXY.push_back ( xy [ 0 ]);
		draw.mXY.push_back ( xy [ 1 ]);
		draw.mColors.push_back ( color );
	}
	sDraws.push_back ( draw );
}

} // namespace

//================================================================//
// VEXOBox2DDebugDrawTest
//================================================================//
class VEXOBox2DDebugDrawTest : public VEXOGfxFixture {
protected:

	void StartLayers () override {
		VXHGfxContextInit ();
	}

	void SetUp () override {
		VEXOGfxFixture::SetUp ();
		VXHBox2DContextInit ();
		this->mRecorder->mFunctions.VertexAttribPointer = &VertexAttribPointer;
		this->mRecorder->mFunctions.DrawArrays = &DrawArrays;
		this->mRecorder->Install ();
		sDraws.clear ();
		sVertices = nullptr;
	}

	// The world held by the global "world", drawn and flushed.
	std::vector < Draw > DrawWorld () {
		sDraws.clear ();
		VEXOBox2DWorld* world = this->Global < VEXOBox2DWorld >( "world" );
		EXPECT_TRUE ( world );
		if ( world ) world->DrawDebug ();
		this->mDevice->Flush ();
		return sDraws;
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOBox2DDebugDrawTest, ShapesAreDrawnInUnitsAsFillsUnderOutlines ) {

	// At 0.5 units to the metre, a circle of 2 units is one of 1 m, drawn
	// back at 2 units; the box is 4 by 2 units.
	this->ExpectLua (
		"world = VEXOBox2DWorld.new ()\n"
		"world:setUnitsToMeters ( 0.5 )\n"
		"world:setDebugDrawFlags ( VEXOBox2DWorld.DEBUG_DRAW_SHAPES )\n"
		"local circle = world:addBody ( VEXOBox2DBody.STATIC, 10, 0 )\n"
		"circle:addCircle ( 0, 0, 2 )\n"
	);
	std::vector < Draw > draws = this->DrawWorld ();
	ASSERT_EQ ( draws.size (), 3u ) << "fan, loop and the radius line";
	EXPECT_EQ ( draws [ 0 ].mType, GL_TRIANGLE_FAN );
	EXPECT_EQ ( draws [ 1 ].mType, GL_LINE_LOOP );
	EXPECT_EQ ( draws [ 2 ].mType, GL_LINES );
	ASSERT_EQ ( draws [ 0 ].mColors.size (), 16u );
	ASSERT_EQ ( draws [ 1 ].mColors.size (), 16u );
	for ( int i = 0; i < 16; ++i ) {
		float theta = i * ( float )M_PI / 8.0f;
		EXPECT_NEAR ( draws [ 1 ].mXY [ i * 2 ], 10.0f + 2.0f * cosf ( theta ), 1e-4 ) << "point " << i;
		EXPECT_NEAR ( draws [ 1 ].mXY [ i * 2 + 1 ], 2.0f * sinf ( theta ), 1e-4 ) << "point " << i;
	}
	// Half the outline's colour, half transparent.
	uint32_t fill = draws [ 0 ].mColors [ 0 ];
	uint32_t outline = draws [ 1 ].mColors [ 0 ];
	EXPECT_EQ ( outline >> 24, 0xFFu );
	EXPECT_NEAR (( double )( fill >> 24 ), 127.5, 1.0 );
	for ( int shift = 0; shift < 24; shift += 8 ) {
		EXPECT_NEAR (( double )(( fill >> shift ) & 0xFF ), (( outline >> shift ) & 0xFF ) / 2.0, 1.0 ) << "channel at bit " << shift;
	}
	// Blending is on for the fill only.
	EXPECT_EQ ( this->mRecorder->Count ( "BlendFunc" ) + this->mRecorder->Count ( "BlendFuncSeparate" ), 1u );

	this->ExpectLua (
		"world = VEXOBox2DWorld.new ()\n"
		"world:setUnitsToMeters ( 0.5 )\n"
		"world:addBody ( VEXOBox2DBody.DYNAMIC ):addRect ( -2, -1, 2, 1 )\n"
		"world:setDebugDrawFlags ( VEXOBox2DWorld.DEBUG_DRAW_SHAPES )\n"
	);
	draws = this->DrawWorld ();
	ASSERT_EQ ( draws.size (), 2u );
	EXPECT_EQ ( draws [ 0 ].mType, GL_TRIANGLE_FAN );
	EXPECT_EQ ( draws [ 1 ].mType, GL_LINE_LOOP );
	EXPECT_EQ ( draws [ 1 ].mXY, std::vector < float >({ -2, -1, 2, -1, 2, 1, -2, 1 }));

	// Nothing at all without flags, though the world is asked to draw.
	this->ExpectLua ( "world:setDebugDrawEnabled ()" );
	EXPECT_TRUE ( this->DrawWorld ().empty ());

	// Centres of mass: the body's axes, 0.4 m long, red then green.
	this->ExpectLua ( "world:setDebugDrawFlags ( VEXOBox2DWorld.DEBUG_DRAW_CENTERS + VEXOBox2DWorld.DEBUG_DRAW_PAIRS )" );
	draws = this->DrawWorld ();
	ASSERT_EQ ( draws.size (), 1u ) << "the pairs bit draws nothing";
	EXPECT_EQ ( draws [ 0 ].mType, GL_LINES );
	EXPECT_EQ ( draws [ 0 ].mXY, std::vector < float >({ 0, 0, 0.8f, 0, 0, 0, 0, 0.8f }));
	EXPECT_EQ ( draws [ 0 ].mColors, std::vector < uint32_t >({ 0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00 }));
}

//================================================================//
// VEXOBox2DDebugRenderTest
//================================================================//
class VEXOBox2DDebugRenderTest : public VEXOSceneRenderFixture {
protected:
	void StartLayers () override {
		VEXOSceneRenderFixture::StartLayers ();
		VXHBox2DContextInit ();
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOBox2DDebugRenderTest, ALayerDrawsItsWorldsShapes ) {

	this->ExpectLua (
		"local world = VEXOBox2DWorld.new ()\n"
		"world:setUnitsToMeters ( 0.1 )\n"
		"world:setGravity ( 0, -100 )\n"
		"local ground = world:addBody ( VEXOBox2DBody.STATIC, 0, -20 )\n"
		"ground:addRect ( -30, -6, 30, 6 )\n"
		"local ball = world:addBody ( VEXOBox2DBody.DYNAMIC, -10, 10 )\n"
		"ball:addCircle ( 0, 0, 9 )\n"
		"local block = world:addBody ( VEXOBox2DBody.KINEMATIC, 16, 12 )\n"
		"block:addPolygon ({ -8, -8, 8, -8, 0, 8 })\n"
		"world:addDistanceJoint ( ball, block, -10, 10, 16, 12 )\n"
		"local viewport = VEXOViewport.new ()\n"
		"viewport:setSize ( 64, 64 ) viewport:setScale ( 64, 64 )\n"
		"local layer = VEXOLayer.new ()\n"
		"layer:setViewport ( viewport )\n"
		"layer:setBox2DWorld ( world )\n"
		"layer:showDebugLines ()\n"
		"target = VEXOFrameBufferTexture.new ()\n"
		"target:init ( 64, 64 )\n"
		"target:setClearColor ( 0, 0, 0, 1 )\n"
		"target:setRenderTable { layer }\n"
		"VEXORenderMgr.setBufferTable { target }\n"
		"frame = VEXOImage.new ()\n"
		"target:grabNextFrame ( frame )\n"
	);
	VXHSimRender ();
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();

	VEXOImage* frame = this->Global < VEXOImage >( "frame" );
	ASSERT_TRUE ( frame );
	ASSERT_EQ ( frame->GetWidth (), 64u );
	this->ExpectMatchesReference ( *frame, "physics/references/debug-draw.png" );
}
