// The file decoders: WAV through the platform's audio files, Ogg Vorbis,
// conversion to the output rate, streaming through the loader thread,
// seeks, and missing or corrupt files with their messages.
#include "AudioTestSupport.h"
#include "audio/BufferedAudioSourceThread.h"
#include "audio/ExtAudioFileSource.h"
#include "audio/OggAudioSource.h"
#include "foundation/ZipTestWriter.h"

#include <memory>

using namespace AudioTest;

namespace {

// Reads frames frames of a source through the mixer's call, polling while
// a stream has nothing buffered yet; out is planar as the mixer gets it.
std::vector < float > Pull ( KWOB::BufferedAudioSource& source, KWOB::SoundState& state, uint32_t frames ) {
	std::vector < float > left, right, scratch ( 2 * 4096 );
	while ( left.size () < frames ) {
		uint32_t wanted = std::min < uint32_t >( 4096, frames - ( uint32_t )left.size ());
		int64_t read = source.ReadFrames ( scratch.data (), 2, wanted, state );
		if ( read == 0 ) break;
		if ( read < 0 ) {
			std::this_thread::sleep_for ( std::chrono::microseconds ( 200 ));
			continue;
		}
		left.insert ( left.end (), scratch.begin (), scratch.begin () + read );
		right.insert ( right.end (), scratch.begin () + read, scratch.begin () + 2 * read );
	}
	left.insert ( left.end (), right.begin (), right.end ());
	return left;
}

std::vector < int16_t > StereoRamp ( uint32_t frames ) {
	std::vector < int16_t > samples;
	for ( uint32_t k = 0; k < frames; ++k ) {
		samples.push_back (( int16_t )( k % 30000 ));
		samples.push_back (( int16_t )( -( int )( k % 30000 )));
	}
	return samples;
}

std::string Message ( const std::function < void ()>& action ) {
	testing::internal::CaptureStderr ();
	action ();
	return testing::internal::GetCapturedStderr ();
}

} // namespace

TEST ( ExtAudioFileSource, StatusTextShowsCodesOrNumbers ) {
	EXPECT_EQ ( KWOB::ExtAudioFileSource::StatusText ( 0x666d743f ), "'fmt?'" );
	EXPECT_EQ ( KWOB::ExtAudioFileSource::StatusText ( -43 ), "-43" );
	EXPECT_EQ ( KWOB::ExtAudioFileSource::StatusText ( 1 ), "1" );
}

TEST_F ( AudioFixture, MissingAndCorruptFilesYieldNoSoundWithTheirMessages ) {

	this->Write ( "noise.wav", std::string ( 300, '\x7f' ));
	this->Write ( "noise.ogg", std::string ( 300, '\x7f' ));
	this->Write ( "short.wav", Wav ( 2, RATE, StereoRamp ( 10 )).substr ( 0, 30 ));

	struct Case { const char* path; const char* message; };
	const Case cases [] = {
		{ "missing.wav",		"ExtAudioFileOpenURL: -43\n" },
		{ "missing.OGG",		"ExtAudioFileOpenURL: -43\n" },		// the Ogg test is case-sensitive
		{ "missing.ogg.wav",	"Cannot open missing.ogg.wav for reading...\n" },
		{ "noise.wav",			"ExtAudioFileOpenURL: 'typ?'\n" },
		{ "short.wav",			"ExtAudioFileOpenURL: 'dta?'\n" },
		{ "noise.ogg",			"Error opening noise.ogg for decoding...\n" },
	};
	for ( const Case& c : cases ) {
		for ( bool inMemory : { true, false }) {
			KWOB::Sound* sound = nullptr;
			EXPECT_EQ ( Message ([ & ]{ sound = KWOB::Sound::create ( c.path, inMemory ); }), c.message ) << c.path;
			EXPECT_EQ ( sound, nullptr );
		}
		KWOB::SoundInfo info;
		std::vector < float > samples;
		EXPECT_EQ ( Message ([ & ]{ EXPECT_FALSE ( KWOB::Sound::decode ( c.path, info, samples )); }), c.message );
	}
}

