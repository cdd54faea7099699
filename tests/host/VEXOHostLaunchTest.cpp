// The launch as a device makes it: the engine's set-up in its order, the
// game's first script, what the script finds when it starts, and a launch
// that cannot draw.
#include "host/VEXOHostFixture.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLogMgr.h"
#include "gfx/device/VEXOFrameBuffer.h"
#include "gfx/device/VEXOGfxDevice.h"
#include "http/VEXOHttpTaskBase.h"
#include "platform/VEXOPlatformSurfaceFake.h"
#include "vexo-iphone/VEXOAppIOS.h"
#include "vexo-iphone/VEXOLib.h"
#include "vexo-iphone/VEXOWebViewIOS.h"

#include <fstream>
#include <sstream>

namespace {

// Every class a game can use from the first line of main.lua.
const char* const CLASS_GLOBALS [] = {
	"VEXOAction", "VEXOActionMgr", "VEXOAnim", "VEXOAnimCurve", "VEXOAnimCurveQuat", "VEXOAnimCurveVec",
	"VEXOAudioSampler", "VEXOBitmapFontReader", "VEXOBoundsDeck", "VEXOButtonSensor", "VEXOCamera",
	"VEXOCameraAnchor2D", "VEXOCameraFitter2D", "VEXOColor", "VEXOCompassSensor", "VEXOCoroutine",
	"VEXODataBuffer", "VEXODataBufferStream", "VEXODataIOTask", "VEXODebugLines", "VEXODeckRemapper",
	"VEXODeserializer", "VEXODraw", "VEXOEaseDriver", "VEXOEaseType", "VEXOEnvironment", "VEXOFileStream",
	"VEXOFileSystem", "VEXOFont", "VEXOFrameBuffer", "VEXOFrameBufferTexture", "VEXOFreeTypeFontReader",
	"VEXOGfxDevice", "VEXOGfxQuad2D", "VEXOGfxQuadDeck2D", "VEXOGfxQuadListDeck2D", "VEXOGlyphCache",
	"VEXOGrid", "VEXOGridDeck2D", "VEXOGridPathGraph", "VEXOGridSpace", "VEXOHashWriter", "VEXOHttpTaskCurl",
	"VEXOHttpTaskNSURL", "VEXOImage", "VEXOImageTexture", "VEXOIndexBuffer", "VEXOInputDevice", "VEXOInputMgr",
	"VEXOJoystickSensor", "VEXOJsonParser", "VEXOKeyboardSensor", "VEXOKwobSampleBuffer", "VEXOKwobSound",
	"VEXOKwobSystem", "VEXOLayer", "VEXOLayerBridge", "VEXOLocationSensor", "VEXOLogMgr", "VEXOMath",
	"VEXOMemStream", "VEXOMesh", "VEXOMotionSensor", "VEXOMultiTexture", "VEXONode", "VEXOParser",
	"VEXOParticleCallbackPlugin", "VEXOParticleDistanceEmitter", "VEXOParticleForce", "VEXOParticlePexPlugin",
	"VEXOParticleScript", "VEXOParticleState", "VEXOParticleSystem", "VEXOParticleTimedEmitter",
	"VEXOPartition", "VEXOPathFinder", "VEXOPathTerrainDeck", "VEXOPointerSensor", "VEXOProp",
	"VEXORenderMgr", "VEXOScissorRect", "VEXOScriptDeck", "VEXOScriptNode", "VEXOSerializer", "VEXOShader",
	"VEXOShaderMgr", "VEXOSim", "VEXOStaticGlyphCache", "VEXOStreamReader", "VEXOStreamWriter",
	"VEXOStretchPatch2D", "VEXOSurfaceDeck2D", "VEXOTaskQueue", "VEXOTaskThread", "VEXOTextBox",
	"VEXOTextBundle", "VEXOTextStyle", "VEXOTexture", "VEXOTileDeck2D", "VEXOTimer", "VEXOTouchSensor",
	"VEXOTransform", "VEXOVecPathGraph", "VEXOVertexBuffer", "VEXOVertexFormat", "VEXOViewport",
	"VEXOWheelSensor", "VEXOXmlParser",
	// The start-up script's classes and short names.
	"VEXOCamera2D", "VEXOLayer2D", "VEXOProp2D", "VEXOTransform2D", "VEXOThread", "VEXOLayerBridge2D", "VEXOHttpTask",
	// The Lua modules.
	"vexo", "luasql", "curl", "crypto",
};

} // namespace

