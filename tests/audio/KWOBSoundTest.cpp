// Sounds: play states, the end of a sound, loops and loop points, positions,
// mono output and sources shared between sounds.
#include "AudioTestSupport.h"

#include <memory>

using namespace AudioTest;

namespace {

// Frame k of channel c holds ( k + 1 ) / 64, negated on the right channel;
// at 100 Hz, so loop points in seconds fall on whole frames.
struct Ramp {
	// Interleaved, frame by frame: in a stereo ramp index 2k is the left sample of frame k and 2k
	// + 1 the right one.
	std::vector < float >	mSamples;
	KWOB::SoundInfo			mInfo;

	// The length in seconds has to agree with the frame count at 100 Hz: 20 frames make a sound of
	// 0.2 s.
	Ramp ( uint32_t channels, uint32_t frames ) {
		for ( uint32_t k = 0; k < frames; ++k ) {
			for ( uint32_t c = 0; c < channels; ++c ) this->mSamples.push_back ( Value ( k, c ));
		}
		this->mInfo.mChannels = channels;
		this->mInfo.mTotalFrames = frames;
		this->mInfo.mSampleRate = 100.0;
		this->mInfo.mLength = frames / 100.0;
	}

	// The + 1 keeps frame 0 apart from silence, and as each frame has its own value, a rendered
	// sample shows which frame was played.
	static float Value ( uint32_t frame, uint32_t channel ) {
		float value = ( float )( frame + 1 ) / 64.0f;
		return channel == 1 ? -value : value;
	}

	// The caller owns the sound. Each test declares its ramp before the sound, so the sound is
	// destroyed first, while mSamples still exists.
	std::unique_ptr < KWOB::Sound > Sound () {
		return std::unique_ptr < KWOB::Sound >( KWOB::Sound::createFromMemory ( this->mInfo, this->mSamples.data (), false ));
	}
};

// The stored left samples the ramp's frames give, in order.
std::vector < int16_t > Expected ( const std::vector < uint32_t >& frames ) {
	std::vector < int16_t > stored;
	for ( uint32_t frame : frames ) stored.push_back ( KWOB::System::toOutputSample ( Ramp::Value ( frame, 0 )));
	return stored;
}

// Rendered output is interleaved stereo, so Render ( n ) gives 2n samples, of which the n at even
// indices are kept here.
std::vector < int16_t > Left ( const std::vector < int16_t >& stereo ) {
	std::vector < int16_t > left;
	for ( size_t i = 0; i < stereo.size (); i += 2 ) left.push_back ( stereo [ i ]);
	return left;
}

// Half-open, like the loop regions: Span ( 5, 15 ) gives 5 to 14, and first >= end gives an empty
// list.
std::vector < uint32_t > Span ( uint32_t first, uint32_t end ) {
	std::vector < uint32_t > frames;
	for ( uint32_t k = first; k < end; ++k ) frames.push_back ( k );
	return frames;
}

// Appends to its own copy of a, so operands stay as they were and sums chain: Span ( 0, 15 ) +
// Span ( 5, 7 ) is 0 to 14, then 5 and 6.
template < typename TYPE >
std::vector < TYPE > operator+ ( std::vector < TYPE > a, const std::vector < TYPE >& b ) {
	a.insert ( a.end (), b.begin (), b.end ());
	return a;
}

} // namespace

