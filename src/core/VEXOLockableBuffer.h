// VEXOLockableBuffer: a block of bytes that engine code reads between Lock
// and Unlock. Layers below the data buffer decode from one without knowing
// the class that owns the bytes.
#pragma once

#include "core/VEXOLuaBinding.h"
#include "core/VEXOLuaObject.h"

#include <cstdint>

class VEXOLockableBuffer : public virtual VEXOLuaObject {
	VEXO_LUA_BASE_CLASS
public:
					VEXOLockableBuffer	();
					~VEXOLockableBuffer	() override = default;

	// Holds the lock until Unlock; the bytes stay valid until then.
	virtual void	Lock				( const void** bytes, uint32_t* size ) = 0;
	virtual void	Unlock				() = 0;
};