//----------------------------------------------------------------//
// Each step may use what the ones before it made: the set-up is checked at
// the steps where that shows.
TEST_F ( VEXOHostFixture, SetUpRunsItsStepsInOrder ) {

	std::vector < std::string > checks;
	this->mOnStep = [ this, &checks ]( const char* step ) {
		VEXOGfxDevice* device = GetGlobal < VEXOGfxDevice >();
		if ( strcmp ( step, "VXHIosSetDefaultFrameBuffer" ) == 0 ) {
			bool handedOver = device && device->GetDefaultFrameBuffer ()->GetGLFrameBufferID () == this->View ()->framebuffer ();
			checks.push_back ( handedOver ? "frame buffer handed over" : "frame buffer missing" );
		}
		if ( strcmp ( step, "VXHGfxDetectContext" ) == 0 ) {
			checks.push_back ( device && device->HasContext () ? "context detected" : "no context" );
		}
		if ( strcmp ( step, "VXHIosContextInit" ) == 0 ) {
			checks.push_back ( "platform classes " + this->Lua ( "VEXOHttpTaskNSURL ~= nil" ));
			checks.push_back ( "screen dpi " + this->Lua ( "VEXOEnvironment.screenDpi" ));
		}
	};
	this->WriteScript ( "main.lua", "presetAtStart = ParticlePresets and ParticlePresets.test and ParticlePresets.test:getClassName ()" );
	ASSERT_TRUE ( this->Launch ());

	std::vector < std::string > expected = {
		"VXHContextCreate", "VXHUtilContextInit", "VXHSceneContextInit", "VXHHttpContextInit",
		"VXHLuaExtOpenSql", "VXHLuaExtOpenCurl", "VXHLuaExtOpenCrypto", "VXHLuaExtOpenSocket",
		"VXHBox2DContextInit", "VXHSpineContextInit", "VXHKwobContextInit", "VXHSamplerContextInit",
		"input", "VXHEnvSetScreenSize", "VXHEnvSetScreenDpi", "VXHGfxSetViewSize", "openContext",
		"VXHIosSetDefaultFrameBuffer", "VXHGfxDetectContext", "animationInterval", "VXHIosContextInit",
		"startupScript", "particlePreset",
	};
	EXPECT_EQ ( this->mSteps, expected );
	EXPECT_EQ ( checks, std::vector < std::string >({ "frame buffer handed over", "context detected", "platform classes true", "screen dpi 163" }));
	EXPECT_EQ ( this->Lua ( "presetAtStart" ), "VEXOParticleCallbackPlugin" );
	EXPECT_EQ ( this->Lua ( "VEXOInputMgr.device.touch:getClassName ()" ), "VEXOTouchSensor" );
	EXPECT_EQ ( this->Lua ( "VEXOInputMgr.device.keyboard:getClassName ()" ), "VEXOKeyboardSensor" );
	EXPECT_TRUE ( this->mApplication->IsStatusBarHidden ());
	EXPECT_TRUE ( this->mApplication->GetPresenter ().IsKeyWindowVisible ());
}

