// The audio stand-ins: the device output's render thread, the null sink's
// pull, the audio file's client formats, and rate conversion.
#include "platform/VEXOAudioConverter.h"
#include "platform/VEXOAudioOutputSDL.h"
#include "platform/VEXOExtAudioFile.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void CountCalls ( void* calls, uint32_t frames, uint32_t channels, int16_t* out ) {
	++*static_cast < std::atomic < int >* >( calls );
	memset ( out, 0, ( size_t )frames * channels * sizeof ( int16_t ));
}

// An in-memory file for the audio file's callbacks.
struct MemoryFile {
	std::string		mBytes;
	int64_t			mOffset = 0;

	static MemoryFile& Of ( void* user ) { return *static_cast < MemoryFile* >( user ); }
	static int64_t Read ( void* user, void* buffer, int64_t bytes ) {
		MemoryFile& file = Of ( user );
		int64_t count = std::max < int64_t >( 0, std::min < int64_t >( bytes, ( int64_t )file.mBytes.size () - file.mOffset ));
		memcpy ( buffer, file.mBytes.data () + file.mOffset, ( size_t )count );
		file.mOffset += count;
		return count;
	}
	static int64_t Seek ( void* user, int64_t offset, int whence ) {
		MemoryFile& file = Of ( user );
		int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.mOffset : ( int64_t )file.mBytes.size ();
		if ( base + offset < 0 ) return -1;
		return file.mOffset = base + offset;
	}
	static int64_t Tell ( void* user ) { return Of ( user ).mOffset; }
	static int64_t Length ( void* user ) { return ( int64_t )Of ( user ).mBytes.size (); }
};

// A mono 16-bit WAV of four frames at 8 kHz.
std::string TinyWav () {
	const unsigned char header [] = {
		'R','I','F','F', 44,0,0,0, 'W','A','V','E', 'f','m','t',' ', 16,0,0,0, 1,0, 1,0,
		0x40,0x1f,0,0, 0x80,0x3e,0,0, 2,0, 16,0, 'd','a','t','a', 8,0,0,0,
		0,0x40, 0,0xc0, 0,0x20, 0,0,
	};
	return std::string (( const char* )header, sizeof ( header ));
}

// Starts the output, waits for its thread's first render and stops it; the
// render calls made by then.
int RendersOnceStarted ( VEXOAudioOutputUnit& output ) {

	std::atomic < int > calls { 0 };
	output.SetRenderCallback ( CountCalls, &calls );
	output.Start ();
	TestWait::Until ([ & ] { return calls > 0; }, [] { std::this_thread::sleep_for ( std::chrono::milliseconds ( 2 )); });
	output.Stop ();
	output.SetRenderCallback ( nullptr, nullptr );
	return calls.load ();
}

} // namespace

TEST ( VEXOAudioOutputUnit, TheDeviceRendersOnItsThreadAndTheNullSinkWhenPulled ) {

	VEXOAudioOutputSDL device;
	device.SetStreamFormat ( 44100.0, 2 );
	if ( !device.Initialize ()) GTEST_SKIP () << "no audio driver";
	EXPECT_GT ( RendersOnceStarted ( device ), 0 );

	VEXOAudioOutputUnit sink;
	int16_t out [ 8 ] = { 1, 1, 1, 1, 1, 1, 1, 1 };
	sink.Render ( 4, out );
	for ( int16_t sample : out ) EXPECT_EQ ( sample, 0 );
}

// No driver by the name asked for: the device output takes the frames as the
// null sink does, on its own thread, so that sounds still advance and end.
TEST ( VEXOAudioOutputUnit, TheDeviceFallsBackToTheNullSinkWhenNoDeviceOpens ) {

	const char* driver = getenv ( "SDL_AUDIODRIVER" );
	std::string previous = driver ? driver : "";
	setenv ( "SDL_AUDIODRIVER", "no-such-driver", 1 );

	{
		VEXOAudioOutputSDL device;
		device.SetStreamFormat ( 44100.0, 2 );
		testing::internal::CaptureStderr ();
		EXPECT_TRUE ( device.Initialize ());
		EXPECT_NE ( testing::internal::GetCapturedStderr ().find ( "playing nothing" ), std::string::npos );
		EXPECT_GT ( RendersOnceStarted ( device ), 0 );
	}

	if ( driver ) {
		setenv ( "SDL_AUDIODRIVER", previous.c_str (), 1 );
	}
	else {
		unsetenv ( "SDL_AUDIODRIVER" );
	}
}

