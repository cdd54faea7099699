// VEXOKwobSampleBuffer: a block of interleaved float samples, decoded from a
// sound file or filled by a script, that sounds can be made from. The block
// is shared with those sounds: loading or preparing the buffer again gives
// it a new block and leaves the old one to the sounds still playing it.
#pragma once

#include "audio/AudioSource.h"
#include "core/VEXOLuaObject.h"

#include <memory>
#include <vector>

class VEXOKwobSampleBuffer : public virtual VEXOLuaObject {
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

	// Lua-facing
	VEXOLuaClass*	GetLuaClass				() override;
	void			RegisterLuaFuncs		( VEXOLuaState& state ) override;
	const char*		TypeName				() const override { return "VEXOKwobSampleBuffer"; }

private:
	Samples			mSamples;
	KWOB::SoundInfo	mInfo;

	// The values must fit from first on.
	void			Write					( size_t first, const std::vector < float >& values );

	static int		_getData				( lua_State* L );
	static int		_getInfo				( lua_State* L );
	static int		_load					( lua_State* L );
	static int		_prepareBuffer			( lua_State* L );
	static int		_setData				( lua_State* L );
	static int		_setRawData				( lua_State* L );
};
