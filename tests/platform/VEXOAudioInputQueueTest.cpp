// The recording queue stand-ins: the formats they take, buffers filled in
// order and handed back, and the tone and WAV recorders' samples.
#include "platform/VEXOAudioInputQueue.h"

#include "audio/SoundFileWriter.h"
#include "foundation/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Builds the format the tests below start from, and break one field at a time. The sizes follow
// from the channel count: a sample takes 2 bytes and a packet holds one frame, so 2 channels give
// 4 bytes per frame and per packet.
VEXOAudioStreamFormat Format ( double rate, uint32_t channels ) {
	VEXOAudioStreamFormat format;
	format.mSampleRate = rate;
	format.mFormatID = VEXOAudioStreamFormat::FORMAT_LINEAR_PCM;
	format.mFormatFlags = 14;
	format.mBytesPerPacket = channels * 2;
	format.mFramesPerPacket = 1;
	format.mBytesPerFrame = channels * 2;
	format.mChannelsPerFrame = channels;
	format.mBitsPerChannel = 16;
	return format;
}

// Keeps every full buffer's bytes and hands the buffer back.
struct Recorder {
	// Guards mFilled, because Fill may run on a recorder's own thread while the test polls.
	std::mutex							mLock;
	std::vector < std::vector < uint8_t > >	mFilled;

	// Static so that it can be passed as a plain callback; the Recorder comes back through the
	// user pointer.
	static void Fill ( void* user, VEXOAudioInputQueue& queue, VEXOAudioInputQueue::Buffer& buffer ) {
		Recorder* self = static_cast < Recorder* >( user );
		{
			std::lock_guard < std::mutex > lock ( self->mLock );
			// The bytes are copied before the buffer goes back, since the queue fills the same
			// buffer again.
			self->mFilled.emplace_back ( buffer.mAudioData.begin (), buffer.mAudioData.begin () + buffer.mAudioDataByteSize );
		}
		// Called once mLock is released, so the queue is never entered with the lock held.
		queue.EnqueueBuffer ( &buffer );
	}

	// The first filled buffer's samples, big-endian, once there is one.
	std::vector < int16_t > FirstSamples () {
		// Polls up to 5000 times, 1 ms apart, taking the lock anew each time so that Fill can get
		// in between.
		for ( int i = 0; i < 5000; ++i ) {
			{
				std::lock_guard < std::mutex > lock ( this->mLock );
				if ( !this->mFilled.empty ()) {
					std::vector < int16_t > samples;
					const std::vector < uint8_t >& bytes = this->mFilled [ 0 ];
					// The high byte comes first: 0x20, 0x00 gives 8192, and 0xC0, 0x00 gives
					// -16384 through the cast to int16_t. An odd last byte is left out.
					for ( size_t k = 0; k + 1 < bytes.size (); k += 2 ) samples.push_back (( int16_t )( uint16_t )(( bytes [ k ] << 8 ) | bytes [ k + 1 ]));
					return samples;
				}
			}
			std::this_thread::sleep_for ( std::chrono::milliseconds ( 1 ));
		}
		// Nothing arrived in time; the caller sees this as a sample count of 0.
		return {};
	}
};

} // namespace

TEST ( VEXOAudioInputQueue, OnlyBigEndian16BitLinearPcmWithARateAndChannelsIsRecorded ) {

	VEXOAudioInputQueue::SetBackend ( VEXOAudioInputQueue::BACKEND_INJECT );
	Recorder recorder;
	// The unbroken format is accepted, so a null below comes from the field that was changed.
	EXPECT_NE ( VEXOAudioInputQueue::Create ( Format ( 8000, 2 ), Recorder::Fill, &recorder ), nullptr );

	struct Case { const char* what; VEXOAudioStreamFormat format; };
	std::vector < Case > cases = {
		{ "no rate", Format ( 0, 1 ) }, { "no channels", Format ( 8000, 0 ) }, { "too many channels", Format ( 8000, 9 ) },
	};
	cases.push_back ({ "little-endian", Format ( 8000, 1 ) });
	// 12 is 14 without the 2, the one bit that differs from the accepted format.
	cases.back ().format.mFormatFlags = 12;
	cases.push_back ({ "float", Format ( 8000, 1 ) });
	cases.back ().format.mFormatFlags |= VEXOAudioStreamFormat::FLAG_IS_FLOAT;
	cases.push_back ({ "8-bit", Format ( 8000, 1 ) });
	cases.back ().format.mBitsPerChannel = 8;
	cases.push_back ({ "not PCM", Format ( 8000, 1 ) });
	cases.back ().format.mFormatID = 0x61616320;
	for ( const Case& c : cases ) {
		EXPECT_EQ ( VEXOAudioInputQueue::Create ( c.format, Recorder::Fill, &recorder ), nullptr ) << c.what;
	}
}

