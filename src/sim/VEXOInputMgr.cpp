// VEXOInputMgr: devices, the checked writing of records and their replay.
#include "sim/VEXOInputMgr.h"

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaClass.h"
#include "core/VEXOLuaRuntime.h"
#include "foundation/TQDeviceTime.h"
#include "sim/VEXOInputDevice.h"
#include "sim/VEXOSensor.h"
#include "sim/VEXOTouchSensor.h"

//----------------------------------------------------------------//
VEXO_LUA_SINGLETON ( VEXOInputMgr, VEXOLuaObject ) {};

//================================================================//
// VEXOInputQueue
//================================================================//

//----------------------------------------------------------------//
uint32_t VEXOInputQueue::ReadBytes ( void* buffer, uint32_t size ) {

	// Past the limit nothing is read, and the test also keeps the unsigned subtraction below from
	// wrapping. With a limit of 10 and the cursor at 8, a 4-byte request gets 2 bytes.
	uint32_t cursor = this->GetCursor ();
	if ( cursor >= this->mReadLimit ) return 0;
	uint32_t available = this->mReadLimit - cursor;
	return TQMemStream::ReadBytes ( buffer, size < available ? size : available );
}

//================================================================//
// VEXOInputMgr
//================================================================//

//----------------------------------------------------------------//
TQStream* VEXOInputMgr::BeginEvent ( uint8_t deviceID, uint8_t sensorID, uint32_t type ) {

	// The sensor is checked before the first byte goes out, so a refused event leaves no partial
	// header. The caller must write the whole payload next: records carry no length, and Update
	// finds the next one only where this payload ends.
	if ( !this->CheckSensor ( deviceID, sensorID, type )) return nullptr;
	this->mInput.Write < uint8_t >( deviceID );
	this->mInput.Write < uint8_t >( sensorID );
	this->mInput.Write < uint8_t >(( uint8_t )type );
	return &this->mInput;
}

//----------------------------------------------------------------//
bool VEXOInputMgr::CheckSensor ( uint8_t deviceID, uint8_t sensorID, uint32_t type ) {

	// Both lookups can give null, for an id beyond the table or an empty slot, and either one
	// refuses the event.
	VEXOInputDevice* device = this->GetDevice ( deviceID );
	if ( !device || !device->IsActive ()) return false;
	VEXOSensor* sensor = device->GetSensor ( sensorID );
	return sensor && sensor->GetType () == type;
}

//----------------------------------------------------------------//
void VEXOInputMgr::EnqueueTouchEvent ( uint8_t deviceID, uint8_t sensorID, uint32_t touchID, bool down, float x, float y ) {

	TQStream* eventStream = this->BeginEvent ( deviceID, sensorID, VEXOSensor::TOUCH );
	if ( eventStream ) {
		// The time is taken when the host queues the touch, not when Update replays it, so touches
		// queued between two steps keep their own times.
		VEXOTouchSensor::WriteEvent ( *eventStream, touchID, down, x, y, ( float )TQGetDeviceTime ());
	}
}

//----------------------------------------------------------------//
void VEXOInputMgr::EnqueueTouchEventCancel ( uint8_t deviceID, uint8_t sensorID ) {

	TQStream* eventStream = this->BeginEvent ( deviceID, sensorID, VEXOSensor::TOUCH );
	if ( eventStream ) {
		VEXOTouchSensor::WriteEventCancel ( *eventStream );
	}
}

//----------------------------------------------------------------//
VEXOInputDevice* VEXOInputMgr::GetDevice ( uint8_t deviceID ) const {

	// Ids run from 0 to Size () - 1. An id inside the table can still give null while its slot is
	// empty, so callers test the result.
	return deviceID < this->mDevices.Size () ? this->mDevices [ deviceID ] : nullptr;
}

//----------------------------------------------------------------//
VEXOSensor* VEXOInputMgr::GetSensor ( uint8_t deviceID, uint8_t sensorID ) const {

	VEXOInputDevice* device = this->GetDevice ( deviceID );
	return device ? device->GetSensor ( sensorID ) : nullptr;
}

