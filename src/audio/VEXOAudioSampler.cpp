// VEXOAudioSampler: the ring the input queue fills and the script drains.
#include "audio/VEXOAudioSampler.h"

#include "core/VEXOLuaBinding.h"

#include <cmath>
#include <cstring>

namespace {

// The forms in which read can hand over a block. READ_UNKNOWN stands for a name that matches none
// of them.
enum ReadFormat {
	READ_FLOAT,
	READ_CHAR,
	READ_SHORT,
	READ_RAW,
	READ_UNKNOWN,
};

//----------------------------------------------------------------//
ReadFormat ReadFormatOf ( const char* name ) {
	if ( strcmp ( name, "float" ) == 0 ) return READ_FLOAT;
	if ( strcmp ( name, "char" ) == 0 ) return READ_CHAR;
	if ( strcmp ( name, "short" ) == 0 ) return READ_SHORT;
	if ( strcmp ( name, "raw" ) == 0 ) return READ_RAW;
	return READ_UNKNOWN;
}

} // namespace

//================================================================//
// lua
//================================================================//

VEXO_LUA_FACTORY ( VEXOAudioSampler, VEXONode ) {

	//----------------------------------------------------------------//
	// sampler:prepareBuffer ( [ duration [, count ]] )
	static int _prepareBuffer ( lua_State* L ) {
		// Without arguments the ring gets five blocks of one second each.
		VEXO_LUA_SETUP ( VEXOAudioSampler, "U" )
		self->PrepareBuffer ( state, state.GetValue < double >( 2, 1.0 ), state.GetValue < uint32_t >( 3, 5 ));
		return 0;
	}

	//----------------------------------------------------------------//
	// sampler:read ( [ format ] )
	// format: "float" (the default), "char", "short" or "raw".
	static int _read ( lua_State* L ) {
		VEXO_LUA_SETUP ( VEXOAudioSampler, "U" )

		ReadFormat format = ReadFormatOf ( state.GetValue < const char* >( 2, "float" ));
		std::vector < uint8_t > bytes;
		// The format is tested first: with an unknown one TakeOldest is not called, so the block
		// stays in the ring for the next read.
		if (( format == READ_UNKNOWN ) || !self->TakeOldest ( bytes )) {
			state.Push ();
			return 1;
		}

		// Recorded samples are big-endian.
		size_t count = bytes.size () / 2;
		std::vector < int16_t > samples ( count );
		for ( size_t i = 0; i < count; ++i ) {
			// The first byte is the high one: 0x12 then 0x34 gives 0x1234. The cast to int16_t
			// brings back the sign, so 0xFF 0xFE gives -2. An odd last byte is left out by the
			// halved count.
			samples [ i ] = ( int16_t )( uint16_t )(( bytes [ i * 2 ] << 8 ) | bytes [ i * 2 + 1 ]);
		}

		// Raw output is taken from the converted samples, so the string holds 16-bit values in the
		// machine's own byte order, not the recorded one.
		if ( format == READ_RAW ) {
			lua_pushlstring ( L, reinterpret_cast < const char* >( samples.data ()), count * 2 );
			return 1;
		}

		lua_createtable ( L, ( int )count, 0 );
		for ( size_t i = 0; i < count; ++i ) {
			int16_t sample = samples [ i ];
			// For a sample of -16384, "short" gives -16384, "char" gives -64 and "float" gives
			// -0.5. The division by 256 is an integer one that rounds toward zero, so -255 becomes
			// 0.
			lua_Number value = format == READ_SHORT ? ( lua_Number )sample
				: format == READ_CHAR ? ( lua_Number )( sample / 256 )
				: ( lua_Number )sample / 32768.0;
			lua_pushnumber ( L, value );
			lua_rawseti ( L, -2, ( int )( i + 1 ));
		}
		return 1;
	}

	// The two setters only store their values. PrepareBuffer reads them when it builds the format,
	// so both have to be set before prepareBuffer, and a later change waits for the next one.
	static constexpr VEXOLuaRow METHODS [] = {
		Method < &VEXOAudioSampler::Pause >( "pause" ),
		Handler ( "prepareBuffer", _prepareBuffer ),
		Handler ( "read", _read ),
		Method < &VEXOAudioSampler::Resume >( "resume" ),
		Set < &VEXOAudioSampler::mFrequency >( "setFrequency" ),
		Set < &VEXOAudioSampler::mNumChannels >( "setNumChannels" ),
		Method < &VEXOAudioSampler::Start >( "start" ),
		Method < &VEXOAudioSampler::Stop >( "stop" ),
	};
};

