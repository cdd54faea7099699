// ExtAudioFileSource: opening, reading and seeking a sound file through the platform's audio files.
#include "audio/ExtAudioFileSource.h"
#include "audio/KWOBSystem.h"
#include "foundation/tq_vfs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace KWOB {

namespace {

// Opens a sound through the virtual file system, hands it to the platform's decoder by way of four
// callbacks, and gives the base class interleaved float frames at the output's rate. Init opens
// the file, sets the client format and sizes the buffer list before the base class starts loading
// or streaming. Reads and seeks then take the decoder lock. Close works backwards: off the loader
// first, then the decoder, then the file.
int64_t VfsRead ( void* file, void* buffer, int64_t bytes ) {
	return bytes > 0 ? ( int64_t )tq_fread ( buffer, 1, ( size_t )bytes, static_cast < TQVfsFile* >( file )) : 0;
}

// Unlike tq_fseek, which reports 0 for success, this gives the new position, or -1 when the seek
// fails.
int64_t VfsSeek ( void* file, int64_t offset, int whence ) {
	TQVfsFile* vfsFile = static_cast < TQVfsFile* >( file );
	return tq_fseek ( vfsFile, ( long )offset, whence ) == 0 ? tq_ftell ( vfsFile ) : -1;
}

int64_t VfsTell ( void* file ) {
	return tq_ftell ( static_cast < TQVfsFile* >( file ));
}

// Measures by seeking to the end and then back to where the file stood, so the decoder's read
// position is kept.
int64_t VfsLength ( void* file ) {
	TQVfsFile* vfsFile = static_cast < TQVfsFile* >( file );
	long here = tq_ftell ( vfsFile );
	if (( here < 0 ) || ( tq_fseek ( vfsFile, 0, SEEK_END ) != 0 )) return -1;
	long length = tq_ftell ( vfsFile );
	tq_fseek ( vfsFile, here, SEEK_SET );
	return length;
}

const VEXOExtAudioFile::Callbacks VFS_CALLBACKS = { VfsRead, VfsSeek, VfsTell, VfsLength };

} // namespace

typedef std::lock_guard < RCriticalSection > ScopedLock;

//----------------------------------------------------------------//
ExtAudioFileSource::~ExtAudioFileSource () {
	// The base destructor runs too late for this: by then the decoder members are gone and its
	// virtual call no longer reaches this class, while the loader could still be reading from the
	// source.
	this->Close ();
}

//----------------------------------------------------------------//
void ExtAudioFileSource::Close () {

	// Leaving the loader comes first because it waits for a pass in progress. The decoder goes
	// before the file, which it reads through the callbacks.
	BufferedAudioSource::Close ();
	this->mAudioFile.reset ();
	if ( this->mFile ) {
		tq_fclose ( this->mFile );
		this->mFile = nullptr;
	}
	this->mBufferList.clear ();
}

//----------------------------------------------------------------//
double ExtAudioFileSource::GetLength () {
	// The file's own rate belongs here, not the output's: 441000 frames at 44100 Hz are 10
	// seconds, whatever rate they are converted to.
	return this->mFileFormat.mSampleRate > 0.0 ? ( double )this->mFileFrames / this->mFileFormat.mSampleRate : 0.0;
}

//----------------------------------------------------------------//
double ExtAudioFileSource::GetSampleRate () {
	System* system = System::get ();
	return system ? ( double )system->getSampleRate () : 0.0;
}

