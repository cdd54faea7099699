// VEXOAudioInputTone: the test tone and the looped WAV file as recorded input.
#include "platform/VEXOAudioInputTone.h"

#include <algorithm>
#include <cmath>

namespace {

int64_t FileRead ( void* file, void* buffer, int64_t bytes ) {
	// A negative count would become a huge size_t, so it reads nothing. At the end of the file the
	// result is short or 0.
	return bytes > 0 ? ( int64_t )fread ( buffer, 1, ( size_t )bytes, static_cast < FILE* >( file )) : 0;
}

int64_t FileSeek ( void* file, int64_t offset, int whence ) {
	FILE* stream = static_cast < FILE* >( file );
	// fseeko reports only success or failure, so the new position is asked for separately.
	return fseeko ( stream, ( off_t )offset, whence ) == 0 ? ( int64_t )ftello ( stream ) : -1;
}

int64_t FileTell ( void* file ) {
	return ( int64_t )ftello ( static_cast < FILE* >( file ));
}

int64_t FileLength ( void* file ) {
	FILE* stream = static_cast < FILE* >( file );
	// The position is put back after measuring, so asking for the length does not disturb a read
	// in progress.
	off_t here = ftello ( stream );
	if (( here < 0 ) || ( fseeko ( stream, 0, SEEK_END ) != 0 )) return -1;
	off_t length = ftello ( stream );
	fseeko ( stream, here, SEEK_SET );
	return ( int64_t )length;
}

const VEXOExtAudioFile::Callbacks FILE_CALLBACKS = { FileRead, FileSeek, FileTell, FileLength };

int16_t ToSample ( float value ) {
	float scaled = std::round ( value * 32767.0f );
	// The comparison is negated because every ordered comparison with NaN is false. Clamping comes
	// before the cast, which is undefined for values out of range: 1.0 gives 32767, 2.0 is held
	// there, and -2.0 becomes -32768.
	if ( !( scaled > -32768.0f )) return -32768;	// NaN too
	return scaled < 32767.0f ? ( int16_t )scaled : 32767;
}

} // namespace

//----------------------------------------------------------------//
VEXOAudioInputTone::VEXOAudioInputTone ( const VEXOAudioStreamFormat& format, InputCallback callback, void* user, const char* path ) :
	VEXOAudioInputThread ( format, callback, user ),
	mPath ( path ? path : "" ) {
}

//----------------------------------------------------------------//
VEXOAudioInputTone::~VEXOAudioInputTone () {
	// The order matters: the thread calls Read, which uses mAudioFile, and mAudioFile was opened
	// on mFile. Each is let go only after its user is gone.
	this->Join ();
	this->mAudioFile.reset ();
	if ( this->mFile ) {
		fclose ( this->mFile );
	}
}

//----------------------------------------------------------------//
bool VEXOAudioInputTone::Open () {

	// With no path mAudioFile stays null, which is what makes Read produce the tone.
	if ( this->mPath.empty ()) return true;

	this->mFile = fopen ( this->mPath.c_str (), "rb" );
	if ( !this->mFile ) {
		fprintf ( stderr, "Audio input: cannot open %s\n", this->mPath.c_str ());
		return false;
	}
	// On failure from here on the stream stays in mFile, and the destructor closes it.
	if ( VEXOExtAudioFile::Open ( FILE_CALLBACKS, this->mFile, this->mAudioFile ) != VEXOExtAudioFile::STATUS_OK ) {
		fprintf ( stderr, "Audio input: %s is not a sound file\n", this->mPath.c_str ());
		return false;
	}

	// The client format keeps the file's own channel count, so this conversion covers rate and
	// sample type only; ReadFile maps the channels.
	this->mFileChannels = this->mAudioFile->GetFileDataFormat ().mChannelsPerFrame;
	VEXOAudioStreamFormat client;
	client.mSampleRate = this->GetFormat ().mSampleRate;
	client.mFormatID = VEXOAudioStreamFormat::FORMAT_LINEAR_PCM;
	client.mFormatFlags = VEXOAudioStreamFormat::FLAG_IS_FLOAT | VEXOAudioStreamFormat::FLAG_IS_PACKED | VEXOAudioStreamFormat::FLAG_IS_NON_INTERLEAVED;
	// In a non-interleaved format the sizes describe a single channel, so a frame is one 4-byte
	// float however many channels there are.
	client.mBytesPerPacket = 4;
	client.mFramesPerPacket = 1;
	client.mBytesPerFrame = 4;
	client.mChannelsPerFrame = this->mFileChannels;
	client.mBitsPerChannel = 32;
	if ( this->mAudioFile->SetClientDataFormat ( client ) != VEXOExtAudioFile::STATUS_OK ) {
		fprintf ( stderr, "Audio input: cannot convert %s\n", this->mPath.c_str ());
		return false;
	}
	return true;
}