//----------------------------------------------------------------//
void VEXOInputMgr::ReleaseDevices () {

	for ( uint32_t i = 0; i < this->mDevices.Size (); ++i ) {
		// Devices are held by the retain taken in SetDevice, so they are let go through the Lua
		// binding and not deleted.
		this->LuaReplace < VEXOInputDevice, VEXOInputDevice >( this->mDevices [ i ], nullptr );
	}
}

//----------------------------------------------------------------//
void VEXOInputMgr::ReserveDevices ( uint8_t count ) {

	// The release comes first because rebuilding the table loses the pointers, and with them the
	// means to undo the retains.
	this->ReleaseDevices ();
	this->mDevices.Init ( count );
}

//----------------------------------------------------------------//
void VEXOInputMgr::ReserveSensors ( uint8_t deviceID, uint8_t count ) {

	VEXOInputDevice* device = this->GetDevice ( deviceID );
	if ( device ) {
		device->ReserveSensors ( count );
	}
}

//----------------------------------------------------------------//
void VEXOInputMgr::ResetSensors () {

	// Slots reserved but not yet set are null and are passed over.
	for ( uint32_t i = 0; i < this->mDevices.Size (); ++i ) {
		if ( this->mDevices [ i ]) {
			this->mDevices [ i ]->ResetSensors ();
		}
	}
	// Rewinding drops whatever was queued, which is why Update saves the cursor before it calls
	// this.
	this->mInput.SetCursor ( 0 );
}

//----------------------------------------------------------------//
void VEXOInputMgr::SetClassField ( VEXOLuaState& state, const char* key ) {

	VEXOLuaClass* luaClass = this->GetLuaClass ();
	if ( luaClass && luaClass->PushClassTable ( state )) {
		// The class table now lies above the value; swapping them puts the value on top, where
		// lua_setfield takes it from.
		lua_insert ( state, -2 );
		lua_setfield ( state, -2, key );
	}
	// This pops the class table after a successful set, or the unused value when there was no
	// table, so the stack ends one lower either way.
	lua_pop ( state, 1 );
}

//----------------------------------------------------------------//
void VEXOInputMgr::SetConfigurationName ( const char* name ) {

	VEXOLuaRuntime* runtime = VEXOLuaRuntime::GetOpen ();
	// Without an open runtime the name is dropped, not kept for later.
	if ( !runtime ) return;
	VEXOScopedLuaState state = runtime->State ();
	state.Push ( name );
	this->SetClassField ( state, "configuration" );
}

//----------------------------------------------------------------//
void VEXOInputMgr::SetDevice ( uint8_t deviceID, const char* name ) {

	if ( deviceID >= this->mDevices.Size ()) return;

	VEXOInputDevice* device = new VEXOInputDevice ();
	device->SetName ( name );
	// The manager's hold is taken before Lua gets a userdata for the device.
	this->LuaRetain ( device );

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	// With no open runtime the device still goes into the table, but no field is set for scripts.
	if ( runtime && runtime->IsOpen ()) {
		VEXOScopedLuaState state = runtime->State ();
		device->PushLuaUserdata ( state );
		this->SetClassField ( state, name );
	}

	// The slot gets the new device before the old one is released, so it never points at a
	// released device.
	VEXOInputDevice* previous = this->mDevices [ deviceID ];
	this->mDevices [ deviceID ] = device;
	this->LuaRelease ( previous );
}

//----------------------------------------------------------------//
void VEXOInputMgr::SetSensor ( uint8_t deviceID, uint8_t sensorID, const char* name, uint32_t type ) {

	VEXOInputDevice* device = this->GetDevice ( deviceID );
	if ( device ) {
		device->SetSensor ( sensorID, name, type );
	}
}

