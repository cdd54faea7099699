// VEXOKwobSound: a node that plays one sound, loaded from a file or made
// from a sample buffer, with its volume as a node attribute so that ease
// drivers can fade it.
#pragma once

#include "audio/VEXOKwobSampleBuffer.h"
#include "sim/VEXONode.h"

namespace KWOB {
class Sound;
}

class VEXOKwobSound : public virtual VEXONode {
public:

	enum {
		ATTR_VOLUME,
		TOTAL_ATTR,
	};

	//----------------------------------------------------------------//
					VEXOKwobSound		();
					~VEXOKwobSound		() override;

	// Without a sound the volume reads as 0 and takes no writes.
	bool			ApplyAttrOp			( uint32_t attrID, VEXOAttrOp& attrOp, uint32_t op ) override;
	// Null until a load succeeds.
	KWOB::Sound*	GetSound			() const { return this->mSound; }
	void			LoadFile			( const char* path, bool loadIntoMemory );
	void			LoadSampleBuffer	( VEXOKwobSampleBuffer& buffer );

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	void			RegisterLuaFuncs	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOKwobSound"; }

private:
	KWOB::Sound*	mSound = nullptr;
	// The block a sound made from a sample buffer plays in place, held for
	// as long as the sound lives.
	VEXOKwobSampleBuffer::Samples	mSamples;

	void			Clear				();
	// The body of moveVolume and seekVolume.
	static int		EaseVolume			( lua_State* L, bool seek );

	static int		_getLength			( lua_State* L );
	static int		_getPosition		( lua_State* L );
	static int		_getVolume			( lua_State* L );
	static int		_isLooping			( lua_State* L );
	static int		_isPaused			( lua_State* L );
	static int		_isPlaying			( lua_State* L );
	static int		_load				( lua_State* L );
	static int		_moveVolume			( lua_State* L );
	static int		_pause				( lua_State* L );
	static int		_play				( lua_State* L );
	static int		_seekVolume			( lua_State* L );
	static int		_setLooping			( lua_State* L );
	static int		_setLoopPoints		( lua_State* L );
	static int		_setPosition		( lua_State* L );
	static int		_setVolume			( lua_State* L );
	static int		_stop				( lua_State* L );
};
