// VexoView: the engine's set-up in its order, the frame, touches and keys.
#include "host/VexoView.h"

#include "audio/VXHAudio.h"
#include "core/VEXOGlobals.h"
#include "core/VXHCore.h"
#include "foundation/TQStream.h"
#include "gfx/VXHGfx.h"
#include "host/VXHStartupScript.h"
#include "http/VXHHttp.h"
#include "luaext/VXHLuaExt.h"
#include "platform/VEXOAudioOutputNull.h"
#include "scene/VXHScene.h"
#include "sim/VEXOInputMgr.h"
#include "sim/VEXOSensor.h"
#include "sim/VEXOSim.h"
#include "sim/VXHSim.h"
#include "util/VXHUtil.h"
#include "vexo-iphone/VXHIos.h"
#include "vexo-iphone/VXHIosParticlePreset.h"

#include <atomic>

namespace {

const int PHONE_DPI = 163;
const int TABLET_DPI = 132;

// Frames begun in this process. Headless, the simulation and the null audio
// sink measure time by them, not by the wall clock, so N frames always take
// the steps and play the sound of N frames, paced or not. The sink reads
// the clock on its own thread.
std::atomic < uint64_t > sFramesBegun { 0 };

//----------------------------------------------------------------//
double FrameClock () {
	return ( double )sFramesBegun.load () * VEXOApplication::REFRESH_INTERVAL;
}

} // namespace

//----------------------------------------------------------------//
void VexoView::drawView () {

	this->beginDrawing ();
	VXHContextSetCurrent ( this->mVxh );
	VXHSimRender ();
	this->endDrawing ();
}

//----------------------------------------------------------------//
// Queued after each frame: one more run-loop pass, so the window's events
// and posted work are handled between frames even when they come back to back.
void VexoView::dummyFunc () {
}

//----------------------------------------------------------------//
int VexoView::guessScreenDpi () {

	const VEXODeviceProfile& profile = this->mApplication.GetDeviceProfile ();
	int base = profile.mIdiom == VEXODeviceProfile::IDIOM_PAD ? TABLET_DPI : PHONE_DPI;
	return ( int )( profile.mScale * ( float )base );
}

//----------------------------------------------------------------//
void VexoView::HandleInput ( const VEXOSurfaceEvent& event ) {

	VXHContextSetCurrent ( this->mVxh );
	switch ( event.mType ) {

		case VEXOSurfaceEvent::TOUCH:
			this->handleTouches ({ event }, event.mDown );
			break;

		case VEXOSurfaceEvent::TOUCH_CANCEL:
			VXHInputEnqueueTouchCancel ( 0, 0 );
			break;

		case VEXOSurfaceEvent::KEY: {
			VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
			TQStream* queue = inputMgr ? inputMgr->BeginEvent ( 0, KEYBOARD_SENSOR, VEXOSensor::KEYBOARD ) : nullptr;
			if ( queue ) {
				queue->Write < uint32_t >( event.mKey );
				queue->Write < uint8_t >( event.mDown ? 1 : 0 );
			}
			break;
		}
	}
}

//----------------------------------------------------------------//
void VexoView::handleTouches ( const std::vector < VEXOSurfaceEvent >& touches, bool down ) {

	float scale = this->mApplication.GetDeviceProfile ().mScale;
	for ( const VEXOSurfaceEvent& touch : touches ) {
		VXHInputEnqueueTouch ( 0, 0, touch.mTouchID, down, touch.mX * scale, touch.mY * scale );
	}
}

//----------------------------------------------------------------//
void VexoView::onUpdateAnim () {

	++sFramesBegun;
	this->openContext ();
	VXHContextSetCurrent ( this->mVxh );
	VXHSimUpdate ();
	this->drawView ();
	++this->mFrameCount;
	this->mApplication.GetRunLoop ().Post ([ this ]() { this->dummyFunc (); }, 0.0, this );
}

//----------------------------------------------------------------//
void VexoView::pause ( bool paused ) {

	VXHContextSetCurrent ( this->mVxh );
	if ( paused ) {
		VXHSimPause ( true );
		this->stopAnimation ();
	}
	else {
		this->startAnimation ();
		VXHSimPause ( false );
	}
}

//----------------------------------------------------------------//
void VexoView::run ( const char* fileName ) {

	VXHContextSetCurrent ( this->mVxh );
	VXHLuaRunScript ( fileName );
}

//----------------------------------------------------------------//
void VexoView::startAnimation () {

	if ( this->mDisplayLink ) return;
	this->mDisplayLink = this->mApplication.CreateDisplayLink ( this->mContext && this->mContext->IsPacedByDisplay ());
	this->mDisplayLink->Start ([ this ]() { this->onUpdateAnim (); }, ( int )this->mAnimInterval );
}

//----------------------------------------------------------------//
void VexoView::stopAnimation () {

	if ( this->mDisplayLink ) {
		this->mDisplayLink->Stop ();
	}
	this->mDisplayLink.reset ();
}

//----------------------------------------------------------------//
// Before any script runs, so that a sound started by the first one follows
// the frames too.
void VexoView::UseFrameClock () {

	if ( !this->mApplication.GetConfig ().mHeadless ) return;
	VEXOSim* sim = GetGlobal < VEXOSim >();
	if ( sim ) {
		sim->SetClock ( FrameClock );
	}
	VEXOAudioOutputNull::SetClock ( FrameClock );
}