//----------------------------------------------------------------//
uint32_t VEXOAudioInputTone::Read ( int16_t* out, uint32_t frames ) {

	if ( this->mAudioFile ) return this->ReadFile ( out, frames );

	const uint32_t channels = this->GetFormat ().mChannelsPerFrame;
	// Cycles per frame: at 44100 Hz about 0.00998, or some 100 frames to a cycle.
	const double step = TONE_HZ / this->GetFormat ().mSampleRate;
	for ( uint32_t k = 0; k < frames; ++k ) {
		int16_t sample = ToSample ( 0.5f * ( float )sin ( 2.0 * M_PI * this->mPhase ));
		for ( uint32_t c = 0; c < channels; ++c ) {
			out [ k * channels + c ] = sample;
		}
		// The phase carries over between calls, so blocks join without a click; wrapping it below
		// 1 keeps its precision however long the tone runs.
		this->mPhase = fmod ( this->mPhase + step, 1.0 );
	}
	return frames;
}

//----------------------------------------------------------------//
// A channel the file lacks repeats its last one.
uint32_t VEXOAudioInputTone::ReadFile ( int16_t* out, uint32_t frames ) {

	const uint32_t channels = this->GetFormat ().mChannelsPerFrame;
	// Each file channel gets a run of frames floats. For 441 stereo frames, the second channel
	// starts at index 441.
	this->mBlocks.resize (( size_t )frames * this->mFileChannels );
	std::vector < VEXOAudioBuffer > buffers ( this->mFileChannels );

	uint32_t done = 0;
	bool rewound = false;
	while ( done < frames ) {
		uint32_t wanted = frames - done;
		// Set again on each pass, since wanted shrinks after a short read. Every pass fills the
		// blocks from their start; only the position in out moves on by done.
		for ( uint32_t c = 0; c < this->mFileChannels; ++c ) {
			buffers [ c ].mDataByteSize = wanted * 4;
			buffers [ c ].mData = this->mBlocks.data () + ( size_t )c * frames;
		}
		// Goes in as the frames wanted and comes back as the frames read.
		uint32_t got = wanted;
		if (( this->mAudioFile->Read ( got, buffers.data (), this->mFileChannels ) != VEXOExtAudioFile::STATUS_OK ) || ( got == 0 )) {
			// An empty file would rewind for ever.
			if ( rewound || ( this->mAudioFile->Seek ( 0 ) != VEXOExtAudioFile::STATUS_OK )) break;
			rewound = true;
			continue;
		}
		// Cleared by any successful read, so a file shorter than the request can loop several
		// times in one call; only two fruitless reads in a row end it.
		rewound = false;
		for ( uint32_t k = 0; k < got; ++k ) {
			for ( uint32_t c = 0; c < channels; ++c ) {
				// For a mono file and stereo output, channel 1 maps to min(1, 0) = 0. For a stereo
				// file and mono output, only the first channel is heard.
				uint32_t source = std::min ( c, this->mFileChannels - 1 );
				out [( size_t )( done + k ) * channels + c ] = ToSample ( this->mBlocks [( size_t )source * frames + k ]);
			}
		}
		done += got;
	}
	return done;
}