//================================================================//
// VEXOAudioSampler
//================================================================//

//----------------------------------------------------------------//
VEXOAudioSampler::VEXOAudioSampler () {
	LuaBinding::SetType ( this );
}

//----------------------------------------------------------------//
VEXOAudioSampler::~VEXOAudioSampler () {
	// Needed although the members clean up after themselves: mRingLock is declared last and so
	// destroyed first, while the queue's callback may still want to lock it.
	this->Dispose ();
}

//----------------------------------------------------------------//
void VEXOAudioSampler::Dispose () {

	// Done before the lock is taken: OnInput locks the ring on the queue's thread, and waiting for
	// that thread with the lock held could deadlock.
	this->mQueue.reset ();
	this->mPrepared = false;

	std::lock_guard < std::mutex > lock ( this->mRingLock );
	this->mBuffers.clear ();
	this->mBufferSizes.clear ();
	this->mNumBuffers = 0;
	this->mBufferSize = 0;
	this->mWriteIndex = 0;
	this->mReadIndex = 0;
}

//----------------------------------------------------------------//
// On the queue's thread. The bytes are copied before the buffer goes back
// to the queue.
void VEXOAudioSampler::OnInput ( void* sampler, VEXOAudioInputQueue& queue, VEXOAudioInputQueue::Buffer& buffer ) {

	VEXOAudioSampler* self = static_cast < VEXOAudioSampler* >( sampler );
	// While recording is off the block is skipped, but the buffer still goes back to the queue
	// below, so the queue does not run out of buffers.
	if ( self->mRecording ) {
		std::lock_guard < std::mutex > lock ( self->mRingLock );
		uint32_t slot = self->mWriteIndex;
		// False when the ring has no slots, which also keeps the modulo below from dividing by
		// zero.
		if ( slot < self->mNumBuffers ) {
			std::vector < uint8_t >& block = self->mBuffers [ slot ];
			// Clipped to the slot's size, so a larger block loses its tail instead of running past
			// the slot.
			uint32_t size = std::min < uint32_t >( buffer.mAudioDataByteSize, ( uint32_t )block.size ());
			memcpy ( block.data (), buffer.mAudioData.data (), size );
			// Overwriting unread data: the oldest left is in the next slot.
			if ( self->mBufferSizes [ slot ] != 0 ) {
				// With three full slots and mWriteIndex 0, the new block replaces slot 0 and
				// reading goes on at slot 1.
				self->mReadIndex = ( slot + 1 ) % self->mNumBuffers;
			}
			self->mBufferSizes [ slot ] = size;
			self->mWriteIndex = ( slot + 1 ) % self->mNumBuffers;
		}
	}
	if ( !queue.EnqueueBuffer ( &buffer )) {
		// Not the log manager: it belongs to the main thread.
		puts ( "cannot enque buffer" );
	}
}

//----------------------------------------------------------------//
void VEXOAudioSampler::Pause () {
	this->mRecording = false;
}

