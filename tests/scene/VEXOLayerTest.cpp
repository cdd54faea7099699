// Viewports, cameras, layers and layer bridges without pixels: the matrices
// as tables of cases, window and world mappings both ways, fitting, the
// layer's Lua surface and a bridge's weak links.
#include "scene/SceneFixtures.h"

#include "scene/VEXOCamera.h"
#include "scene/VEXOLayer.h"
#include "scene/VEXOViewport.h"
#include "sim/VEXONodeMgr.h"

#include <cmath>

class VEXOLayerTest : public VEXOSceneFixture {
protected:

	static TQVec3D Project ( const TQMatrix4x4& mtx, float x, float y, float z = 0.0f ) {
		TQVec3D point;
		point.Init ( x, y, z );
		mtx.Project ( point );
		return point;
	}
};

TEST_F ( VEXOLayerTest, ViewportScaleFollowsTheGivenAxes ) {

	struct Case { float xScale, yScale, sx, sy; };
	const Case cases [] = {
		{ 320.0f, 480.0f, 1.0f, 1.0f },
		{ 0.0f, 480.0f, 1.0f, 1.0f },
		{ 160.0f, 0.0f, 2.0f, 2.0f },
		{ 0.0f, 0.0f, 1.0f, 1.0f },
		{ 160.0f, 240.0f, 2.0f, 2.0f },
	};
	VEXOViewport* viewport = new VEXOViewport ();
	viewport->Init ( 0.0f, 0.0f, 320.0f, 480.0f );
	for ( const Case& c : cases ) {
		viewport->SetScale ( c.xScale, c.yScale );
		TQVec2D scale = viewport->GetScale ();
		EXPECT_FLOAT_EQ ( scale.mX, c.sx ) << c.xScale << ", " << c.yScale;
		EXPECT_FLOAT_EQ ( scale.mY, c.sy ) << c.xScale << ", " << c.yScale;
	}
	delete viewport;
}

TEST_F ( VEXOLayerTest, ViewportMapsWorldToWindowAndBack ) {

	// Rect, scale, offset, rotation; a world point and where it lands.
	struct Case { float x0, y0, x1, y1, scale, ox, oy, rot, wx, wy, px, py; };
	const Case cases [] = {
		{ 0, 0, 320, 480, 0, 0, 0, 0, 0, 0, 160, 240 },			// origin in the centre
		{ 0, 0, 320, 480, 0, 0, 0, 0, 10, 20, 170, 220 },			// y up in the world, down on screen
		{ 0, 0, 320, 480, 0, -1, 1, 0, 0, 0, 0, 0 },				// offset (-1, 1): top-left corner
		{ 10, 20, 330, 500, 0, 0, 0, 0, 0, 0, 170, 260 },			// the rect's own corner counts
		{ 320, 480, 0, 0, 0, 0, 0, 0, 0, 0, 480, 720 },			// swapped corners keep positive sizes
		{ 0, 0, 320, 320, 32, 0, 0, 0, 1, 0, 170, 160 },			// 32 units across: 10 pixels a unit
		{ 0, 0, 320, 320, 0, 0, 0, 90, 10, 0, 160, 170 },			// a quarter turn the other way: +x goes down the screen
	};
	for ( const Case& c : cases ) {
		VEXOViewport viewport;
		viewport.Init ( c.x0, c.y0, c.x1, c.y1 );
		viewport.SetScale ( c.scale, 0.0f );
		viewport.SetOffset ( c.ox, c.oy );
		viewport.SetRotation ( c.rot );

		TQMatrix4x4 toWnd;
		toWnd.Multiply ( viewport.GetProjMtx (), viewport.GetNormToWndMtx ());
		TQVec3D wnd = Project ( toWnd, c.wx, c.wy );
		EXPECT_NEAR ( wnd.mX, c.px, 1e-3 ) << "case at " << c.wx << ", " << c.wy << " rot " << c.rot;
		EXPECT_NEAR ( wnd.mY, c.py, 1e-3 ) << "case at " << c.wx << ", " << c.wy << " rot " << c.rot;

		TQMatrix4x4 view;
		view.Ident ();
		TQVec3D world = Project ( viewport.GetWndToWorldMtx ( view ), wnd.mX, wnd.mY );
		EXPECT_NEAR ( world.mX, c.wx, 1e-3 );
		EXPECT_NEAR ( world.mY, c.wy, 1e-3 );
	}
}

