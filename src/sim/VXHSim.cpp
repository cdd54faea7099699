// VXHSim: the simulation layer's start-up, its classes and its host entry
// points.
#include "sim/VXHSim.h"

#include "core/VEXOGlobals.h"
#include "core/VEXOLuaRegistration.h"
#include "core/VEXOLuaRuntime.h"
#include "sim/VEXOAction.h"
#include "sim/VEXOActionMgr.h"
#include "sim/VEXOAnim.h"
#include "sim/VEXOAnimCurve.h"
#include "sim/VEXOAnimCurveQuat.h"
#include "sim/VEXOAnimCurveVec.h"
#include "sim/VEXOButtonSensor.h"
#include "sim/VEXOColor.h"
#include "sim/VEXOCompassSensor.h"
#include "sim/VEXOCoroutine.h"
#include "sim/VEXOEaseDriver.h"
#include "sim/VEXOEaseType.h"
#include "sim/VEXOEnvironment.h"
#include "sim/VEXOInputDevice.h"
#include "sim/VEXOInputMgr.h"
#include "sim/VEXOJoystickSensor.h"
#include "sim/VEXOKeyboardSensor.h"
#include "sim/VEXOLocationSensor.h"
#include "sim/VEXOMotionSensor.h"
#include "sim/VEXONode.h"
#include "sim/VEXONodeMgr.h"
#include "sim/VEXOPointerSensor.h"
#include "sim/VEXOScriptNode.h"
#include "sim/VEXOSim.h"
#include "sim/VEXOTimer.h"
#include "sim/VEXOTouchSensor.h"
#include "sim/VEXOTransform.h"
#include "sim/VEXOWheelSensor.h"

namespace {

// In name order, except that the environment comes before the ease classes.
// Its order fixes the type ids inside attribute constants, which the
// surface dump pins: a class added moves the ids of those after it.
const VEXOLuaClassRow CLASSES [] = {
	VEXO_LUA_CLASS_ROW ( VEXOAction ),
	VEXO_LUA_CLASS_ROW ( VEXOActionMgr ),
	VEXO_LUA_CLASS_ROW ( VEXOAnim ),
	VEXO_LUA_CLASS_ROW ( VEXOAnimCurve ),
	VEXO_LUA_CLASS_ROW ( VEXOAnimCurveQuat ),
	VEXO_LUA_CLASS_ROW ( VEXOAnimCurveVec ),
	VEXO_LUA_CLASS_ROW ( VEXOButtonSensor ),
	VEXO_LUA_CLASS_ROW ( VEXOColor ),
	VEXO_LUA_CLASS_ROW ( VEXOCompassSensor ),
	VEXO_LUA_CLASS_ROW ( VEXOCoroutine ),
	VEXO_LUA_CLASS_ROW ( VEXOEnvironment ),
	VEXO_LUA_CLASS_ROW ( VEXOEaseDriver ),
	VEXO_LUA_CLASS_ROW ( VEXOEaseType ),
	VEXO_LUA_CLASS_ROW ( VEXOInputDevice ),
	VEXO_LUA_CLASS_ROW ( VEXOInputMgr ),
	VEXO_LUA_CLASS_ROW ( VEXOJoystickSensor ),
	VEXO_LUA_CLASS_ROW ( VEXOKeyboardSensor ),
	VEXO_LUA_CLASS_ROW ( VEXOLocationSensor ),
	VEXO_LUA_CLASS_ROW ( VEXOMotionSensor ),
	VEXO_LUA_CLASS_ROW ( VEXONode ),
	VEXO_LUA_CLASS_ROW ( VEXOPointerSensor ),
	VEXO_LUA_CLASS_ROW ( VEXOScriptNode ),
	VEXO_LUA_CLASS_ROW ( VEXOSim ),
	VEXO_LUA_CLASS_ROW ( VEXOTimer ),
	VEXO_LUA_CLASS_ROW ( VEXOTouchSensor ),
	VEXO_LUA_CLASS_ROW ( VEXOTransform ),
	VEXO_LUA_CLASS_ROW ( VEXOWheelSensor ),
};

} // namespace

//----------------------------------------------------------------//
// The managers leave in the order of the teardown list whenever the context
// dies, whatever their type ids; the layers above place theirs around them.
void VXHSimContextInit () {

	// With no open runtime there is nothing to register classes with, so no manager is set up
	// either.
	if ( !VEXOLuaRuntime::GetOpen ()) return;
	VEXOLuaStartup startup;

	// The pause, update and input functions below only look their manager up and do nothing when
	// it is missing, so host calls to them take effect only once this has run.
	AffirmGlobal < VEXOActionMgr >();
	AffirmGlobal < VEXOInputMgr >();
	AffirmGlobal < VEXONodeMgr >();
	AffirmGlobal < VEXOSim >();
	// The exact reverse of the order in which the managers are set up above. A manager added there
	// needs a considered place in this list too.
	VEXOGlobals::GetCurrent ()->TeardownFirst < VEXOSim, VEXONodeMgr, VEXOInputMgr, VEXOActionMgr >();

	// VEXOActionMgr, VEXOInputMgr and VEXOSim have rows here as well as being managers;
	// VEXONodeMgr has none, so it is set up and torn down without being in CLASSES.
	startup.Add ( CLASSES );
}

