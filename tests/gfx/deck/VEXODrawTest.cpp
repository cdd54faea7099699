// Immediate drawing and debug lines over the GL recorder: the primitives'
// types and vertices as the draw call reads them, the ray clipped to the
// view, the cap on unsized primitives, curve strips and the debug styles.
#include "gfx/VEXODeckFixtures.h"

#include "gfx/deck/VEXODebugLines.h"
#include "gfx/deck/VEXODraw.h"

#include <cmath>
#include <cstring>

// Runs drawing scripts through Lua and compares what reaches the GL recorder: primitive types and
// vertex counts come from the recorded DrawArrays calls, positions from the batch memory those
// calls read. A test that reads positions calls Rebind first, which sets mBase, then runs its
// script, then asks Draws and Vertex. Strips, loops, fans and points are drawn during the script
// call, while rays and box outlines wait in the device's batch until Flush. The last test looks at
// the debug pen styles and the device colour instead of draw calls.
class VEXODrawTest : public VEXODeckFixture {
protected:

	void SetUp () override {
		VEXODeckFixture::SetUp ();
		VEXODraw::Bind ();
		// Cleared last, so that a test starts without the calls made by the fixture and by Bind.
		this->mRecorder->mCalls.clear ();
	}

	// Binds the position-colour layout anew with no calls recorded, and
	// notes where the draw calls read the batch from.
	void Rebind () {
		// Dropping the format first makes the preset set up its attributes again even when the
		// same layout was bound already. The calls are cleared between the two steps, so the
		// VertexAttribPointer call found below belongs to this binding.
		this->mDevice->ClearVertexFormat ();
		this->mRecorder->mCalls.clear ();
		this->mDevice->SetVertexPreset ( VEXOVertexFormatMgr::XYZWC );
		// Argument 5 of VertexAttribPointer is the data pointer. The recorder keeps arguments as
		// doubles, so it goes through an integer on its way back to an address.
		this->mBase = reinterpret_cast < const uint8_t* >(( uintptr_t )this->ArgsOf ( "VertexAttribPointer" )[ 5 ]);
	}

	// x and y of the 20-byte vertex at index of the batch.
	std::pair < float, float > Vertex ( uint32_t index ) const {
		// A vertex is four position floats and four colour bytes, so x and y are its first 8
		// bytes. Valid only after Rebind has set mBase.
		float xy [ 2 ];
		memcpy ( xy, this->mBase + ( index * 20 ), sizeof ( xy ));
		return { xy [ 0 ], xy [ 1 ]};
	}

	// Draw calls as (type, count), in order.
	std::vector < std::pair < int, int > > Draws () const {
		std::vector < std::pair < int, int > > draws;
		for ( const TQGLRecorder::Call& call : this->mRecorder->mCalls ) {
			// DrawArrays takes mode, first and count. The first vertex is not kept, as Vertex
			// counts from the start of the batch.
			if ( call.mName == "DrawArrays" ) draws.push_back ({ ( int )call.mArgs [ 0 ], ( int )call.mArgs [ 2 ]});
		}
		return draws;
	}

	const uint8_t*	mBase = nullptr;
};

//----------------------------------------------------------------//
TEST_F ( VEXODrawTest, PrimitivesWriteTheirVerticesInOrder ) {

	struct Case {
		const char*		mCode;
		int				mType;
		std::vector < std::pair < float, float > > mVertices;
	};
	// A filled rect is a strip and goes row by row, an outlined one is a loop and goes round the
	// corners. A number without a partner is dropped: three line values give one vertex, five
	// point values give two. The 'x' in the fan reads as 0.
	const Case cases [] = {
		{ "VEXODraw.fillRect ( 0, 0, 2, 1 )", GL_TRIANGLE_STRIP, {{ 0, 0 }, { 2, 0 }, { 0, 1 }, { 2, 1 }}},
		{ "VEXODraw.drawRect ( 0, 0, 2, 1 )", GL_LINE_LOOP, {{ 0, 0 }, { 2, 0 }, { 2, 1 }, { 0, 1 }}},
		{ "VEXODraw.drawLine ( 0, 0, 10, 0, 10, 10 )", GL_LINE_STRIP, {{ 0, 0 }, { 10, 0 }, { 10, 10 }}},
		{ "VEXODraw.drawLine ( 0, 0, 10 )", GL_LINE_STRIP, {{ 0, 0 }}},
		{ "VEXODraw.drawPoints ({ 1, 2, 3, 4, 5 })", GL_POINTS, {{ 1, 2 }, { 3, 4 }}},
		{ "VEXODraw.fillFan ( 1, 'x', 3, 4 )", GL_TRIANGLE_FAN, {{ 1, 0 }, { 3, 4 }}},
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mCode );
		this->Rebind ();
		this->ExpectLua ( test.mCode );
		// Stops the test on a wrong count, before the loop reads vertices that were not written.
		ASSERT_EQ ( this->Draws (), ( std::vector < std::pair < int, int > >({{ test.mType, ( int )test.mVertices.size ()}})));
		for ( uint32_t i = 0; i < test.mVertices.size (); ++i ) {
			EXPECT_EQ ( this->Vertex ( i ), test.mVertices [ i ]) << "vertex " << i;
		}
	}
}

