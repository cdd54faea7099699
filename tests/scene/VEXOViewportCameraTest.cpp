// Viewports and cameras: the viewport's scale rules and its matrices (a
// window point through window-to-world, projection and normalised-to-window
// comes back to itself), the camera's projections, view, billboard and
// focal length, and rects of no size giving finite matrices.
#include "core/VEXOLuaFixture.h"
#include "scene/VEXOCamera.h"
#include "scene/VEXOViewport.h"
#include "scene/VXHSim.h"

#include <cmath>

namespace {

//----------------------------------------------------------------//
TQVec3D Project ( const TQMatrix4x4& mtx, float x, float y, float z ) {
	TQVec3D point;
	point.Init ( x, y, z );
	mtx.Project ( point );
	return point;
}

//----------------------------------------------------------------//
bool IsFinite ( const TQMatrix4x4& mtx ) {
	for ( float element : mtx.m ) {
		if ( !std::isfinite ( element )) return false;
	}
	return true;
}

} // namespace

class VEXOViewportCameraTest : public VEXOLuaFixture {
protected:

	void SetUp () override {
		VEXOLuaFixture::SetUp ();
		VXHSimContextInit ();
		ASSERT_TRUE ( this->DefineExpectEq ());
	}

	void ExpectLua ( const char* code ) {
		bool ok = this->RunLua ( code );
		EXPECT_TRUE ( ok ) << this->TakeLog ();
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOViewportCameraTest, ViewportScaleFollowsWhichAxesAreGiven ) {

	VEXOViewport fresh;
	EXPECT_EQ ( fresh.GetScale ().mX, 1.0f );
	EXPECT_EQ ( fresh.GetScale ().mY, 1.0f );
	EXPECT_EQ ( fresh.mXMax, 1.0f );
	EXPECT_EQ ( fresh.mYMax, 1.0f );

	const struct {
		float	mXScale, mYScale;
		float	mSX, mSY;
	} cases [] = {
		{ 320, 480, 1, 1 },
		{ 0, 480, 1, 1 },
		{ 160, 0, 2, 2 },
		{ 0, 240, 2, 2 },
		{ 0, 0, 1, 1 },
		{ 32, 96, 10, 5 },
	};
	for ( const auto& c : cases ) {
		SCOPED_TRACE ( testing::Message () << c.mXScale << ", " << c.mYScale );
		for ( bool swapped : { false, true }) {
			VEXOViewport viewport;
			viewport.Init ( 0.0f, 0.0f, 320.0f, 480.0f );
			if ( swapped ) viewport.Init ( 320.0f, 480.0f, 0.0f, 0.0f );
			viewport.SetScale ( c.mXScale, c.mYScale );
			EXPECT_EQ ( viewport.GetScale ().mX, c.mSX );
			EXPECT_EQ ( viewport.GetScale ().mY, c.mSY );
			EXPECT_FLOAT_EQ ( viewport.GetAspect (), 320.0f / 480.0f );
		}
	}

	this->ExpectLua (
		"local viewport = VEXOViewport.new ()\n"
		"viewport:setSize ( 320, 480 )\n"
		"viewport:setSize ( 10, 20, 330, 500 )\n"
		"viewport:setScale ( 0, 480 )\n"
		"viewport:setOffset ( -1, 1 )\n"
		"viewport:setRotation ( 90 )\n"
		"viewport:setScale ()\n"
	);
	EXPECT_NE ( this->TakeLog ().find ( "Param type mismatch at position 2" ), std::string::npos );
}

//----------------------------------------------------------------//
// Also with the picture turned and shifted, and a view that is not the
// identity.
TEST_F ( VEXOViewportCameraTest, WindowPointsComeBackThroughTheWorld ) {

	VEXOViewport viewport;
	viewport.Init ( 10.0f, 20.0f, 330.0f, 500.0f );
	viewport.SetScale ( 160.0f, 0.0f );

	TQMatrix4x4 identity;
	identity.Ident ();
	TQMatrix4x4 view;
	view.Translate ( 5.0f, -3.0f, 0.0f );

	for ( int turned = 0; turned < 2; ++turned ) {
		if ( turned ) {
			viewport.SetRotation ( 30.0f );
			viewport.SetOffset ( 0.25f, -0.5f );
		}
		for ( const TQMatrix4x4* viewMtx : { &identity, &view }) {
			TQMatrix4x4 wndToWorld, proj, normToWnd, worldToNorm, worldToWnd;
			viewport.GetWndToWorldMtx ( wndToWorld, *viewMtx );
			viewport.GetProjMtx ( proj );
			viewport.GetNormToWndMtx ( normToWnd );
			worldToNorm.Multiply ( *viewMtx, proj );
			worldToWnd.Multiply ( worldToNorm, normToWnd );

			const float points [ 3 ][ 2 ] = {{ 10.0f, 20.0f }, { 170.0f, 260.0f }, { 300.0f, 33.0f }};
			for ( const auto& point : points ) {
				TQVec3D world = Project ( wndToWorld, point [ 0 ], point [ 1 ], 0.0f );
				TQVec3D back = Project ( worldToWnd, world.mX, world.mY, world.mZ );
				EXPECT_NEAR ( back.mX, point [ 0 ], 1e-3 ) << turned;
				EXPECT_NEAR ( back.mY, point [ 1 ], 1e-3 ) << turned;
			}
		}
	}

	// Unturned and unshifted, the world origin lands in the viewport's centre
	// and 160 units span its width.
	viewport.SetRotation ( 0.0f );
	viewport.SetOffset ( 0.0f, 0.0f );
	TQMatrix4x4 proj, normToWnd, worldToWnd;
	viewport.GetProjMtx ( proj );
	viewport.GetNormToWndMtx ( normToWnd );
	worldToWnd.Multiply ( proj, normToWnd );
	TQVec3D centre = Project ( worldToWnd, 0.0f, 0.0f, 0.0f );
	EXPECT_FLOAT_EQ ( centre.mX, 170.0f );
	EXPECT_FLOAT_EQ ( centre.mY, 260.0f );
	TQVec3D right = Project ( worldToWnd, 80.0f, 10.0f, 0.0f );
	EXPECT_FLOAT_EQ ( right.mX, 330.0f );
	EXPECT_FLOAT_EQ ( right.mY, 240.0f );	// world y up, window y down

	// A quarter turn puts world x on the screen's downward axis.
	viewport.SetRotation ( 90.0f );
	viewport.GetProjMtx ( proj );
	TQVec3D turned = Project ( proj, 1.0f, 0.0f, 0.0f );
	EXPECT_NEAR ( turned.mX, 0.0f, 1e-6 );
	EXPECT_LT ( turned.mY, 0.0f );
}

//----------------------------------------------------------------//
TEST_F ( VEXOViewportCameraTest, CameraProjectsThroughItsViewport ) {

	// On the heap: the node manager queues it at its update.
	VEXOCamera& camera = *new VEXOCamera ();
	camera.Retain ();
	EXPECT_EQ ( camera.GetFieldOfView (), 60.0f );
	EXPECT_EQ ( camera.GetNearPlane (), 1.0f );
	EXPECT_EQ ( camera.GetFarPlane (), 10000.0f );
	EXPECT_FALSE ( camera.IsOrtho ());

	VEXOViewport square;
	square.Init ( 0.0f, 0.0f, 2.0f, 2.0f );
	square.SetScale ( 2.0f, 2.0f );
	TQMatrix4x4 proj;
	camera.GetProjMtx ( proj, square );
	EXPECT_EQ ( proj.m [ 11 ], -1.0f );
	EXPECT_EQ ( proj.m [ 15 ], 0.0f );
	EXPECT_NEAR ( proj.m [ 0 ], 1.0f / tanf ( 0.5235988f ), 1e-5 );

	camera.SetOrtho ( true );
	camera.GetProjMtx ( proj, square );
	EXPECT_FLOAT_EQ ( proj.m [ 0 ], 1.0f );
	EXPECT_FLOAT_EQ ( proj.m [ 5 ], 1.0f );
	EXPECT_FLOAT_EQ ( proj.m [ 15 ], 1.0f );

	square.SetRotation ( 90.0f );
	square.SetOffset ( 0.5f, 0.0f );
	camera.GetProjMtx ( proj, square );
	TQVec3D x = Project ( proj, 1.0f, 0.0f, 0.0f );
	EXPECT_NEAR ( x.mX, 0.5f, 1e-6 );	// the offset alone
	EXPECT_NEAR ( x.mY, -1.0f, 1e-6 );

	// The view undoes the camera's placement; the billboard keeps only its turn.
	camera.SetLoc ( 10.0f, 20.0f, 30.0f );
	camera.ForceUpdate ();
	TQMatrix4x4 view;
	camera.GetViewMtx ( view );
	TQVec3D origin = Project ( view, 10.0f, 20.0f, 30.0f );
	EXPECT_NEAR ( origin.mX, 0.0f, 1e-5 );
	EXPECT_NEAR ( origin.mY, 0.0f, 1e-5 );
	EXPECT_NEAR ( origin.mZ, 0.0f, 1e-5 );
	TQMatrix4x4 billboard;
	camera.GetBillboardMtx ( billboard );
	EXPECT_TRUE ( billboard.IsIdent ());
	camera.Release ();
}

//----------------------------------------------------------------//
TEST_F ( VEXOViewportCameraTest, RectsOfNoSizeGiveFiniteMatrices ) {

	VEXOViewport empty;
	empty.Init ( 5.0f, 5.0f, 5.0f, 5.0f );
	for ( float scale : { 0.0f, 10.0f }) {
		empty.SetScale ( scale, scale );
		TQMatrix4x4 identity, mtx;
		identity.Ident ();
		empty.GetProjMtx ( mtx );
		EXPECT_TRUE ( IsFinite ( mtx ));
		empty.GetUnprojMtx ( mtx );
		EXPECT_TRUE ( IsFinite ( mtx ));
		empty.GetNormToWndMtx ( mtx );
		EXPECT_TRUE ( IsFinite ( mtx ));
		empty.GetWndToWorldMtx ( mtx, identity );
		EXPECT_TRUE ( IsFinite ( mtx ));
		EXPECT_EQ ( empty.GetAspect (), 0.0f );

		VEXOCamera camera;
		camera.GetProjMtx ( mtx, empty );
		EXPECT_TRUE ( IsFinite ( mtx ));
		camera.SetOrtho ( true );
		camera.GetProjMtx ( mtx, empty );
		EXPECT_TRUE ( IsFinite ( mtx ));
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOViewportCameraTest, CameraSettersTakeTheirDefaults ) {

	this->ExpectLua (
		"local camera = VEXOCamera.new ()\n"
		"expectEq ( math.floor ( camera:getFocalLength ( 320 ) * 1000 + 0.5 ), 277128, 'focal length' )\n"
		"camera:setFieldOfView ( 90 ) camera:setNearPlane ( 2 ) camera:setFarPlane ( 50 )\n"
		"expectEq ( camera:getFieldOfView (), 90 ) expectEq ( camera:getNearPlane (), 2 ) expectEq ( camera:getFarPlane (), 50 )\n"
		"camera:setFieldOfView () camera:setNearPlane () camera:setFarPlane ()\n"
		"expectEq ( camera:getFieldOfView (), 60 ) expectEq ( camera:getNearPlane (), 1 ) expectEq ( camera:getFarPlane (), 10000 )\n"
		"camera:setLoc ( 1, 2, 3 ) expectEq ( select ( 3, camera:getLoc ()), 3 )\n"
		"expectEq ( camera:getFocalLength (), nil, 'no width' )\n"
	);
	EXPECT_NE ( this->TakeLog ().find ( "Param type mismatch at position 2" ), std::string::npos );
}