//----------------------------------------------------------------//
// The layer's managers and classes die with the context's globals.
void VXHSimFinalize () {
}

//----------------------------------------------------------------//
void VXHSimPause ( bool pause ) {

	// Looked up on every call because the sim dies with the context's globals; a pointer kept
	// between calls could outlive it.
	VEXOSim* sim = GetGlobal < VEXOSim >();
	// A pause asked for while there is no sim is dropped, not remembered for the next context.
	if ( !sim ) return;
	if ( pause ) {
		sim->Pause ();
	}
	else {
		sim->Resume ();
	}
}

//----------------------------------------------------------------//
void VXHSimUpdate () {

	VEXOSim* sim = GetGlobal < VEXOSim >();
	if ( sim ) {
		// The host passes no elapsed time, so one call here is simply one Update, however long ago
		// the last one was.
		sim->Update ();
	}
}

//----------------------------------------------------------------//
void VXHEnvSetScreenDpi ( int dpi ) {

	// Affirmed, unlike the managers in the functions around it, because VXHSimContextInit does not
	// set the environment up. The result is still tested before use.
	VEXOEnvironment* environment = AffirmGlobal < VEXOEnvironment >();
	if ( environment ) {
		environment->SetValue ( "screenDpi", dpi );
	}
}

//----------------------------------------------------------------//
void VXHEnvSetScreenSize ( int width, int height ) {

	VEXOEnvironment* environment = AffirmGlobal < VEXOEnvironment >();
	if ( environment ) {
		// Width and height are stored as two separate values, exactly as given. A host whose
		// screen turns from 1080 by 1920 to 1920 by 1080 has to call again with the numbers
		// exchanged.
		environment->SetValue ( "horizontalResolution", width );
		environment->SetValue ( "verticalResolution", height );
	}
}

//----------------------------------------------------------------//
void VXHInputEnqueueTouch ( uint8_t deviceID, uint8_t sensorID, uint32_t touchID, bool down, float x, float y ) {

	// A touch that arrives while there is no input manager is lost, not held back for a later one.
	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr ) {
		inputMgr->EnqueueTouchEvent ( deviceID, sensorID, touchID, down, x, y );
	}
}

//----------------------------------------------------------------//
void VXHInputEnqueueTouchCancel ( uint8_t deviceID, uint8_t sensorID ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr ) {
		// Takes a device and a sensor but no touch id, so a host cannot cancel one finger by
		// itself through this call.
		inputMgr->EnqueueTouchEventCancel ( deviceID, sensorID );
	}
}

//----------------------------------------------------------------//
void VXHInputReserveDevices ( uint8_t count ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr ) {
		// The count is a uint8_t, so 255 is the most that can be asked for; a host passing the int
		// 256 would have it converted to 0.
		inputMgr->ReserveDevices ( count );
	}
}

//----------------------------------------------------------------//
void VXHInputReserveSensors ( uint8_t deviceID, uint8_t count ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr ) {
		// The count belongs to the one device named, so a host with two devices makes this call
		// for each of them.
		inputMgr->ReserveSensors ( deviceID, count );
	}
}

//----------------------------------------------------------------//
void VXHInputSetConfigName ( const char* name ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	// A null name is ignored and leaves the configuration name as it was. An empty string is not
	// null and is passed on.
	if ( inputMgr && name ) {
		inputMgr->SetConfigurationName ( name );
	}
}

//----------------------------------------------------------------//
void VXHInputSetDevice ( uint8_t deviceID, const char* name ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	// The function returns nothing, so a host that passes a null name, or calls before the manager
	// exists, is not told that the device was not set.
	if ( inputMgr && name ) {
		inputMgr->SetDevice ( deviceID, name );
	}
}

//----------------------------------------------------------------//
void VXHInputSetTouchSensor ( uint8_t deviceID, uint8_t sensorID, const char* name ) {

	VEXOInputMgr* inputMgr = GetGlobal < VEXOInputMgr >();
	if ( inputMgr && name ) {
		// The sensor type is fixed here, so this entry point sets up touch sensors only. The host
		// uses the same deviceID and sensorID pair when it enqueues touches or cancels them.
		inputMgr->SetSensor ( deviceID, sensorID, name, VEXOSensor::TOUCH );
	}
}
