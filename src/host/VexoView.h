// VexoView: the engine view. Its set-up (vexoInit) builds the engine in a
// fixed order; its display link drives the frame loop, one simulation
// update and one render per display refresh; it feeds touches, in pixels,
// and keys to the input sensors and pauses and resumes the engine.
#pragma once

#include "host/OpenGLView.h"

#include <functional>
#include <vector>

class VexoView : public OpenGLView {
public:

	// The keyboard's sensor on the input device; the touch sensor is 0.
	static const uint8_t KEYBOARD_SENSOR = 1;

	// Hears the name of each set-up step once it is done, in order:
	// "VXHContextCreate", "VXHUtilContextInit", "VXHSceneContextInit" (the
	// scene layer's start-up, with the graphics and simulation layers'),
	// "VXHHttpContextInit", the four "VXHLuaExtOpen..." openers, the layers'
	// start-ups ("VXHKwobContextInit", "VXHSamplerContextInit"), "input",
	// "VXHEnvSetScreenSize", "VXHEnvSetScreenDpi", "VXHGfxSetViewSize",
	// "openContext", "VXHIosSetDefaultFrameBuffer", "VXHGfxDetectContext",
	// "animationInterval", "VXHIosContextInit", "startupScript",
	// "particlePreset".
	typedef std::function < void ( const char* step )> SetUpObserver;

	//----------------------------------------------------------------//
					VexoView			( VEXOApplication& application, const VEXOUIPresenter::Rect& frame );
					~VexoView			() override;

	void			drawView			() override;
	void			dummyFunc			();
	uint32_t		GetFrameCount		() const { return this->mFrameCount; }
	// Null while the frame loop is stopped.
	VEXODisplayLink* GetDisplayLink		() const { return this->mDisplayLink.get (); }
	// Dots per inch: 163 on a phone, 132 on a tablet, times the screen's scale.
	int				guessScreenDpi		();
	// Each touch's position in points becomes pixels at the screen's scale.
	void			handleTouches		( const std::vector < VEXOSurfaceEvent >& touches, bool down );
	void			onUpdateAnim		();
	// True: pauses the simulation and stops the frame loop. False: starts the
	// loop and resumes a paused simulation.
	void			pause				( bool paused );
	// Runs a script file of the working directory in the view's context.
	void			run					( const char* fileName );
	void			SetSetUpObserver	( SetUpObserver observer ) { this->mSetUpObserver = std::move ( observer ); }
	void			startAnimation		();
	void			stopAnimation		();
	// Headless, the simulation and the null audio sink follow the frames
	// begun: each moves their clock on by one display refresh.
	void			UseFrameClock		();
	// The whole engine set-up; a second call replaces the first context.
	void			vexoInit			( VEXOApplication* application );
	int				vxhInitialized		() const { return this->mVxh; }

protected:
	void			HandleInput			( const VEXOSurfaceEvent& event ) override;

private:
	int									mVxh = 0;
	double								mAnimInterval = 0.0;
	std::unique_ptr < VEXODisplayLink >	mDisplayLink;
	uint32_t							mFrameCount = 0;
	SetUpObserver						mSetUpObserver;
};
