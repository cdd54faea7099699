// VEXOKwobSound: loading, playback control and the volume attribute with its
// move and seek methods.
#include "audio/VEXOKwobSound.h"

#include "audio/KWOBSound.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaBinding.h"
#include "sim/VEXOEaseDriver.h"

// Every method but load needs a sound; without one it does nothing.
#define VEXO_KWOB_SOUND_SETUP(signature) \
	VEXO_LUA_SETUP_GUARDED ( VEXOKwobSound, signature ) \
	KWOB::Sound* sound = self->mSound; \
	if ( !sound ) return 0;

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOKwobSound, VEXONode ) {

	//----------------------------------------------------------------//
	// The body of moveVolume and seekVolume.
	static int EaseVolume ( lua_State* L, bool seek ) {
		// The macro declares state, self and sound for the lines below, and ends the call with no
		// results when there is no sound to ease.
		VEXO_KWOB_SOUND_SETUP ( "UNN" )

		float volume = sound->getVolume ();
		// The field points at the local volume, so it is good only during this call. PackID joins
		// the class's type id with ATTR_VOLUME, the two parts that ApplyAttrOp takes apart again
		// to recognise the attribute.
		VEXOEaseField field = { VEXOAttrOp::PackID ( TQTypeID < VEXOKwobSound >::GetID (), ATTR_VOLUME ), &volume, 0.0f };
		// The 2 is the stack index of the delta or target, the first argument after the sound
		// itself. From a volume of 0.25, a move by 0.5 heads for 0.75, while a seek to 0.5 ends at
		// 0.5.
		int results = VEXOEaseDriver::MoveFields ( state, 2, *self, &field, 1, seek );
		// Only a call that pushed nothing writes the local back. Otherwise the results go to the
		// script and the sound's volume is not set here.
		if ( results == 0 ) {
			sound->setVolume ( volume );	// clamps
		}
		return results;
	}

	//----------------------------------------------------------------//
	// sound:pause (), sound:play (), sound:stop ()
	template < void ( KWOB::Sound::*CONTROL )()>
	static int _control ( lua_State* L ) {
		VEXO_KWOB_SOUND_SETUP ( "U" )
		( sound->*CONTROL )();
		return 0;
	}

	//----------------------------------------------------------------//
	// sound:getLength (): 0 without a sound, as after a load that failed
	static int _getLength ( lua_State* L ) {
		// The plain setup is used because a missing sound must still push a number; the macro with
		// the sound check would return no value at all.
		VEXO_LUA_SETUP ( VEXOKwobSound, "U" )
		state.Push ( self->mSound ? self->mSound->GetInfo ().mLength : 0.0 );
		return 1;
	}

	//----------------------------------------------------------------//
	// sound:getPosition (), sound:getVolume (), sound:isLooping (), sound:isPaused (), sound:isPlaying ()
	template < auto GET >
	static int _getSound ( lua_State* L ) {
		// Without a sound nothing is pushed, unlike getLength, which then gives 0.
		VEXO_KWOB_SOUND_SETUP ( "U" )
		state.Push (( sound->*GET )());
		return 1;
	}

	//----------------------------------------------------------------//
	// sound:load ( sampleBuffer )
	// sound:load ( path [, loadIntoMemory ] )
	static int _load ( lua_State* L ) {
		// No sound is required here, since this is the call that makes one.
		VEXO_LUA_SETUP ( VEXOKwobSound, "U" )

		VEXOKwobSampleBuffer* buffer = state.GetLuaObject < VEXOKwobSampleBuffer >( 2, false );
		if ( buffer ) {
			self->LoadSampleBuffer ( *buffer );
		}
		else if ( state.IsType ( 2, LUA_TSTRING )) {
			self->LoadFile ( state.GetValue < const char* >( 2, "" ), state.GetValue < bool >( 3, true ), L );
		}
		else {
			// Neither a buffer nor a path, as with nil or no argument: the call then unloads the
			// current sound.
			self->Clear ();
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// sound:moveVolume ( delta, length [, mode ] )
	static int _moveVolume ( lua_State* L ) {
		return EaseVolume ( L, false );
	}

	//----------------------------------------------------------------//
	// sound:seekVolume ( target, length [, mode ] )
	static int _seekVolume ( lua_State* L ) {
		return EaseVolume ( L, true );
	}

	//----------------------------------------------------------------//
	// sound:setLooping ( [ looping ] ), sound:setPosition ( [ seconds ] ),
	// sound:setVolume ( [ volume ] ): each value defaults to zero
	template < typename TYPE, void ( KWOB::Sound::*SET )( TYPE )>
	static int _setSound ( lua_State* L ) {
		// TYPE () is false or zero, so a bare setLooping turns looping off and a bare setVolume
		// asks for volume 0.
		VEXO_KWOB_SOUND_SETUP ( "U" )
		( sound->*SET )( state.GetValue < TYPE >( 2, TYPE ()));
		return 0;
	}

	//----------------------------------------------------------------//
	// sound:setLoopPoints ( [ start [, end ]] )
	static int _setLoopPoints ( lua_State* L ) {
		// An omitted end is passed as 0.0, not as the sound's length: setLoopPoints ( 2.5 ) hands
		// over 2.5 and 0.0.
		VEXO_KWOB_SOUND_SETUP ( "U" )
		sound->setLoopPoints ( state.GetValue < double >( 2, 0.0 ), state.GetValue < double >( 3, 0.0 ));
		return 0;
	}

	static constexpr VEXOLuaConst CONSTANTS [] = {
		VEXO_ATTR ( ATTR_VOLUME ),
	};

	// The templates get their member functions here as template arguments, so a new plain getter,
	// setter or control needs only a row.
	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getLength", _getLength ),
		Handler ( "getPosition", _getSound < &KWOB::Sound::getPosition > ),
		Handler ( "getVolume", _getSound < &KWOB::Sound::getVolume > ),
		Handler ( "isLooping", _getSound < &KWOB::Sound::isLooping > ),
		Handler ( "isPaused", _getSound < &KWOB::Sound::isPaused > ),
		Handler ( "isPlaying", _getSound < &KWOB::Sound::isPlaying > ),
		Handler ( "load", _load ),
		Handler ( "moveVolume", _moveVolume ),
		Handler ( "pause", _control < &KWOB::Sound::pause > ),
		Handler ( "play", _control < &KWOB::Sound::play > ),
		Handler ( "seekVolume", _seekVolume ),
		Handler ( "setLoopPoints", _setLoopPoints ),
		Handler ( "setLooping", _setSound < bool, &KWOB::Sound::setLooping > ),
		Handler ( "setPosition", _setSound < double, &KWOB::Sound::setPosition > ),
		Handler ( "setVolume", _setSound < float, &KWOB::Sound::setVolume > ),
		Handler ( "stop", _control < &KWOB::Sound::stop > ),
	};
};

//================================================================//
// VEXOKwobSound
//================================================================//

//----------------------------------------------------------------//
VEXOKwobSound::VEXOKwobSound () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOKwobSound::~VEXOKwobSound () {
	// mSound is a raw owning pointer that no member destructor would free.
	this->Clear ();
}

//----------------------------------------------------------------//
bool VEXOKwobSound::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	// Both parts must match: ATTR_VOLUME is 0, an index that another class's first attribute may
	// share.
	if (( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOKwobSound >::GetID ()) && ( VEXOAttrOp::IndexOf ( attrID ) == ATTR_VOLUME )) {
		// Apply works on a local copy. Without a sound it starts at 0 and whatever is written to
		// it is dropped; after a plain read the same volume is simply set again.
		float volume = this->mSound ? this->mSound->getVolume () : 0.0f;
		attrOp.Apply ( volume, op, VEXOAttrOp::ATTR_READ_WRITE );
		if ( this->mSound ) {
			this->mSound->setVolume ( volume );	// clamps
		}
		// True even without a sound, because the attribute is this class's own and the base need
		// not be asked.
		return true;
	}
	return VEXONode::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
// The sound goes first: once it has left the mixer nothing reads the block.
void VEXOKwobSound::Clear () {

	delete this->mSound;
	// The other methods test this pointer, and Clear may run again before the next load or in the
	// destructor.
	this->mSound = nullptr;
	this->mSamples.reset ();
}

//----------------------------------------------------------------//
void VEXOKwobSound::LoadFile ( const char* path, bool loadIntoMemory, lua_State* L ) {

	// Clearing before the check means that a missing file leaves no sound, rather than the
	// previous one.
	this->Clear ();
	if ( VEXOLogMgr::CheckFileExists ( path, L )) {
		this->mSound = KWOB::Sound::create ( path, loadIntoMemory );
	}
}

//----------------------------------------------------------------//
void VEXOKwobSound::LoadSampleBuffer ( VEXOKwobSampleBuffer& buffer ) {

	this->Clear ();
	const VEXOKwobSampleBuffer::Samples& samples = buffer.GetSamples ();
	// The sound is handed a bare pointer into the block and does not own it. A buffer without
	// samples passes null.
	this->mSound = KWOB::Sound::createFromMemory ( buffer.GetInfo (), samples ? samples->data () : nullptr, false );
	if ( this->mSound ) {
		// Sharing the block keeps it alive even if the buffer lets go of it. After a failed
		// creation both members stay empty, as Clear left them.
		this->mSamples = samples;
	}
}