TEST_F ( AudioFixture, WavFilesDecodeExactlyAndKeepTheirLengthAtOtherRates ) {

	std::string path = this->Write ( "ramp.wav", Wav ( 2, RATE, StereoRamp ( 5000 )));
	KWOB::SoundInfo info;
	std::vector < float > samples;
	ASSERT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, samples ));
	EXPECT_EQ ( info.mChannels, 2u );
	EXPECT_EQ ( info.mBitsPerSample, 32u );
	EXPECT_EQ ( info.mTotalFrames, 5000u );
	EXPECT_DOUBLE_EQ ( info.mLength, 5000.0 / RATE );
	ASSERT_EQ ( samples.size (), 10000u );
	for ( uint32_t k = 0; k < 5000; ++k ) {
		ASSERT_EQ ( samples [ 2 * k ], ( float )k / 32768.0f ) << k;
		ASSERT_EQ ( samples [ 2 * k + 1 ], -( float )k / 32768.0f ) << k;
	}

	// A second of a 22,050 Hz tone plays for a second at 44,100 Hz.
	std::vector < int16_t > tone;
	for ( uint32_t k = 0; k < 22050; ++k ) tone.push_back (( int16_t )( 16000.0f * sinf (( float )k * 0.05f )));
	path = this->Write ( "low.wav", Wav ( 1, 22050, tone ));
	ASSERT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, samples ));
	EXPECT_DOUBLE_EQ ( info.mSampleRate, RATE );
	EXPECT_NEAR ( info.mLength, 1.0, 0.002 );
	// Every other output frame falls on an input frame.
	EXPECT_NEAR ( samples [ 2000 ], tone [ 1000 ] / 32768.0f, 0.01f );
}

TEST_F ( AudioFixture, OggFilesDecodeEveryFrameOfBothChannels ) {

	std::string path = this->Write ( "tone.ogg", Ogg ( 2, RATE, 30000, Tone ));
	KWOB::SoundInfo info;
	std::vector < float > samples;
	ASSERT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, samples ));
	EXPECT_EQ ( info.mChannels, 2u );
	EXPECT_EQ ( info.mTotalFrames, 30000u );
	ASSERT_EQ ( samples.size (), 60000u );
	for ( uint32_t k = 0; k < 30000; k += 97 ) {
		ASSERT_NEAR ( samples [ 2 * k ], Tone ( k, 0 ), 0.05f ) << k;
		ASSERT_NEAR ( samples [ 2 * k + 1 ], Tone ( k, 1 ), 0.05f ) << k;
	}

	// A 22,050 Hz stream is converted to the output rate.
	path = this->Write ( "low.ogg", Ogg ( 1, 22050, 22050, []( uint32_t k, uint32_t ) { return 0.4f * sinf (( float )k * 0.05f ); }));
	ASSERT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, samples ));
	EXPECT_DOUBLE_EQ ( info.mSampleRate, RATE );
	EXPECT_NEAR ( info.mLength, 1.0, 0.002 );
	EXPECT_NEAR ( samples [ 2000 ], 0.4f * sinf ( 50.0f ), 0.05f );
}

// A chained file plays its links one after the other. One whose later link
// has damaged headers is refused: vorbisfile, bisecting it, would fail the
// open but lose the serial-number list of that link at every load.
TEST_F ( AudioFixture, ChainedOggFilesOpenUnlessALaterLinkIsDamaged ) {

	auto link = []( int serial ) { return Ogg ( 1, RATE, RATE, Tone, serial ); };
	KWOB::SoundInfo info;
	std::vector < float > samples;
	std::string path = this->Write ( "chain.ogg", link ( 1 ) + link ( 2 ) + link ( 3 ));
	EXPECT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, samples ));
	std::unique_ptr < KWOB::Sound > streamed ( KWOB::Sound::create ( path.c_str (), false ));
	ASSERT_TRUE ( streamed );
	EXPECT_NEAR ( streamed->GetInfo ().mLength, 3.0, 0.01 );

	path = this->Write ( "damaged.ogg", link ( 1 ) + DamagePage ( link ( 2 ), 1 ) + link ( 3 ));
	for ( int load = 0; load < 3; ++load ) {
		EXPECT_FALSE ( KWOB::Sound::decode ( path.c_str (), info, samples ));
		EXPECT_EQ ( KWOB::Sound::create ( path.c_str (), false ), nullptr );
	}
	// Damaged headers in the first link were always refused without a leak.
	path = this->Write ( "first.ogg", DamagePage ( link ( 1 ), 1 ) + link ( 2 ));
	EXPECT_FALSE ( KWOB::Sound::decode ( path.c_str (), info, samples ));
}

