// VEXOInputDevice: a named set of sensors, indexed by the 8-bit sensor ids
// the host writes in its input records. Scripts reach each sensor as a field
// of its device under the sensor's name.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"
#include "foundation/STLString.h"
#include "foundation/TQLeanArray.h"

#include <cstdint>

class VEXOSensor;

class VEXOInputDevice : public virtual VEXOLuaObject {
	VEXO_LUA_CLASS
public:
					VEXOInputDevice		();
					~VEXOInputDevice	() override;

	const STLString& GetName			() const { return this->mName; }
	// Null beyond the table and for an empty id.
	VEXOSensor*		GetSensor			( uint8_t sensorID ) const;
	bool			IsActive			() const { return this->mIsActive; }
	// Releases every sensor and makes room for count, all empty.
	void			ReserveSensors		( uint8_t count );
	void			ResetSensors		();
	void			SetName				( const char* name ) { this->mName = name; }
	// Creates the sensor of the type (a VEXOSensor type code) at the id,
	// replacing the sensor there; an unknown type or an id outside the
	// table does nothing.
	void			SetSensor			( uint8_t sensorID, const char* name, uint32_t type );

private:
	void			ReleaseSensors		();

	STLString					mName;
	// Nothing in the engine clears it; the manager refuses events for an
	// inactive device.
	bool						mIsActive = true;
	TQLeanArray < VEXOSensor* >	mSensors;
};