//----------------------------------------------------------------//
// A call with bad arguments changes nothing; once they pass, the old queue
// and ring go before the new ones are made.
void VEXOAudioSampler::PrepareBuffer ( VEXOLuaState& state, double duration, uint32_t count ) {

	const uint32_t bytesPerFrame = this->mNumChannels * 2;
	// Rounded up to whole frames: 0.5 s at 11025 Hz is 5512.5, so 5513 frames, or 22052 bytes with
	// two channels.
	double frames = std::ceil ( duration * ( double )this->mFrequency );
	double size = ( double )bytesPerFrame * frames;
	if ( !( size >= 0.0 )) {	// NaN too
		VEXOPrint ( "invalid arg?" );
		return;
	}
	// The last test is not covered by the one before it: with a count of 0 the product says
	// nothing about size, which still has to fit the uint32_t it is cast to below.
	if (( count > MAX_BUFFERS ) || ( size * count > ( double )MAX_RING_BYTES ) || ( size > ( double )MAX_RING_BYTES )) {
		VEXOLog ( state, VEXO_ParserError_SS, "VEXOAudioSampler.prepareBuffer", "at most 1024 buffers and 64 MiB in all" );
		return;
	}

	// Also resets both indices, so the new ring is filled and read from slot 0.
	this->Dispose ();

	this->mNumBuffers = count;
	this->mFormat = VEXOAudioStreamFormat ();
	this->mFormat.mSampleRate = ( double )this->mFrequency;
	this->mFormat.mFormatID = VEXOAudioStreamFormat::FORMAT_LINEAR_PCM;
	this->mFormat.mFormatFlags = VEXOAudioStreamFormat::FLAG_IS_SIGNED_INTEGER | VEXOAudioStreamFormat::FLAG_IS_BIG_ENDIAN | VEXOAudioStreamFormat::FLAG_IS_PACKED;
	this->mFormat.mBytesPerPacket = bytesPerFrame;
	this->mFormat.mFramesPerPacket = 1;
	this->mFormat.mBytesPerFrame = bytesPerFrame;
	this->mFormat.mChannelsPerFrame = this->mNumChannels;
	this->mFormat.mBitsPerChannel = 16;

	// The queue keeps this as the pointer OnInput casts back, so it must not outlive the sampler.
	this->mQueue = VEXOAudioInputQueue::Create ( this->mFormat, OnInput, this );
	if ( !this->mQueue ) {
		VEXOPrint ( "AudioQueueNewInput failed\n" );
		this->mNumBuffers = 0;
		return;
	}

	uint32_t bufferSize = ( uint32_t )size;
	{
		std::lock_guard < std::mutex > lock ( this->mRingLock );
		this->mBufferSize = bufferSize;
		// Each slot gets its full size now, so OnInput only copies on the queue's thread and does
		// not allocate. The ring is in place before any buffer is enqueued.
		this->mBuffers.assign ( count, std::vector < uint8_t >( bufferSize ));
		this->mBufferSizes.assign ( count, 0 );
	}

	// The queue gets as many buffers as the ring has slots, but the two are separate: OnInput
	// copies from whichever buffer is filled into the next slot.
	for ( uint32_t i = 0; i < count; ++i ) {
		VEXOAudioInputQueue::Buffer* buffer = this->mQueue->AllocateBuffer ( bufferSize );
		if ( !buffer ) {
			VEXOPrint ( "AudioQueueAllocateBuffer failed\n" );
			return;
		}
		if ( !this->mQueue->EnqueueBuffer ( buffer )) {
			VEXOPrint ( "AudioQueueEnqueueBuffer failed\n" );
			return;
		}
	}
	// Reached only when each buffer was allocated and enqueued; Dispose cleared the flag earlier.
	this->mPrepared = true;
}

//----------------------------------------------------------------//
void VEXOAudioSampler::Resume () {
	this->mRecording = true;
}

//----------------------------------------------------------------//
void VEXOAudioSampler::Start () {

	if ( !this->mQueue || !this->mQueue->Start ()) {
		VEXOPrint ( "AudioQueueStart failed\n" );
		return;
	}
	// Set only once the queue runs, so a failed start leaves the flag as it was. Blocks that
	// arrive before this line are dropped.
	this->mRecording = true;
}

//----------------------------------------------------------------//
void VEXOAudioSampler::Stop () {

	// Cleared before the queue is stopped, so callbacks that begin during the stop record nothing.
	// The ring is kept, and blocks already in it can still be read.
	this->mRecording = false;
	if ( this->mQueue ) {
		this->mQueue->Stop ();
	}
}

//----------------------------------------------------------------//
bool VEXOAudioSampler::TakeOldest ( std::vector < uint8_t >& bytes ) {

	std::lock_guard < std::mutex > lock ( this->mRingLock );
	// Looks at each slot once, from the oldest on: with 5 slots and mReadIndex 3 the order is 3,
	// 4, 0, 1, 2. Without slots the loop does not run and the result is false.
	for ( uint32_t k = 0; k < this->mNumBuffers; ++k ) {
		uint32_t slot = ( this->mReadIndex + k ) % this->mNumBuffers;
		uint32_t size = this->mBufferSizes [ slot ];
		// A size of 0 marks an empty slot, whether it was already read, never filled or given an
		// empty block.
		if ( size == 0 ) continue;
		bytes.assign ( this->mBuffers [ slot ].begin (), this->mBuffers [ slot ].begin () + size );
		this->mBufferSizes [ slot ] = 0;
		// The next search starts behind the slot just emptied, which keeps the blocks in recording
		// order.
		this->mReadIndex = ( slot + 1 ) % this->mNumBuffers;
		return true;
	}
	return false;
}
