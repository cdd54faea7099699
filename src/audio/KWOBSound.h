// KWOB::Sound: one playing instance of a sound file or of samples in memory,
// with its own play state, volume, position and loop settings. Sounds made
// from the same path with load-into-memory share one decoded source. All
// operations run on the main thread; the mixer reads and advances the state.
#pragma once

#include "audio/AudioSource.h"
#include "audio/BufferedAudioSource.h"
#include "audio/counted_ptr.h"
#include "foundation/STLString.h"

#include <atomic>
#include <vector>

namespace KWOB {

struct SoundData {
	std::atomic < float >		mVolume { 1.0f };
	SoundState					mState;			// under the system's lock
	STLString					mPath;			// "" for a sound made from memory
	counted_ptr < BufferedAudioSource >	mSource;
	std::atomic < int32_t >		mPlayState { 0 };
};

class Sound {
public:

	enum : int32_t {
		STOPPED		= 0,
		PLAYING		= 1,
		PAUSED		= 2,
	};

	//----------------------------------------------------------------//
	// Null when the file cannot be opened or the system is not initialized.
	static Sound*	create				( const char* path, bool loadIntoMemory );
	// Null for a sound without channels or before initialize. Without copy
	// the samples must stay valid and unchanged while the sound lives.
	static Sound*	createFromMemory	( const SoundInfo& info, float* samples, bool copy );
	// Decodes a whole file at the output's rate.
	static bool		decode				( const char* path, SoundInfo& info, std::vector < float >& samples );

					~Sound				();
	void			destroy				();

	SoundInfo		GetInfo				() const;
	double			getPosition			() const;
	float			getVolume			() const;
	bool			isLooping			() const;
	bool			isPaused			() const;
	bool			isPlaying			() const;
	void			pause				();
	// Restarts a sound that is playing already.
	void			play				();
	void			setLooping			( bool looping );
	void			setLoopPoints		( double start, double end );
	void			setPosition			( double seconds );
	void			setVolume			( float volume );
	void			stop				();

	// The mixer's part, under the system's lock: plays the sound for frames
	// into the planar out, adding to what is there; stops it at its end.
	void			mixInto				( float* out, uint32_t channels, uint32_t frames, std::vector < float >& scratch );
	// Whether this sound's decoded source can be shared by a new sound of path.
	bool			sharesInMemory		( const char* path ) const;

private:

	SoundData*		mData = nullptr;

					Sound				( SoundData* data ) : mData ( data ) {}
	static Sound*	add					( SoundData* data );
	void			rewindLocked		();
};

} // namespace KWOB