TEST_F ( VEXOLayerTest, ZeroSizeViewportGivesNoNaN ) {

	VEXOViewport viewport;
	viewport.Init ( 0.0f, 0.0f, 0.0f, 0.0f );
	VEXOCamera camera;
	TQMatrix4x4 view;
	view.Ident ();
	const TQMatrix4x4 mtxs [] = { viewport.GetProjMtx (), viewport.GetUnprojMtx (), viewport.GetWndToWorldMtx ( view ), camera.GetProjMtx ( viewport )};
	for ( const TQMatrix4x4& mtx : mtxs ) {
		for ( float v : mtx.m ) {
			EXPECT_TRUE ( std::isfinite ( v ));
		}
	}
	EXPECT_TRUE ( std::isfinite ( viewport.GetAspect ()));
}

TEST_F ( VEXOLayerTest, CameraProjections ) {

	VEXOViewport viewport;
	viewport.Init ( 0.0f, 0.0f, 2.0f, 2.0f );
	viewport.SetScale ( 2.0f, 2.0f );

	VEXOCamera camera;
	camera.SetOrtho ( true );
	TQMatrix4x4 ortho = camera.GetProjMtx ( viewport );
	EXPECT_FLOAT_EQ ( ortho.m [ 0 ], 1.0f );
	EXPECT_FLOAT_EQ ( ortho.m [ 5 ], 1.0f );
	EXPECT_FLOAT_EQ ( ortho.m [ 15 ], 1.0f );

	// A quarter turn of the viewport turns the projected x axis onto -y.
	viewport.SetRotation ( 90.0f );
	TQVec3D x = Project ( camera.GetProjMtx ( viewport ), 1.0f, 0.0f );
	EXPECT_NEAR ( x.mX, 0.0f, 1e-6 );
	EXPECT_NEAR ( x.mY, -1.0f, 1e-6 );

	// The default perspective: 60 degrees across, near 1, far 10000.
	viewport.SetRotation ( 0.0f );
	camera.SetOrtho ( false );
	TQMatrix4x4 persp = camera.GetProjMtx ( viewport );
	float c = 1.0f / tanf ( 30.0f * 3.14159265f / 180.0f );
	EXPECT_NEAR ( persp.m [ 0 ], c, 1e-4 );
	EXPECT_FLOAT_EQ ( persp.m [ 11 ], -1.0f );
	EXPECT_FLOAT_EQ ( persp.m [ 15 ], 0.0f );
	EXPECT_NEAR ( persp.m [ 10 ], 10001.0f / -9999.0f, 1e-5 );

	// Billboards drop the position; views undo it.
	camera.SetLoc ( 5.0f, 6.0f, 7.0f );
	camera.BuildTransforms ();
	EXPECT_TRUE ( camera.GetBillboardMtx ().IsIdent ());
	TQVec3D origin = Project ( camera.GetViewMtx (), 5.0f, 6.0f, 7.0f );
	EXPECT_NEAR ( origin.mX, 0.0f, 1e-5 );
	EXPECT_NEAR ( origin.mY, 0.0f, 1e-5 );
	EXPECT_NEAR ( origin.mZ, 0.0f, 1e-5 );
}

TEST_F ( VEXOLayerTest, CameraLuaSurface ) {

	this->ExpectLua (
		"camera = VEXOCamera.new ()\n"
		"expectEq ( camera:getFieldOfView (), 60, 'field of view' )\n"
		"expectEq ( camera:getNearPlane (), 1, 'near' )\n"
		"expectEq ( camera:getFarPlane (), 10000, 'far' )\n"
		"expectEq ( math.floor ( camera:getFocalLength ( 320 ) * 1000 + 0.5 ), 277128, 'focal length' )\n"
		"camera:setFieldOfView ( 90 ) camera:setNearPlane ( 2 ) camera:setFarPlane ()\n"
		"expectEq ( camera:getFieldOfView (), 90, 'set field of view' )\n"
		"expectEq ( camera:getNearPlane (), 2, 'set near' )\n"
		"expectEq ( camera:getFarPlane (), 10000, 'far default' )\n"
		"expectEq ( camera:getFocalLength (), nil, 'width is required' )\n"
	);
}

