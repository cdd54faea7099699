// Camera anchors and fitters over simulation steps: the fit to anchors with
// their rects, the minimum size and the bounds, easing with the damper and
// the seek bits, and anchors that follow a moving parent in the same step.
#include "scene/SceneFixtures.h"

#include "scene/VEXOCamera.h"
#include "scene/VEXOCameraAnchor2D.h"
#include "scene/VEXOCameraFitter2D.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXONodeMgr.h"

#include <cmath>

class VEXOCameraFitterTest : public VEXOSceneFixture {
protected:

	void SetUp () override {
		VEXOSceneFixture::SetUp ();
		// anchor ( x, y, xMin, yMin, xMax, yMax ): an anchor on a transform at (x, y).
		this->ExpectLua (
			"camera = VEXOCamera.new ()\n"
			"viewport = VEXOViewport.new ()\n"
			"viewport:setSize ( 320, 320 ) viewport:setScale ( 320, 320 )\n"
			"fitter = VEXOCameraFitter2D.new ()\n"
			"fitter:setCamera ( camera ) fitter:setViewport ( viewport )\n"
			"function anchor ( x, y, xMin, yMin, xMax, yMax )\n"
			"	local parent = VEXOTransform.new ()\n"
			"	parent:setLoc ( x, y )\n"
			"	local anchor = VEXOCameraAnchor2D.new ()\n"
			"	anchor:setRect ( xMin, yMin, xMax, yMax )\n"
			"	anchor:setParent ( parent )\n"
			"	fitter:insertAnchor ( anchor )\n"
			"	return anchor, parent\n"
			"end\n"
		);
		this->mFitter = this->Global < VEXOCameraFitter2D >( "fitter" );
		this->mCamera = this->Global < VEXOCamera >( "camera" );
		ASSERT_TRUE ( this->mFitter && this->mCamera );
	}

	// One simulation step: the action tree, then the node pass.
	void Step () {
		GetGlobal < VEXOActionMgr >()->Update ( 1.0f / 60.0f );
		GetGlobal < VEXONodeMgr >()->Update ();
	}

	VEXOCameraFitter2D*	mFitter = nullptr;
	VEXOCamera*			mCamera = nullptr;
};