//----------------------------------------------------------------//
bool ExtAudioFileSource::Init ( const char* path, bool loadIntoMemory ) {

	// Sounds that share a source in memory call Init on it again; opening once more would replace
	// the file handle and decode everything twice.
	if ( this->mLoadedInMemory && loadIntoMemory ) return true;

	this->mFile = tq_fopen ( path, "rb" );
	if ( !this->mFile ) {
		Report ( "ExtAudioFileOpenURL: ", VEXOExtAudioFile::STATUS_FILE_NOT_FOUND );
		return false;
	}
	int32_t status = VEXOExtAudioFile::Open ( VFS_CALLBACKS, this->mFile, this->mAudioFile );
	if ( status != VEXOExtAudioFile::STATUS_OK ) {
		Report ( "ExtAudioFileOpenURL: ", status );
		this->Close ();
		return false;
	}
	this->mFileFormat = this->mAudioFile->GetFileDataFormat ();
	this->mFileFrames = this->mAudioFile->GetFileLengthFrames ();

	VEXOAudioStreamFormat& client = this->mClientFormat;
	client.mSampleRate = this->GetSampleRate ();
	client.mFormatID = VEXOAudioStreamFormat::FORMAT_LINEAR_PCM;
	client.mFormatFlags = VEXOAudioStreamFormat::FLAG_IS_FLOAT | VEXOAudioStreamFormat::FLAG_IS_PACKED | VEXOAudioStreamFormat::FLAG_IS_NON_INTERLEAVED;
	// With non-interleaved samples a packet or frame describes one channel, so it is 4 bytes
	// however many channels there are.
	client.mBytesPerPacket = 4;
	client.mFramesPerPacket = 1;
	client.mBytesPerFrame = 4;
	client.mChannelsPerFrame = this->GetNumChannels ();
	client.mBitsPerChannel = 32;
	status = this->mAudioFile->SetClientDataFormat ( client );
	if ( status != VEXOExtAudioFile::STATUS_OK ) {
		Report ( "ExtAudioFileSetProperty: ", status );
		this->Close ();
		return false;
	}
	// The list's size is the channel count ReadSourceFrames works with, so it is set before the
	// base Init, which may decode right away.
	this->mBufferList.resize ( client.mChannelsPerFrame );
	return BufferedAudioSource::Init ( path, loadIntoMemory );
}

//----------------------------------------------------------------//
int64_t ExtAudioFileSource::ReadSourceFrames ( float* out, int64_t frames ) {

	ScopedLock lock ( this->mDecoderLock );
	if ( !this->mAudioFile || ( frames <= 0 )) return 0;
	// The cap keeps the byte size within 32 bits: 16777216 frames of 4 bytes are 67108864. Callers
	// loop, so a shorter read is no loss.
	uint32_t count = ( uint32_t )std::min < int64_t >( frames, 1 << 24 );
	uint32_t channels = ( uint32_t )this->mBufferList.size ();
	this->mReadBuffer.resize (( size_t )count * channels );
	for ( uint32_t c = 0; c < channels; ++c ) {
		this->mBufferList [ c ].mNumberChannels = 1;
		this->mBufferList [ c ].mDataByteSize = count * sizeof ( float );
		this->mBufferList [ c ].mData = this->mReadBuffer.data () + ( size_t )c * count;
	}

	// Goes in as the frames wanted and comes back as the frames decoded.
	uint32_t read = count;
	int32_t status = this->mAudioFile->Read ( read, this->mBufferList.data (), channels );
	if (( status != VEXOExtAudioFile::STATUS_OK ) || ( read == 0 )) return 0;
	for ( uint32_t c = 0; c < channels; ++c ) {
		// Blocks stay count frames apart even when fewer were read. In stereo, frame 3 of channel
		// 1 lands in out [ 7 ].
		const float* block = this->mReadBuffer.data () + ( size_t )c * count;
		for ( uint32_t k = 0; k < read; ++k ) {
			out [( size_t )k * channels + c ] = block [ k ];
		}
	}
	return read;
}

//----------------------------------------------------------------//
void ExtAudioFileSource::ReleaseReadBuffers () {
	// Swapping with an empty vector gives the memory back, where clear would keep the capacity.
	std::vector < float > ().swap ( this->mReadBuffer );
}

//----------------------------------------------------------------//
void ExtAudioFileSource::Report ( const char* prefix, int32_t status ) {
	fprintf ( stderr, "%s%s\n", prefix, StatusText ( status ).c_str ());
}

//----------------------------------------------------------------//
void ExtAudioFileSource::SeekSource ( int64_t frame ) {

	ScopedLock lock ( this->mDecoderLock );
	if ( !this->mAudioFile ) return;
	this->mAudioFile->Seek ( frame );
}

//----------------------------------------------------------------//
STLString ExtAudioFileSource::StatusText ( int32_t status ) {

	uint32_t bits = ( uint32_t )status;
	char code [ 4 ];
	for ( int i = 0; i < 4; ++i ) {
		// Takes the highest byte first, so 0x666D743F reads 'fmt?'. A small negative status such
		// as -50 starts with the byte 0xff, which is not printable in the C locale, and is written
		// as a number.
		code [ i ] = ( char )(( bits >> ( 24 - 8 * i )) & 0xff );
		if ( !isprint (( unsigned char )code [ i ])) {
			STLString text;
			text.write ( "%d", status );
			return text;
		}
	}
	STLString text;
	// The four characters have no terminator, so the precision is what stops the read.
	text.write ( "'%.4s'", code );
	return text;
}

} // namespace KWOB
