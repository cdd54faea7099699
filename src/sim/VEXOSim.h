// VEXOSim: the context's simulation clock and loop. Once per host frame it
// measures the elapsed device time and takes as many fixed steps (input,
// actions, nodes) as its loop flags, thresholds and CPU budget allow. It also
// owns the pause state with its events, the frame-rate measure and the
// scripts' timing, memory and diagnostics functions.
#pragma once

#include "core/VEXOGlobalEventSource.h"
#include "core/VEXOGlobals.h"
#include "core/VEXOLuaBinding.h"
#include "foundation/TQDeviceTime.h"

#include <cstdint>

class VEXOSim : public VEXOGlobalEventSource, public VEXOGlobalsFinalizer {
	VEXO_LUA_CLASS
public:
	enum {
		EVENT_FINALIZE,
		EVENT_PAUSE,
		EVENT_RESUME,
	};

	enum {
		RUNNING,
		PAUSED,
		RESUMING,
	};

	// Loop flags.
	enum {
		SIM_LOOP_FORCE_STEP		= 0x01,
		SIM_LOOP_ALLOW_BOOST	= 0x02,
		SIM_LOOP_ALLOW_SPIN		= 0x04,
		SIM_LOOP_NO_DEFICIT		= 0x08,
		SIM_LOOP_NO_SURPLUS		= 0x10,
		SIM_LOOP_LONG_DELAY		= 0x20,
		SIM_LOOP_RESET_CLOCK	= 0x40,
		SIM_LOOP_ALLOW_SOAK		= 0x80,
	};

	// Loop flag presets.
	enum {
		LOOP_FLAGS_DEFAULT		= SIM_LOOP_ALLOW_SPIN | SIM_LOOP_LONG_DELAY,
		LOOP_FLAGS_FIXED		= SIM_LOOP_FORCE_STEP | SIM_LOOP_NO_DEFICIT | SIM_LOOP_NO_SURPLUS,
		LOOP_FLAGS_MULTISTEP	= SIM_LOOP_ALLOW_SPIN | SIM_LOOP_NO_SURPLUS,
		LOOP_FLAGS_SOAK			= SIM_LOOP_ALLOW_SOAK | SIM_LOOP_LONG_DELAY,
	};

	static const uint32_t	DEFAULT_STEPS_PER_SECOND		= 60;
	static const uint32_t	DEFAULT_BOOST_THRESHOLD			= 3;
	static const uint32_t	DEFAULT_LONG_DELAY_THRESHOLD	= 10;
	static const uint32_t	DEFAULT_CPU_BUDGET				= 2;
	static const uint32_t	DEFAULT_STEP_MULTIPLIER			= 1;
	// A batch of more steps than this would hold up the frame for good.
	static const uint32_t	MAX_STEP_MULTIPLIER				= 1000;
	static const uint32_t	FPS_BUFFER_SIZE					= 30;

	//----------------------------------------------------------------//
					VEXOSim				();
					~VEXOSim			() override;

	void			AddLoopFlags		( uint32_t mask ) { this->mLoopFlags |= mask; }
	void			ClearLoopFlags		( uint32_t mask ) { this->mLoopFlags &= ~mask; }
	double			FramesToTime		( float frames ) const { return frames * this->mStep; }
	double			GetElapsedFrames	() const { return this->mSimTime / this->mStep; }
	float			GetFrameRate		() const { return this->mFrameRate; }
	uint32_t		GetLoopFlags		() const { return this->mLoopFlags; }
	double			GetSimTime			() const { return this->mSimTime; }
	uint32_t		GetState			() const { return this->mState; }
	double			GetStep				() const { return this->mStep; }
	void			OnGlobalsFinalize	() override;
	// Raises the pause event and pauses, also when already paused.
	void			Pause				();
	// Only when paused: raises the resume event; the next update resets the clock.
	void			Resume				();
	void			SetBoostThreshold	( double steps ) { this->mBoostThreshold = steps; }
	// The clock the update measures elapsed time by; null: device time. A
	// headless host moves its own on by one frame interval per frame, so
	// that a number of frames takes the steps of that many frames.
	void			SetClock			( TQDeviceClock clock );
	void			SetCpuBudget		( uint32_t steps ) { this->mCpuBudget = steps; }
	void			SetLongDelayThreshold	( double steps ) { this->mLongDelayThreshold = steps; }
	void			SetLoopFlags		( uint32_t flags ) { this->mLoopFlags = flags; }
	// Pause, or Resume.
	void			SetPaused			( bool paused );
	// Ignores lengths that are not positive: the loop divides by the step
	// and counts in it.
	void			SetStep				( double step );
	void			SetStepMultiplier	( uint32_t count ) { this->mStepMultiplier = count; }
	void			SetTimerError		( double fraction ) { this->mTimerError = fraction; }
	double			TimeToFrames		( float seconds ) const { return seconds / this->mStep; }
	// One host frame.
	void			Update				();

private:
	// Seconds since the previous sample; feeds the frame-rate ring.
	double			MeasureFrameRate	();
	// Takes count steps of the length; returns the device time they took.
	double			StepSim				( double step, uint32_t count );
	// Steps in batches of the multiplier while the gap and the budget allow.
	void			StepBatch			( double& gap, double& budget );

	TQDeviceClock	mClock = nullptr;
	uint32_t		mState = RESUMING;
	double			mStep = 1.0 / DEFAULT_STEPS_PER_SECOND;
	double			mSimTime = 0.0;
	double			mRealTime = 0.0;
	double			mFrameTime;
	float			mFrameRate = 0.0f;
	float			mFrameRateBuffer [ FPS_BUFFER_SIZE ];
	uint32_t		mFrameRateIdx = 0;
	uint32_t		mLoopFlags = LOOP_FLAGS_DEFAULT;
	double			mBoostThreshold = DEFAULT_BOOST_THRESHOLD;
	double			mLongDelayThreshold = DEFAULT_LONG_DELAY_THRESHOLD;
	double			mCpuBudget = DEFAULT_CPU_BUDGET;
	uint32_t		mStepMultiplier = DEFAULT_STEP_MULTIPLIER;
	double			mTimerError = 0.0;
};