TEST ( VEXOAudioInputQueue, DeliveredBytesFillEnqueuedBuffersInOrderWhileRunning ) {

	VEXOAudioInputQueue::SetBackend ( VEXOAudioInputQueue::BACKEND_INJECT );
	Recorder recorder;
	auto queue = VEXOAudioInputQueue::Create ( Format ( 8000, 1 ), Recorder::Fill, &recorder );
	VEXOAudioInputQueue::Buffer* first = queue->AllocateBuffer ( 3 );
	VEXOAudioInputQueue::Buffer* second = queue->AllocateBuffer ( 2 );
	ASSERT_TRUE ( queue->EnqueueBuffer ( first ));
	ASSERT_TRUE ( queue->EnqueueBuffer ( second ));
	EXPECT_FALSE ( queue->EnqueueBuffer ( first )) << "already enqueued";
	VEXOAudioInputQueue::Buffer foreign;
	EXPECT_FALSE ( queue->EnqueueBuffer ( &foreign ));
	EXPECT_EQ ( queue->AllocateBuffer ( 0 ), nullptr );

	const uint8_t bytes [] = { 1, 2, 3, 4, 5, 6, 7, 8 };
	// Dropped for good, not held for later: the expected buffers hold these 8 bytes only once.
	queue->Deliver ( bytes, 8 );
	EXPECT_TRUE ( recorder.mFilled.empty ()) << "a stopped queue drops what it hears";

	queue->Start ();
	queue->Deliver ( bytes, 2 );
	queue->Deliver ( bytes + 2, 6 );
	queue->Stop ();
	// The first 2 bytes leave the 3-byte buffer part full. The next 6 complete it with 3, fill the
	// second with 4 and 5, then fill the first again with 6, 7 and 8, as Fill had enqueued it
	// anew.
	const std::vector < std::vector < uint8_t > > expected = {{ 1, 2, 3 }, { 4, 5 }, { 6, 7, 8 }};
	EXPECT_EQ ( recorder.mFilled, expected ) << "buffers handed back are filled again";
}

TEST ( VEXOAudioInputQueue, TheToneAndWavRecordersDeliverBigEndianSamplesInRealTime ) {

	ScratchDir dir;
	std::string path = dir.Path () + "/voice.wav";
	// Mono: every channel of the queue gets it.
	ASSERT_TRUE ( ScratchDir::WriteFile ( path, AudioTest::Wav ( 1, 8000, std::vector < int16_t >( 8000, 8192 ))));
	setenv ( "VEXO_AUDIO_INPUT_FILE", path.c_str (), 1 );

	struct Case { VEXOAudioInputQueue::Backend backend; int16_t low; int16_t high; };
	// The file's samples are all 8192, with 2 either way allowed for conversion.
	const Case cases [] = {
		{ VEXOAudioInputQueue::BACKEND_TONE, -16384, 16384 },
		{ VEXOAudioInputQueue::BACKEND_FILE, 8190, 8194 },
	};
	for ( const Case& c : cases ) {
		VEXOAudioInputQueue::SetBackend ( c.backend );
		Recorder recorder;
		auto queue = VEXOAudioInputQueue::Create ( Format ( 8000, 2 ), Recorder::Fill, &recorder );
		ASSERT_NE ( queue, nullptr );
		queue->EnqueueBuffer ( queue->AllocateBuffer ( 400 ));	// 25 ms
		queue->Start ();
		std::vector < int16_t > samples = recorder.FirstSamples ();
		// Ends the queue while the recorder its callback points to still exists; samples is a copy
		// and stays valid.
		queue.reset ();

		// 400 bytes of 16-bit samples are 200 values, the two channels alternating.
		ASSERT_EQ ( samples.size (), 200u ) << c.backend;
		int16_t peak = 0;
		for ( size_t k = 0; k < samples.size (); k += 2 ) {
			ASSERT_EQ ( samples [ k ], samples [ k + 1 ]) << "the channels agree";
			ASSERT_GE ( samples [ k ], c.low );
			ASSERT_LE ( samples [ k ], c.high );
			peak = std::max < int16_t >( peak, samples [ k ]);
		}
		// The range check alone would let a silent tone pass. The peak must exceed 14884 for the
		// tone and 6694 for the file.
		EXPECT_GT ( peak, c.high - 1500 ) << c.backend;
	}

	// The loop's last case left the file backend chosen, so this Create is the one that meets the
	// missing file.
	setenv ( "VEXO_AUDIO_INPUT_FILE", ( dir.Path () + "/missing.wav" ).c_str (), 1 );
	EXPECT_EQ ( VEXOAudioInputQueue::Create ( Format ( 8000, 2 ), Recorder::Fill, nullptr ), nullptr );
	unsetenv ( "VEXO_AUDIO_INPUT_FILE" );
	// The backend and the variable are shared by the whole process, so both are put back for later
	// tests.
	VEXOAudioInputQueue::SetBackend ( VEXOAudioInputQueue::BACKEND_INJECT );
}
