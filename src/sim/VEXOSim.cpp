// VEXOSim: the update's stepping rules, the frame-rate ring, pause and resume,
// and the class functions.
#include "sim/VEXOSim.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaRuntime.h"
#include "foundation/TQDeviceTime.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOFrameDeliveryList.h"
#include "sim/VEXOInputMgr.h"
#include "sim/VEXONodeMgr.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

// Below this much remaining budget the soak wait stops sleeping.
const double SOAK_MARGIN = 0.002;
// A gap this fraction of a step short of it still takes the step. Sums of
// step lengths round, so frames of exactly one step each would otherwise
// leave gaps a little short and drop a step now and then.
const double STEP_TOLERANCE = 1e-4;
const useconds_t SOAK_SLEEP_MICROSECONDS = 1000;

//----------------------------------------------------------------//
// The process's virtual and resident sizes in bytes; false when the system
// does not tell.
bool GetProcessMemory ( double& virtualSize, double& residentSize ) {

	FILE* file = fopen ( "/proc/self/statm", "r" );
	if ( !file ) return false;
	unsigned long virtualPages = 0;
	unsigned long residentPages = 0;
	bool found = fscanf ( file, "%lu %lu", &virtualPages, &residentPages ) == 2;
	fclose ( file );

	long pageSize = sysconf ( _SC_PAGESIZE );
	if ( !found || pageSize <= 0 ) return false;
	virtualSize = ( double )virtualPages * ( double )pageSize;
	residentSize = ( double )residentPages * ( double )pageSize;
	return true;
}

} // namespace

