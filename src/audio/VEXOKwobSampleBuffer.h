// VEXOKwobSampleBuffer: a block of interleaved float samples, decoded from a
// sound file or filled by a script, that sounds can be made from. The block
// is shared with those sounds: loading or preparing the buffer again gives
// it a new block and leaves the old one to the sounds still playing it.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "audio/AudioSource.h"
#include "core/VEXOLuaObject.h"

#include <memory>
#include <vector>

class VEXOKwobSampleBuffer : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	typedef std::shared_ptr < std::vector < float > > Samples;

	// The most samples prepareBuffer makes: 1 GiB of floats.
	static const uint64_t MAX_SAMPLES = 1ull << 28;

	//----------------------------------------------------------------//
					VEXOKwobSampleBuffer	();
					~VEXOKwobSampleBuffer	() override;

	const KWOB::SoundInfo&	GetInfo			() const { return this->mInfo; }
	// Null while the buffer is empty.
	const Samples&	GetSamples				() const { return this->mSamples; }
	bool			Load					( const char* path );
	// False, with the buffer as it was, without channels or a rate, or when
	// it would be too large.
	bool			PrepareBuffer			( uint32_t channels, uint32_t frames, double sampleRate );

private:
	Samples			mSamples;
	KWOB::SoundInfo	mInfo;

	// The values must fit from first on.
	void			Write					( size_t first, const std::vector < float >& values );
};
