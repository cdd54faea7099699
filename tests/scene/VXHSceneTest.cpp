// The scene layer's start-up with the layers below it: every class of the
// three registered once, in the order the lists compose to.
#include "core/VEXOLuaFixture.h"

#include "core/VEXOLuaClass.h"
#include "scene/VXHScene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

typedef VEXOLuaFixture VXHSceneTest;

//----------------------------------------------------------------//
// A class object's id is taken when its class is first registered in the
// process; every fixture of this binary starts the same layers, so the ids
// follow the composed order.
TEST_F ( VXHSceneTest, ClassesAreRegisteredInTheComposedOrder ) {

	VXHSceneContextInit ();

	const std::vector < std::string > expected = {
		"VEXOAction", "VEXOActionMgr", "VEXOAnim", "VEXOAnimCurve", "VEXOAnimCurveQuat", "VEXOAnimCurveVec",
		"VEXOBoundsDeck", "VEXOButtonSensor", "VEXOCamera", "VEXOCameraAnchor2D", "VEXOCameraFitter2D",
		"VEXOColor", "VEXOCompassSensor", "VEXOCoroutine", "VEXODebugLines", "VEXODeckRemapper", "VEXODraw",
		"VEXOEnvironment", "VEXOEaseDriver", "VEXOEaseType", "VEXOFrameBuffer", "VEXOFrameBufferTexture",
		"VEXOGfxDevice", "VEXOGfxQuad2D", "VEXOGfxQuadDeck2D", "VEXOGfxQuadListDeck2D", "VEXOGrid",
		"VEXOGridDeck2D", "VEXOGridSpace", "VEXOGridPathGraph", "VEXOImage", "VEXOImageTexture",
		"VEXOIndexBuffer", "VEXOInputDevice", "VEXOInputMgr", "VEXOJoystickSensor", "VEXOKeyboardSensor",
		"VEXOLayer", "VEXOLayerBridge", "VEXOLocationSensor", "VEXOMesh", "VEXOMotionSensor",
		"VEXOMultiTexture", "VEXOParticleCallbackPlugin", "VEXOParticleDistanceEmitter", "VEXOParticleForce",
		"VEXOParticleScript", "VEXOParticleState", "VEXOParticleSystem", "VEXOParticleTimedEmitter",
		"VEXOPartition", "VEXOPathFinder", "VEXOPathTerrainDeck", "VEXOPointerSensor", "VEXOProp",
		"VEXORenderMgr", "VEXOScissorRect", "VEXOScriptDeck", "VEXOScriptNode", "VEXOShader",
		"VEXOShaderMgr", "VEXOSim", "VEXOStretchPatch2D", "VEXOSurfaceDeck2D", "VEXOTexture",
		"VEXOTileDeck2D", "VEXOTimer", "VEXOTouchSensor", "VEXOTransform", "VEXOVecPathGraph",
		"VEXOVertexBuffer", "VEXOVertexFormat", "VEXOViewport", "VEXOWheelSensor",
		"VEXOBitmapFontReader", "VEXOGlyphCache", "VEXOFont", "VEXOStaticGlyphCache", "VEXOTextBundle",
		"VEXOTextBox", "VEXOTextStyle", "VEXOParticlePexPlugin", "VEXOFreeTypeFontReader",
	};
	ASSERT_EQ ( expected.size (), 83u );

	std::map < std::string, bool > wanted;
	for ( const std::string& name : expected ) {
		wanted [ name ] = true;
	}
	std::vector < std::string > registered;
	VEXOGlobals* globals = VEXOGlobals::GetCurrent ();
	for ( uint32_t id = 0; id < globals->GetCapacity (); ++id ) {
		const VEXOGlobalPair* pair = globals->GetPair ( id );
		VEXOLuaClass* luaClass = pair && pair->mObject ? pair->mObject->AsType < VEXOLuaClass >() : nullptr;
		if ( luaClass && wanted.count ( luaClass->GetClassName ())) {
			registered.push_back ( luaClass->GetClassName ());
		}
	}
	EXPECT_EQ ( registered, expected );
}