// A chained file with a page that belongs to no link where it stands (an
// earlier link's page between later ones, a serial number no link has,
// between links or after the last, a page that fails its checksum or one
// cut short at the end) is refused: vorbisfile, bisecting it, would lose a
// link's serial-number list at every load. A page of the current link's
// own serial may still be repeated.
TEST_F ( AudioFixture, ChainedOggFilesWithAStrayPageAreRefused ) {

	auto link = []( int serial ) { return Ogg ( 1, RATE, RATE, Tone, serial ); };
	std::vector < std::string > first = OggPages ( link ( 1 ));
	ASSERT_GT ( first.size (), 2u );
	const std::string& earlier = first [ 2 ];	// a page of sound, not a header
	std::string unknown = ReserialPage ( earlier, 99 );
	std::string broken = earlier;
	broken [ broken.size () / 2 ] ^= 0x20;	// its checksum no longer holds
	std::string three = link ( 1 ) + link ( 2 ) + link ( 3 );

	struct Case { const char* name; std::string bytes; bool opens; };
	const Case cases [] = {
		{ "earlier.ogg",	link ( 1 ) + link ( 2 ) + earlier + link ( 3 ),	false },
		{ "between.ogg",	link ( 1 ) + link ( 2 ) + unknown + link ( 3 ),	false },
		{ "after.ogg",		link ( 1 ) + link ( 2 ) + link ( 3 ) + unknown,	false },
		{ "inside.ogg",		link ( 1 ) + link ( 2 ) + unknown + OggPages ( link ( 2 )).back () + link ( 3 ),	false },
		{ "broken.ogg",		link ( 1 ) + link ( 2 ) + broken + link ( 3 ),	false },
		{ "cut.ogg",		three.substr ( 0, three.size () - 10 ),	false },
		{ "own.ogg",		link ( 1 ) + link ( 2 ) + OggPages ( link ( 2 )).back () + link ( 3 ),	true },
	};
	for ( const Case& test : cases ) {
		SCOPED_TRACE ( test.name );
		std::string path = this->Write ( test.name, test.bytes );
		KWOB::SoundInfo info;
		std::vector < float > samples;
		for ( int load = 0; load < 2; ++load ) {
			EXPECT_EQ ( KWOB::Sound::decode ( path.c_str (), info, samples ), test.opens );
			std::unique_ptr < KWOB::Sound > streamed ( KWOB::Sound::create ( path.c_str (), false ));
			EXPECT_EQ ( streamed != nullptr, test.opens );
		}
	}
}

// A page lost from the middle of a file is a gap: what follows it still
// decodes, converted to the output rate or not, and the decode ends.
TEST_F ( AudioFixture, OggFilesDecodePastALostPage ) {

	for ( uint32_t rate : { RATE, 22050u }) {
		SCOPED_TRACE ( rate );
		std::string ogg = Ogg ( 1, rate, rate * 6, Tone );
		std::vector < size_t > pages;
		for ( size_t at = ogg.find ( "OggS" ); at != std::string::npos; at = ogg.find ( "OggS", at + 4 )) pages.push_back ( at );
		ASSERT_GT ( pages.size (), 4u );
		size_t lost = pages [ pages.size () / 2 ];
		ogg.erase ( lost, pages [ pages.size () / 2 + 1 ] - lost );

		std::string path = this->Write ( "gap.ogg", ogg );
		KWOB::SoundInfo info;
		std::vector < float > samples;
		ASSERT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, samples ));
		// All but the lost page's part of the six seconds is there, and the
		// tone still sounds at the end.
		EXPECT_GT ( info.mLength, 4.0 );
		EXPECT_LT ( info.mLength, 6.0 );
		float loudest = 0.0f;
		for ( size_t k = samples.size () - RATE / 10; k < samples.size (); ++k ) loudest = std::max ( loudest, fabsf ( samples [ k ]));
		EXPECT_GT ( loudest, 0.4f );
	}
}

