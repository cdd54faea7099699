// VEXOKwobSystem: the scripts' face of the sound system: starting the audio
// output once, its sample rate and the master volume.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

class VEXOKwobSystem : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:

	// The buffer the output is asked for, in seconds.
	static constexpr double BUFFER_SECONDS = 0.02;
	// The rates an output device runs; initialize clamps others into them.
	static constexpr uint32_t MIN_SAMPLE_RATE = 8000;
	static constexpr uint32_t MAX_SAMPLE_RATE = 192000;
	static constexpr uint32_t DEFAULT_SAMPLE_RATE = 44100;

	//----------------------------------------------------------------//
					VEXOKwobSystem		();
					~VEXOKwobSystem		() override;
};
