// The mixer and the sound system: the soft clip, silence, volumes, render
// sizes, the session set-up and interruptions.
#include "AudioTestSupport.h"

#include <memory>

using namespace AudioTest;

namespace {

// A sound in memory holding the same value in every sample.
std::unique_ptr < KWOB::Sound > Constant ( std::vector < float >& samples, uint32_t channels, uint32_t frames, float value ) {
	// The samples live in the caller's vector, which the tests declare before the sound so that it
	// outlives it. The cast comes before the multiplication, so the product is not cut to 32 bits.
	samples.assign (( size_t )channels * frames, value );
	KWOB::SoundInfo info;
	info.mChannels = channels;
	info.mTotalFrames = frames;
	info.mSampleRate = RATE;
	info.mLength = ( double )frames / RATE;
	return std::unique_ptr < KWOB::Sound >( KWOB::Sound::createFromMemory ( info, samples.data (), false ));
}

} // namespace

TEST ( KWOBSystem, SoftClipMapsMixedSamples ) {

	struct Case { float sample; int16_t stored; };
	// Opposite inputs give opposite outputs until the limits of 16 bits. 1.0 stays well below full
	// scale, which leaves room for sums above 1, and NAN becomes silence instead of an undefined
	// conversion.
	const Case cases [] = {
		{ 0.0f, 0 }, { -0.0f, 0 }, { 0.5f, 16391 }, { -0.5f, -16391 },
		{ 1.0f, 23106 }, { 1000.0f, 32767 }, { -1000.0f, -32768 }, { NAN, 0 },
	};
	for ( const Case& c : cases ) {
		EXPECT_EQ ( KWOB::System::toOutputSample ( c.sample ), c.stored ) << c.sample;
	}
}

TEST_F ( AudioFixture, MixOutputsSilenceWithoutSoundsAndTheSoftClipWithThem ) {

	// With nothing playing, the samples must be exactly zero, not merely quiet.
	for ( int16_t sample : this->Render ( 64 )) ASSERT_EQ ( sample, 0 );

	std::vector < float > first, second;
	auto one = Constant ( first, 2, 1000, 0.5f );
	one->play ();
	for ( int16_t sample : this->Render ( 8 )) ASSERT_EQ ( sample, 16391 );

	// A mono sound adds to both channels of the stereo one. 23106 is the stored value for 1.0, so
	// the clip works on the sum: two samples clipped apart would add up to 16391 * 2 = 32782,
	// beyond 16 bits.
	auto two = Constant ( second, 1, 1000, 0.5f );
	two->play ();
	for ( int16_t sample : this->Render ( 8 )) ASSERT_EQ ( sample, 23106 );	// 0.5 + 0.5

	two->setVolume ( 5.0f );	// clamped to 1
	EXPECT_EQ ( two->getVolume (), 1.0f );
	// At volume 0 the second sound adds nothing though it still plays, and the first gives 0.5 *
	// 0.5 = 0.25.
	two->setVolume ( 0.0f );
	one->setVolume ( 0.5f );
	for ( int16_t sample : this->Render ( 8 )) ASSERT_EQ ( sample, KWOB::System::toOutputSample ( 0.25f ));
}

TEST_F ( AudioFixture, MasterVolumeZeroIsSilentWhileSoundsAdvance ) {

	std::vector < float > samples;
	auto sound = Constant ( samples, 2, 44100, -0.5f );
	sound->play ();

	// A negative master volume is clamped to 0.
	this->System ()->setVolume ( -1.0f );
	EXPECT_EQ ( this->System ()->getVolume (), 0.0f );
	for ( int16_t sample : this->Render ( 441 )) ASSERT_EQ ( sample, 0 );
	// 441 frames at 44100 Hz are 0.01 s: the sound moved on although nothing was heard.
	EXPECT_DOUBLE_EQ ( sound->getPosition (), 0.01 );

	this->System ()->setVolume ( 1.0f );
	for ( int16_t sample : this->Render ( 4 )) ASSERT_EQ ( sample, -16391 );
}