// An Ogg file goes to the Ogg reader by its first bytes whatever its name,
// so a truncated one is refused there (the platform's reader, which would
// take it too, leaks what it made of it); a file that is not Ogg still goes
// by its name. Nothing refused leaks, which the leak checker holds to.
TEST_F ( AudioFixture, OggFilesGoToTheOggReaderWhateverTheirName ) {

	std::string ogg = Ogg ( 2, RATE, 4000, Tone );
	this->Write ( "tone.wav", ogg );
	this->Write ( "tone", ogg );
	this->Write ( "short.dat", ogg.substr ( 0, 3000 ));
	this->Write ( "header.snd", ogg.substr ( 0, 60 ));
	this->Write ( "ramp.ogg.wav", Wav ( 2, RATE, StereoRamp ( 100 )));

	struct Case { const char* path; uint32_t frames; const char* message; };
	const Case cases [] = {
		{ "tone.wav",		4000,	"" },
		{ "tone",			4000,	"" },
		{ "short.dat",		0,		"Error opening short.dat for decoding...\n" },
		{ "header.snd",		0,		"Error opening header.snd for decoding...\n" },
		{ "ramp.ogg.wav",	0,		"Error opening ramp.ogg.wav for decoding...\n" },
	};
	for ( const Case& c : cases ) {
		SCOPED_TRACE ( c.path );
		KWOB::SoundInfo info;
		std::vector < float > samples;
		EXPECT_EQ ( Message ([ & ]{ EXPECT_EQ ( KWOB::Sound::decode ( c.path, info, samples ), c.frames > 0 ); }), c.message );
		if ( c.frames ) {
			EXPECT_EQ ( info.mTotalFrames, c.frames );
		}
		for ( bool inMemory : { true, false }) {
			KWOB::Sound* sound = nullptr;
			EXPECT_EQ ( Message ([ & ]{ sound = KWOB::Sound::create ( c.path, inMemory ); }), c.message );
			EXPECT_EQ ( sound != nullptr, c.frames > 0 );
			delete sound;
		}
	}
}

TEST_F ( AudioFixture, OggFilesPlayFromMountedArchives ) {

	ZipTestWriter zip;
	zip.Add ( "sounds/tone.ogg", Ogg ( 2, RATE, 4000, Tone ));
	std::string archive = this->mDir / "sounds.zip";
	ASSERT_TRUE ( ZipTestWriter::Save ( archive, zip.Build ()));
	ASSERT_EQ ( TQVfsFileSystem::Get ().MountVirtual (( this->mDir / "pack" ).c_str (), archive.c_str ()), 0 );

	std::unique_ptr < KWOB::Sound > sound ( KWOB::Sound::create ( "pack/sounds/tone.ogg", true ));
	ASSERT_TRUE ( sound );
	EXPECT_NEAR ( sound->GetInfo ().mLength, 4000.0 / RATE, 1e-9 );
	TQVfsFileSystem::Get ().MountVirtual (( this->mDir / "pack" ).c_str (), nullptr );
}