//================================================================//
// Lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOSim, VEXOGlobalEventSource ) {

	//----------------------------------------------------------------//
	// VEXOSim.crash (), VEXOSim.enterFullscreenMode (),
	// VEXOSim.exitFullscreenMode (): nothing to do, as the engine never ends
	// the process for a script and the host's window is always full screen.
	static int _ignore ( lua_State* L ) {
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSim.forceGarbageCollection (): nodes first, so that pending node
	// updates drop what they no longer hold before the collection
	static int _forceGarbageCollection ( lua_State* L ) {

		VEXONodeMgr* nodeMgr = GetGlobal < VEXONodeMgr >();
		if ( nodeMgr ) {
			nodeMgr->Update ();
		}
		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( runtime ) {
			runtime->ForceGarbageCollection ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSim.getHistogram (): live objects by class; nil unless enabled
	static int _getHistogram ( lua_State* L ) {

		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( !runtime ) return 0;
		runtime->PushHistogram ( L );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOSim.getLuaObjectCount ()
	static int _getLuaObjectCount ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( !runtime ) return 0;
		state.Push ( runtime->GetObjectCount ());
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOSim.getMemoryUsage ( [ unit ] ): "K..." for kilobytes, "M..." for
	// megabytes, bytes otherwise
	static int _getMemoryUsage ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( !runtime ) return 0;

		float divisor = 1.0f;
		const char* unit = state.GetValue < const char* >( 1, "" );
		if ( unit [ 0 ] == 'K' || unit [ 0 ] == 'k' ) {
			divisor = 1024.0f;
		}
		else if ( unit [ 0 ] == 'M' || unit [ 0 ] == 'm' ) {
			divisor = 1024.0f * 1024.0f;
		}

		float lua = ( float )runtime->GetMemoryUsage ();
		// Texture memory is counted by the graphics device; none exists yet.
		float texture = 0.0f;

		lua_newtable ( L );
		state.SetField ( -1, "lua", lua / divisor );
		state.SetField ( -1, "_luagc_count", ( float )lua_gc ( L, LUA_GCCOUNTB, 0 ) / divisor );
		state.SetField ( -1, "texture", texture / divisor );

		double virtualSize;
		double residentSize;
		if ( GetProcessMemory ( virtualSize, residentSize )) {
			state.SetField ( -1, "_sys_vs", ( float )virtualSize / divisor );
			state.SetField ( -1, "_sys_rss", ( float )residentSize / divisor );
		}
		state.SetField ( -1, "total", ( lua + texture ) / divisor );
		return 1;
	}

	//----------------------------------------------------------------//
	// VEXOSim.openWindow ( title, width, height ): the host owns the window
	static int _openWindow ( lua_State* L ) {

		VEXO_LUA_SETUP_STATIC ( "SNN" )
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSim.reportHistogram ()
	static int _reportHistogram ( lua_State* L ) {

		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
		if ( runtime && logMgr ) {
			runtime->ReportHistogram ( logMgr->GetFile ());
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSim.reportLeaks ( [ clear ] )
	static int _reportLeaks ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		VEXOLogMgr* logMgr = GetGlobal < VEXOLogMgr >();
		if ( !runtime || !logMgr ) return 0;
		runtime->ReportLeaksFormatted ( logMgr->GetFile ());
		if ( state.GetValue < bool >( 1, false )) {
			runtime->ResetLeakTracking ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSim.setHistogramEnabled ( [ enabled ] ),
	// VEXOSim.setLeakTrackingEnabled ( [ enabled ] ),
	// VEXOSim.setLuaAllocLogEnabled ( [ enabled ] ): the runtime's switches
	template < void ( VEXOLuaRuntime::*SET_ENABLED )( bool )>
	static int _setRuntimeSwitch ( lua_State* L ) {

		VEXOLuaState state ( L );
		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( runtime ) {
			( runtime->*SET_ENABLED )( state.GetValue < bool >( 1, false ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSim.setStep ( [ step ] ): a value that is not a positive number is ignored
	static int _setStep ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOSim, "n" )
		if ( lua_isnoneornil ( L, 1 )) {
			self->SetStep ( 1.0 / DEFAULT_STEPS_PER_SECOND );
		}
		else {
			self->SetStep ( state.GetValue < double >( 1, 0.0 ));
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSim.setStepMultiplier ( [ count ] )
	static int _setStepMultiplier ( lua_State* L ) {

		VEXO_LUA_SETUP_SINGLETON ( VEXOSim, "n" )
		uint32_t count = state.GetValue < uint32_t >( 1, DEFAULT_STEP_MULTIPLIER );
		if ( count > MAX_STEP_MULTIPLIER ) {
			VEXOPrint ( "WARNING: VEXOSim.setStepMultiplier: %u steps per batch is capped at %u\n", count, MAX_STEP_MULTIPLIER );
			count = MAX_STEP_MULTIPLIER;
		}
		self->mStepMultiplier = count;
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOSim.setTraceback ( traceback ): the error handler of every protected call
	static int _setTraceback ( lua_State* L ) {

		VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
		if ( runtime ) {
			lua_settop ( L, 1 );
			runtime->SetTraceback ( L, 1 );
		}
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_CONST ( DEFAULT_BOOST_THRESHOLD ),
		VEXO_CONST ( DEFAULT_CPU_BUDGET ),
		VEXO_CONST ( DEFAULT_LONG_DELAY_THRESHOLD ),
		VEXO_CONST ( DEFAULT_STEPS_PER_SECOND ),
		VEXO_CONST ( DEFAULT_STEP_MULTIPLIER ),
		VEXO_CONST ( EVENT_FINALIZE ),
		VEXO_CONST ( EVENT_PAUSE ),
		VEXO_CONST ( EVENT_RESUME ),
		VEXO_CONST ( LOOP_FLAGS_DEFAULT ),
		VEXO_CONST ( LOOP_FLAGS_FIXED ),
		VEXO_CONST ( LOOP_FLAGS_MULTISTEP ),
		VEXO_CONST ( LOOP_FLAGS_SOAK ),
		VEXO_CONST ( SIM_LOOP_ALLOW_BOOST ),
		VEXO_CONST ( SIM_LOOP_ALLOW_SOAK ),
		VEXO_CONST ( SIM_LOOP_ALLOW_SPIN ),
		VEXO_CONST ( SIM_LOOP_FORCE_STEP ),
		VEXO_CONST ( SIM_LOOP_NO_DEFICIT ),
		VEXO_CONST ( SIM_LOOP_NO_SURPLUS ),
		VEXO_CONST ( SIM_LOOP_RESET_CLOCK ),
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOSim::ClearLoopFlags >( "clearLoopFlags", 0xffffffff ).Signature ( "" ),
		Handler ( "crash", _ignore ),
		Handler ( "enterFullscreenMode", _ignore ),
		Handler ( "exitFullscreenMode", _ignore ),
		Handler ( "forceGarbageCollection", _forceGarbageCollection ),
		Method < &VEXOSim::FramesToTime >( "framesToTime" ),
		Method < &TQGetDeviceTime >( "getDeviceTime" ),
		Method < &VEXOSim::GetElapsedFrames >( "getElapsedFrames" ),
		Get < &VEXOSim::mSimTime >( "getElapsedTime" ),
		Handler ( "getHistogram", _getHistogram ),
		VEXOGlobalEventSource::GetListenerRow < VEXOSim >(),
		Get < &VEXOSim::mLoopFlags >( "getLoopFlags" ),
		Handler ( "getLuaObjectCount", _getLuaObjectCount ),
		Handler ( "getMemoryUsage", _getMemoryUsage ),
		Get < &VEXOSim::mFrameRate >( "getPerformance" ),
		Get < &VEXOSim::mStep >( "getStep" ),
		Handler ( "openWindow", _openWindow ),
		Method < &VEXOSim::SetPaused >( "pauseTimer", true ).Signature ( "" ),
		Handler ( "reportHistogram", _reportHistogram ),
		Handler ( "reportLeaks", _reportLeaks ),
		Method < &VEXOSim::SetBoostThreshold >( "setBoostThreshold", DEFAULT_BOOST_THRESHOLD ).Signature ( "" ),
		Method < &VEXOSim::SetCpuBudget >( "setCpuBudget", DEFAULT_CPU_BUDGET ).Signature ( "" ),
		Handler ( "setHistogramEnabled", _setRuntimeSwitch < &VEXOLuaRuntime::SetHistogramEnabled > ),
		Handler ( "setLeakTrackingEnabled", _setRuntimeSwitch < &VEXOLuaRuntime::SetLeakTrackingEnabled > ),
		VEXOGlobalEventSource::SetListenerRow < VEXOSim >(),
		Method < &VEXOSim::SetLongDelayThreshold >( "setLongDelayThreshold", DEFAULT_LONG_DELAY_THRESHOLD ).Signature ( "" ),
		Method < &VEXOSim::AddLoopFlags >( "setLoopFlags", 0 ).Signature ( "" ),
		Handler ( "setLuaAllocLogEnabled", _setRuntimeSwitch < &VEXOLuaRuntime::SetAllocLogEnabled > ),
		Handler ( "setStep", _setStep ),
		Handler ( "setStepMultiplier", _setStepMultiplier ),
		Method < &VEXOSim::SetTimerError >( "setTimerError", 0.0 ).Signature ( "" ),
		Handler ( "setTraceback", _setTraceback ),
		Method < &VEXOSim::TimeToFrames >( "timeToFrames" ),
	};
};

//================================================================//
// VEXOSim
//================================================================//

//----------------------------------------------------------------//
double VEXOSim::MeasureFrameRate () {

	double now = this->mClock ? this->mClock () : TQGetDeviceTime ();
	double elapsed = now - this->mFrameTime;
	this->mFrameTime = now;

	if ( elapsed > 0.0 ) {
		this->mFrameRateBuffer [ this->mFrameRateIdx ] = ( float )( 1.0 / elapsed );
		this->mFrameRateIdx = ( this->mFrameRateIdx + 1 ) % FPS_BUFFER_SIZE;

		float sum = 0.0f;
		for ( uint32_t i = 0; i < FPS_BUFFER_SIZE; ++i ) {
			sum += this->mFrameRateBuffer [ i ];
		}
		this->mFrameRate = sum / ( float )FPS_BUFFER_SIZE;
	}
	return elapsed;
}

//----------------------------------------------------------------//
void VEXOSim::OnGlobalsFinalize () {

	this->Raise ( EVENT_FINALIZE );
}

//----------------------------------------------------------------//
void VEXOSim::Pause () {

	this->Raise ( EVENT_PAUSE );
	this->mState = PAUSED;
}

//----------------------------------------------------------------//
void VEXOSim::Resume () {

	if ( this->mState != PAUSED ) return;
	this->Raise ( EVENT_RESUME );
	this->mState = RESUMING;
}

//----------------------------------------------------------------//
void VEXOSim::SetPaused ( bool paused ) {

	if ( paused ) {
		this->Pause ();
	}
	else {
		this->Resume ();
	}
}

//----------------------------------------------------------------//
void VEXOSim::SetClock ( TQDeviceClock clock ) {

	this->mClock = clock;
	this->mFrameTime = clock ? clock () : TQGetDeviceTime ();
}

//----------------------------------------------------------------//
// An endless step would never be reached by the clock: no step would run again.
void VEXOSim::SetStep ( double step ) {

	if (( step > 0.0 ) && std::isfinite ( step )) {
		this->mStep = step;
	}
}

//----------------------------------------------------------------//
// With a multiplier of 0 a batch takes no steps and closes no gap, so it is
// taken once at most instead of spinning until the budget runs out.
void VEXOSim::StepBatch ( double& gap, double& budget ) {

	bool spin = ( this->mLoopFlags & SIM_LOOP_ALLOW_SPIN ) && this->mStepMultiplier > 0;
	double batchLength = this->mStep * this->mStepMultiplier;
	double fullStep = this->mStep * ( 1.0 - STEP_TOLERANCE );

	if (( this->mLoopFlags & SIM_LOOP_FORCE_STEP ) || ( gap >= fullStep && budget > 0.0 )) {
		budget -= this->StepSim ( this->mStep, this->mStepMultiplier );
		gap -= batchLength;
	}
	while ( spin && gap >= fullStep && budget > 0.0 ) {
		budget -= this->StepSim ( this->mStep, this->mStepMultiplier );
		gap -= batchLength;
	}
}

//----------------------------------------------------------------//
// Input first, so that events queued since the last step reach their
// sensors before actions and nodes look at them.
double VEXOSim::StepSim ( double step, uint32_t count ) {

	double start = TQGetDeviceTime ();

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	VEXOActionMgr* actionMgr = GetGlobal < VEXOActionMgr >();
	VEXONodeMgr* nodeMgr = GetGlobal < VEXONodeMgr >();

	for ( uint32_t i = 0; i < count; ++i ) {
		if ( inputMgr ) inputMgr->Update ();
		if ( actionMgr ) actionMgr->Update (( float )step );
		if ( nodeMgr ) nodeMgr->Update ();
		this->mSimTime += step;
	}
	return TQGetDeviceTime () - start;
}

//----------------------------------------------------------------//
// The reset step, the long-delay step, a forced batch and a boost step are
// taken whatever the budget; other batches only while budget remains.
void VEXOSim::Update () {

	double elapsed = this->MeasureFrameRate ();

	// Work finished in the background reaches scripts before the steps.
	VEXOFrameDeliveryList* deliveries = GetGlobal < VEXOFrameDeliveryList >();
	if ( deliveries ) {
		deliveries->Deliver ();
	}

	if ( this->mTimerError != 0.0 ) {
		double steps = elapsed / this->mStep;
		double whole = floor ( steps );
		double fraction = steps - whole;
		if ( fraction <= this->mTimerError ) {
			elapsed = this->mStep * whole;
		}
		else if ( fraction >= 1.0 - this->mTimerError ) {
			elapsed = this->mStep * ( whole + 1.0 );
		}
	}

	this->mRealTime += elapsed;
	if ( this->mState == PAUSED ) return;

	if ( this->mLoopFlags & SIM_LOOP_RESET_CLOCK ) {
		this->mLoopFlags &= ~SIM_LOOP_RESET_CLOCK;
		this->mState = RESUMING;
	}

	double budget = this->mStep * this->mCpuBudget;

	if ( this->mState == RESUMING ) {
		this->mRealTime = this->mSimTime;
		this->mState = RUNNING;
		budget -= this->StepSim ( 0.0, 1 );
	}

	double gap = this->mRealTime - this->mSimTime;

	if (( this->mLoopFlags & SIM_LOOP_LONG_DELAY ) && gap > this->mStep * this->mLongDelayThreshold ) {
		budget -= this->StepSim ( this->mStep, 1 );
		this->mRealTime = this->mSimTime;
		gap = 0.0;
	}

	if (( this->mLoopFlags & SIM_LOOP_ALLOW_BOOST ) && gap > this->mStep * this->mBoostThreshold ) {
		this->StepSim ( gap, 1 );
	}
	else {
		this->StepBatch ( gap, budget );

		if ( this->mLoopFlags & SIM_LOOP_ALLOW_SOAK ) {
			double soakStart = TQGetDeviceTime ();
			while (( budget - this->mStep ) - ( TQGetDeviceTime () - soakStart ) > SOAK_MARGIN ) {
				usleep ( SOAK_SLEEP_MICROSECONDS );
			}
		}
	}

	if (( this->mLoopFlags & SIM_LOOP_NO_DEFICIT ) && ( this->mRealTime - this->mSimTime ) >= this->mStep ) {
		this->mRealTime = this->mSimTime;
	}
	if (( this->mLoopFlags & SIM_LOOP_NO_SURPLUS ) && this->mRealTime < this->mSimTime ) {
		this->mRealTime = this->mSimTime;
	}
}

//----------------------------------------------------------------//
VEXOSim::VEXOSim () {

	LuaBinding::SetType ( this );
	this->mFrameTime = TQGetDeviceTime ();
	for ( uint32_t i = 0; i < FPS_BUFFER_SIZE; ++i ) {
		this->mFrameRateBuffer [ i ] = 0.0f;
	}
}

//----------------------------------------------------------------//
VEXOSim::~VEXOSim () {
}
