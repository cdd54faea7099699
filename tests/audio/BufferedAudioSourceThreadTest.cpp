// The loader thread over a decoder that counts its reads: the refill
// threshold and target, and reads that fail.
#include "AudioTestSupport.h"
#include "audio/BufferedAudioSource.h"
#include "audio/BufferedAudioSourceThread.h"

#include <atomic>

using namespace AudioTest;

namespace {

// Mono at 1 kHz for 10 s; frame k holds k / 10000. A failure count makes
// that many reads answer an error first.
class CountingDecoder : public KWOB::BufferedAudioSource {
public:
	std::atomic < int >		mReads { 0 };
	std::atomic < int >		mFailures { 0 };
	int64_t					mNext = 0;

	~CountingDecoder () override { this->Close (); }

	double		GetSampleRate		() override { return 1000.0; }
	uint32_t	GetNumChannels		() override { return 1; }
	double		GetLength			() override { return 10.0; }

	int64_t ReadSourceFrames ( float* out, int64_t frames ) override {
		++this->mReads;
		if ( this->mFailures > 0 ) {
			--this->mFailures;
			return -5;
		}
		for ( int64_t k = 0; k < frames; ++k ) out [ k ] = ( float )( this->mNext + k ) / 10000.0f;
		this->mNext += frames;
		return frames;
	}
	void SeekSource ( int64_t frame ) override { this->mNext = frame; }
};

int64_t Consume ( KWOB::BufferedAudioSource& source, KWOB::SoundState& state, uint32_t frames ) {
	std::vector < float > scratch ( 2 * frames );
	return source.ReadFrames ( scratch.data (), 2, frames, state );
}

} // namespace

TEST_F ( AudioFixture, TheLoaderTopsUpBelowOneSecondToTwo ) {

	CountingDecoder decoder;
	ASSERT_TRUE ( decoder.Init ( "counting", false ));
	ASSERT_TRUE ( WaitFor ([ & ]{ return decoder.GetBufferedFrames () == 2000; }));

	// Exactly one second left: woken, but not topped up.
	KWOB::SoundState state;
	EXPECT_EQ ( Consume ( decoder, state, 1000 ), 1000 );
	int reads = decoder.mReads;
	KWOB::BufferedAudioSourceThread::get ().wake ();
	std::this_thread::sleep_for ( std::chrono::milliseconds ( 50 ));
	EXPECT_EQ ( decoder.mReads, reads );
	EXPECT_EQ ( decoder.GetBufferedFrames (), 1000u );

	EXPECT_EQ ( Consume ( decoder, state, 1 ), 1 );
	ASSERT_TRUE ( WaitFor ([ & ]{ return decoder.GetBufferedFrames () == 2000; }));
	std::vector < float > scratch ( 2 );
	ASSERT_EQ ( decoder.ReadFrames ( scratch.data (), 2, 1, state ), 1 );
	EXPECT_EQ ( scratch [ 0 ], 1001.0f / 10000.0f );
}

TEST_F ( AudioFixture, FailedReadsAddNothingAndTheStreamGoesOn ) {

	CountingDecoder decoder;
	decoder.mFailures = 1;
	ASSERT_TRUE ( decoder.Init ( "counting", false ));
	ASSERT_TRUE ( WaitFor ([ & ]{ return decoder.mReads >= 1; }));

	// Nothing buffered: the sound waits for data rather than ending.
	KWOB::SoundState state;
	int64_t read = -1;
	ASSERT_TRUE ( WaitFor ([ & ]{ return ( read = Consume ( decoder, state, 10 )) != -1; }));
	EXPECT_EQ ( read, 10 );
	EXPECT_FALSE ( decoder.IsEOF ());
}