TEST_F ( AudioFixture, RenderCallsLargerThanTheFirstMixEveryFrame ) {

	std::vector < float > samples;
	auto sound = Constant ( samples, 2, 20000, 0.5f );
	sound->play ();
	this->Render ( 0 );		// asks nothing, ends nothing
	EXPECT_TRUE ( sound->isPlaying ());
	// The small render comes first, so the next one asks for 32 times as many frames as any before
	// it. A frame left unmixed would differ from 16391.
	this->Render ( 256 );
	std::vector < int16_t > out = this->Render ( 8192 );
	for ( int16_t sample : out ) ASSERT_EQ ( sample, 16391 );
	// 256 + 8192 = 8448 frames; the empty render added none.
	EXPECT_DOUBLE_EQ ( sound->getPosition (), 8448.0 / RATE );
}

TEST_F ( AudioFixture, InitializeKeepsTheFirstSetUp ) {

	KWOB::System* system = this->System ();
	// The second call asks for another rate, another count and another mode, yet returns the same
	// system. The checks below show that none of them took effect.
	EXPECT_EQ ( KWOB::System::initialize ( 22050, 99, KWOB::System::RECORDABLE ), system );
	EXPECT_EQ ( system->getSampleRate (), RATE );
	EXPECT_EQ ( system->getNumOutputChannels (), 2u );
	// (881 + 1) / 44100 s, 20 ms, kept as a single-precision duration.
	EXPECT_NEAR ( system->getFramesPerBuffer (), 882.0, 1.0 );

	VEXOAudioSession& session = VEXOAudioSession::Get ();
	EXPECT_EQ ( session.GetCategory (), ( uint32_t )VEXOAudioSession::CATEGORY_AMBIENT_SOUND );
	EXPECT_TRUE ( session.IsActive ());
	// The fixture started on the earpiece: output goes to the loudspeaker.
	EXPECT_EQ ( session.GetOverrideRoute (), ( uint32_t )VEXOAudioSession::OVERRIDE_ROUTE_SPEAKER );
}

TEST_F ( AudioFixture, OutputRestartsAfterAnInterruption ) {

	VEXOAudioSession& session = VEXOAudioSession::Get ();
	VEXOAudioOutputUnit& unit = this->System ()->getOutputUnit ();
	ASSERT_TRUE ( unit.IsRunning ());

	// The begin notice must take down both the session and the output unit, and the end notice
	// must bring both back without any call from the test.
	session.Interrupt ( VEXOAudioSession::INTERRUPTION_BEGIN );
	EXPECT_FALSE ( session.IsActive ());
	EXPECT_FALSE ( unit.IsRunning ());

	session.Interrupt ( VEXOAudioSession::INTERRUPTION_END );
	EXPECT_TRUE ( session.IsActive ());
	EXPECT_TRUE ( unit.IsRunning ());
}

TEST ( KWOBSystemDeathTest, SoundsBeforeInitializeAreRefusedWithAMessage ) {

	// A fresh process, where no test has initialized the system yet.
	GTEST_FLAG_SET ( death_test_style, "threadsafe" );
	// The child exits with 0 only if the system is absent and all three calls are refused; &&
	// stops at the first that is not. The parent then checks the exit code and looks for the
	// message in the child's standard error.
	EXPECT_EXIT ({
		KWOB::SoundInfo info;
		info.mChannels = 1;
		float sample = 0.0f;
		KWOB::SoundInfo decoded;
		std::vector < float > samples;
		bool refused = !KWOB::System::get ()
			&& !KWOB::Sound::create ( "a.wav", true )
			&& !KWOB::Sound::createFromMemory ( info, &sample, true )
			&& !KWOB::Sound::decode ( "a.wav", decoded, samples );
		exit ( refused ? 0 : 1 );
	}, ::testing::ExitedWithCode ( 0 ), "KWOB::Sound::create: the sound system is not initialized" );
}
