// VEXOKwobSystem: initialize, the sample rate and the master volume. These
// class functions take their arguments when they are numbers and fall back
// to the defaults otherwise.
#include "audio/VEXOKwobSystem.h"

#include "audio/KWOBSystem.h"
#include "core/VEXOConvert.h"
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
		uint32_t sampleRate = state.GetValue < uint32_t >( 1, 44100 );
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
		system->setVolume ( VEXOLuaState ( L ).GetValue < float >( 1, 1.0f ));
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
