// VEXOExtAudioFile: opening, reading and seeking an audio file through its user's callbacks.
#include "platform/VEXOExtAudioFile.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>

namespace {

// libsndfile's virtual I/O gets the file itself as its user pointer.
struct VirtualIO {

	// Turns the library's user pointer back into the audio file, and gives its callbacks together
	// with the user pointer they expect.
	static VEXOExtAudioFile::Callbacks& Of ( void* io, void** user );

	static sf_count_t Length ( void* io ) {
		void* user; VEXOExtAudioFile::Callbacks& callbacks = Of ( io, &user );
		return callbacks.mLength ( user );
	}
	static sf_count_t Read ( void* buffer, sf_count_t bytes, void* io ) {
		void* user; VEXOExtAudioFile::Callbacks& callbacks = Of ( io, &user );
		return callbacks.mRead ( user, buffer, bytes );
	}
	static sf_count_t Seek ( sf_count_t offset, int whence, void* io ) {
		void* user; VEXOExtAudioFile::Callbacks& callbacks = Of ( io, &user );
		return callbacks.mSeek ( user, offset, whence );
	}
	static sf_count_t Tell ( void* io ) {
		void* user; VEXOExtAudioFile::Callbacks& callbacks = Of ( io, &user );
		return callbacks.mTell ( user );
	}
	// Fills the write slot of the library's table; files are opened with SFM_READ, so no bytes are
	// taken.
	static sf_count_t Write ( const void*, sf_count_t, void* ) {
		return 0;
	}
};

//----------------------------------------------------------------//
int32_t StatusOfOpenError ( int error ) {
	// Failures other than an unknown file type or encoding, such as a read error or a malformed
	// header, are reported as an invalid file.
	switch ( error ) {
		case SF_ERR_UNRECOGNISED_FORMAT:	return VEXOExtAudioFile::STATUS_UNSUPPORTED_FILE_TYPE;
		case SF_ERR_UNSUPPORTED_ENCODING:	return VEXOExtAudioFile::STATUS_UNSUPPORTED_FORMAT;
		default:							return VEXOExtAudioFile::STATUS_INVALID_FILE;
	}
}

} // namespace

//----------------------------------------------------------------//
VEXOExtAudioFile::~VEXOExtAudioFile () {
	if ( this->mFile ) {
		sf_close ( this->mFile );
	}
}

//----------------------------------------------------------------//
int32_t VEXOExtAudioFile::Open ( const Callbacks& callbacks, void* user, std::unique_ptr < VEXOExtAudioFile >& file ) {

	std::unique_ptr < VEXOExtAudioFile > opened ( new VEXOExtAudioFile ());
	// Must be set before sf_open_virtual, which already reads the header through these callbacks.
	opened->mCallbacks = callbacks;
	opened->mUser = user;

	SF_VIRTUAL_IO io = { VirtualIO::Length, VirtualIO::Seek, VirtualIO::Read, VirtualIO::Write, VirtualIO::Tell };
	SF_INFO info {};
	// The library keeps this pointer. Moving the unique_ptr at the end leaves the object where it
	// is, so the pointer stays good.
	opened->mFile = sf_open_virtual ( &io, SFM_READ, &info, opened.get ());
	if ( !opened->mFile ) {
		// There is no handle after a failed open, so the error is asked for with null.
		return StatusOfOpenError ( sf_error ( nullptr ));
	}
	if (( info.channels < 1 ) || ( info.samplerate < 1 ) || ( info.frames < 0 )) {
		// Returning drops opened, whose destructor closes the library's file; the caller's file is
		// left as it was.
		return STATUS_INVALID_FILE;
	}

	// Describes the samples as the library delivers them, not as they are stored: a 16-bit stereo
	// file also reports 32 bits a channel and 2 * 4 = 8 bytes a frame.
	VEXOAudioStreamFormat& format = opened->mFileFormat;
	format.mSampleRate = info.samplerate;
	format.mFormatID = VEXOAudioStreamFormat::FORMAT_LINEAR_PCM;
	format.mFormatFlags = VEXOAudioStreamFormat::FLAG_IS_FLOAT | VEXOAudioStreamFormat::FLAG_IS_PACKED;
	format.mChannelsPerFrame = ( uint32_t )info.channels;
	format.mBitsPerChannel = 32;
	format.mBytesPerFrame = format.mChannelsPerFrame * 4;
	format.mBytesPerPacket = format.mBytesPerFrame;
	format.mFramesPerPacket = 1;
	opened->mFileFrames = info.frames;

	file = std::move ( opened );
	return STATUS_OK;
}

