// KWOB::System: the audio library's one output. It sets up the audio
// session, plays interleaved 16-bit stereo through the platform's output
// unit at a fixed sample rate, and on each render call mixes the playing
// sounds, applies the master volume and soft-clips the result.
#pragma once

#include "audio/KWOBSystemData.h"
#include "platform/VEXOAudioOutputUnit.h"
#include "platform/VEXOAudioStreamFormat.h"

#include <atomic>
#include <memory>
#include <vector>

namespace KWOB {

class System {
public:

	enum : uint32_t {
		RECORDABLE		= 0x100,	// the play-and-record session category
	};

	//----------------------------------------------------------------//
	// Creates and starts the system once; later calls return it unchanged.
	static System*		initialize				( uint32_t sampleRate, uint32_t framesPerBuffer, uint32_t options );
	// Null before initialize.
	static System*		get						();
	// get, or null after reporting that operation needs initialize first.
	static System*		require					( const char* operation );

	virtual				~System					() = default;
	virtual uint32_t	getFramesPerBuffer		();
	virtual uint32_t	getNumOutputChannels	() { return this->mOutputFormat.mChannelsPerFrame; }

	VEXOAudioOutputUnit& getOutputUnit			() { return *this->mOutputUnit; }
	uint32_t			getSampleRate			() const;
	SystemData&			getSystemData			() { return this->mSystemData; }
	float				getVolume				() const { return this->mSystemData.getVolume (); }
	// The rate is fixed at initialize.
	void				setSampleRate			( uint32_t rate ) {}
	void				setVolume				( float volume ) { this->mSystemData.setVolume ( volume ); }

	// One render call: frames of channels interleaved samples into out.
	void				render					( uint32_t frames, uint32_t channels, int16_t* out );
	// The soft clip from a mixed sample to a stored one.
	static int16_t		toOutputSample			( float sample );

private:

	SystemData								mSystemData;
	std::atomic < bool >					mActive { true };
	std::unique_ptr < VEXOAudioOutputUnit >	mOutputUnit;
	VEXOAudioStreamFormat					mOutputFormat;
	std::vector < float >					mRenderBuffer;

						System					() = default;
	void				setUp					( uint32_t sampleRate, uint32_t framesPerBuffer, uint32_t options );

	static void			Interrupted				( void* system, uint32_t state );
	static void			PropertyChanged			( void* system, uint32_t property ) {}
	static void			Render					( void* system, uint32_t frames, uint32_t channels, int16_t* out );
};

} // namespace KWOB
