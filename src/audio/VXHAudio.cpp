// VXHAudio: the audio layer's start-up.
#include "audio/VXHAudio.h"

#include "audio/VEXOAudioSampler.h"
#include "audio/VEXOKwobSampleBuffer.h"
#include "audio/VEXOKwobSound.h"
#include "audio/VEXOKwobSystem.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"

namespace {

//----------------------------------------------------------------//
VEXOLuaRuntime* GetRuntime () {
	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	return runtime && runtime->IsOpen () ? runtime : nullptr;
}

} // namespace

//----------------------------------------------------------------//
void VXHKwobContextInit () {

	VEXOLuaRuntime* runtime = GetRuntime ();
	if ( !runtime ) return;

	AffirmGlobal < VEXOKwobSystem >();

	VEXOScopedLuaState state = runtime->State ();
	RegisterFactory < VEXOKwobSampleBuffer >( state );
	RegisterFactory < VEXOKwobSound >( state );
	RegisterSingleton < VEXOKwobSystem >( state );
}

//----------------------------------------------------------------//
void VXHSamplerContextInit () {

	VEXOLuaRuntime* runtime = GetRuntime ();
	if ( !runtime ) return;

	VEXOScopedLuaState state = runtime->State ();
	RegisterFactory < VEXOAudioSampler >( state );
}