TEST_F ( VEXOLayerTest, LayerWindowAndWorldRoundTrip ) {

	// No camera, an orthographic camera moved, scaled and turned, and a
	// layer that is itself moved: the window point comes back.
	this->ExpectLua (
		"viewport = VEXOViewport.new ()\n"
		"viewport:setSize ( 10, 20, 330, 500 )\n"
		"viewport:setScale ( 320, 0 )\n"
		"layer = VEXOLayer.new ()\n"
		"layer:setViewport ( viewport )\n"
		"local function roundTrip ( what )\n"
		"  for _, p in ipairs {{ 10, 20 }, { 170, 260 }, { 300, 77 }} do\n"
		"    local x, y, z = layer:wndToWorld ( p [ 1 ], p [ 2 ])\n"
		"    local wx, wy = layer:worldToWnd ( x, y, z )\n"
		"    expectEq ( math.floor ( wx + 0.5 ) .. ',' .. math.floor ( wy + 0.5 ), p [ 1 ] .. ',' .. p [ 2 ], what )\n"
		"  end\n"
		"end\n"
		"roundTrip ( 'no camera' )\n"
		"local x, y = layer:wndToWorld ( 170, 260 )\n"
		"expectEq ( math.abs ( x ) + math.abs ( y ) < 1e-4, true, 'centre is the origin' )\n"
		"camera = VEXOCamera.new ()\n"
		"camera:setOrtho ( true ) camera:setNearPlane ( 1 ) camera:setFarPlane ( -1 )\n"
		"camera:setLoc ( 40, -30 ) camera:setRot ( 0, 0, 30 ) camera:setScl ( 2, 2 ) camera:forceUpdate ()\n"
		"layer:setCamera ( camera )\n"
		"roundTrip ( 'ortho camera' )\n"
		"x, y = layer:wndToWorld ( 170, 260 )\n"
		"expectEq ( math.floor ( x + 0.5 ) .. ',' .. math.floor ( y + 0.5 ), '40,-30', 'centre is the camera' )\n"
		"layer:setLoc ( 15, 5 ) layer:forceUpdate ()\n"
		"roundTrip ( 'moved layer' )\n"
		"local px, py = layer:worldToWnd ( 40, -30 )\n"
		"expectEq ( math.floor ( px + 0.5 ) .. ',' .. math.floor ( py + 0.5 ), '185,265', 'the layer moves its viewport' )\n"
		"local cx = layer:worldToWnd ( 0, 0 )\n"
		"layer:setCamera ( VEXOProp.new ())\n"
		"expectEq ( layer:worldToWnd ( 0, 0 ), cx, 'a non-camera is refused: the camera stays' )\n"
	);
}

// A perspective camera one focal length back shows a world unit a pixel at
// z 0: the ray through a window point meets z 0 where worldToWnd came from.
TEST_F ( VEXOLayerTest, LayerRaysThroughAPerspectiveCamera ) {

	this->ExpectLua (
		"viewport = VEXOViewport.new ()\n"
		"viewport:setSize ( 320, 240 ) viewport:setScale ( 320, 240 )\n"
		"camera = VEXOCamera.new ()\n"
		"camera:setLoc ( 0, 0, camera:getFocalLength ( 320 )) camera:forceUpdate ()\n"
		"layer = VEXOLayer.new ()\n"
		"layer:setViewport ( viewport ) layer:setCamera ( camera )\n"
		"local function near ( a, b ) return math.abs ( a - b ) < 0.01 end\n"
		"local wx, wy = layer:worldToWnd ( 80, -40, 0 )\n"
		"expectEq ( near ( wx, 240 ) and near ( wy, 160 ), true, 'world to window' )\n"
		"local px, py, pz, dx, dy, dz = layer:wndToWorld ( 240, 160 )\n"
		"local t = -pz / dz\n"
		"expectEq ( near ( px + t * dx, 80 ) and near ( py + t * dy, -40 ), true, 'the ray meets z 0 there' )\n"
		"expectEq ( near ( dx * dx + dy * dy + dz * dz, 1 ), true, 'a unit direction' )\n"
		"px, py, pz, dx, dy, dz = layer:wndToWorld ( 160, 120 )\n"
		"expectEq ( near ( dx, 0 ) and near ( dy, 0 ) and near ( dz, -1 ), true, 'the centre looks down -z' )\n"
	);
}

