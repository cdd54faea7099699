// OggAudioSource: opening, decoding and seeking Ogg Vorbis files.
#include "audio/OggAudioSource.h"
#include "audio/KWOBSystem.h"
#include "core/VEXOConvert.h"
#include "foundation/tq_vfs.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace KWOB {

namespace {

size_t VfsRead ( void* buffer, size_t size, size_t count, void* file ) {
	return tq_fread ( buffer, size, count, static_cast < TQVfsFile* >( file ));
}

int VfsSeek ( void* file, ogg_int64_t offset, int whence ) {
	return tq_fseek ( static_cast < TQVfsFile* >( file ), ( long )offset, whence );
}

int VfsClose ( void* file ) {
	return tq_fclose ( static_cast < TQVfsFile* >( file ));
}

long VfsTell ( void* file ) {
	return tq_ftell ( static_cast < TQVfsFile* >( file ));
}

const ov_callbacks VFS_CALLBACKS = { VfsRead, VfsSeek, VfsClose, VfsTell };

} // namespace

typedef std::lock_guard < RCriticalSection > ScopedLock;

//----------------------------------------------------------------//
OggAudioSource::~OggAudioSource () {
	this->Close ();
}

//----------------------------------------------------------------//
void OggAudioSource::Close () {

	BufferedAudioSource::Close ();
	if ( this->mFile ) {
		// Closes the file through the callbacks as well.
		ov_clear ( &this->mVorbisFile );
		this->mFile = nullptr;
		this->mInfo = nullptr;
	}
}

//----------------------------------------------------------------//
long OggAudioSource::DecodeFrames ( void* source, float* out, long frames ) {

	OggAudioSource* self = static_cast < OggAudioSource* >( source );
	int channels = self->mInfo->channels;
	float** blocks = nullptr;
	int stream = 0;
	// A hole (a lost or corrupt page) is a gap in the sound, not its end:
	// the decoder picks up again at the next good page.
	long read;
	do {
		read = ov_read_float ( &self->mVorbisFile, &blocks, ( int )std::min < long >( frames, 1 << 30 ), &stream );
	} while ( read == OV_HOLE );
	if ( read < 1 ) return read;

	// A chained file may change its channel count; what follows cannot be
	// played as this sound.
	vorbis_info* info = ov_info ( &self->mVorbisFile, stream );
	if ( !info || ( info->channels != channels )) return 0;

	for ( int c = 0; c < channels; ++c ) {
		const float* block = blocks [ c ];
		for ( long k = 0; k < read; ++k ) {
			out [ k * channels + c ] = block [ k ];
		}
	}
	return read;
}

//----------------------------------------------------------------//
uint32_t OggAudioSource::GetBitsPerSample () {
	return this->mInfo ? VEXOConvert::ToUnsigned < uint32_t >(( double )this->mInfo->bitrate_upper ) : 0;
}

//----------------------------------------------------------------//
double OggAudioSource::GetLength () {
	if ( !this->mFile ) return 0.0;
	double length = ov_time_total ( &this->mVorbisFile, -1 );
	return length > 0.0 ? length : 0.0;
}

//----------------------------------------------------------------//
uint32_t OggAudioSource::GetNumChannels () {
	return this->mInfo && ( this->mInfo->channels > 0 ) ? ( uint32_t )this->mInfo->channels : 0;
}

//----------------------------------------------------------------//
double OggAudioSource::GetSampleRate () {
	return this->mInfo ? this->mOutputRate : 0.0;
}

//----------------------------------------------------------------//
bool OggAudioSource::Init ( const char* path, bool loadIntoMemory ) {

	if ( this->mLoadedInMemory && loadIntoMemory ) return true;

	this->mPath = path;
	this->mFile = tq_fopen ( path, "rb" );
	if ( !this->mFile ) {
		fprintf ( stderr, "Cannot open %s for reading...\n", path );
		return false;
	}
	if ( ov_open_callbacks ( this->mFile, &this->mVorbisFile, nullptr, 0, VFS_CALLBACKS ) != 0 ) {
		// On failure the file is still ours to close.
		tq_fclose ( this->mFile );
		this->mFile = nullptr;
		fprintf ( stderr, "Error opening %s for decoding...\n", path );
		return false;
	}
	this->mInfo = ov_info ( &this->mVorbisFile, -1 );

	System* system = System::get ();
	double streamRate = this->mInfo ? ( double )this->mInfo->rate : 0.0;
	this->mOutputRate = system ? ( double )system->getSampleRate () : streamRate;
	if ( !this->mInfo || !this->mConverter.Init ( this->GetNumChannels (), streamRate, this->mOutputRate, DecodeFrames, this )) {
		fprintf ( stderr, "Error opening %s for decoding...\n", path );
		this->Close ();
		return false;
	}
	return BufferedAudioSource::Init ( path, loadIntoMemory );
}

//----------------------------------------------------------------//
int64_t OggAudioSource::ReadSourceFrames ( float* out, int64_t frames ) {

	ScopedLock lock ( this->mDecoderLock );
	// A stream the decoder cannot read on from is at its end.
	long read = this->mConverter.Read ( out, ( long )std::min < int64_t >( frames, 1 << 30 ));
	return read < 1 ? 0 : read;
}

//----------------------------------------------------------------//
void OggAudioSource::SeekSource ( int64_t frame ) {

	ScopedLock lock ( this->mDecoderLock );
	if ( !this->mFile ) return;
	ov_pcm_seek ( &this->mVorbisFile, ( ogg_int64_t )(( double )frame / this->mConverter.GetRatio ()));
	this->mConverter.Reset ();
}

} // namespace KWOB