TEST ( VEXOExtAudioFile, DeliversNonInterleavedFloatOfTheClientFormatOnly ) {

	MemoryFile memory { TinyWav () };
	VEXOExtAudioFile::Callbacks callbacks = { MemoryFile::Read, MemoryFile::Seek, MemoryFile::Tell, MemoryFile::Length };
	std::unique_ptr < VEXOExtAudioFile > file;
	ASSERT_EQ ( VEXOExtAudioFile::Open ( callbacks, &memory, file ), VEXOExtAudioFile::STATUS_OK );
	EXPECT_EQ ( file->GetFileDataFormat ().mChannelsPerFrame, 1u );
	EXPECT_EQ ( file->GetFileDataFormat ().mSampleRate, 8000.0 );
	EXPECT_EQ ( file->GetFileLengthFrames (), 4 );

	VEXOAudioStreamFormat client;
	client.mSampleRate = 8000.0;
	client.mFormatID = VEXOAudioStreamFormat::FORMAT_LINEAR_PCM;
	client.mFormatFlags = VEXOAudioStreamFormat::FLAG_IS_SIGNED_INTEGER | VEXOAudioStreamFormat::FLAG_IS_PACKED;
	client.mChannelsPerFrame = 1;
	client.mBitsPerChannel = 16;
	EXPECT_EQ ( file->SetClientDataFormat ( client ), VEXOExtAudioFile::STATUS_UNSUPPORTED_FORMAT );

	client.mFormatFlags = VEXOAudioStreamFormat::FLAG_IS_FLOAT | VEXOAudioStreamFormat::FLAG_IS_PACKED | VEXOAudioStreamFormat::FLAG_IS_NON_INTERLEAVED;
	client.mBitsPerChannel = 32;
	ASSERT_EQ ( file->SetClientDataFormat ( client ), VEXOExtAudioFile::STATUS_OK );

	float samples [ 8 ] = {};
	VEXOAudioBuffer buffer;
	buffer.mDataByteSize = sizeof ( samples );
	buffer.mData = samples;
	uint32_t frames = 8;
	ASSERT_EQ ( file->Read ( frames, &buffer, 1 ), VEXOExtAudioFile::STATUS_OK );
	ASSERT_EQ ( frames, 4u );
	const float expected [] = { 0.5f, -0.5f, 0.25f, 0.0f };
	for ( int k = 0; k < 4; ++k ) EXPECT_EQ ( samples [ k ], expected [ k ]);

	ASSERT_EQ ( file->Seek ( 2 ), VEXOExtAudioFile::STATUS_OK );
	frames = 8;
	file->Read ( frames, &buffer, 1 );
	EXPECT_EQ ( frames, 2u );
	EXPECT_EQ ( samples [ 0 ], 0.25f );
}

// A reader whose input stops and then goes on, as a decoder's does at a
// damaged stretch: once the converter has heard the end it asks no more
// until it is reset, and still ends each read.
TEST ( VEXOAudioConverter, TheEndOfTheInputHoldsUntilAReset ) {

	struct Script {
		int		mCalls = 0;
		static long Read ( void* user, float* out, long frames ) {
			Script& script = *static_cast < Script* >( user );
			// Input, then an end, then input again.
			if ( script.mCalls++ == 1 ) return 0;
			for ( long k = 0; k < frames; ++k ) out [ k ] = 0.25f;
			return frames;
		}
	} script;

	for ( double outputRate : { 8000.0, 16000.0 }) {
		SCOPED_TRACE ( outputRate );
		script.mCalls = 0;
		VEXOAudioConverter converter;
		ASSERT_TRUE ( converter.Init ( 1, 8000.0, outputRate, Script::Read, &script ));
		std::vector < float > out ( 100000 );
		long total = 0, read;
		while (( read = converter.Read ( out.data (), ( long )out.size ())) > 0 ) total += read;
		EXPECT_GT ( total, 0 );
		int calls = script.mCalls;
		EXPECT_EQ ( converter.Read ( out.data (), ( long )out.size ()), 0 );
		EXPECT_EQ ( script.mCalls, calls );

		converter.Reset ();
		EXPECT_GT ( converter.Read ( out.data (), 1000 ), 0 );
		EXPECT_GT ( script.mCalls, calls );
	}
}
