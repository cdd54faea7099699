// VEXOKwobSound: loading, playback control and the volume attribute with its
// move and seek methods.
#include "audio/VEXOKwobSound.h"

#include "audio/KWOBSound.h"
#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaFactoryClass.h"
#include "core/VEXOLuaSetup.h"
#include "sim/VEXOEaseDriver.h"

// Every method but load needs a sound; without one it does nothing.
#define VEXO_KWOB_SOUND_SETUP(signature) \
	VEXO_LUA_SETUP ( VEXOKwobSound, signature ) \
	KWOB::Sound* sound = self->mSound; \
	if ( !sound ) return 0;

//================================================================//
// lua
//================================================================//

//----------------------------------------------------------------//
int VEXOKwobSound::EaseVolume ( lua_State* L, bool seek ) {
	VEXO_KWOB_SOUND_SETUP ( "UNN" )

	float volume = sound->getVolume ();
	VEXOEaseField field = { VEXOAttrOp::PackID ( TQTypeID < VEXOKwobSound >::GetID (), ATTR_VOLUME ), &volume, 0.0f };
	int results = VEXOEaseDriver::MoveFields ( state, 2, *self, &field, 1, seek );
	if ( results == 0 ) {
		sound->setVolume ( volume );	// clamps
	}
	return results;
}

//----------------------------------------------------------------//
// sound:getLength ()
int VEXOKwobSound::_getLength ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	state.Push ( sound->GetInfo ().mLength );
	return 1;
}

//----------------------------------------------------------------//
// sound:getPosition ()
int VEXOKwobSound::_getPosition ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	state.Push ( sound->getPosition ());
	return 1;
}

//----------------------------------------------------------------//
// sound:getVolume ()
int VEXOKwobSound::_getVolume ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	state.Push ( sound->getVolume ());
	return 1;
}

//----------------------------------------------------------------//
// sound:isLooping ()
int VEXOKwobSound::_isLooping ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	state.Push ( sound->isLooping ());
	return 1;
}

//----------------------------------------------------------------//
// sound:isPaused ()
int VEXOKwobSound::_isPaused ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	state.Push ( sound->isPaused ());
	return 1;
}

//----------------------------------------------------------------//
// sound:isPlaying ()
int VEXOKwobSound::_isPlaying ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	state.Push ( sound->isPlaying ());
	return 1;
}

//----------------------------------------------------------------//
// sound:load ( sampleBuffer )
// sound:load ( path [, loadIntoMemory ] )
int VEXOKwobSound::_load ( lua_State* L ) {
	VEXO_LUA_SETUP ( VEXOKwobSound, "U" )

	VEXOKwobSampleBuffer* buffer = state.GetLuaObject < VEXOKwobSampleBuffer >( 2, false );
	if ( buffer ) {
		self->LoadSampleBuffer ( *buffer );
	}
	else if ( state.IsType ( 2, LUA_TSTRING )) {
		self->LoadFile ( state.GetValue < const char* >( 2, "" ), state.GetValue < bool >( 3, true ));
	}
	else {
		self->Clear ();
	}
	return 0;
}

//----------------------------------------------------------------//
// sound:moveVolume ( delta, length [, mode ] )
int VEXOKwobSound::_moveVolume ( lua_State* L ) { return EaseVolume ( L, false ); }

//----------------------------------------------------------------//
// sound:pause ()
int VEXOKwobSound::_pause ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	sound->pause ();
	return 0;
}

//----------------------------------------------------------------//
// sound:play ()
int VEXOKwobSound::_play ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	sound->play ();
	return 0;
}

//----------------------------------------------------------------//
// sound:seekVolume ( target, length [, mode ] )
int VEXOKwobSound::_seekVolume ( lua_State* L ) { return EaseVolume ( L, true ); }

//----------------------------------------------------------------//
// sound:setLooping ( [ looping ] )
int VEXOKwobSound::_setLooping ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	sound->setLooping ( state.GetValue < bool >( 2, false ));
	return 0;
}

//----------------------------------------------------------------//
// sound:setLoopPoints ( [ start [, end ]] )
int VEXOKwobSound::_setLoopPoints ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	sound->setLoopPoints ( state.GetValue < double >( 2, 0.0 ), state.GetValue < double >( 3, 0.0 ));
	return 0;
}

