// A whole frame of layers on a headless OpenGL ES context, compared with a
// small reference picture: three layers in one render table, drawn into a
// 160 by 120 frame buffer: one looking through a scrolled and turned
// orthographic camera with its props sorted by descending priority, one
// through the same camera at half parallax, and one through a turned
// perspective camera, where a billboarded square faces the camera and a
// plain one turns with the world. VEXO_UPDATE_REFERENCES=1 writes the picture instead.
#include "SquareTestDeck.h"
#include "scene/SceneFixtures.h"

#include "core/VEXOLuaRegistration.h"
#include "gfx/image/VEXOImage.h"

class VEXOLayerRenderTest : public VEXOSceneRenderFixture {
protected:

	void SetUp () override {
		VEXOSceneRenderFixture::SetUp ();
		VEXOLuaState state ( this->L );
		RegisterFactory < SquareTestDeck >( state );
		ASSERT_TRUE ( this->DefineExpectEq ());
	}

	// The colour of the frame at the window point a layer maps the world
	// point to, so a check follows the layer's own world-to-window mapping.
	uint32_t ColorAt ( VEXOImage& frame, const char* layer, float x, float y, float z = 0.0f ) {
		std::string code = "return " + std::string ( layer ) + ":worldToWnd ( " + std::to_string ( x ) + ", " + std::to_string ( y ) + ", " + std::to_string ( z ) + " )";
		int top = lua_gettop ( this->L );
		uint32_t color = 0;
		if ( luaL_dostring ( this->L, code.c_str ()) == 0 ) {
			float wx = ( float )lua_tonumber ( this->L, top + 1 );
			float wy = ( float )lua_tonumber ( this->L, top + 2 );
			color = frame.GetColor (( uint32_t )wx, ( uint32_t )wy );
		}
		lua_settop ( this->L, top );
		return color;
	}
};

//----------------------------------------------------------------//
TEST_F ( VEXOLayerRenderTest, LayersOfOneFrameMatchTheReference ) {

	this->ExpectLua (
		"local deck = SquareTestDeck.new ()\n"
		"local image = VEXOImage.new () image:init ( 1, 1 ) image:setRGBA ( 0, 0, 1, 1, 1, 1 )\n"
		"local white = VEXOTexture.new () white:load ( image )\n"
		// A square of the given size with its lower-left corner at (x, y, z).
		"local function square ( layer, x, y, z, size, r, g, b, priority )\n"
		"	local prop = VEXOProp.new ()\n"
		"	prop:setDeck ( deck ) prop:setTexture ( white )\n"
		"	prop:setColor ( r, g, b, 1 )\n"
		"	prop:setLoc ( x, y, z ) prop:setScl ( size, size )\n"
		"	if priority then prop:setPriority ( priority ) end\n"
		"	layer:insertProp ( prop )\n"
		"	prop:forceUpdate ()\n"
		"	return prop\n"
		"end\n"
		"local function layer ( camera )\n"
		"	local viewport = VEXOViewport.new ()\n"
		"	viewport:setSize ( 160, 120 ) viewport:setScale ( 160, 120 )\n"
		"	local layer = VEXOLayer.new ()\n"
		"	layer:setViewport ( viewport ) layer:setCamera ( camera )\n"
		"	return layer\n"
		"end\n"

		"local flat = VEXOCamera.new ()\n"
		"flat:setOrtho ( true ) flat:setNearPlane ( 1 ) flat:setFarPlane ( -1 )\n"
		"flat:setLoc ( 20, 10 ) flat:setRot ( 0, 0, 15 ) flat:forceUpdate ()\n"

		// Red is inserted first but drawn last: the highest priority comes first.
		"back = layer ( flat )\n"
		"back:setSortMode ( VEXOLayer.SORT_PRIORITY_DESCENDING )\n"
		"square ( back, 10, 0, 0, 30, 1, 0, 0, 1 )\n"
		"square ( back, 25, 15, 0, 30, 0, 1, 0, 2 )\n"
		"square ( back, -20, -30, 0, 12, 0, 0, 1, 3 )\n"

		"parallax = layer ( flat )\n"
		"parallax:setParallax ( 0.5, 0.5, 1 )\n"
		"square ( parallax, -60, 20, 0, 16, 1, 1, 0 )\n"

		// One world unit a pixel at z 0, seen from 20 degrees to the side and rolled by 30.
		"local deep = VEXOCamera.new ()\n"
		"deep:setLoc ( 0, 0, deep:getFocalLength ( 160 )) deep:setRot ( 0, 20, 30 ) deep:forceUpdate ()\n"
		"perspective = layer ( deep )\n"
		"local facing = square ( perspective, 30, -50, 0, 20, 1, 0, 1 )\n"
		"facing:setPiv ( 0.5, 0.5 ) facing:setLoc ( -40, -70, 0 ) facing:setBillboard ( true ) facing:forceUpdate ()\n"
		"local plain = square ( perspective, 60, -50, 0, 20, 0, 1, 1 )\n"
		"plain:setPiv ( 0.5, 0.5 ) plain:setLoc ( -10, -50, 0 ) plain:forceUpdate ()\n"

		"target = VEXOFrameBufferTexture.new ()\n"
		"target:init ( 160, 120 )\n"
		"target:setClearColor ( 0.25, 0.25, 0.25, 1 )\n"
		"target:setRenderTable { back, parallax, perspective }\n"
		"VEXORenderMgr.setBufferTable { target }\n"
		"frame = VEXOImage.new ()\n"
		"target:grabNextFrame ( frame )\n"
	);
	VXHSimRender ();
	EXPECT_EQ ( this->mDevice->LogErrors (), 0u ) << this->TakeLog ();

	VEXOImage* frame = this->Global < VEXOImage >( "frame" );
	ASSERT_TRUE ( frame );
	ASSERT_EQ ( frame->GetWidth (), 160u );
	ASSERT_EQ ( frame->GetHeight (), 120u );

	const uint32_t RED = 0xFF0000FF, GREEN = 0xFF00FF00, BLUE = 0xFFFF0000, YELLOW = 0xFF00FFFF, MAGENTA = 0xFFFF00FF, CYAN = 0xFFFFFF00, GREY = 0xFF404040;
	const struct { const char* mLayer; float mX, mY, mZ; uint32_t mColor; const char* mWhat; } points [] = {
		{ "back", 15.0f, 5.0f, 0.0f, RED, "red alone" },
		{ "back", 35.0f, 25.0f, 0.0f, RED, "red over green where they overlap" },
		{ "back", 50.0f, 40.0f, 0.0f, GREEN, "green alone" },
		{ "back", -14.0f, -24.0f, 0.0f, BLUE, "blue" },
		{ "parallax", -52.0f, 28.0f, 0.0f, YELLOW, "yellow where the parallax layer puts it" },
		{ "back", -52.0f, 28.0f, 0.0f, GREY, "not where the scrolled layer would" },
		{ "perspective", -40.0f, -70.0f, 0.0f, MAGENTA, "billboarded square" },
		{ "perspective", -10.0f, -50.0f, 0.0f, CYAN, "plain square" },
	};
	for ( const auto& point : points ) {
		uint32_t color = this->ColorAt ( *frame, point.mLayer, point.mX, point.mY, point.mZ );
		EXPECT_TRUE ( IsNear ( color, point.mColor )) << point.mWhat << ": " << std::hex << color;
	}
	this->ExpectMatchesReference ( *frame, "scene/references/layers.png" );
}