//----------------------------------------------------------------//
TEST_F ( VEXOHostFixture, EveryClassGlobalIsThereWhenMainLuaStarts ) {

	this->WriteScript ( "main.lua",
		"missing = {}\n"
		"for _, name in ipairs ( expected ) do\n"
		"	if _G [ name ] == nil then missing [ #missing + 1 ] = name end\n"
		"end\n"
	);
	std::string names;
	for ( const char* name : CLASS_GLOBALS ) {
		names += std::string ( names.empty () ? "" : ", " ) + "'" + name + "'";
	}
	this->mOnStep = [ this, &names ]( const char* step ) {
		if ( strcmp ( step, "particlePreset" ) == 0 ) {
			this->RunLua ( "expected = { " + names + " }" );
		}
	};
	ASSERT_TRUE ( this->Launch ());
	EXPECT_EQ ( this->Lua ( "#expected" ), std::to_string ( sizeof ( CLASS_GLOBALS ) / sizeof ( CLASS_GLOBALS [ 0 ])));
	EXPECT_EQ ( this->Lua ( "table.concat ( missing, ', ' )" ), "" );
}

//----------------------------------------------------------------//
// A missing main.lua does not stop the launch: the application becomes
// active and its frames run.
TEST_F ( VEXOHostFixture, WithoutMainLuaTheApplicationStillRuns ) {

	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	EXPECT_EQ ( this->mCalls, std::vector < std::string >({ "launch", "active" }));
	this->Frame ( 3 );
	EXPECT_EQ ( this->View ()->GetFrameCount (), 3u );
	EXPECT_EQ ( this->mApplication->GetState (), VEXOApplication::ACTIVE );
}

//----------------------------------------------------------------//
// The working directory is the bundle's "lua" folder, so the first script
// finds the others next to it.
TEST_F ( VEXOHostFixture, MainLuaRunsInTheBundlesLuaFolder ) {

	this->WriteScript ( "helper.lua", "return 'from the helper'" );
	this->WriteScript ( "main.lua", "helped = dofile ( 'helper.lua' )" );
	ASSERT_TRUE ( this->Launch ());
	EXPECT_EQ ( this->Lua ( "helped" ), "from the helper" );
}

//----------------------------------------------------------------//
// No GL context, or a frame buffer that cannot be completed, ends the
// launch: nothing else is called and the run loop stops.
TEST_F ( VEXOHostFixture, LaunchFailsWhenTheViewCannotDraw ) {

	static const struct {
		bool		mOpens;
		const char*	mError;
	} cases [] = {
		{ false, "cannot create an OpenGL ES context" },
		{ true, "failed to make complete framebuffer object 8cd6" },
	};
	for ( const auto& entry : cases ) {
		SCOPED_TRACE ( entry.mError );
		this->mCalls.clear ();
		this->mMakeSurface = [ &entry ]() {
			std::unique_ptr < VEXOPlatformSurfaceFake > surface ( new VEXOPlatformSurfaceFake ());
			surface->mOpenResult = entry.mOpens;
			surface->mFrameBufferResult = false;
			surface->mError = entry.mError;
			return std::unique_ptr < VEXOPlatformSurface >( std::move ( surface ));
		};
		EXPECT_FALSE ( this->Launch ());
		EXPECT_EQ ( this->mDelegate->GetLaunchError (), entry.mError );
		EXPECT_EQ ( this->mApplication->GetState (), VEXOApplication::TERMINATED );
		EXPECT_TRUE ( this->mRunLoop.IsStopped ());
		this->Pass ();
		EXPECT_EQ ( this->mCalls, std::vector < std::string >({ "launch" }));
		EXPECT_EQ ( this->View (), nullptr );
	}
}