//----------------------------------------------------------------//
// The circle starts straight below its centre and runs clockwise.
TEST_F ( VEXODrawTest, CircleStartsBelowItsCentre ) {

	this->Rebind ();
	this->ExpectLua ( "VEXODraw.drawCircle ( 0, 0, 10 )" );
	// Without a step count the circle has 64 vertices, so vertex 16 is a quarter turn on: from (
	// 0, -10 ) to ( -10, 0 ).
	ASSERT_EQ ( this->Draws (), ( std::vector < std::pair < int, int > >({{ GL_LINE_LOOP, 64 }})));
	EXPECT_NEAR ( this->Vertex ( 0 ).first, 0.0f, 1e-5f );
	EXPECT_NEAR ( this->Vertex ( 0 ).second, -10.0f, 1e-5f );
	EXPECT_NEAR ( this->Vertex ( 16 ).first, -10.0f, 1e-4f );
	EXPECT_NEAR ( this->Vertex ( 16 ).second, 0.0f, 1e-4f );

	this->mRecorder->mCalls.clear ();
	// Centre ( 1, 1 ) with radii 2 and 3 in 4 steps: vertex 0 is at y = 1 - 3 = -2 and vertex 1 at
	// x = 1 - 2 = -1. The circle of 0 steps adds no draw call and leaves the ellipse's vertices
	// readable.
	this->ExpectLua ( "VEXODraw.fillEllipse ( 1, 1, 2, 3, 4 ) VEXODraw.drawCircle ( 0, 0, 1, 0 )" );
	ASSERT_EQ ( this->Draws (), ( std::vector < std::pair < int, int > >({{ GL_TRIANGLE_FAN, 4 }})));
	EXPECT_NEAR ( this->Vertex ( 0 ).second, -2.0f, 1e-5f );	// the hub is a perimeter vertex
	EXPECT_NEAR ( this->Vertex ( 1 ).first, -1.0f, 1e-5f );
}

//----------------------------------------------------------------//
TEST_F ( VEXODrawTest, UnsizedPrimitivesAreCappedToTheBatch ) {

	this->Rebind ();
	// The 4000 numbers make 2000 vertices, passed once as a table and once as separate arguments;
	// both forms must meet the same cap.
	this->ExpectLua (
		"VEXODraw.drawCircle ( 0, 0, 1, 5000 )\n"
		"local coords = {}\n"
		"for i = 1, 4000 do coords [ i ] = i end\n"
		"VEXODraw.drawLine ( coords )\n"
		"VEXODraw.drawLine ( unpack ( coords ))\n"
		// Resolution + 1 points: one past the largest 32-bit count.
		"local curve = VEXOAnimCurve.new ()\n"
		"curve:reserveKeys ( 2 ) curve:setKey ( 1, 0, 0 ) curve:setKey ( 2, 1, 1 )\n"
		"VEXODraw.drawAnimCurve ( curve, 0xFFFFFFFF )\n"
	);
	const int most = ( int )VEXODraw::MAX_PRIM_VERTICES;
	EXPECT_EQ ( this->Draws (), ( std::vector < std::pair < int, int > >({{ GL_LINE_LOOP, most }, { GL_LINE_STRIP, most }, { GL_LINE_STRIP, most }, { GL_LINE_STRIP, most }})));
	std::string log = this->TakeLog ();
	EXPECT_NE ( log.find ( "5000 vertices" ), std::string::npos ) << log;
	EXPECT_NE ( log.find ( "2000 vertices" ), std::string::npos ) << log;
	// 0xFFFFFFFF + 1 is 4294967296, which would wrap to 0 in 32 bits and slip under the cap.
	EXPECT_NE ( log.find ( "4294967296 vertices" ), std::string::npos ) << log;
}

//----------------------------------------------------------------//
TEST_F ( VEXODrawTest, RayIsClippedToTheView ) {

	struct Case {
		const char*		mCode;
		std::vector < std::pair < float, float > > mVertices;
	};
	// The view spans -1 to 1 on both axes. A ray is drawn as a full line both ways from its point,
	// and its ends come in side order: direction ( 0, -1 ) still starts at y = -1. A line at y = 2
	// misses the view, and a zero direction gives no line.
	const Case cases [] = {
		{ "VEXODraw.drawRay ( 0, 0, 1, 0 )", {{ -1, 0 }, { 1, 0 }}},
		{ "VEXODraw.drawRay ( 0, 0.5, 0, -1 )", {{ 0, -1 }, { 0, 1 }}},
		// Through two corners: the left and right sides are found first.
		{ "VEXODraw.drawRay ( 0, 0, 1, 1 )", {{ -1, -1 }, { 1, 1 }}},
		{ "VEXODraw.drawRay ( 0, 2, 1, 0 )", {}},
		{ "VEXODraw.drawRay ( 0, 0, 0, 0 )", {}},
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mCode );
		this->Rebind ();
		this->ExpectLua ( test.mCode );
		// The ray is only batched by the script, so no draw call exists before this flush.
		this->mDevice->Flush ();
		if ( test.mVertices.empty ()) {
			EXPECT_TRUE ( this->Draws ().empty ());
			continue;
		}
		ASSERT_EQ ( this->Draws (), ( std::vector < std::pair < int, int > >({{ GL_LINES, 2 }})));
		EXPECT_EQ ( this->Vertex ( 0 ), test.mVertices [ 0 ]);
		EXPECT_EQ ( this->Vertex ( 1 ), test.mVertices [ 1 ]);
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXODrawTest, BoxOutlineBatchesTwelveEdges ) {

	this->Rebind ();
	this->ExpectLua ( "VEXODraw.drawBoxOutline ( 0, 0, 0, 1, 2, 3 )" );
	this->mDevice->Flush ();
	// 12 edges of 2 vertices each, sent as separate lines in one call.
	ASSERT_EQ ( this->Draws (), ( std::vector < std::pair < int, int > >({{ GL_LINES, 24 }})));
	EXPECT_EQ ( this->Vertex ( 0 ), std::make_pair ( 0.0f, 0.0f ));
	EXPECT_EQ ( this->Vertex ( 1 ), std::make_pair ( 1.0f, 0.0f ));
	EXPECT_EQ ( this->Vertex ( 23 ), std::make_pair ( 0.0f, 2.0f ));
}