//----------------------------------------------------------------//
// sound:setPosition ( [ seconds ] )
int VEXOKwobSound::_setPosition ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	sound->setPosition ( state.GetValue < double >( 2, 0.0 ));
	return 0;
}

//----------------------------------------------------------------//
// sound:setVolume ( [ volume ] )
int VEXOKwobSound::_setVolume ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	sound->setVolume ( state.GetValue < float >( 2, 0.0f ));
	return 0;
}

//----------------------------------------------------------------//
// sound:stop ()
int VEXOKwobSound::_stop ( lua_State* L ) {
	VEXO_KWOB_SOUND_SETUP ( "U" )
	sound->stop ();
	return 0;
}

//================================================================//
// VEXOKwobSound
//================================================================//

//----------------------------------------------------------------//
VEXOKwobSound::VEXOKwobSound () {
	this->SetType < VEXOKwobSound, VEXONode >( this );
}

//----------------------------------------------------------------//
VEXOKwobSound::~VEXOKwobSound () {
	this->Clear ();
}

//----------------------------------------------------------------//
bool VEXOKwobSound::ApplyAttrOp ( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) {

	if (( VEXOAttrOp::ClassOf ( attrID ) == TQTypeID < VEXOKwobSound >::GetID ()) && ( VEXOAttrOp::IndexOf ( attrID ) == ATTR_VOLUME )) {
		float volume = this->mSound ? this->mSound->getVolume () : 0.0f;
		attrOp.Apply ( volume, op, VEXOAttrOp::ATTR_READ_WRITE );
		if ( this->mSound ) {
			this->mSound->setVolume ( volume );	// clamps
		}
		return true;
	}
	return VEXONode::ApplyAttrOp ( attrID, attrOp, op );
}

//----------------------------------------------------------------//
// The sound goes first: once it has left the mixer nothing reads the block.
void VEXOKwobSound::Clear () {

	delete this->mSound;
	this->mSound = nullptr;
	this->mSamples.reset ();
}

//----------------------------------------------------------------//
VEXOLuaClass* VEXOKwobSound::GetLuaClass () {
	return AffirmGlobal < VEXOLuaFactoryClass < VEXOKwobSound > >();
}

//----------------------------------------------------------------//
void VEXOKwobSound::LoadFile ( const char* path, bool loadIntoMemory ) {

	this->Clear ();
	if ( VEXOLogMgr::CheckFileExists ( path, nullptr )) {
		this->mSound = KWOB::Sound::create ( path, loadIntoMemory );
	}
}

//----------------------------------------------------------------//
void VEXOKwobSound::LoadSampleBuffer ( VEXOKwobSampleBuffer& buffer ) {

	this->Clear ();
	const VEXOKwobSampleBuffer::Samples& samples = buffer.GetSamples ();
	this->mSound = KWOB::Sound::createFromMemory ( buffer.GetInfo (), samples ? samples->data () : nullptr, false );
	if ( this->mSound ) {
		this->mSamples = samples;
	}
}

//----------------------------------------------------------------//
void VEXOKwobSound::RegisterLuaClass ( VEXOLuaState& state ) {

	state.SetField ( -1, "ATTR_VOLUME", VEXOAttrOp::PackID ( TQTypeID < VEXOKwobSound >::GetID (), ATTR_VOLUME ));
}

//----------------------------------------------------------------//
void VEXOKwobSound::RegisterLuaFuncs ( VEXOLuaState& state ) {

	luaL_Reg regTable [] = {
		{ "getLength",			_getLength },
		{ "getPosition",		_getPosition },
		{ "getVolume",			_getVolume },
		{ "isLooping",			_isLooping },
		{ "isPaused",			_isPaused },
		{ "isPlaying",			_isPlaying },
		{ "load",				_load },
		{ "moveVolume",			_moveVolume },
		{ "pause",				_pause },
		{ "play",				_play },
		{ "seekVolume",			_seekVolume },
		{ "setLooping",			_setLooping },
		{ "setLoopPoints",		_setLoopPoints },
		{ "setPosition",		_setPosition },
		{ "setVolume",			_setVolume },
		{ "stop",				_stop },
		{ nullptr, nullptr }
	};
	luaL_register ( state, nullptr, regTable );
}
