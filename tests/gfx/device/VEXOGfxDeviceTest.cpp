// The graphics device's state cache, frame buffers, scissor and viewport,
// context detection, error logging, deferred deletion and its Lua face.
#include "gfx/VEXOGfxFixture.h"

#include "gfx/device/VEXOFrameBuffer.h"

#include <functional>
#include <limits>

namespace {

// Each setter applied twice: the second call must neither reach GL nor flush.
struct StateCase {
	const char*						mName;
	// Applied to a device fresh from ResetState, so each setter has to pick a value that differs
	// from the reset one, or the first call would be silent too.
	std::function < void ( VEXOGfxDevice& ) >	mSet;
	// Names only, without the leading DrawArrays of the flush, which the test adds itself.
	const char*						mCalls;		// of the first call, after its flush
};

} // namespace

class VEXOGfxDeviceTest : public VEXOGfxFixture {};

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, UnchangedStateIssuesNoCallAndNoFlush ) {

	// "mask" passes false because a reset leaves depth writes on, so true would change nothing.
	// Blend, cull and depth go from off to on, hence an Enable ahead of the function that sets
	// their value.
	const StateCase cases [] = {
		{ "blend",		[]( VEXOGfxDevice& d ) { d.SetBlendMode ( TQGL_SRC_ALPHA, TQGL_ONE ); },	"Enable BlendFunc" },
		{ "cull",		[]( VEXOGfxDevice& d ) { d.SetCullFunc ( TQGL_BACK ); },					"Enable CullFace" },
		{ "depth",		[]( VEXOGfxDevice& d ) { d.SetDepthFunc ( TQGL_LESS ); },					"Enable DepthFunc" },
		{ "mask",		[]( VEXOGfxDevice& d ) { d.SetDepthMask ( false ); },						"DepthMask" },
		{ "pen width",	[]( VEXOGfxDevice& d ) { d.SetPenWidth ( 2.0f ); },						"LineWidth" },
	};

	for ( const StateCase& test : cases ) {
		SCOPED_TRACE ( test.mName );
		// The cases share one device, so a reset stops the state of one from leaking into the
		// next. The triangle is written before the recorder is cleared, which leaves just the
		// setter's own calls to compare.
		this->mDevice->ResetState ();
		this->WriteTriangle ();
		this->mRecorder->mCalls.clear ();

		test.mSet ( *this->mDevice );
		// DrawArrays has to come first: the pending triangle was written under the old state and
		// must be drawn before GL is told the new one.
		EXPECT_EQ ( this->mRecorder->Names (), std::string ( "DrawArrays " ) + test.mCalls );

		// A fresh triangle is pending again, so a needless flush would show up as a DrawArrays
		// instead of passing unseen.
		this->WriteTriangle ();
		this->mRecorder->mCalls.clear ();
		test.mSet ( *this->mDevice );
		EXPECT_EQ ( this->mRecorder->Names (), "" );
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, BlendEquationChangeFlushesAndReachesGL ) {

	VEXOBlendMode mode;
	// Blending is switched on here with the default mode, so the change below records no Enable,
	// just the equation and the factors.
	this->mDevice->SetBlendMode ( mode );
	this->WriteTriangle ();
	this->mRecorder->mCalls.clear ();

	// The factors stay the same, yet BlendFunc is expected again: a changed mode is sent to GL as
	// a whole, equation first.
	mode.SetBlendEquation ( TQGL_FUNC_SUBTRACT );
	this->mDevice->SetBlendMode ( mode );
	EXPECT_EQ ( this->mRecorder->Names (), "DrawArrays BlendEquation BlendFunc" );
	// The mode was given a TQGL constant and the recorder sees the GL one, so this checks the
	// translation as well as the call.
	EXPECT_EQ ( this->ArgsOf ( "BlendEquation" ), std::vector < double >({ GL_FUNC_SUBTRACT }));
	EXPECT_EQ ( this->ArgsOf ( "BlendFunc" ), std::vector < double >({ GL_ONE, GL_ONE_MINUS_SRC_ALPHA }));

	this->mRecorder->mCalls.clear ();
	// Without an argument blending goes off. The second call finds it off already, so two calls
	// give one Disable, and no DrawArrays since nothing is pending.
	this->mDevice->SetBlendMode ();
	this->mDevice->SetBlendMode ();
	EXPECT_EQ ( this->mRecorder->Names (), "Disable" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, CullAndDepthOffDisableTheirCapability ) {

	// Both tests must be on first, or turning them off would be no change and record nothing.
	this->mDevice->SetCullFunc ( TQGL_BACK );
	this->mDevice->SetDepthFunc ( TQGL_LESS );
	this->mRecorder->mCalls.clear ();

	// Zero means off. Three calls give two Disables, as the repeated cull call is dropped; that is
	// why index 1 below is the depth test.
	this->mDevice->SetCullFunc ( 0 );
	this->mDevice->SetCullFunc ( 0 );
	this->mDevice->SetDepthFunc ( 0 );
	EXPECT_EQ ( this->mRecorder->Names (), "Disable Disable" );
	EXPECT_EQ ( this->ArgsOf ( "Disable", 0 ), std::vector < double >({ GL_CULL_FACE }));
	EXPECT_EQ ( this->ArgsOf ( "Disable", 1 ), std::vector < double >({ GL_DEPTH_TEST }));
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, ResetStateEnablesDepthWritesWhateverTheMask ) {

	this->mDevice->SetDepthMask ( false );
	this->mDevice->ResetState ();
	// Index 0 is the call made by SetDepthMask ( false ), index 1 the one made by the reset.
	EXPECT_EQ ( this->ArgsOf ( "DepthMask", 1 ), std::vector < double >({ GL_TRUE }));

	this->mRecorder->mCalls.clear ();
	// The cache has to agree with what the reset sent: true is already current, so no second
	// DepthMask goes out.
	this->mDevice->SetDepthMask ( true );
	EXPECT_EQ ( this->mRecorder->Count ( "DepthMask" ), 0u );
}

//----------------------------------------------------------------//
// Window rectangles have y down from the top; GL's pixels have y up.
TEST_F ( VEXOGfxDeviceTest, ScissorAndViewportGoThroughTheFrameBuffer ) {

	TQMetaRect < float > rect;
	rect.Init ( 30.0f, 40.0f, 10.0f, 20.0f );	// corners swapped
	// The corners are put in order, then y is flipped in the buffer 100 high: the lower edge at 40
	// becomes 100 - 40 = 60, and both sizes are 20.
	this->mDevice->SetScissorRect ( rect );
	EXPECT_EQ ( this->mRecorder->Names (), "Scissor Enable" );
	EXPECT_EQ ( this->ArgsOf ( "Scissor" ), std::vector < double >({ 10, 60, 20, 20 }));

	this->mRecorder->mCalls.clear ();
	// Bless puts the corners in order. The swapped and the ordered rectangle are the same scissor,
	// so setting it again costs nothing.
	rect.Bless ();
	this->mDevice->SetScissorRect ( rect );
	EXPECT_EQ ( this->mRecorder->Names (), "" );

	this->mDevice->SetScissorRect ();
	EXPECT_EQ ( this->mRecorder->Names (), "Scissor Disable" );
	EXPECT_EQ ( this->ArgsOf ( "Scissor" ), std::vector < double >({ 0, 0, 100, 100 }));

	// Props without a rect cost no GL call once the test is off; a rect
	// turns it on again, and a reset forgets what GL has.
	this->mRecorder->mCalls.clear ();
	this->mDevice->SetScissorRect ();
	EXPECT_EQ ( this->mRecorder->Names (), "" );
	this->mDevice->SetScissorRect ( rect );
	EXPECT_EQ ( this->mRecorder->Names (), "Scissor Enable" );
	this->mDevice->ResetState ();
	this->mRecorder->mCalls.clear ();
	// After the reset the Disable is sent again even though the test was to be off, but the full
	// box is not.
	this->mDevice->SetScissorRect ();
	EXPECT_EQ ( this->mRecorder->Names (), "Disable" );

	this->mRecorder->mCalls.clear ();
	rect.Init ( 0.0f, 0.0f, 50.4f, 25.6f );
	// The flipped origin is 100 - 25.6 = 74.4, cut to 74, while the sizes are rounded to the
	// nearest: 50.4 gives 50 and 25.6 gives 26.
	this->mDevice->SetViewport ( rect );
	EXPECT_EQ ( this->ArgsOf ( "Viewport" ), std::vector < double >({ 0, 74, 50, 26 }));

	// A resized buffer is a new full rect, though the test is already off.
	this->mDevice->SetBufferSize ( 80, 60 );
	this->mRecorder->mCalls.clear ();
	this->mDevice->SetScissorRect ();
	// The box went from 100 by 100 to 80 by 60, so Scissor is sent, but no Disable follows because
	// that part of the state did not change.
	EXPECT_EQ ( this->mRecorder->Names (), "Scissor" );
	EXPECT_EQ ( this->ArgsOf ( "Scissor" ), std::vector < double >({ 0, 0, 80, 60 }));
}

//----------------------------------------------------------------//
// A script's NaN or huge rectangle saturates to the ints GL takes: sizes
// never wrap to negative, corners stop at the int range.
TEST_F ( VEXOGfxDeviceTest, PixelBoxesOfNaNAndHugeRectsSaturate ) {

	const float NAN_VALUE = std::numeric_limits < float >::quiet_NaN ();
	const float INF = std::numeric_limits < float >::infinity ();
	const int MOST = std::numeric_limits < int >::max ();
	const int LEAST = std::numeric_limits < int >::min ();
	// Four corner values, then the expected box. In the first row the origin 10.4, 20.6 is cut to
	// 10, 20, while the sizes come from the uncut corners: 19.6 rounds to 20 and 4.4 to 4. Sizes
	// stop at the largest int although they are unsigned, so they stay positive when handed to GL
	// as ints. In the last row 3e9 is beyond the int range, so the corners stop at its ends, but
	// equal corners still give size 0.
	struct Case { float mX0, mY0, mX1, mY1; int mX, mY; uint32_t mWidth, mHeight; } cases [] = {
		{ 10.4f, 20.6f, 30.0f, 25.0f,				10, 20, 20, 4 },
		{ NAN_VALUE, NAN_VALUE, NAN_VALUE, NAN_VALUE,	0, 0, 0, 0 },
		{ -1e30f, -1e30f, 1e30f, 1e30f,			LEAST, LEAST, ( uint32_t )MOST, ( uint32_t )MOST },
		{ -INF, 0.0f, INF, 1.0f,					LEAST, 0, ( uint32_t )MOST, 1 },
		{ 3e9f, -3e9f, 3e9f, -3e9f,				MOST, LEAST, 0, 0 },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mX0 );
		TQMetaRect < float > rect;
		rect.Init ( test.mX0, test.mY0, test.mX1, test.mY1 );
		int x, y;
		uint32_t width, height;
		// The four outputs start uninitialised, so ToPixelBox must write all of them, for NaN
		// input too.
		VEXOGfxDevice::ToPixelBox ( rect, x, y, width, height );
		EXPECT_EQ ( x, test.mX );
		EXPECT_EQ ( y, test.mY );
		EXPECT_EQ ( width, test.mWidth );
		EXPECT_EQ ( height, test.mHeight );
	}

	// Through the frame buffer too, where the sanitizer build caught it.
	TQMetaRect < float > rect;
	rect.Init ( NAN_VALUE, 0.0f, 1e38f, -1e38f );
	this->mDevice->SetViewport ( rect );
	this->mDevice->SetScissorRect ( rect );
	// The exact box is not pinned here, just that viewport and scissor turn the same rectangle
	// into the same one.
	EXPECT_EQ ( this->ArgsOf ( "Viewport" ), this->ArgsOf ( "Scissor" ));
}

//----------------------------------------------------------------//
// Whether an image's texels land one on one pixel, through the vertex
// transform and the viewport (model x to pixel x + 10, model y to pixel
// y + 20 in a 100 by 100 viewport, then each case's own transform).
TEST_F ( VEXOGfxDeviceTest, PixelMapTellsWhereTexelsLandOnPixels ) {

	const float NAN_VALUE = std::numeric_limits < float >::quiet_NaN ();
	const float INF = std::numeric_limits < float >::infinity ();
	// mXX to mYY are pixels moved per model unit, mW feeds the perspective divide, and mScale is
	// the size of a texel in model units. A texel must cover one pixel: 2 pixels a unit fails at
	// scale 1 but lands at 0.5, as 2 * 0.5 = 1. The corner must also hit a pixel corner: x 3 gives
	// 3 + 10 = 13, while 3.5 gives 13.5 and fails. Flips and quarter turns still land, since the
	// axes stay on the pixel grid.
	struct Case { const char* mName; float mXX, mXY, mYX, mYY, mW; float mX, mY, mScale; bool mLands; } cases [] = {
		{ "straight on a corner",		1, 0, 0, 1, 0,			3, 4, 1,		true },
		{ "flipped",					-1, 0, 0, -1, 0,		3, 4, 1,		true },
		{ "a quarter turn",				0, 1, -1, 0, 0,			3, 4, 1,		true },
		{ "half a pixel off",			1, 0, 0, 1, 0,			3.5f, 4, 1,		false },
		{ "within a float's error",		1, 0, 0, 1, 0,			3.0001f, 4, 1,	true },
		{ "two pixels a texel",			2, 0, 0, 2, 0,			3, 4, 1,		false },
		{ "two texels a unit",			2, 0, 0, 2, 0,			3, 4, 0.5f,		true },
		{ "turned a little",			0.99f, 0.14f, -0.14f, 0.99f, 0,	3, 4, 1,	false },
		{ "a perspective",				1, 0, 0, 1, 0.01f,		3, 4, 1,		false },
		{ "a NaN corner",				1, 0, 0, 1, 0,			NAN_VALUE, 4, 1,	false },
		{ "an infinite corner",			1, 0, 0, 1, 0,			INF, 4, 1,		false },
		{ "a NaN scale",				1, 0, 0, 1, 0,			3, 4, NAN_VALUE,	false },
	};
	TQMetaRect < float > rect;
	rect.Init ( 0.0f, 0.0f, 100.0f, 100.0f );
	this->mDevice->SetViewport ( rect );
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.mName );
		TQMetaMatrix4x4 < float > mtx;
		mtx.Ident ();
		// Clip space runs from -1 to 1 across 100 pixels, so one clip unit is 50 pixels and
		// dividing by 50 turns pixels into clip units.
		mtx.m [ 0 ] = test.mXX / 50.0f;
		mtx.m [ 1 ] = test.mXY / 50.0f;
		mtx.m [ 4 ] = test.mYX / 50.0f;
		mtx.m [ 5 ] = test.mYY / 50.0f;
		// This element adds mW * x to w. With 0.01 and x 3, w becomes 1.03, so the scale varies
		// across the image and no texel grid can match the pixels.
		mtx.m [ 3 ] = test.mW;
		// Pixel 10 is 10 / 50 - 1 = -0.8 in clip space, and the viewport takes it back: ( -0.8 + 1
		// ) * 50 = 10.
		mtx.m [ 12 ] = 10.0f / 50.0f - 1.0f;
		mtx.m [ 13 ] = 20.0f / 50.0f - 1.0f;
		this->mDevice->SetVertexTransform ( VEXOGfxDevice::VTX_WORLD_TRANSFORM, mtx );
		// Going from model to projection space brings the world matrix above into the pixel map.
		// The table's numbers hold as long as the other stages add nothing.
		this->mDevice->SetVertexTransformSpaces ( VEXOGfxDevice::VTX_STAGE_MODEL, VEXOGfxDevice::VTX_STAGE_PROJ );
		EXPECT_EQ ( this->mDevice->GetPixelMap ().LandsTexelOnPixel ( test.mX, test.mY, test.mScale ), test.mLands );
	}
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, FrameBufferBindsItsGLNameAndSize ) {

	VEXOFrameBuffer* other = new VEXOFrameBuffer ();
	other->SetBufferSize ( 64, 32 );
	other->SetGLFrameBufferID ( 7 );

	this->mDevice->SetFrameBuffer ( other );
	EXPECT_EQ ( this->ArgsOf ( "BindFramebuffer" ), std::vector < double >({ GL_FRAMEBUFFER, 7 }));
	// The view size follows the bound buffer, 64 wide here, and not the window.
	EXPECT_EQ ( this->Eval ( "select ( 1, VEXOGfxDevice.getViewSize ())" ), "64" );

	// Null goes back to the default buffer, GL name 0 and 100 by 100. It has to happen before the
	// delete below, so that the device is not left with a freed buffer as its current one.
	this->mDevice->SetFrameBuffer ( nullptr );
	EXPECT_EQ ( this->ArgsOf ( "BindFramebuffer", 1 ), std::vector < double >({ GL_FRAMEBUFFER, 0 }));
	this->ExpectLua ( "local w, h = VEXOGfxDevice.getViewSize () expectEq ( w, 100 ) expectEq ( h, 100 )" );
	delete other;
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, ViewSizeFiresTheResizeEventOncePerChange ) {

	// The table is a Lua global because a later chunk reads it; a local would end with this one.
	this->ExpectLua (
		"resizes = {}\n"
		"VEXOGfxDevice.setListener ( VEXOGfxDevice.EVENT_RESIZE, function ( w, h ) table.insert ( resizes, w .. 'x' .. h ) end )\n"
	);
	// This is the size the view already has, so no event is due. Of the three calls just the
	// second changes anything, which leaves a single '200x150'.
	VXHGfxSetViewSize ( 100, 100 );
	VXHGfxSetViewSize ( 200, 150 );
	VXHGfxSetViewSize ( 200, 150 );
	this->ExpectLua ( "expectEq ( table.concat ( resizes, ' ' ), '200x150' )" );
	EXPECT_EQ ( this->mDevice->GetWidth (), 200u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, FixedFunctionContextHasNoShadersOrUnits ) {

	// The version string must be in place before detection runs, since that is when it decides
	// between fixed function and shaders.
	sVersion = "OpenGL ES-CM 1.1";
	VXHGfxDetectContext ();
	this->ExpectLua (
		"expectEq ( VEXOGfxDevice.isProgrammable (), false )\n"
		"expectEq ( VEXOGfxDevice.getMaxTextureUnits (), 0 )\n"
	);
	this->mRecorder->mCalls.clear ();
	// Both calls must be harmless without shaders or texture units: no shader gets selected and
	// nothing reaches GL.
	this->mDevice->SetShaderPreset ( 0 );
	this->mDevice->SetActiveTextureCount ( 0 );
	EXPECT_EQ ( this->mDevice->GetShader (), nullptr );
	EXPECT_EQ ( this->mRecorder->Names (), "" );

	// Detecting again must undo the fixed function result, so nothing from the first detection may
	// stick.
	sVersion = "OpenGL ES 2.0";
	VXHGfxDetectContext ();
	this->ExpectLua ( "expectEq ( VEXOGfxDevice.isProgrammable (), true ) expectEq ( VEXOGfxDevice.getMaxTextureUnits (), 8 )" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, ErrorLoggingStopsOnALostContext ) {

	// This GetError never runs dry, as can happen on a lost context, so a loop that waits for
	// GL_NO_ERROR would hang. The changed function table has to be installed again to take effect.
	this->mRecorder->mFunctions.GetError = []() -> GLenum { return GL_INVALID_ENUM; };
	this->mRecorder->Install ();
	// The returned count equals the cap, which shows that the cap ended the loop.
	EXPECT_EQ ( this->mDevice->LogErrors (), VEXOGfxDevice::MAX_LOGGED_ERRORS );
	EXPECT_NE ( this->TakeLog ().find ( "OPENGL ERROR: TQGL_ERROR_INVALID_ENUM" ), std::string::npos );
	// ClearErrors faces the same endless error: it has to return as well, and without logging. The
	// log was emptied by the TakeLog above.
	this->mDevice->ClearErrors ();
	EXPECT_EQ ( this->TakeLog (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, DeletionsWaitAndRunInPushOrder ) {

	this->mDevice->PushDeleter ( VEXOGfxDeleter::DELETE_PROGRAM, 3 );
	this->mDevice->PushDeleter ( VEXOGfxDeleter::DELETE_SHADER, 4 );
	// No deleter has type 99. It must be dropped without a GL call and without disturbing the
	// entries before it.
	this->mDevice->PushDeleter ( 99, 5 );
	EXPECT_EQ ( this->mRecorder->Names (), "" );

	this->mDevice->ProcessDeleters ();
	EXPECT_EQ ( this->mRecorder->Names (), "DeleteProgram DeleteShader" );
	this->mDevice->ProcessDeleters ();
	// The recorder was not cleared in between, so still having two calls proves that the first
	// pass emptied the queue.
	EXPECT_EQ ( this->mRecorder->mCalls.size (), 2u );

	// A renewed context forgets what the lost one held.
	this->mDevice->PushDeleter ( VEXOGfxDeleter::DELETE_TEXTURE, 6 );
	// Texture 6 belonged to the old context. In the new one the same name could belong to another
	// texture, so a late delete might hit the wrong one.
	VXHGfxDetectContext ();
	// Detection may call GL itself; clearing leaves just what ProcessDeleters does.
	this->mRecorder->mCalls.clear ();
	this->mDevice->ProcessDeleters ();
	EXPECT_EQ ( this->mRecorder->Names (), "" );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, TextureMemoryIsReportedInMegabytes ) {

	// The allocation report is a status message, so the level has to let those through before the
	// text can be checked.
	this->mLogMgr->SetLogLevel ( VEXOLogMgr::LOG_STATUS );
	// 1048576 is 1024 * 1024 bytes, hence exactly 1.00MB in the line.
	this->mDevice->ReportTextureAlloc ( "big.png", 1048576 );
	EXPECT_NE ( this->TakeLog ().find ( "TEXTURE: '+'    1048576 =   1.00MB < big.png" ), std::string::npos );
	// Freeing the same size must bring the running total back to zero.
	this->mDevice->ReportTextureFree ( "big.png", 1048576 );
	EXPECT_EQ ( this->mDevice->GetTextureMemory (), 0u );
}

//----------------------------------------------------------------//
TEST_F ( VEXOGfxDeviceTest, FrameRendersClearedIntoItsBuffer ) {

	this->ExpectLua (
		"local frameBuffer = VEXOGfxDevice.getFrameBuffer ()\n"
		"frameBuffer:setClearColor ( 1, 0, 0 )\n"
		"frameBuffer:setClearDepth ( true )\n"
	);
	// The GL name is changed before the frame, so rendering has to bind 5 and not the default 0.
	this->mDevice->GetDefaultFrameBuffer ()->SetGLFrameBufferID ( 5 );
	// The order of the calls matters: glClear obeys the depth mask and the scissor, so depth
	// writes must be on and the scissor test off before Clear, or part of the buffer would keep
	// its old content.
	this->RenderFrame ();
	// The device's state is reset for the buffer before it clears.
	EXPECT_EQ ( this->mRecorder->Names (), "BindFramebuffer Disable Disable Disable DepthMask LineWidth Scissor Disable ClearColor Clear" );
	EXPECT_EQ ( this->ArgsOf ( "BindFramebuffer" ), std::vector < double >({ GL_FRAMEBUFFER, 5 }));
	// The script gave three components; alpha comes out as 1.
	EXPECT_EQ ( this->ArgsOf ( "ClearColor" ), std::vector < double >({ 1, 0, 0, 1 }));
	// Colour and depth are cleared by one call with both bits set.
	EXPECT_EQ ( this->ArgsOf ( "Clear" ), std::vector < double >({ GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT }));
	EXPECT_EQ ( this->mDevice->GetRenderCounter (), 1u );
}
