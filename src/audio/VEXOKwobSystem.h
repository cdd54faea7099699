// VEXOKwobSystem: the scripts' face of the sound system: starting the audio
// output once, its sample rate and the master volume.
#pragma once

#include "core/VEXOLuaObject.h"

class VEXOKwobSystem : public virtual VEXOLuaObject {
public:

	// The buffer the output is asked for, in seconds.
	static constexpr double BUFFER_SECONDS = 0.02;

	//----------------------------------------------------------------//
					VEXOKwobSystem		();
					~VEXOKwobSystem		() override;

	// Lua-facing
	VEXOLuaClass*	GetLuaClass			() override;
	void			RegisterLuaClass	( VEXOLuaState& state ) override;
	const char*		TypeName			() const override { return "VEXOKwobSystem"; }

private:
	static int		_getSampleRate		( lua_State* L );
	static int		_getVolume			( lua_State* L );
	static int		_initialize			( lua_State* L );
	static int		_setSampleRate		( lua_State* L );
	static int		_setVolume			( lua_State* L );
};
