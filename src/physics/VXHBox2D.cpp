// VXHBox2D: the physics layer's start-up.
#include "physics/VXHBox2D.h"

#include "core/VEXOLuaRegistration.h"
#include "physics/VEXOBox2DArbiter.h"
#include "physics/VEXOBox2DBody.h"
#include "physics/VEXOBox2DFixture.h"
#include "physics/VEXOBox2DWorld.h"

namespace {

// In the order the physics layer has always registered them.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOBox2DArbiter ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DBody ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DFixture ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DWorld ),
};

} // namespace

//----------------------------------------------------------------//
void VXHBox2DContextInit () {

	VEXOLuaStartup startup;
	startup.Add ( CLASSES );
}

//----------------------------------------------------------------//
// The layer's classes die with the context's globals.
void VXHBox2DFinalize () {
}