TEST_F ( VEXOLayerTest, LayerLuaSurface ) {

	this->ExpectLua (
		"layer = VEXOLayer.new ()\n"
		"expectEq ( layer:getSortMode (), VEXOLayer.SORT_PRIORITY_ASCENDING, 'sort mode' )\n"
		"expectEq ( VEXOLayer.SORT_PRIORITY_DESCENDING, 0x80000003, 'descending bit' )\n"
		"expectEq ( VEXOLayer.SORT_VECTOR_ASCENDING, 7, 'vector' )\n"
		"layer:setSortMode ( VEXOLayer.SORT_Y_DESCENDING )\n"
		"expectEq ( layer:getSortMode (), 0x80000005, 'set sort mode' )\n"
		"layer:setSortScale ( 1, 2, 3, 4 )\n"
		"local x, y, p = layer:getSortScale ()\n"
		"expectEq ( x .. y .. p, '124', 'sort scale without z' )\n"
		"expectEq ( layer:getPartition (), nil, 'no partition' )\n"
		"expectEq ( select ( 3, layer:getFitting ( 0, 0, 10, 10 )), 1, 'no camera fits at 1' )\n"
		"prop = VEXOProp.new ()\n"
		"layer:insertProp ( prop ) layer:insertProp ( prop ) layer:insertProp ( layer )\n"
		"partition = layer:getPartition ()\n"
		"expectEq ( partition ~= nil, true, 'made a partition' )\n"
		"layer:removeProp ( prop )\n"
		"layer:setPartition ()\n"
		"expectEq ( layer:getPartition (), partition, 'nil fails the signature' )\n"
		"layer:setPartition ( prop )\n"
		"expectEq ( layer:getPartition (), partition, 'another class is refused' )\n"
		"viewport = VEXOViewport.new () viewport:setSize ( 200, 100 )\n"
		"layer:setViewport ( viewport ) layer:setCamera ( VEXOCamera.new ())\n"
		"local cx, cy, fit = layer:getFitting ( 10, 10, -10, 0, 5, 0 )\n"
		"expectEq ( cx .. ',' .. cy .. ',' .. fit, '0,5,9.5', 'fitting with padding' )\n"
		"expectEq ( select ( 3, layer:getFitting ( 0, 0, 0, 0 )), 1, 'an empty rect fits at 1' )\n"
	);
	VEXOLayer* layer = this->Global < VEXOLayer >( "layer" );
	ASSERT_TRUE ( layer );
	EXPECT_EQ ( layer->GetMask (), VEXOLayer::LAYER_MASK );
	EXPECT_EQ ( layer->GetClearFlags (), 0u );
	TQBox bounds;
	EXPECT_EQ ( layer->GetPropBounds ( bounds ), ( uint32_t )VEXOProp::BOUNDS_FINITE );
	EXPECT_FLOAT_EQ ( bounds.mMax.mX, 200.0f );
	EXPECT_FLOAT_EQ ( bounds.mMax.mY, 100.0f );
}

TEST_F ( VEXOLayerTest, BridgeLinksOnlyTransformAndLayersAndForgetsTheDead ) {

	this->ExpectLua (
		"bridge = VEXOLayerBridge.new ()\n"
		"a = VEXOLayer.new () b = VEXOLayer.new ()\n"
		"bridge:init ( VEXOProp.new (), a, VEXOProp.new ())\n"
		"bridge:init ( VEXOProp.new (), a, b )\n"
		"collectgarbage () collectgarbage ()\n"
		"bridge:setLoc ( 10, 20 ) bridge:forceUpdate ()\n"
		"expectEq ( select ( 1, bridge:getWorldLoc ()), 0, 'no matrix of its own' )\n"
		"child = VEXOTransform.new ()\n"
		"child:setParent ( bridge ) child:forceUpdate ()\n"
		"expectEq ( select ( 1, child:getWorldLoc ()), 0, 'children see the identity' )\n"
	);
}