//----------------------------------------------------------------//
// resolution + 1 points from time 0 to the curve's length.
TEST_F ( VEXODrawTest, AnimCurveDrawsAStripOfItsValues ) {

	this->Rebind ();
	this->ExpectLua (
		"local curve = VEXOAnimCurve.new ()\n"
		"curve:reserveKeys ( 2 )\n"
		"curve:setKey ( 1, 0, 0, 3 )\n"
		"curve:setKey ( 2, 2, 10, 3 )\n"
		"VEXODraw.drawAnimCurve ( curve, 4 )\n"
		"VEXODraw.drawAnimCurve ( VEXOAnimCurveVec.new ())\n"
		"VEXODraw.drawAnimCurve ( 'not a curve' )\n"
	);
	std::vector < std::pair < int, int > > draws = this->Draws ();
	ASSERT_GE ( draws.size (), 1u );
	// Only the first draw is pinned down; the calls with an empty vector curve and with a string
	// must leave its vertices in place.
	EXPECT_EQ ( draws [ 0 ], std::make_pair (( int )GL_LINE_STRIP, 5 ));
	for ( uint32_t i = 0; i < 5; ++i ) {
		// Length 2 over 4 steps is 0.5 of time per point, and the value climbs from 0 to 10 by 2.5
		// per point.
		EXPECT_NEAR ( this->Vertex ( i ).first, 0.5f * ( float )i, 1e-5f );
		EXPECT_NEAR ( this->Vertex ( i ).second, 2.5f * ( float )i, 1e-4f );
	}
	EXPECT_NE ( this->TakeLog ().find ( "VEXOAnimCurve" ), std::string::npos );
}

//----------------------------------------------------------------//
TEST_F ( VEXODrawTest, DebugStylesSetAndBindThePen ) {

	VEXODebugLines* lines = GetGlobal < VEXODebugLines >();
	ASSERT_TRUE ( lines );
	// A style is hidden until it is set, and Bind returns false for a hidden one.
	EXPECT_FALSE ( lines->Bind ( VEXODebugLines::PROP_WORLD_BOUNDS ));

	this->ExpectLua ( "VEXODebugLines.setStyle ( VEXODebugLines.PROP_WORLD_BOUNDS, 2, 1, 0, 0 )" );
	// The pointer is kept across the later scripts, so the checks below see the style as those
	// scripts change it.
	const VEXODebugLines::Style* style = lines->GetStyle ( VEXODebugLines::PROP_WORLD_BOUNDS );
	EXPECT_TRUE ( style->mVisible );
	// Red sits in the low byte and alpha in the high one; alpha is full when the script gives
	// none.
	EXPECT_EQ ( style->mColor, 0xFF0000FFu );
	EXPECT_EQ ( style->mWidth, 2.0f );
	EXPECT_TRUE ( lines->Bind ( VEXODebugLines::PROP_WORLD_BOUNDS ));
	EXPECT_EQ ( this->mDevice->GetFinalColor32 (), 0xFF0000FFu );

	this->ExpectLua ( "VEXODebugLines.showStyle ( VEXODebugLines.PROP_WORLD_BOUNDS, false ) VEXODebugLines.setStyle ( 9 ) VEXODebugLines.setStyle ( VEXODebugLines.TEXT_BOX, 1, 2, -1, 0.5, 1 )" );
	EXPECT_FALSE ( style->mVisible );
	// Hiding a style keeps its colour.
	EXPECT_EQ ( style->mColor, 0xFF0000FFu );
	EXPECT_FALSE ( lines->Bind ( 9 ));
	// Red 2 is held to 0xFF, green -1 to 0, and blue 0.5 becomes 127.5, cut to 0x7F.
	EXPECT_EQ ( lines->GetStyle ( VEXODebugLines::TEXT_BOX )->mColor, 0xFF7F00FFu );	// channels held to 0-255
}
