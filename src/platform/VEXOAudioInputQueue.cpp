// VEXOAudioInputQueue: the recording queue's buffers, its start and stop, and delivering recorded bytes.
#include "platform/VEXOAudioInputQueue.h"
#include "platform/VEXOAudioInputSDL.h"
#include "platform/VEXOAudioInputTone.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Kept apart from sBackend because each Backend value is a legal choice, so none of them could
// stand for "not set". Nothing here clears it again: after one SetBackend the environment no
// longer counts.
bool sBackendChosen = false;
VEXOAudioInputQueue::Backend sBackend = VEXOAudioInputQueue::BACKEND_DEVICE;

//----------------------------------------------------------------//
VEXOAudioInputQueue::Backend ChosenBackend () {

	if ( sBackendChosen ) return sBackend;
	// Read anew for each queue until SetBackend is called. The match is exact, so "Tone" gives the
	// device.
	const char* choice = getenv ( "VEXO_AUDIO_INPUT" );
	if ( !choice ) return VEXOAudioInputQueue::BACKEND_DEVICE;
	if ( strcmp ( choice, "tone" ) == 0 ) return VEXOAudioInputQueue::BACKEND_TONE;
	if ( strcmp ( choice, "file" ) == 0 ) return VEXOAudioInputQueue::BACKEND_FILE;
	if ( strcmp ( choice, "inject" ) == 0 ) return VEXOAudioInputQueue::BACKEND_INJECT;
	return VEXOAudioInputQueue::BACKEND_DEVICE;
}

//----------------------------------------------------------------//
bool IsRecordable ( const VEXOAudioStreamFormat& format ) {

	// The recorders deliver big-endian samples only.
	const uint32_t flags = VEXOAudioStreamFormat::FLAG_IS_SIGNED_INTEGER | VEXOAudioStreamFormat::FLAG_IS_BIG_ENDIAN | VEXOAudioStreamFormat::FLAG_IS_PACKED;
	// The sizes must agree with each other: stereo needs 4 bytes per frame and 4 per packet. A NaN
	// rate fails both comparisons, and the upper bound keeps the rate within an int for the
	// backend that casts it.
	return ( format.mFormatID == VEXOAudioStreamFormat::FORMAT_LINEAR_PCM )
		&& (( format.mFormatFlags & flags ) == flags )
		&& !( format.mFormatFlags & ( VEXOAudioStreamFormat::FLAG_IS_FLOAT | VEXOAudioStreamFormat::FLAG_IS_NON_INTERLEAVED ))
		&& ( format.mBitsPerChannel == 16 )
		&& ( format.mFramesPerPacket == 1 )
		&& ( format.mChannelsPerFrame > 0 ) && ( format.mChannelsPerFrame <= VEXOAudioInputQueue::MAX_CHANNELS )
		&& ( format.mBytesPerFrame == format.mChannelsPerFrame * 2 )
		&& ( format.mBytesPerPacket == format.mBytesPerFrame )
		&& ( format.mSampleRate >= 1.0 ) && ( format.mSampleRate <= 1000000.0 );
}

} // namespace

//----------------------------------------------------------------//
VEXOAudioInputQueue::VEXOAudioInputQueue ( const VEXOAudioStreamFormat& format, InputCallback callback, void* user ) :
	mFormat ( format ),
	mCallback ( callback ),
	mUser ( user ) {
}

//----------------------------------------------------------------//
VEXOAudioInputQueue::~VEXOAudioInputQueue () {
	// Named with its class because no override can be reached from here: the derived part is
	// already gone. A backend with a thread or device must end it in its own destructor.
	VEXOAudioInputQueue::Stop ();
}

//----------------------------------------------------------------//
VEXOAudioInputQueue::Buffer* VEXOAudioInputQueue::AllocateBuffer ( uint32_t bytes ) {

	if ( bytes == 0 ) return nullptr;
	// Allocated one by one, so the address handed out stays valid when mBuffers grows. The buffer
	// lives as long as the queue and is not filled until EnqueueBuffer gets it.
	std::unique_ptr < Buffer > buffer ( new Buffer ());
	buffer->mAudioData.resize ( bytes );
	std::lock_guard < std::mutex > lock ( this->mLock );
	this->mBuffers.push_back ( std::move ( buffer ));
	return this->mBuffers.back ().get ();
}

