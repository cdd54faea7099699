// VXHAudio: the audio layer's start-up.
#include "audio/VXHAudio.h"

#include "audio/VEXOAudioSampler.h"
#include "audio/VEXOKwobSampleBuffer.h"
#include "audio/VEXOKwobSound.h"
#include "audio/VEXOKwobSystem.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"

namespace {

// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow KWOB_CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOKwobSampleBuffer ),
	VEXO_LUA_CLASS_ROW ( VEXOKwobSound ),
	VEXO_LUA_CLASS_ROW ( VEXOKwobSystem ),
};

// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow SAMPLER_CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOAudioSampler ),
};

} // namespace

//----------------------------------------------------------------//
void VXHKwobContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;

	AffirmGlobal < VEXOKwobSystem >();
	VEXOLuaStartup startup;
	startup.Add ( KWOB_CLASSES );
}

//----------------------------------------------------------------//
void VXHSamplerContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;

	VEXOLuaStartup startup;
	startup.Add ( SAMPLER_CLASSES );
}