//----------------------------------------------------------------//
// Props of a layer run scripts while the layer draws them: a query of
// another partition of more props than the layer's results hold, a clear of
// the layer, a new partition for it, each followed by a collection. The
// pass draws each of its own props once and nothing of the query's.
TEST_F ( VEXOLayerTest, ScriptsRunByAPassLeaveItsResultsAndProps ) {

	this->ExpectLua (
		"others = VEXOPartition.new ()\n"
		"local foreign = VEXOScriptDeck.new () foreign:setRect ( -1, -1, 1, 1 )\n"
		"foreign:setDrawCallback ( function () drawnForeign = drawnForeign + 1 end )\n"
		"for i = 1, 600 do local prop = VEXOProp.new () prop:setDeck ( foreign ) others:insertProp ( prop ) end\n"
	);
	struct Case {
		const char*		mScript;
		int				mAfter;		// own props the next pass draws
	};
	const Case cases [] = {
		{ "others:propListForRect ( -10, -10, 10, 10 )", 8 },
		{ "layer:clear () collectgarbage ()", 0 },
		{ "layer:setPartition ( VEXOPartition.new ()) collectgarbage ()", 0 },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mScript );
		std::string code =
			"local viewport = VEXOViewport.new () viewport:setSize ( 100, 100 ) viewport:setScale ( 100, 100 )\n"
			"layer = VEXOLayer.new () layer:setViewport ( viewport )\n"
			// The deck stays in a global: the props alone are left to the collector.
			"own = VEXOScriptDeck.new () own:setRect ( -1, -1, 1, 1 )\n"
			"own:setDrawCallback ( function () drawnOwn = drawnOwn + 1 if drawnOwn == 1 then " + std::string ( test.mScript ) + " end end )\n"
			"for i = 1, 8 do local prop = VEXOProp.new () prop:setDeck ( own ) layer:insertProp ( prop ) end\n";
		this->ExpectLua ( code.c_str ());
		GetGlobal < VEXONodeMgr >()->Update ();
		VEXOLayer* layer = this->Global < VEXOLayer >( "layer" );
		ASSERT_TRUE ( layer );

		this->ExpectLua ( "drawnOwn, drawnForeign = 0, 0" );
		layer->Draw ( this->DrawContext (), -1 );
		EXPECT_EQ ( this->Eval ( "drawnOwn" ), "8" );
		EXPECT_EQ ( this->Eval ( "drawnForeign" ), "0" );

		this->ExpectLua ( "drawnOwn, drawnForeign = 100, 0" );
		layer->Draw ( this->DrawContext (), -1 );
		EXPECT_EQ ( this->Eval ( "drawnOwn" ), std::to_string ( 100 + test.mAfter ));
		EXPECT_EQ ( this->Eval ( "drawnForeign" ), "0" );
	}
}

//----------------------------------------------------------------//
// Every way of putting a layer where drawing would reach it again is refused
// with a log and changes nothing, so no layer and partition keep each other
// alive once scripts drop them (the test binary checks for leaks at exit).
TEST_F ( VEXOLayerTest, LinksThatWouldLetALayerDrawItselfAreRefused ) {

	this->ExpectLua (
		"a, b, c = VEXOLayer.new (), VEXOLayer.new (), VEXOLayer.new ()\n"
		"a:insertProp ( b ) b:insertProp ( c ) c:insertProp ( VEXOProp.new ())\n"
	);
	const char* loops [] = {
		"b:insertProp ( a )",
		"c:insertProp ( a )",
		"c:getPartition ():insertProp ( a )",
		"a:getPartition ():insertProp ( a )",
		"b:setPartition ( a:getPartition ())",
		"c:setPartition ( a:getPartition ())",
	};
	for ( const char* loop : loops ) {
		SCOPED_TRACE ( loop );
		this->ExpectLua ( loop );
		EXPECT_NE ( this->TakeLog ().find ( "LAYER: a layer cannot draw itself" ), std::string::npos );
	}
	VEXOLayer* a = this->Global < VEXOLayer >( "a" );
	VEXOLayer* b = this->Global < VEXOLayer >( "b" );
	VEXOLayer* c = this->Global < VEXOLayer >( "c" );
	ASSERT_TRUE ( a && b && c );
	EXPECT_EQ ( a->GetPartition (), nullptr );
	EXPECT_EQ ( b->GetPartition (), a->GetLayerPartition ());
	EXPECT_NE ( b->GetLayerPartition (), a->GetLayerPartition ());

	// The attribute's path refuses too.
	b->SetPartition ( c->GetLayerPartition ());
	EXPECT_NE ( this->TakeLog ().find ( "LAYER: a layer cannot draw itself" ), std::string::npos );
	EXPECT_EQ ( b->GetPartition (), a->GetLayerPartition ());

	// A layer in no partition may draw any.
	this->ExpectLua ( "a:setPartition ( c:getPartition ())" );
	EXPECT_EQ ( a->GetLayerPartition (), c->GetLayerPartition ());
	EXPECT_EQ ( this->TakeLog ().find ( "LAYER:" ), std::string::npos );
}