//----------------------------------------------------------------//
bool VEXOInputMgr::SkipEvent ( uint32_t type, TQStream& eventStream ) {

	uint32_t size;
	// Sizes are payload bytes without the 3-byte header and must match what each sensor's
	// HandleEvent reads: a keyboard record is a 4-byte key code and a 1-byte state, 5 in all; a
	// location is three doubles and three floats, 24 + 12 = 36.
	switch ( type ) {
		case VEXOSensor::BUTTON:	size = 1; break;
		case VEXOSensor::COMPASS:	size = 4; break;
		case VEXOSensor::JOYSTICK:	size = 8; break;
		case VEXOSensor::KEYBOARD:	size = 5; break;
		case VEXOSensor::MOTION:	size = 12; break;
		case VEXOSensor::LOCATION:	size = 36; break;
		case VEXOSensor::POINTER:	size = 8; break;
		case VEXOSensor::WHEEL:		size = 4; break;
		case VEXOSensor::TOUCH:
			// A cancel is the event kind alone; every other kind carries
			// the touch id, x, y and time.
			size = eventStream.Read < uint32_t >( VEXOTouchSensor::TOUCH_CANCEL ) == VEXOTouchSensor::TOUCH_CANCEL ? 0 : 16;
			break;
		default:
			return false;
	}
	// The buffer fits the largest payload above, the location's 36 bytes; a larger type would need
	// it to grow.
	uint8_t scratch [ 36 ];
	eventStream.ReadBytes ( scratch, size );
	return true;
}

//----------------------------------------------------------------//
// Each record is checked against the sensor it addresses as it is replayed:
// the host may have replaced devices or sensors since writing it, and a
// record for a missing sensor or one of another type is skipped whole.
void VEXOInputMgr::Update () {

	// After the host's writes the cursor stands at the end of the queued bytes. It must be read
	// before ResetSensors rewinds it.
	uint32_t end = this->mInput.GetCursor ();
	// Per-step state, such as the keyboard's went-down and went-up flags, is cleared before the
	// replay sets it anew.
	this->ResetSensors ();
	this->mInput.SetReadLimit ( end );

	VEXOLuaRuntime* runtime = GetGlobal < VEXOLuaRuntime >();
	if ( end && runtime && runtime->IsOpen ()) {
		VEXOScopedLuaState state = runtime->State ();
		// A record starts only if its whole header fits. With one keyboard record, end is 8: the
		// loop runs at cursor 0, leaves it at 8, and stops since 11 is past the end.
		while ( this->mInput.GetCursor () + 3 <= end ) {
			uint8_t deviceID = this->mInput.Read < uint8_t >( 0 );
			uint8_t sensorID = this->mInput.Read < uint8_t >( 0 );
			uint8_t type = this->mInput.Read < uint8_t >( 0 );

			VEXOSensor* sensor = this->GetSensor ( deviceID, sensorID );
			if ( sensor && sensor->GetType () == type ) {
				// The handler must consume its whole payload even when it ignores the event, as
				// the keyboard does for a key code out of range; otherwise the next header would
				// be read from the wrong place.
				sensor->HandleEvent ( state, this->mInput );
			}
			else if ( !SkipEvent ( type, this->mInput )) {
				// The start of the next record cannot be found after an unknown type, so the rest
				// of the queue is dropped.
				break;
			}
		}
	}

	// Reached without an open runtime too, so unplayed records are discarded and do not pile up. A
	// zero limit stops reads until the next Update, and new records overwrite from the start.
	this->mInput.SetReadLimit ( 0 );
	this->mInput.SetCursor ( 0 );
}

//----------------------------------------------------------------//
VEXOInputMgr::VEXOInputMgr () {

	LuaBinding::SetType ( this );
	this->mInput.SetChunkSize ( QUEUE_CHUNK_SIZE );
}

//----------------------------------------------------------------//
VEXOInputMgr::~VEXOInputMgr () {

	// The table holds bare pointers, so the retains have to be undone here.
	this->ReleaseDevices ();
}
