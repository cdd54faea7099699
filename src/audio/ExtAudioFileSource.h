// ExtAudioFileSource: decodes every sound file that is not Ogg Vorbis (WAV,
// AIFF, FLAC and the like) through the platform's audio files, read through
// the virtual file system and converted to float at the output's rate.
#pragma once

#include "audio/BufferedAudioSource.h"
#include "foundation/STLString.h"
#include "platform/VEXOExtAudioFile.h"

#include <memory>
#include <vector>

class TQVfsFile;

namespace KWOB {

class ExtAudioFileSource : public BufferedAudioSource {
public:

	//----------------------------------------------------------------//
						ExtAudioFileSource		() = default;
						~ExtAudioFileSource		() override;

	double				GetSampleRate			() override;
	uint32_t			GetNumChannels			() override { return this->mFileFormat.mChannelsPerFrame; }
	double				GetLength				() override;

	bool				Init					( const char* path, bool loadIntoMemory ) override;
	void				Close					() override;
	int64_t				ReadSourceFrames		( float* out, int64_t frames ) override;
	void				SeekSource				( int64_t frame ) override;
	void				ReleaseReadBuffers		() override;

	// A platform status as four characters in quotes when all four bytes
	// are printable ('fmt?'), else as a signed decimal.
	static STLString	StatusText				( int32_t status );

private:

	std::unique_ptr < VEXOExtAudioFile >	mAudioFile;
	VEXOAudioStreamFormat				mFileFormat;
	VEXOAudioStreamFormat				mClientFormat;
	std::vector < VEXOAudioBuffer >		mBufferList;
	int64_t								mFileFrames = 0;
	std::vector < float >				mReadBuffer;
	RCriticalSection					mDecoderLock;
	TQVfsFile*							mFile = nullptr;

	static void			Report					( const char* prefix, int32_t status );
};

} // namespace KWOB
