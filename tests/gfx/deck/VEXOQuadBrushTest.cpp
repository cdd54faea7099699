// The quad brush: corner order from rectangles, transforms, bounds, and the
// vertices its draws put into the device's batch.
#include "gfx/VEXODeckFixtures.h"

#include "gfx/deck/VEXOQuadBrush.h"

#include <cmath>
#include <cstring>

namespace {

// Builds quad brushes from rectangles or loose corners, moves them by affine transforms, then
// draws them through a device and reads the result back. Two tests look straight at the brush's
// stored corners and at the bounds worked out from them. The draw test goes further: a shader and
// the brush's own device preparation come first, then the draw, then a flush, after which the
// vertices are read from the memory that the recorded attribute pointer names.
void ExpectRect ( const TQMetaRect < float >& rect, float xMin, float yMin, float xMax, float yMax ) {
	EXPECT_NEAR ( rect.mXMin, xMin, 1e-6f );
	EXPECT_NEAR ( rect.mYMin, yMin, 1e-6f );
	EXPECT_NEAR ( rect.mXMax, xMax, 1e-6f );
	EXPECT_NEAR ( rect.mYMax, yMax, 1e-6f );
}

} // namespace

class VEXOQuadBrushTest : public VEXODeckFixture {
protected:

	// x, y, z, w, u, v of the index-th batched vertex (28 bytes each).
	std::vector < float > VertexAt ( uint32_t index ) const {
		// The sixth argument of glVertexAttribPointer is the address of the vertex data. The
		// recorder keeps arguments as doubles, which hold whole numbers exactly up to 2^53, so a
		// user-space address comes back intact.
		const std::vector < double > pointer = this->ArgsOf ( "VertexAttribPointer" );
		const uint8_t* base = reinterpret_cast < const uint8_t* >(( uintptr_t )pointer [ 5 ]);
		std::vector < float > values ( 6 );
		memcpy ( values.data (), base + ( index * 28 ), 6 * sizeof ( float ));
		return values;
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOQuadBrushTest, CornersRunFromLeftTopClockwise ) {

	VEXOQuadBrush brush;
	brush.SetVerts ( -1.0f, -1.0f, 1.0f, 1.0f );
	// Corner 0 takes the first x and the last y, for UVs as for vertices, so passing y as 1 then 0
	// puts v = 0 at the top.
	brush.SetUVs ( 0.0f, 1.0f, 1.0f, 0.0f );
	const float corners [ 4 ][ 2 ] = {{ -1, 1 }, { 1, 1 }, { 1, -1 }, { -1, -1 }};
	const float uvs [ 4 ][ 2 ] = {{ 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }};
	for ( int i = 0; i < 4; ++i ) {
		EXPECT_EQ ( brush.mModelQuad.mV [ i ].mX, corners [ i ][ 0 ]);
		EXPECT_EQ ( brush.mModelQuad.mV [ i ].mY, corners [ i ][ 1 ]);
		EXPECT_EQ ( brush.mUVQuad.mV [ i ].mX, uvs [ i ][ 0 ]);
		EXPECT_EQ ( brush.mUVQuad.mV [ i ].mY, uvs [ i ][ 1 ]);
	}
	ExpectRect ( brush.GetModelBounds (), -1.0f, -1.0f, 1.0f, 1.0f );

	// The bounds grow from corner 0, whatever the corners' order.
	TQMetaVec2D < float > a, b, c, d;
	a.Init ( 3, 0 ); b.Init ( 0, 2 ); c.Init ( -1, -5 ); d.Init ( 2, 1 );
	brush.SetVerts ( a, b, c, d );
	ExpectRect ( brush.GetModelBounds (), -1.0f, -5.0f, 3.0f, 2.0f );
}

//----------------------------------------------------------------//
TEST_F ( VEXOQuadBrushTest, TransformsMoveTheCornersIn2D ) {

	TQMetaAffine3D < float > move;
	move.Ident ();
	move.m [ 9 ] = 2.0f;
	move.m [ 10 ] = 3.0f;
	move.m [ 11 ] = 7.0f;

	VEXOQuadBrush brush;
	brush.SetVerts ( 0.0f, 0.0f, 1.0f, 1.0f );
	brush.SetUVs ( 0.0f, 0.0f, 1.0f, 1.0f );
	brush.TransformVerts ( move );
	// The moved square lies off the origin, so bounds started from (0, 0) instead of a corner
	// would show a minimum of 0 here.
	ExpectRect ( brush.GetModelBounds (), 2.0f, 3.0f, 3.0f, 4.0f );
	EXPECT_EQ ( brush.mUVQuad.mV [ 0 ].mY, 1.0f ) << "the UVs stay";
	brush.TransformUVs ( move );
	EXPECT_EQ ( brush.mUVQuad.mV [ 0 ].mX, 2.0f );
	EXPECT_EQ ( brush.mUVQuad.mV [ 0 ].mY, 4.0f );

	// A quarter turn about z maps the centred unit square onto itself.
	TQMetaAffine3D < float > turn;
	turn.Ident ();
	// (x, y) goes to (-y, x), so corner 0 at (-0.5, 0.5) lands on (-0.5, -0.5). The bounds stay as
	// they were; the corner checks below are what prove the turn.
	turn.m [ 0 ] = 0.0f; turn.m [ 1 ] = 1.0f;
	turn.m [ 3 ] = -1.0f; turn.m [ 4 ] = 0.0f;
	brush.SetVerts ( -0.5f, -0.5f, 0.5f, 0.5f );
	brush.TransformVerts ( turn );
	ExpectRect ( brush.GetModelBounds (), -0.5f, -0.5f, 0.5f, 0.5f );
	EXPECT_NEAR ( brush.mModelQuad.mV [ 0 ].mX, -0.5f, 1e-6f );
	EXPECT_NEAR ( brush.mModelQuad.mV [ 0 ].mY, -0.5f, 1e-6f );
}

//----------------------------------------------------------------//
// Two triangles, corners 0 3 2 and 0 2 1; a negative x scale mirrors the
// corners about the offset, and the UV form moves and scales the UVs.
TEST_F ( VEXOQuadBrushTest, DrawsWriteTwoTrianglesOfPresetOne ) {

	VEXOQuadBrush brush;
	brush.SetVerts ( 0.0f, 0.0f, 2.0f, 1.0f );
	brush.SetUVs ( 0.0f, 0.0f, 1.0f, 1.0f );

	this->mDevice->SetShaderPreset ( VEXOShaderMgr::DECK2D_SHADER );
	VEXOQuadBrush::PrepareGfxDevice ( *this->mDevice );
	EXPECT_EQ ( this->mDevice->GetPrimType (), ( uint32_t )TQGL_TRIANGLES );
	// Corner 0 is (0, 1) with UV (0, 1): it lands at x = 10, y = 20 + 2 = 22, with u = 0.25 and v
	// = -1.
	brush.Draw ( *this->mDevice, 10.0f, 20.0f, 0.5f, -1.0f, 2.0f, 0.25f, 0.0f, 0.5f, -1.0f );
	this->mDevice->Flush ();

	const uint32_t order [ 6 ] = { 0, 3, 2, 0, 2, 1 };
	const std::vector < uint32_t > drawn = this->DrawnVertices ();
	ASSERT_EQ ( drawn.size (), 6u );
	for ( uint32_t i = 0; i < 6; ++i ) {
		SCOPED_TRACE ( i );
		const TQMetaVec2D < float >& corner = brush.mModelQuad.mV [ order [ i ]];
		const TQMetaVec2D < float >& uv = brush.mUVQuad.mV [ order [ i ]];
		std::vector < float > vertex = this->VertexAt ( drawn [ i ]);
		EXPECT_EQ ( vertex [ 0 ], 10.0f - corner.mX );
		EXPECT_EQ ( vertex [ 1 ], 20.0f + ( 2.0f * corner.mY ));
		EXPECT_EQ ( vertex [ 2 ], 0.5f );
		EXPECT_EQ ( vertex [ 3 ], 1.0f );
		EXPECT_EQ ( vertex [ 4 ], 0.25f + ( 0.5f * uv.mX ));
		EXPECT_EQ ( vertex [ 5 ], -uv.mY );
	}

	brush.Draw ( *this->mDevice );
	this->mDevice->Flush ();
	// The earlier flush sent the batch back to its start, so this draw's vertices took the place
	// of the first draw's. Entry 2 of the order is corner 2, (2, 0) with UV (1, 0).
	EXPECT_EQ ( this->VertexAt ( this->DrawnVertices ()[ 2 ]), std::vector < float >({ 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f }));
	EXPECT_EQ ( this->ArgsOf ( "DrawElements", 1 ), std::vector < double >({ GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, 0 }));
}