//----------------------------------------------------------------//
// The viewport shows 320 by 320 world units at scale 1 unless a case says
// otherwise; with the default damper the camera lands on the target at once.
TEST_F ( VEXOCameraFitterTest, FitsTheViewportAroundItsAnchors ) {

	struct Case { const char* what; const char* setup; float fitScale, fitX, fitY, targetScale, targetX, targetY; };
	const Case cases [] = {
		{ "one anchor at the origin", "anchor ( 0, 0, -10, -10, 10, 10 )", 0.0625f, 0, 0, 0.0625f, 0, 0 },
		// Union -60..110 by -10..50: the width decides on a 2:1 viewport.
		{ "two anchors, one rect given backwards",
			"viewport:setSize ( 320, 160 ) viewport:setScale ( 320, 160 )\n"
			"anchor ( 100, 0, -10, -10, 10, 10 ) anchor ( -50, 40, 10, 10, -10, -10 )", 0.53125f, 25, 20, 0.53125f, 25, 20 },
		{ "the minimum widens a small anchor", "fitter:setMin ( 100 ) anchor ( 30, 0, -10, -10, 10, 10 )", 0.3125f, 30, 0, 0.3125f, 30, 0 },
		// The 100-unit view at x 190 would reach 240: it moves back to end at 200.
		{ "bounds push the view inside",
			"fitter:setBounds ( -200, -200, 200, 200 ) fitter:setMin ( 100 ) anchor ( 190, 0, -10, -10, 10, 10 )", 0.3125f, 190, 0, 0.3125f, 150, 0 },
		// The anchor is cut to 100 by 50; the square view around it shrinks to 50 by 50.
		{ "a view larger than the bounds shrinks to fit them",
			"fitter:setBounds ( -50, -25, 50, 25 ) anchor ( 0, 0, -100, -100, 100, 100 )", 0.3125f, 0, 0, 0.15625f, 0, 0 },
		{ "no anchors", "", 1, 0, 0, 1, 0, 0 },
		{ "a zero-size viewport", "viewport:setSize ( 0, 0 ) anchor ( 50, 0, -10, -10, 10, 10 )", 1, 0, 0, 1, 0, 0 },
	};
	for ( const Case& c : cases ) {
		this->ExpectLua (
			"fitter:stop () fitter = VEXOCameraFitter2D.new ()\n"
			"viewport:setSize ( 320, 320 ) viewport:setScale ( 320, 320 )\n"
			"camera:setLoc ( 5, 5 ) camera:setScl ( 3, 3 ) camera:forceUpdate ()\n"
			"fitter:setCamera ( camera ) fitter:setViewport ( viewport )\n"
		);
		this->ExpectLua ( c.setup );
		this->ExpectLua ( "fitter:start ()" );
		VEXOCameraFitter2D* fitter = this->Global < VEXOCameraFitter2D >( "fitter" );
		ASSERT_TRUE ( fitter );
		this->Step ();

		EXPECT_FLOAT_EQ ( fitter->GetFitScale (), c.fitScale ) << c.what;
		EXPECT_NEAR ( fitter->GetFitLoc ().mX, c.fitX, 1e-4 ) << c.what;
		EXPECT_NEAR ( fitter->GetFitLoc ().mY, c.fitY, 1e-4 ) << c.what;
		EXPECT_FLOAT_EQ ( fitter->GetTargetScale (), c.targetScale ) << c.what;
		EXPECT_NEAR ( fitter->GetTargetLoc ().mX, c.targetX, 1e-4 ) << c.what;
		EXPECT_NEAR ( fitter->GetTargetLoc ().mY, c.targetY, 1e-4 ) << c.what;

		EXPECT_NEAR ( this->mCamera->GetLoc ().mX, c.targetX, 1e-4 ) << c.what;
		EXPECT_NEAR ( this->mCamera->GetLoc ().mY, c.targetY, 1e-4 ) << c.what;
		EXPECT_FLOAT_EQ ( this->mCamera->GetScl ().mX, c.targetScale ) << c.what;
		EXPECT_FLOAT_EQ ( this->mCamera->GetScl ().mY, c.targetScale ) << c.what;
		EXPECT_FLOAT_EQ ( fitter->GetFitDistance (), 0.0f ) << c.what;
	}
}

