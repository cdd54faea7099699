// VEXOExtAudioFile: an audio file (WAV, AIFF, FLAC and the other formats the
// file library reads) delivered as 32-bit float, one buffer per channel, at
// the sample rate of the client format its user sets. Its bytes come through
// the user's callbacks, so the file can live anywhere the user can read.
// Calls answer with a platform status: 0, or a four-character error code.
#pragma once

#include "platform/VEXOAudioConverter.h"
#include "platform/VEXOAudioStreamFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

typedef struct sf_private_tag SNDFILE;

// One channel's block of an audio buffer list.
struct VEXOAudioBuffer {
	uint32_t	mNumberChannels		= 1;
	uint32_t	mDataByteSize		= 0;
	void*		mData				= nullptr;
};

class VEXOExtAudioFile {
public:

	enum : int32_t {
		STATUS_OK						= 0,
		STATUS_FILE_NOT_FOUND			= -43,
		STATUS_UNSUPPORTED_FILE_TYPE	= 0x7479703f,	// 'typ?'
		STATUS_INVALID_FILE				= 0x6474613f,	// 'dta?'
		STATUS_UNSUPPORTED_FORMAT		= 0x666d743f,	// 'fmt?'
	};

	// The file's bytes, as stdio would give them; seek answers the new
	// offset or -1 and takes SEEK_SET, SEEK_CUR or SEEK_END.
	struct Callbacks {
		int64_t		( *mRead )		( void* user, void* buffer, int64_t bytes );
		int64_t		( *mSeek )		( void* user, int64_t offset, int whence );
		int64_t		( *mTell )		( void* user );
		int64_t		( *mLength )	( void* user );
	};

	//----------------------------------------------------------------//
					~VEXOExtAudioFile		();

	// The file's own format, as linear PCM of its channels and rate.
	const VEXOAudioStreamFormat& GetFileDataFormat () const { return this->mFileFormat; }
	int64_t			GetFileLengthFrames		() const { return this->mFileFrames; }
	// The callbacks and user must outlive the file.
	static int32_t	Open					( const Callbacks& callbacks, void* user, std::unique_ptr < VEXOExtAudioFile >& file );
	// Up to frames frames of the client format into the buffers, one per
	// channel; frames becomes the count delivered, 0 at the end.
	int32_t			Read					( uint32_t& frames, VEXOAudioBuffer* buffers, uint32_t bufferCount );
	// Only 32-bit packed non-interleaved float of the file's channels is taken.
	int32_t			SetClientDataFormat		( const VEXOAudioStreamFormat& format );
	// frame counts in the client format's rate.
	int32_t			Seek					( int64_t frame );

	// For the file library's I/O hooks.
	Callbacks&		IOCallbacks				( void** user ) { *user = this->mUser; return this->mCallbacks; }

private:

	SNDFILE*				mFile = nullptr;
	Callbacks				mCallbacks {};
	void*					mUser = nullptr;
	VEXOAudioStreamFormat	mFileFormat;
	VEXOAudioStreamFormat	mClientFormat;
	int64_t					mFileFrames = 0;
	bool					mHasClientFormat = false;
	VEXOAudioConverter		mConverter;
	std::vector < float >	mInterleaved;

	static long		ReadFileFrames			( void* file, float* out, long frames );
};
