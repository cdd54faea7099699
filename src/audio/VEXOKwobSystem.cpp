// VEXOKwobSystem: initialize, the sample rate and the master volume. These
// class functions take their arguments when they are numbers and fall back
// to the defaults otherwise.
#include "audio/VEXOKwobSystem.h"

#include "audio/KWOBSystem.h"
#include "core/VEXOConvert.h"
#include "core/VEXOLog.h"
#include "core/VEXOLuaBinding.h"

//================================================================//
// lua
//================================================================//

VEXO_LUA_SINGLETON ( VEXOKwobSystem, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// Pushes what the system's getter gives; nothing (logged as the operation)
	// before the system is initialized.
	template < auto GET >
	static int PushFromSystem ( lua_State* L, const char* operation ) {

		KWOB::System* system = KWOB::System::require ( operation );
		if ( !system ) return 0;
		VEXOLuaState state ( L );
		state.Push (( system->*GET )());
		return 1;
	}

	//----------------------------------------------------------------//
	// A rate the output runs: one it cannot (at 0 no sound would ever
	// advance, at billions the buffers alone fill the memory) is clamped,
	// with a warning; NaN takes the default.
	static uint32_t ClampedRate ( lua_State* L, double rate ) {
		if (( rate >= MIN_SAMPLE_RATE ) && ( rate <= MAX_SAMPLE_RATE )) return ( uint32_t )rate;
		uint32_t clamped = ( rate < MIN_SAMPLE_RATE ) ? MIN_SAMPLE_RATE : ( rate > MAX_SAMPLE_RATE ) ? MAX_SAMPLE_RATE : DEFAULT_SAMPLE_RATE;
		VEXOLog ( L, VEXOKwobSystem_SampleRateClamped_FD, rate, clamped );
		return clamped;
	}

	//----------------------------------------------------------------//
	// VEXOKwobSystem.getSampleRate ()
	static int _getSampleRate ( lua_State* L ) {
		return PushFromSystem < &KWOB::System::getSampleRate >( L, "VEXOKwobSystem.getSampleRate" );
	}

	//----------------------------------------------------------------//
	// VEXOKwobSystem.getVolume ()
	static int _getVolume ( lua_State* L ) {
		return PushFromSystem < &KWOB::System::getVolume >( L, "VEXOKwobSystem.getVolume" );
	}

	//----------------------------------------------------------------//
	// VEXOKwobSystem.initialize ( [ sampleRate [, frames [, options ]]] )
	// The frames argument is read and ignored: the buffer is always 20 ms.
	static int _initialize ( lua_State* L ) {

		VEXOLuaState state ( L );
		uint32_t sampleRate = ClampedRate ( L, state.GetValue < double >( 1, DEFAULT_SAMPLE_RATE ));
		state.GetValue < uint32_t >( 2, 8192 );
		uint32_t options = state.GetValue < uint32_t >( 3, 0 );

		// One frame fewer than the buffer: the output adds it back.
		uint32_t frames = VEXOConvert::ToUnsigned < uint32_t >(( double )sampleRate * BUFFER_SECONDS - 1.0 );
		KWOB::System::initialize ( sampleRate, frames, options );
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOKwobSystem.setSampleRate ( [ rate ] )
	// The rate is fixed once the system is initialized.
	static int _setSampleRate ( lua_State* L ) {
		return 0;
	}

	//----------------------------------------------------------------//
	// VEXOKwobSystem.setVolume ( [ volume ] )
	static int _setVolume ( lua_State* L ) {

		KWOB::System* system = KWOB::System::require ( "VEXOKwobSystem.setVolume" );
		if ( !system ) return 0;
		VEXOLuaState state ( L );
		if ( !state.CheckFinite ( 1 )) return 0;
		system->setVolume ( state.GetValue < float >( 1, 1.0f ));
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXOLuaConst { "RECORDABLE", ( uint32_t )KWOB::System::RECORDABLE },
	};

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getSampleRate", _getSampleRate ),
		Handler ( "getVolume", _getVolume ),
		Handler ( "initialize", _initialize ),
		Handler ( "setSampleRate", _setSampleRate ),
		Handler ( "setVolume", _setVolume ),
	};
};

//================================================================//
// VEXOKwobSystem
//================================================================//

//----------------------------------------------------------------//
VEXOKwobSystem::VEXOKwobSystem () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOKwobSystem::~VEXOKwobSystem () {
}