//----------------------------------------------------------------//
// From (100, 40) at scale 3 toward (0, 0) at scale 1: each update covers
// 1 - damper of what is left, the damper held to 0..1.
TEST_F ( VEXOCameraFitterTest, DamperEasesTheCameraTowardTheTarget ) {

	struct Case { float damper, left; };
	const Case cases [] = {{ 0.0f, 0.0f }, { 0.5f, 0.5f }, { 0.75f, 0.75f }, { 1.0f, 1.0f }, { 2.0f, 1.0f }, { -1.0f, 0.0f }};
	this->ExpectLua ( "fitter:start ()" );
	for ( const Case& c : cases ) {
		this->mCamera->SetLoc ( 100.0f, 40.0f, 7.0f );
		this->mCamera->SetScl ( 3.0f, 3.0f, 1.0f );
		this->mFitter->SetDamper ( c.damper );
		this->mFitter->SetFitLoc ( 0.0f, 0.0f );
		this->mFitter->SetFitScale ( 1.0f );

		float left = 1.0f;
		for ( int step = 1; step <= 3; ++step ) {
			this->Step ();
			left *= c.left;
			EXPECT_NEAR ( this->mCamera->GetLoc ().mX, 100.0f * left, 1e-3 ) << c.damper << " step " << step;
			EXPECT_NEAR ( this->mCamera->GetLoc ().mY, 40.0f * left, 1e-3 ) << c.damper << " step " << step;
			EXPECT_FLOAT_EQ ( this->mCamera->GetLoc ().mZ, 7.0f ) << c.damper;
			EXPECT_NEAR ( this->mCamera->GetScl ().mX, 1.0f + ( 2.0f * left ), 1e-4 ) << c.damper << " step " << step;
			EXPECT_FLOAT_EQ ( this->mCamera->GetScl ().mZ, 1.0f ) << c.damper;
		}
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOCameraFitterTest, SeekBitsGateTheirHalfOfTheEase ) {

	this->ExpectLua (
		"camera:setLoc ( 10, 10 ) camera:setScl ( 2, 2 )\n"
		"fitter:setFitLoc ( 0, 0 ) fitter:setFitScale ( 1 )\n"
		"fitter:clearFitMode ( fitter.FITTING_MODE_SEEK_SCALE )\n"
		"fitter:start ()\n"
	);
	this->Step ();
	EXPECT_FLOAT_EQ ( this->mCamera->GetLoc ().mX, 0.0f );
	EXPECT_FLOAT_EQ ( this->mCamera->GetScl ().mX, 2.0f );

	this->ExpectLua (
		"camera:setLoc ( 10, 10 )\n"
		"fitter:clearFitMode ( fitter.FITTING_MODE_SEEK_LOC ) fitter:setFitMode ( fitter.FITTING_MODE_SEEK_SCALE )\n"
	);
	this->Step ();
	EXPECT_FLOAT_EQ ( this->mCamera->GetLoc ().mX, 10.0f );
	EXPECT_FLOAT_EQ ( this->mCamera->GetScl ().mX, 1.0f );
}

//----------------------------------------------------------------//
// The parent hangs under a root that an action started after the fitter
// moves each step: the fit of that step already sees the new place.
TEST_F ( VEXOCameraFitterTest, AnchorsFollowTheirParentBeforeTheFitReadsThem ) {

	this->ExpectLua (
		"target, parent = anchor ( 10, 5, -10, -10, 10, 10 )\n"
		"root = VEXOTransform.new () root:setLoc ( 100, 0 )\n"
		"parent:setParent ( root )\n"
		"fitter:start ()\n"
		"mover = VEXOCoroutine.new ()\n"
		"mover:run ( function () while true do root:addLoc ( 10, 0, 0 ) coroutine.yield () end end )\n"
	);
	VEXOCameraAnchor2D* anchor = this->Global < VEXOCameraAnchor2D >( "target" );
	VEXOTransform* root = this->Global < VEXOTransform >( "root" );
	ASSERT_TRUE ( anchor && root );

	for ( int step = 0; step < 4; ++step ) {
		this->Step ();
		float x = root->GetLoc ().mX + 10.0f;
		EXPECT_FLOAT_EQ ( anchor->GetLoc ().mX, x ) << "step " << step;
		EXPECT_FLOAT_EQ ( anchor->GetLoc ().mY, 5.0f ) << "step " << step;
		EXPECT_NEAR ( this->mFitter->GetFitLoc ().mX, x, 1e-3 ) << "step " << step;
		EXPECT_NEAR ( this->mCamera->GetLoc ().mX, x, 1e-3 ) << "step " << step;
	}

	// Without a parent, or with a node that has no transform, the anchor
	// stays where it was last put.
	float x = anchor->GetLoc ().mX;
	this->ExpectLua ( "target:setParent ( VEXOColor.new ()) target:forceUpdate ()" );
	this->Step ();
	EXPECT_FLOAT_EQ ( anchor->GetLoc ().mX, x );
	this->ExpectLua ( "target:setParent ( nil )" );
	this->Step ();
	EXPECT_FLOAT_EQ ( anchor->GetLoc ().mX, x );
	TQRect rect = anchor->GetWorldRect ();
	EXPECT_FLOAT_EQ ( rect.mXMin, x - 10.0f );
	EXPECT_FLOAT_EQ ( rect.mYMax, 15.0f );
	this->ExpectLua ( "mover:stop ()" );
}