//----------------------------------------------------------------//
// The layers' start-ups, input, screen and GL, then the platform layer,
// in this order: each step may use what the ones before it made.
void VexoView::vexoInit ( VEXOApplication* application ) {

	if ( this->mVxh ) {
		VXHContextSetUserData ( nullptr );
		VXHContextDelete ( this->mVxh );
		this->mVxh = 0;
	}

	typedef void ( *Step )( VexoView& view, VEXOApplication* application );
	static const struct {
		const char*	mName;
		Step		mRun;
	} steps [] = {
		{ "VXHContextCreate", []( VexoView& view, VEXOApplication* ) {
			view.mVxh = VXHContextCreate ();
			VXHContextSetUserData ( &view );
		}},
		{ "VXHUtilContextInit",		[]( VexoView&, VEXOApplication* ) { VXHUtilContextInit (); }},
		{ "VXHSceneContextInit", []( VexoView& view, VEXOApplication* ) {
			VXHSceneContextInit ();
			view.UseFrameClock ();
		}},
		{ "VXHHttpContextInit",		[]( VexoView&, VEXOApplication* ) { VXHHttpContextInit (); }},
		{ "VXHLuaExtOpenSql",		[]( VexoView&, VEXOApplication* ) { VXHLuaExtOpenSql (); }},
		{ "VXHLuaExtOpenCurl",		[]( VexoView&, VEXOApplication* ) { VXHLuaExtOpenCurl (); }},
		{ "VXHLuaExtOpenCrypto",	[]( VexoView&, VEXOApplication* ) { VXHLuaExtOpenCrypto (); }},
		{ "VXHLuaExtOpenSocket",	[]( VexoView&, VEXOApplication* ) { VXHLuaExtOpenSocket (); }},
		// Physics and skeletal animation start up here, ahead of audio.
		{ "VXHKwobContextInit",		[]( VexoView&, VEXOApplication* ) { VXHKwobContextInit (); }},
		{ "VXHSamplerContextInit",	[]( VexoView&, VEXOApplication* ) { VXHSamplerContextInit (); }},
		// One device with the touch sensor, as on a phone, and the desktop's keyboard.
		{ "input", []( VexoView&, VEXOApplication* ) {
			VXHInputSetConfigName ( "iPhone" );
			VXHInputReserveDevices ( 1 );
			VXHInputSetDevice ( 0, "device" );
			VXHInputReserveSensors ( 0, 2 );
			VXHInputSetTouchSensor ( 0, 0, "touch" );
			VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
			if ( inputMgr ) {
				inputMgr->SetSensor ( 0, KEYBOARD_SENSOR, "keyboard", VEXOSensor::KEYBOARD );
			}
		}},
		{ "VXHEnvSetScreenSize", []( VexoView& view, VEXOApplication* ) {
			const VEXODeviceProfile& profile = view.mApplication.GetDeviceProfile ();
			VXHEnvSetScreenSize (( int )( profile.mScreenWidth * profile.mScale ), ( int )( profile.mScreenHeight * profile.mScale ));
		}},
		{ "VXHEnvSetScreenDpi",		[]( VexoView& view, VEXOApplication* ) { VXHEnvSetScreenDpi ( view.guessScreenDpi ()); }},
		{ "VXHGfxSetViewSize",		[]( VexoView& view, VEXOApplication* ) { VXHGfxSetViewSize ( view.mWidth, view.mHeight ); }},
		{ "openContext",			[]( VexoView& view, VEXOApplication* ) { view.openContext (); }},
		{ "VXHIosSetDefaultFrameBuffer", []( VexoView& view, VEXOApplication* ) { VXHIosSetDefaultFrameBuffer ( view.mFramebuffer ); }},
		{ "VXHGfxDetectContext",	[]( VexoView&, VEXOApplication* ) { VXHGfxDetectContext (); }},
		{ "animationInterval",		[]( VexoView& view, VEXOApplication* ) { view.mAnimInterval = 1.0; }},
		{ "VXHIosContextInit",		[]( VexoView&, VEXOApplication* application ) { VXHIosContextInit ( application ); }},
		{ "startupScript",			[]( VexoView&, VEXOApplication* ) { VXHLuaRunStartupScript (); }},
		{ "particlePreset",			[]( VexoView&, VEXOApplication* ) { VXHIosRegisterParticlePreset (); }},
	};

	for ( const auto& step : steps ) {
		step.mRun ( *this, application );
		if ( this->mSetUpObserver ) {
			this->mSetUpObserver ( step.mName );
		}
	}
}

//----------------------------------------------------------------//
VexoView::VexoView ( VEXOApplication& application, const VEXOUIPresenter::Rect& frame ) :
	OpenGLView ( application, frame ) {
}

//----------------------------------------------------------------//
// The context's GPU objects go while the GL context is current. After the
// core is finalized the context is gone already and deleting it does nothing.
VexoView::~VexoView () {

	// A sink started once the view is gone would wait for frames that never come.
	if ( this->mApplication.GetConfig ().mHeadless ) {
		VEXOAudioOutputNull::SetClock ( nullptr );
	}
	this->stopAnimation ();
	this->mApplication.GetRunLoop ().CancelOwner ( this );
	this->openContext ();
	VXHContextDelete ( this->mVxh );
}
