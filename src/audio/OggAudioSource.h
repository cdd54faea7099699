// OggAudioSource: decodes Ogg Vorbis files, read through the virtual file
// system, at the output's sample rate.
#pragma once

#include "audio/BufferedAudioSource.h"
#include "foundation/STLString.h"
#include "platform/VEXOAudioConverter.h"

#include <vorbis/vorbisfile.h>

class TQVfsFile;

namespace KWOB {

class OggAudioSource : public BufferedAudioSource {
public:

	//----------------------------------------------------------------//
						OggAudioSource			() = default;
						~OggAudioSource			() override;

	// The stream's upper bit rate, as its header states it.
	uint32_t			GetBitsPerSample		() override;
	// The output's rate once open: streams at other rates are converted.
	double				GetSampleRate			() override;
	uint32_t			GetNumChannels			() override;
	double				GetLength				() override;

	bool				Init					( const char* path, bool loadIntoMemory ) override;
	void				Close					() override;
	int64_t				ReadSourceFrames		( float* out, int64_t frames ) override;
	void				SeekSource				( int64_t frame ) override;

private:

	RCriticalSection	mDecoderLock;
	STLString			mPath;
	TQVfsFile*			mFile = nullptr;
	vorbis_info*		mInfo = nullptr;
	OggVorbis_File		mVorbisFile {};
	VEXOAudioConverter	mConverter;
	double				mOutputRate = 0.0;

	static long			DecodeFrames			( void* source, float* out, long frames );
};

} // namespace KWOB
