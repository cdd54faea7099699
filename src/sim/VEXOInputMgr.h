// VEXOInputMgr: the context's input devices and the queue of input records
// the host writes between steps. The queue is replayed into the sensors at
// the start of every simulation step, before actions and nodes.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/TQLeanArray.h"
#include "foundation/TQMemStream.h"

#include <cstdint>

class VEXOInputDevice;
class VEXOSensor;

//================================================================//
// VEXOInputQueue
//================================================================//
// The queue keeps its bytes from one step to the next and is overwritten from
// the start, so its length can run past what was queued this time. Reads stop
// at the read limit instead: a record cut short reads as zeros and never
// picks up bytes of an older, longer queue.
class VEXOInputQueue : public TQMemStream {
public:
	void			SetReadLimit		( uint32_t limit ) { this->mReadLimit = limit; }
	uint32_t		ReadBytes			( void* buffer, uint32_t size ) override;

private:
	uint32_t		mReadLimit = 0;
};

//================================================================//
// VEXOInputMgr
//================================================================//
// Each input record is the device id, the sensor id and the sensor's type
// code (one byte each), then that type's payload in the machine's byte order.
class VEXOInputMgr : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
	static const uint32_t QUEUE_CHUNK_SIZE = 1024;

	//----------------------------------------------------------------//
					VEXOInputMgr		();
					~VEXOInputMgr		() override;

	// Checks the sensor and writes a record's header; returns the queue to
	// write the payload to, or null (nothing written) when the device or
	// sensor is missing, inactive or of another type.
	TQStream*		BeginEvent			( uint8_t deviceID, uint8_t sensorID, uint32_t type );
	bool			CheckSensor			( uint8_t deviceID, uint8_t sensorID, uint32_t type );
	void			EnqueueTouchEvent	( uint8_t deviceID, uint8_t sensorID, uint32_t touchID, bool down, float x, float y );
	void			EnqueueTouchEventCancel	( uint8_t deviceID, uint8_t sensorID );
	VEXOInputDevice* GetDevice			( uint8_t deviceID ) const;
	VEXOSensor*		GetSensor			( uint8_t deviceID, uint8_t sensorID ) const;
	// Releases every device and makes room for count, all empty.
	void			ReserveDevices		( uint8_t count );
	void			ReserveSensors		( uint8_t deviceID, uint8_t count );
	// Resets every sensor and rewinds the queue.
	void			ResetSensors		();
	void			SetConfigurationName	( const char* name );
	void			SetDevice			( uint8_t deviceID, const char* name );
	void			SetSensor			( uint8_t deviceID, uint8_t sensorID, const char* name, uint32_t type );
	// Replays the queued records into their sensors.
	void			Update				();

private:
	void			ReleaseDevices		();
	// Sets the field of the class table to the value on top of the stack, which it pops.
	void			SetClassField		( VEXOLuaState& state, const char* key );
	// Moves past the payload of a record of the type; false when the type is
	// unknown, since then the record's size cannot be told.
	static bool		SkipEvent			( uint32_t type, TQStream& eventStream );

	VEXOInputQueue						mInput;
	TQLeanArray < VEXOInputDevice* >	mDevices;
};