TEST_F ( AudioFixture, PlayPauseAndStopMoveThePlayState ) {

	Ramp ramp ( 2, 100 );
	auto sound = ramp.Sound ();
	EXPECT_FALSE ( sound->isPlaying ());
	// Pausing a sound that has not started must not mark it as paused.
	sound->pause ();
	EXPECT_FALSE ( sound->isPaused ());

	sound->play ();
	this->Render ( 10 );
	sound->pause ();
	EXPECT_TRUE ( sound->isPaused ());
	this->Render ( 10 );
	// 10 frames at 100 Hz are 0.1 s. The second render of 10 frames fell in the pause and must not
	// have moved the position to 0.2.
	EXPECT_DOUBLE_EQ ( sound->getPosition (), 0.1 );

	sound->play ();	// resumes where it was
	EXPECT_EQ ( Left ( this->Render ( 2 )), Expected ({ 10, 11 }));
	sound->play ();	// restarts from the beginning
	// Had the second play () been ignored, frames 12 and 13 would come here.
	EXPECT_EQ ( Left ( this->Render ( 2 )), Expected ({ 0, 1 }));

	sound->stop ();
	EXPECT_FALSE ( sound->isPlaying ());
	EXPECT_EQ ( sound->getPosition (), 0.0 );
}

TEST_F ( AudioFixture, ASoundEndsAtItsLastFrameAndRewinds ) {

	Ramp ramp ( 2, 10 );
	auto sound = ramp.Sound ();
	sound->play ();
	// One render reaches past the end: 10 frames of sound, then 6 of silence in the same buffer.
	std::vector < int16_t > out = this->Render ( 16 );
	EXPECT_EQ ( Left ( out ), Expected ( Span ( 0, 10 )) + std::vector < int16_t >( 6, 0 ));
	// Index 1 is the right sample of frame 0, which the ramp negates. Left () drops that channel,
	// so it is checked here.
	EXPECT_EQ ( out [ 1 ], KWOB::System::toOutputSample ( -1.0f / 64.0f ));
	EXPECT_FALSE ( sound->isPlaying ());
	EXPECT_EQ ( sound->getPosition (), 0.0 );
}

TEST_F ( AudioFixture, LoopsWrapWithoutAGap ) {

	Ramp ramp ( 2, 20 );
	auto sound = ramp.Sound ();
	sound->setLooping ( true );
	EXPECT_TRUE ( sound->isLooping ());
	sound->play ();
	// No loop region: the whole sound repeats.
	EXPECT_EQ ( Left ( this->Render ( 45 )), Expected ( Span ( 0, 20 ) + Span ( 0, 20 ) + Span ( 0, 5 )));

	// Each case stops first, which rewinds, so every expectation begins at frame 0 even when the
	// loop region starts later.
	sound->stop ();
	sound->setLoopPoints ( 0.05, 0.15 );	// frames 5 to 14
	sound->play ();
	// The part before the region plays once: 15 frames up to the loop end, a full pass of 10 from
	// frame 5, then 5 more make 30.
	EXPECT_EQ ( Left ( this->Render ( 30 )), Expected ( Span ( 0, 15 ) + Span ( 5, 15 ) + Span ( 5, 10 )));

	sound->stop ();
	// Ignored means that the region set before stays in force, so playback still wraps from frame
	// 14 to frame 5.
	sound->setLoopPoints ( 0.1, 0.05 );		// start after end: ignored
	sound->play ();
	EXPECT_EQ ( Left ( this->Render ( 17 )), Expected ( Span ( 0, 15 ) + Span ( 5, 7 )));

	sound->stop ();
	// The sound lasts 0.2 s, so the region becomes frames 10 to 19: 20 frames, then 10 to 14.
	sound->setLoopPoints ( 0.1, 5.0 );		// the end clamped to the length
	sound->play ();
	EXPECT_EQ ( Left ( this->Render ( 25 )), Expected ( Span ( 0, 20 ) + Span ( 10, 15 )));

	sound->stop ();
	// With the region gone the wrap goes back to frame 0, not to frame 10.
	sound->setLoopPoints ( 0.1, 0.1 );		// clears the region
	sound->play ();
	EXPECT_EQ ( Left ( this->Render ( 22 )), Expected ( Span ( 0, 20 ) + Span ( 0, 2 )));
}

