// VXHBox2D: the physics layer's start-up.
#include "physics/VXHBox2D.h"

#include "core/VEXOLogMgr.h"
#include "core/VEXOLuaRegistration.h"
#include "physics/VEXOBox2DArbiter.h"
#include "physics/VEXOBox2DBody.h"
#include "physics/VEXOBox2DDistanceJoint.h"
#include "physics/VEXOBox2DFixture.h"
#include "physics/VEXOBox2DFrictionJoint.h"
#include "physics/VEXOBox2DGearJoint.h"
#include "physics/VEXOBox2DMouseJoint.h"
#include "physics/VEXOBox2DPrismaticJoint.h"
#include "physics/VEXOBox2DPulleyJoint.h"
#include "physics/VEXOBox2DRevoluteJoint.h"
#include "physics/VEXOBox2DRopeJoint.h"
#include "physics/VEXOBox2DWeldJoint.h"
#include "physics/VEXOBox2DWheelJoint.h"
#include "physics/VEXOBox2DWorld.h"

namespace {

// In the order the physics layer has always registered them, the rope
// joint ahead of the revolute one.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOBox2DArbiter ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DBody ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DDistanceJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DFixture ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DFrictionJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DGearJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DMouseJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DPrismaticJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DPulleyJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DRopeJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DRevoluteJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DWeldJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DWheelJoint ),
	VEXO_LUA_CLASS_ROW ( VEXOBox2DWorld ),
};

} // namespace

//----------------------------------------------------------------//
void VXHBox2DContextInit () {

	VEXOLogMgr* logMgr = AffirmGlobal < VEXOLogMgr >();
	logMgr->RegisterLogMessage ( VEXOBox2DBody_PolygonCapped_DD, VEXOLogMgr::LOG_WARNING, "BOX2D WARNING: a polygon of %u vertices asked for; a polygon takes at most %u, and only the first are used" );

	VEXOLuaStartup startup;
	startup.Add ( CLASSES );
}

//----------------------------------------------------------------//
// The layer's classes die with the context's globals.
void VXHBox2DFinalize () {
}