//----------------------------------------------------------------//
int32_t VEXOExtAudioFile::Read ( uint32_t& frames, VEXOAudioBuffer* buffers, uint32_t bufferCount ) {

	uint32_t channels = this->mFileFormat.mChannelsPerFrame;
	// SetClientDataFormat has to succeed first, as it is what sets up the converter.
	if ( !this->mHasClientFormat || ( bufferCount < channels )) {
		frames = 0;
		return STATUS_UNSUPPORTED_FORMAT;
	}
	for ( uint32_t c = 0; c < channels; ++c ) {
		// The smallest buffer limits them all: 1024 frames asked for with 2048 bytes in one buffer
		// become 2048 / 4 = 512.
		uint32_t room = buffers [ c ].mDataByteSize / sizeof ( float );
		if ( room < frames ) frames = room;
	}
	// The scratch buffer only grows, so repeated reads of one size allocate once. The cast keeps
	// the product from wrapping at 32 bits.
	if ( this->mInterleaved.size () < ( size_t )frames * channels ) {
		this->mInterleaved.resize (( size_t )frames * channels );
	}
	long read = this->mConverter.Read ( this->mInterleaved.data (), frames );
	// Splits the interleaved samples by channel: in stereo, frame 3 of channel 1 comes from index
	// 3 * 2 + 1 = 7. The buffers' mDataByteSize is not changed, so the caller must go by frames.
	for ( uint32_t c = 0; c < channels; ++c ) {
		float* block = static_cast < float* >( buffers [ c ].mData );
		for ( long k = 0; k < read; ++k ) {
			block [ k ] = this->mInterleaved [( size_t )k * channels + c ];
		}
	}
	frames = ( uint32_t )read;
	return STATUS_OK;
}

//----------------------------------------------------------------//
long VEXOExtAudioFile::ReadFileFrames ( void* file, float* out, long frames ) {
	// Static because the converter takes a plain function; the object arrives as file, as
	// SetClientDataFormat passed it.
	return ( long )sf_readf_float ( static_cast < VEXOExtAudioFile* >( file )->mFile, out, frames );
}

//----------------------------------------------------------------//
int32_t VEXOExtAudioFile::Seek ( int64_t frame ) {

	if ( !this->mHasClientFormat ) return STATUS_UNSUPPORTED_FORMAT;
	// Turns client frames into file frames: at a ratio of 2, client frame 1000 is file frame 500.
	int64_t fileFrame = ( int64_t )std::llround (( double )frame / this->mConverter.GetRatio ());
	// A position outside the file is moved to its start or its end instead of failing.
	if ( fileFrame < 0 ) fileFrame = 0;
	if ( fileFrame > this->mFileFrames ) fileFrame = this->mFileFrames;
	if ( sf_seek ( this->mFile, fileFrame, SEEK_SET ) < 0 ) return STATUS_INVALID_FILE;
	// The converter starts afresh only after the file has moved, so input from the old position is
	// not mixed into the new.
	this->mConverter.Reset ();
	return STATUS_OK;
}

//----------------------------------------------------------------//
int32_t VEXOExtAudioFile::SetClientDataFormat ( const VEXOAudioStreamFormat& format ) {

	// The flags must match exactly, so an additional flag is refused as well. Only the sample rate
	// may differ from the file's, as channels are not mixed.
	const uint32_t flags = VEXOAudioStreamFormat::FLAG_IS_FLOAT | VEXOAudioStreamFormat::FLAG_IS_PACKED | VEXOAudioStreamFormat::FLAG_IS_NON_INTERLEAVED;
	bool usable = ( format.mFormatID == VEXOAudioStreamFormat::FORMAT_LINEAR_PCM )
		&& ( format.mFormatFlags == flags )
		&& ( format.mBitsPerChannel == 32 )
		&& ( format.mChannelsPerFrame == this->mFileFormat.mChannelsPerFrame );
	if ( !usable ) return STATUS_UNSUPPORTED_FORMAT;
	if ( !this->mConverter.Init ( format.mChannelsPerFrame, this->mFileFormat.mSampleRate, format.mSampleRate, ReadFileFrames, this )) {
		return STATUS_UNSUPPORTED_FORMAT;
	}
	// Kept only once the converter has accepted both rates, since Read and Seek rely on
	// mHasClientFormat to know it is ready.
	this->mClientFormat = format;
	this->mHasClientFormat = true;
	return STATUS_OK;
}

//----------------------------------------------------------------//
VEXOExtAudioFile::Callbacks& VirtualIO::Of ( void* io, void** user ) {
	// The cast must name the same type as the pointer Open handed to sf_open_virtual.
	VEXOExtAudioFile* file = static_cast < VEXOExtAudioFile* >( io );
	return file->IOCallbacks ( user );
}