TEST_F ( AudioFixture, PositionsAreClampedToTheSound ) {

	Ramp ramp ( 2, 50 );
	auto sound = ramp.Sound ();
	struct Case { double asked, position; };
	// 50 frames last 0.5 s, which is the upper limit. NAN compares false with everything, so it
	// needs a case of its own beside the two limits.
	const Case cases [] = {{ -1.0, 0.0 }, { 0.25, 0.25 }, { 9.0, 0.5 }, { NAN, 0.0 }};
	for ( const Case& c : cases ) {
		sound->setPosition ( c.asked );
		EXPECT_DOUBLE_EQ ( sound->getPosition (), c.position ) << c.asked;
	}
	// A stopped sound starts from the position set on it: 0.3 s is frame 30.
	sound->setPosition ( 0.3 );
	sound->play ();
	EXPECT_EQ ( Left ( this->Render ( 2 )), Expected ({ 30, 31 }));
}

TEST_F ( AudioFixture, AMonoSoundIsHeardOnBothChannels ) {

	Ramp ramp ( 1, 4 );
	auto sound = ramp.Sound ();
	sound->play ();
	std::vector < int16_t > out = this->Render ( 4 );
	for ( size_t i = 0; i < out.size (); i += 2 ) {
		EXPECT_EQ ( out [ i ], out [ i + 1 ]);
	}
	EXPECT_EQ ( Left ( out ), Expected ( Span ( 0, 4 )));
}

TEST_F ( AudioFixture, SoundsOfOnePathInMemoryShareTheirSource ) {

	std::vector < int16_t > samples;
	// Frame k holds 64k on the left and -64k on the right. The largest, 99 * 64 = 6336, fits 16
	// bits.
	for ( int k = 0; k < 100; ++k ) { samples.push_back (( int16_t )( k * 64 )); samples.push_back (( int16_t )( -k * 64 )); }
	std::string path = this->Write ( "shared.wav", Wav ( 2, RATE, samples ));

	std::unique_ptr < KWOB::Sound > first ( KWOB::Sound::create ( path.c_str (), true ));
	std::unique_ptr < KWOB::Sound > second ( KWOB::Sound::create ( path.c_str (), true ));
	ASSERT_TRUE ( first && second );
	// Shared: the file can go, the second sound still plays.
	remove (( this->mDir / path ).c_str ());
	// With the file removed, this can succeed only from the source already in memory, which first
	// and second keep in use at this point.
	std::unique_ptr < KWOB::Sound > third ( KWOB::Sound::create ( path.c_str (), true ));
	EXPECT_TRUE ( third );

	first->play ();
	this->Render ( 50 );
	// Destroys a sound in the middle of playing. The second one must keep the shared samples and
	// its own position, still at the start.
	first.reset ();
	second->play ();
	std::vector < int16_t > out = this->Render ( 3 );
	// Indices 2 and 3 are frame 1, stored as 64 and -64 in the file. Frame 0 is zero and could not
	// be told from silence.
	EXPECT_EQ ( out [ 2 ], KWOB::System::toOutputSample ( 64.0f / 32768.0f ));
	EXPECT_EQ ( out [ 3 ], KWOB::System::toOutputSample ( -64.0f / 32768.0f ));
	KWOB::SoundInfo info = second->GetInfo ();
	EXPECT_EQ ( info.mChannels, 2u );
	EXPECT_DOUBLE_EQ ( info.mSampleRate, RATE );
	EXPECT_DOUBLE_EQ ( info.mLength, 100.0 / RATE );
}

TEST_F ( AudioFixture, SoundsWithoutChannelsAreRefused ) {
	KWOB::SoundInfo info;
	float sample = 0.0f;
	testing::internal::CaptureStderr ();
	// The SoundInfo is passed as constructed, with no channel count set. The refusal must show
	// both as a null result and as a message on standard error.
	EXPECT_EQ ( KWOB::Sound::createFromMemory ( info, &sample, true ), nullptr );
	EXPECT_NE ( testing::internal::GetCapturedStderr ().find ( "needs channels" ), std::string::npos );
}
