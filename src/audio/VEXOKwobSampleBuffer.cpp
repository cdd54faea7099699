// VEXOKwobSampleBuffer: loading, preparing, and the samples in and out as
// Lua numbers or 16-bit bytes.
#include "audio/VEXOKwobSampleBuffer.h"

#include "audio/KWOBSound.h"
#include "audio/KWOBSystem.h"
#include "core/VEXOLuaBinding.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOKwobSampleBuffer, VEXOLuaObject ) {

	//----------------------------------------------------------------//
	// buffer:getData ()
	static int _getData ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOKwobSampleBuffer, "U" )

		size_t count = self->mSamples ? self->mSamples->size () : 0;
		// The count only reserves room in the table; one too large for an int becomes 0, and the
		// table then grows as it is filled.
		lua_createtable ( L, count < ( size_t )INT32_MAX ? ( int )count : 0, 0 );
		for ( size_t i = 0; i < count; ++i ) {
			lua_pushnumber ( L, ( *self->mSamples )[ i ]);
			lua_rawseti ( L, -2, ( int )( i + 1 ));
		}
		return 1;
	}

	//----------------------------------------------------------------//
	// buffer:getInfo ()
	static int _getInfo ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOKwobSampleBuffer, "U" )

		const KWOB::SoundInfo& info = self->mInfo;
		return state.Push ( info.mBitsPerSample, info.mChannels, info.mTotalFrames, info.mSampleRate, info.mLength );
	}

	//----------------------------------------------------------------//
	// buffer:load ( path )
	static int _load ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOKwobSampleBuffer, "US" )

		self->Load ( state.GetValue < const char* >( 2, "" ));
		return 0;
	}

	//----------------------------------------------------------------//
	// buffer:prepareBuffer ( channels, frames, sampleRate )
	static int _prepareBuffer ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOKwobSampleBuffer, "UNNN" )

		uint32_t channels = state.GetValue < uint32_t >( 2, 0 );
		uint32_t frames = state.GetValue < uint32_t >( 3, 0 );
		double sampleRate = state.GetValue < double >( 4, 0.0 );
		if ( !self->PrepareBuffer ( channels, frames, sampleRate )) {
			VEXOLog ( L, VEXO_ParserError_SS, "VEXOKwobSampleBuffer.prepareBuffer",
				"a buffer needs channels, a sample rate above 0 and at most 2^28 samples" );
		}
		return 0;
	}

	//----------------------------------------------------------------//
	// buffer:setData ( samples, startIndex )
	// Values go in table order from sample startIndex (1 for the first); values
	// that fall outside the buffer are dropped.
	static int _setData ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOKwobSampleBuffer, "UTN" )

		if ( !self->mSamples ) return 0;
		const double total = ( double )self->mSamples->size ();
		// Kept as a double, so that huge, negative or infinite starts can be compared with the
		// size before anything is cast to size_t.
		double index = std::floor ( state.GetValue < double >( 3, 1.0 )) - 1.0;
		if ( !( index < total )) return 0;	// NaN too

		std::vector < float > values;
		// Values before the first sample are dropped, so writing starts at sample 0 at the
		// earliest. With startIndex -1 the index begins at -2: two values are skipped and the
		// third lands on sample 0.
		double first = std::max ( index, 0.0 );
		int top = lua_gettop ( L );
		try {
			// Stops at the end of the block: with 4 samples and startIndex 3 the index runs
			// through 2 and 3, and further values are not read.
			for ( int itr = state.TableIterBegin ( 2 ); ( index < total ) && state.TableIterNext ( itr ); index += 1.0 ) {
				if ( index >= 0.0 ) {
					values.push_back ( state.GetValue < float >( -1, 0.0f ));
				}
			}
		}
		catch ( const std::bad_alloc& ) {
			// The exception can leave the iteration's key and value on the stack; this takes them
			// off again.
			lua_settop ( L, top );
			VEXOLog ( L, VEXO_ParserError_SS, "VEXOKwobSampleBuffer.setData", "memory ran out for the values; the buffer is as it was" );
			return 0;
		}
		// Both bounds hold here: first is below total, and the loop collected no more values than
		// fit behind it.
		self->Write (( size_t )first, values );
		return 0;
	}

	//----------------------------------------------------------------//
	// buffer:setRawData ( bytes, byteCount [, startIndex ] )
	// Signed 16-bit little-endian samples, written from sample startIndex
	// (counted from 0, so that a call without it starts at the first sample).
	static int _setRawData ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOKwobSampleBuffer, "USNn" )

		if ( !self->mSamples ) return 0;

		size_t length = 0;
		const char* bytes = lua_tolstring ( L, 2, &length );
		// Clipped to the string's real length, so a byteCount that is too large cannot read past
		// its end.
		size_t byteCount = std::min ( state.GetValue < size_t >( 3, 0 ), length );
		size_t start = state.GetValue < size_t >( 4, 0 );
		size_t total = self->mSamples->size ();
		// Must come before the subtraction below, where a start beyond total would wrap to a huge
		// count. Fewer than two bytes make no sample.
		if (( start >= total ) || ( byteCount / 2 == 0 )) return 0;

		std::vector < float > values;
		try {
			// The smaller of what the bytes hold and what fits: 10 bytes written from sample 6 of
			// 8 give 2 values, not 5.
			values.resize ( std::min ( byteCount / 2, total - start ));
		}
		catch ( const std::bad_alloc& ) {
			VEXOLog ( L, VEXO_ParserError_SS, "VEXOKwobSampleBuffer.setRawData", "memory ran out for the values; the buffer is as it was" );
			return 0;
		}
		for ( size_t i = 0; i < values.size (); ++i ) {
			// Read as unsigned, because a plain char may be signed and its sign bits would spill
			// into the high byte.
			uint8_t low = ( uint8_t )bytes [ i * 2 ];
			uint8_t high = ( uint8_t )bytes [ i * 2 + 1 ];
			// Bytes FF 7F make 0x7FFF, 32767, and so 1.0; bytes 01 80 make 0x8001, which the cast
			// to int16_t turns into -32767, and so -1.0.
			values [ i ] = ( float )( int16_t )( uint16_t )( low | ( high << 8 )) / 32767.0f;
		}
		self->Write ( start, values );
		return 0;
	}

	static constexpr VEXOLuaRow METHODS [] = {
		Handler ( "getData", _getData ),
		Handler ( "getInfo", _getInfo ),
		Handler ( "load", _load ),
		Handler ( "prepareBuffer", _prepareBuffer ),
		Handler ( "setData", _setData ),
		Handler ( "setRawData", _setRawData ),
	};
};

