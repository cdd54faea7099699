// VEXOAudioOutputUnit: the platform's audio output. Its owner sets an
// interleaved 16-bit stream format and a render callback; the unit asks the
// callback for frames on its own render thread while it runs. This base
// class plays nothing and renders only when pulled through Render, for
// tests; VEXOAudioOutputSDL plays through a sound device and
// VEXOAudioOutputNull takes the frames a device would without playing them.
#pragma once

#include <cstdint>
#include <memory>

class VEXOAudioOutputUnit {
public:

	enum Backend {
		BACKEND_DEVICE,		// a sound device, falling back to the null sink when none opens
		BACKEND_NULL_SINK,
		BACKEND_PULLED,		// renders only when pulled through Render
	};

	// Fills frames × channels interleaved samples at out.
	typedef void ( *RenderCallback )( void* reference, uint32_t frames, uint32_t channels, int16_t* out );

	//----------------------------------------------------------------//
	// The backend comes from SetBackend, else from VEXO_AUDIO_OUTPUT ("null"
	// selects the null sink).
	static std::unique_ptr < VEXOAudioOutputUnit >	Create	();
	static void		SetBackend			( Backend backend );

	virtual			~VEXOAudioOutputUnit	() = default;

	// Opens what the unit plays through; false when it cannot.
	virtual bool	Initialize			() { return true; }
	bool			IsRunning			() const { return this->mRunning; }
	// The synchronous pull: renders frames through the callback into out
	// (frames × channels samples), silence when no callback is set. Meant
	// for a unit whose own thread does not render (the pulled backend).
	void			Render				( uint32_t frames, int16_t* out );
	void			SetRenderCallback	( RenderCallback callback, void* reference );
	void			SetStreamFormat		( double sampleRate, uint32_t channels );
	virtual void	Start				() { this->mRunning = true; }
	virtual void	Stop				() { this->mRunning = false; }

protected:

	double			mSampleRate = 44100.0;
	uint32_t		mChannels = 2;
	bool			mRunning = false;
	RenderCallback	mCallback = nullptr;
	void*			mReference = nullptr;
};