//----------------------------------------------------------------//
// Termination finalizes the core; the view deleting its context after that
// touches nothing that is gone, and a later context starts afresh.
TEST_F ( VEXOHostFixture, DeletingTheViewsContextAfterTheCoreIsFinalizedDoesNothing ) {

	ASSERT_TRUE ( this->Launch ());
	this->Pass ();
	int context = this->View ()->vxhInitialized ();

	this->mApplication->Terminate ();
	EXPECT_EQ ( this->mCalls, std::vector < std::string >({ "launch", "active", "resign", "terminate" }));
	EXPECT_EQ ( VXHContextGetLuaState (), nullptr );

	this->mDelegate.reset ();
	VXHContextDelete ( context );

	int next = VXHContextCreate ();
	EXPECT_NE ( next, 0 );
	EXPECT_NE ( VXHContextGetLuaState (), nullptr );
	VXHContextDelete ( next );
}

//----------------------------------------------------------------//
// The device always has the application's documents and cache folders: a
// game's first save in either works from the first line of main.lua.
TEST_F ( VEXOHostFixture, TheDocumentsAndCacheFoldersAreThereWhenMainLuaStarts ) {

	this->WriteScript ( "main.lua",
		"saved = {}\n"
		"for _, key in ipairs { 'documentDirectory', 'cacheDirectory' } do\n"
		"	local file, reason = io.open ( VEXOEnvironment [ key ] .. '/score.txt', 'w' )\n"
		"	saved [ #saved + 1 ] = file and file:write ( '42' ) and file:close () and key or reason\n"
		"end\n"
	);
	ASSERT_TRUE ( this->Launch ());
	EXPECT_EQ ( this->Lua ( "table.concat ( saved, ' ' )" ), "documentDirectory cacheDirectory" );
	EXPECT_EQ ( ScratchDir::ReadFile ( this->mProfile.mDocumentsPath + "/score.txt" ), "42" );
}

//----------------------------------------------------------------//
// A plain node is a class of its own: it links to others and hears its
// update.
TEST_F ( VEXOHostFixture, APlainNodeIsMadeWithNew ) {

	ASSERT_TRUE ( this->Launch ());
	ASSERT_TRUE ( this->RunLua (
		"node = VEXONode.new ()\n"
		"source = VEXONode.new ()\n"
		"heard = 0\n"
		"node:setListener ( VEXONode.EVENT_UPDATE, function ( self ) heard = heard + ( self == node and 1 or 100 ) end )\n"
		"node:setNodeLink ( source )\n"
		"node:forceUpdate ()\n"
	));
	EXPECT_EQ ( this->Lua ( "node:getClassName () .. ' ' .. VEXONode.EVENT_UPDATE .. ' ' .. heard" ), "VEXONode 0 1" );
	EXPECT_EQ ( this->Lua ( "node:getAttrLink ( 0x3fffffff ) == source" ), "true" );
}

//----------------------------------------------------------------//
// Every layer registers its log messages while the engine is set up, each
// under ids of its own: none is refused as taken.
TEST_F ( VEXOHostFixture, EveryLayersLogMessagesHaveIdsOfTheirOwn ) {

	const std::string logPath = this->mScratch / "log.txt";
	this->mOnStep = [ &logPath ]( const char* step ) {
		if ( strcmp ( step, "VXHContextCreate" ) == 0 ) {
			GetGlobal < VEXOLogMgr >()->OpenFile ( logPath.c_str ());
		}
	};
	ASSERT_TRUE ( this->Launch ());

	VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
	ASSERT_NE ( logMgr, nullptr );
	const uint32_t layers [] = { VEXO_ParamTypeMismatch_DSS, VEXOHttpTask_Busy_S, VEXOLib_NestedTooDeep_D, VEXOAppIOS_DirectoryNotCreated_SS, VEXOWebViewIOS_ScriptThrew_S };
	for ( uint32_t id : layers ) {
		EXPECT_NE ( logMgr->GetMessage ( id ), nullptr ) << id;
	}
	logMgr->CloseFile ();
	std::ifstream file ( logPath );
	std::stringstream log;
	log << file.rdbuf ();
	EXPECT_EQ ( log.str ().find ( "is taken" ), std::string::npos ) << log.str ();
}
