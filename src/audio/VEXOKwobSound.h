// VEXOKwobSound: a node that plays one sound, loaded from a file or made
// from a sample buffer, with its volume as a node attribute so that ease
// drivers can fade it.
#pragma once

#include "audio/VEXOKwobSampleBuffer.h"
#include "core/VEXOLuaBinding.h"
#include "sim/VEXONode.h"

namespace KWOB {
class Sound;
}

class VEXOKwobSound : public virtual VEXONode {
	VEXO_LUA_CLASS
public:

	// A NaN volume or position would reach the mixer, which clamps neither.
	static constexpr bool LUA_FINITE_NUMBERS = true;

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
	// A missing file is logged, with the Lua traceback when L is given.
	void			LoadFile			( const char* path, bool loadIntoMemory, lua_State* L );
	void			LoadSampleBuffer	( VEXOKwobSampleBuffer& buffer );

private:
	KWOB::Sound*	mSound = nullptr;
	// The block a sound made from a sample buffer plays in place, held for
	// as long as the sound lives.
	VEXOKwobSampleBuffer::Samples	mSamples;

	void			Clear				();
};