//----------------------------------------------------------------//
std::unique_ptr < VEXOAudioInputQueue > VEXOAudioInputQueue::Create ( const VEXOAudioStreamFormat& format, InputCallback callback, void* user ) {

	// Deliver calls the callback without testing it, so a null one must be turned away here.
	if ( !IsRecordable ( format ) || !callback ) return nullptr;

	std::unique_ptr < VEXOAudioInputQueue > queue;
	switch ( ChosenBackend ()) {
		case BACKEND_DEVICE:
			queue.reset ( new VEXOAudioInputSDL ( format, callback, user ));
			// Returns at once so that the Open below does not run a second time on the device. On
			// failure the reset destroys this queue, which releases whatever its Open had
			// acquired.
			if ( queue->Open ()) return queue;
			// No capture device: a tone keeps recording scripts going.
			queue.reset ( new VEXOAudioInputTone ( format, callback, user, nullptr ));
			break;
		case BACKEND_TONE:
			queue.reset ( new VEXOAudioInputTone ( format, callback, user, nullptr ));
			break;
		case BACKEND_FILE:
			// With the variable unset this passes null, exactly as BACKEND_TONE does.
			queue.reset ( new VEXOAudioInputTone ( format, callback, user, getenv ( "VEXO_AUDIO_INPUT_FILE" )));
			break;
		case BACKEND_INJECT:
			queue.reset ( new VEXOAudioInputQueue ( format, callback, user ));
			break;
	}
	if ( !queue->Open ()) return nullptr;
	return queue;
}

//----------------------------------------------------------------//
void VEXOAudioInputQueue::Deliver ( const void* bytes, size_t count ) {

	const uint8_t* next = static_cast < const uint8_t* >( bytes );
	// With two 4-byte buffers enqueued and 10 bytes given, each is filled and handed over; if the
	// callback enqueues them again, the last 2 bytes start the first one anew and wait there for
	// the next call. If it does not, those 2 are dropped.
	while ( count > 0 ) {
		Buffer* full = nullptr;
		{
			std::lock_guard < std::mutex > lock ( this->mLock );
			// Tested on each turn, since the callback may have stopped the queue or kept its
			// buffer in the meantime.
			if ( !this->mRunning || this->mQueued.empty ()) return;

			Buffer* buffer = this->mQueued.front ();
			// Above zero while the owner leaves the capacity alone: empty buffers are refused,
			// enqueuing resets the size and full ones leave the queue. So each turn takes at least
			// one byte and the loop ends.
			size_t room = buffer->mAudioData.size () - buffer->mAudioDataByteSize;
			size_t taken = std::min ( room, count );
			memcpy ( buffer->mAudioData.data () + buffer->mAudioDataByteSize, next, taken );
			buffer->mAudioDataByteSize += ( uint32_t )taken;
			next += taken;
			count -= taken;
			if ( buffer->mAudioDataByteSize == buffer->mAudioData.size ()) {
				// Removed before the callback runs, or EnqueueBuffer would refuse it there as a
				// duplicate.
				this->mQueued.pop_front ();
				full = buffer;
			}
		}
		if ( full ) {
			this->mCallback ( this->mUser, *this, *full );
		}
	}
}

//----------------------------------------------------------------//
bool VEXOAudioInputQueue::EnqueueBuffer ( Buffer* buffer ) {

	std::lock_guard < std::mutex > lock ( this->mLock );
	// Compares addresses only, so a null or foreign pointer is refused without being read.
	bool owned = std::any_of ( this->mBuffers.begin (), this->mBuffers.end (), [ buffer ]( const std::unique_ptr < Buffer >& held ) {
		return held.get () == buffer;
	});
	// A buffer already waiting is refused too: a second entry would have it filled again after it
	// was handed over.
	if ( !owned || ( std::find ( this->mQueued.begin (), this->mQueued.end (), buffer ) != this->mQueued.end ())) return false;
	buffer->mAudioDataByteSize = 0;
	this->mQueued.push_back ( buffer );
	return true;
}

//----------------------------------------------------------------//
bool VEXOAudioInputQueue::IsRunning () const {
	std::lock_guard < std::mutex > lock ( this->mLock );
	return this->mRunning;
}

//----------------------------------------------------------------//
void VEXOAudioInputQueue::SetBackend ( Backend backend ) {
	// Concerns queues created from now on; existing ones keep their backend.
	sBackend = backend;
	sBackendChosen = true;
}

//----------------------------------------------------------------//
bool VEXOAudioInputQueue::Start () {
	std::lock_guard < std::mutex > lock ( this->mLock );
	this->mRunning = true;
	return true;
}

//----------------------------------------------------------------//
void VEXOAudioInputQueue::Stop () {
	std::lock_guard < std::mutex > lock ( this->mLock );
	// mQueued stays as it is, so after another Start the front buffer goes on filling from where
	// it stopped.
	this->mRunning = false;
}