//================================================================//
// VEXOKwobSampleBuffer
//================================================================//

//----------------------------------------------------------------//
VEXOKwobSampleBuffer::VEXOKwobSampleBuffer () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOKwobSampleBuffer::~VEXOKwobSampleBuffer () {
}

//----------------------------------------------------------------//
bool VEXOKwobSampleBuffer::Load ( const char* path ) {

	KWOB::SoundInfo info;
	// Decoded into a new block, so a failed load leaves the present samples and info alone and
	// sounds that share the old block are not disturbed.
	Samples samples = std::make_shared < std::vector < float > >();
	if ( !KWOB::Sound::decode ( path, info, *samples )) {
		VEXOPrint ( "error creating sample buffer\n" );
		return false;
	}
	this->mSamples = samples;
	this->mInfo = info;
	return true;
}

//----------------------------------------------------------------//
bool VEXOKwobSampleBuffer::PrepareBuffer ( uint32_t channels, uint32_t frames, double sampleRate ) {

	// Multiplied in 64 bits: 65536 channels of 65536 frames would wrap to 0 in 32 bits and pass
	// the limit.
	uint64_t count = ( uint64_t )channels * frames;
	// The negated comparison also turns away NaN. Zero frames are allowed and give an empty block,
	// not a null one.
	if (( channels == 0 ) || !( sampleRate > 0.0 ) || std::isinf ( sampleRate ) || ( count > MAX_SAMPLES )) return false;

	Samples samples;
	try {
		// Allocated before any member changes, so running out of memory leaves the buffer as it
		// was. The new block is silent until data is set.
		samples = std::make_shared < std::vector < float > >(( size_t )count, 0.0f );
	}
	catch ( const std::bad_alloc& ) {
		return false;
	}
	this->mSamples = samples;
	// Starts from a default SoundInfo, so nothing of an earlier file's info stays behind.
	this->mInfo = KWOB::SoundInfo ();
	this->mInfo.mBitsPerSample = 32;
	this->mInfo.mChannels = channels;
	this->mInfo.mTotalFrames = frames;
	this->mInfo.mSampleRate = sampleRate;
	// Frames, not samples, give the length: 2 channels of 22050 frames at 44100 Hz are 44100
	// floats but last 0.5 s.
	this->mInfo.mLength = ( double )frames / sampleRate;
	return true;
}

//----------------------------------------------------------------//
// Sounds made from the buffer read its samples on the render thread, which
// mixes under the system's lock; the values are converted before it is
// taken, so the mixer waits only for the copy.
void VEXOKwobSampleBuffer::Write ( size_t first, const std::vector < float >& values ) {

	KWOB::System* system = KWOB::System::get ();
	// Starts without a mutex. If there is no system it stays that way and unlocks nothing at the
	// end; otherwise the system's lock is held until the function returns.
	std::unique_lock < KWOB::RCriticalSection > lock;
	if ( system ) {
		lock = std::unique_lock < KWOB::RCriticalSection >( system->getSystemData ().getLock ());
	}
	// Writes into the shared block itself, so sounds already made from it get the new values too.
	// The callers have checked that mSamples is not null.
	std::copy ( values.begin (), values.end (), this->mSamples->begin () + ( ptrdiff_t )first );
}
