// VEXOAudioSession: the process's audio session as a property store: whether
// it is active, its category, the current route and its override, and the
// preferred and current hardware buffer durations. The host (or a test)
// reports route changes and interruptions through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class VEXOAudioSession {
public:

	// Four-character codes, as the session's clients know them.
	enum : uint32_t {
		CATEGORY_AMBIENT_SOUND		= 0x616d6269,	// 'ambi'
		CATEGORY_PLAY_AND_RECORD	= 0x706c6172,	// 'plar'
		OVERRIDE_ROUTE_NONE			= 0,
		OVERRIDE_ROUTE_SPEAKER		= 0x73706b72,	// 'spkr'
		PROPERTY_AUDIO_INPUT_AVAILABLE	= 0x61696176,	// 'aiav'
		PROPERTY_AUDIO_ROUTE_CHANGE		= 0x726f6368,	// 'roch'
	};

	enum : uint32_t {
		INTERRUPTION_END	= 0,
		INTERRUPTION_BEGIN	= 1,
	};

	typedef void ( *InterruptionListener )( void* data, uint32_t state );
	typedef void ( *PropertyListener )( void* data, uint32_t property );

	// What a desktop machine reports before any output is opened: its
	// default device buffer of 1024 frames at 44.1 kHz.
	static constexpr float DEFAULT_IO_BUFFER_DURATION = 1024.0f / 44100.0f;

	//----------------------------------------------------------------//
	static VEXOAudioSession&	Get							();

	void			AddPropertyListener				( uint32_t property, PropertyListener listener, void* data );
	uint32_t		GetCategory						() const { return this->mCategory; }
	// What the opened output reported, else the preferred duration once one
	// is set, else the default.
	float			GetCurrentIOBufferDuration		() const;
	uint32_t		GetOverrideRoute				() const { return this->mOverrideRoute; }
	float			GetPreferredIOBufferDuration	() const { return this->mPreferredDuration; }
	const std::string& GetRoute						() const { return this->mRoute; }
	void			Initialize						( InterruptionListener listener, void* data );
	bool			IsActive						() const { return this->mActive; }
	// Reported by the platform: the listener of Initialize hears it.
	void			Interrupt						( uint32_t state );
	void			SetActive						( bool active ) { this->mActive = active; }
	void			SetCategory						( uint32_t category ) { this->mCategory = category; }
	// Set by the output that opened a device with this buffer.
	void			SetHardwareIOBufferDuration		( float seconds ) { this->mHardwareDuration = seconds; }
	void			SetOverrideRoute				( uint32_t route ) { this->mOverrideRoute = route; }
	void			SetPreferredIOBufferDuration	( float seconds ) { this->mPreferredDuration = seconds; }
	// Reported by the platform: the route-change listeners hear it.
	void			SetRoute						( const char* route );

private:

	struct Listener {
		uint32_t			mProperty;
		PropertyListener	mFunction;
		void*				mData;
	};

	bool					mActive = false;
	uint32_t				mCategory = CATEGORY_AMBIENT_SOUND;
	uint32_t				mOverrideRoute = OVERRIDE_ROUTE_NONE;
	float					mPreferredDuration = 0.0f;
	float					mHardwareDuration = 0.0f;	// 0 until an output opens
	std::string				mRoute = "Speaker";
	InterruptionListener	mInterruptionListener = nullptr;
	void*					mInterruptionData = nullptr;
	std::vector < Listener >	mListeners;
};
