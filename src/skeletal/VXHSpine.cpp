// VXHSpine: the skeletal layer's start-up.
#include "skeletal/VXHSpine.h"

#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "skeletal/VEXOSpine.h"
#include "skeletal/VEXOSpineBone.h"
#include "skeletal/VEXOSpineSkeleton.h"
#include "skeletal/VEXOSpineSkeletonData.h"
#include "skeletal/VEXOSpineSlot.h"
#include "skeletal/spHooks.h"

namespace {

// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOSpine ),
	VEXO_LUA_CLASS_ROW ( VEXOSpineBone ),
	VEXO_LUA_CLASS_ROW ( VEXOSpineSkeleton ),
	VEXO_LUA_CLASS_ROW ( VEXOSpineSkeletonData ),
	VEXO_LUA_CLASS_ROW ( VEXOSpineSlot ),
};

} // namespace

//----------------------------------------------------------------//
// The hooks are the process's; each reaches the current context's
// singleton when it runs.
void VXHSpineContextInit () {

	if ( !VEXOLuaRuntime::GetOpen ()) return;

	ReadFileHook = VEXOSpine::ReadFile;
	CreateTextureHook = VEXOSpine::CreateTexture;
	DisposeTextureHook = VEXOSpine::DisposeTexture;

	VEXOLuaStartup startup;
	startup.Add ( CLASSES );
}