TEST_F ( AudioFixture, StreamsRefillFromTheLoaderAndEndAtTheEndOfTheFile ) {

	const uint32_t frames = 3 * RATE + 1000;
	std::string path = this->Write ( "long.ogg", Ogg ( 2, RATE, frames, Tone ));
	KWOB::SoundInfo info;
	std::vector < float > whole;
	ASSERT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, whole ));

	KWOB::OggAudioSource stream;
	ASSERT_TRUE ( stream.Init ( path.c_str (), false ));
	EXPECT_TRUE ( KWOB::BufferedAudioSourceThread::get ().isRegistered ( &stream ));
	EXPECT_FALSE ( KWOB::BufferedAudioSourceThread::get ().add ( &stream ));
	// Topped up to two seconds, never more.
	ASSERT_TRUE ( WaitFor ([ & ]{ return stream.GetBufferedFrames () >= 2 * RATE; }));
	EXPECT_EQ ( stream.GetBufferedFrames (), 2 * RATE );

	KWOB::SoundState state;
	std::vector < float > played = Pull ( stream, state, frames + 500 );
	ASSERT_EQ ( played.size (), 2u * frames );
	for ( uint32_t k = 0; k < frames; k += 101 ) {
		ASSERT_EQ ( played [ k ], whole [ 2 * k ]) << k;
		ASSERT_EQ ( played [ frames + k ], whole [ 2 * k + 1 ]) << k;
	}
	// Over: the end of the file with nothing left buffered.
	std::vector < float > scratch ( 2 * 16 );
	EXPECT_EQ ( stream.ReadFrames ( scratch.data (), 2, 16, state ), 0 );
	EXPECT_TRUE ( stream.IsEOF ());

	stream.Close ();
	EXPECT_FALSE ( KWOB::BufferedAudioSourceThread::get ().isRegistered ( &stream ));
}

TEST_F ( AudioFixture, StreamSeeksPlayFromTheNewPositionOnly ) {

	const uint32_t frames = 2 * RATE + 5000;
	std::string path = this->Write ( "seek.ogg", Ogg ( 2, RATE, frames, Tone ));
	KWOB::SoundInfo info;
	std::vector < float > whole;
	ASSERT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, whole ));

	KWOB::OggAudioSource stream;
	ASSERT_TRUE ( stream.Init ( path.c_str (), false ));
	KWOB::SoundState state;
	Pull ( stream, state, 3000 );

	// Seeks in quick succession, while the loader decodes: only the last counts.
	for ( int i = 0; i < 20; ++i ) {
		stream.SetPosition ( 0.1 * i );
	}
	stream.SetPosition ( 1.0 );
	state.mPosition = RATE;
	std::vector < float > played = Pull ( stream, state, 4000 );
	ASSERT_EQ ( played.size (), 8000u );
	for ( uint32_t k = 0; k < 4000; ++k ) {
		ASSERT_NEAR ( played [ k ], whole [ 2 * ( RATE + k )], 1e-4f ) << k;
		ASSERT_NEAR ( played [ 4000 + k ], whole [ 2 * ( RATE + k ) + 1 ], 1e-4f ) << k;
	}
}

TEST_F ( AudioFixture, StreamedSoundsLoopWithoutAGap ) {

	const uint32_t frames = 3000;
	std::string path = this->Write ( "loop.ogg", Ogg ( 1, RATE, frames, Tone ));
	KWOB::SoundInfo info;
	std::vector < float > whole;
	ASSERT_TRUE ( KWOB::Sound::decode ( path.c_str (), info, whole ));
	ASSERT_EQ ( whole.size (), frames );

	std::unique_ptr < KWOB::Sound > sound ( KWOB::Sound::create ( path.c_str (), false ));
	ASSERT_TRUE ( sound );
	sound->setLooping ( true );
	std::this_thread::sleep_for ( std::chrono::milliseconds ( 200 ));	// the stream fills
	sound->play ();
	std::vector < int16_t > played = this->Render ( 441 );
	std::this_thread::sleep_for ( std::chrono::milliseconds ( 200 ));	// the loop's head is decoded
	for ( int slice = 0; slice < 16; ++slice ) {
		std::vector < int16_t > more = this->Render ( 441 );
		played.insert ( played.end (), more.begin (), more.end ());
	}
	// Through the wraps and into a third pass, every frame in its place.
	for ( uint32_t i = 0; i < played.size () / 2; ++i ) {
		ASSERT_NEAR ( played [ 2 * i ], KWOB::System::toOutputSample ( whole [ i % frames ]), 2 ) << i;
	}
	EXPECT_TRUE ( sound->isPlaying ());
}
