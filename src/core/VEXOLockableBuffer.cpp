// VEXOLockableBuffer: its type record; the buffers that derive from it say
// how they lock.
#include "core/VEXOLockableBuffer.h"

//----------------------------------------------------------------//
VEXO_LUA_BASE ( VEXOLockableBuffer, VEXOLuaObject ) {};

//----------------------------------------------------------------//
VEXOLockableBuffer::VEXOLockableBuffer () {
	LuaBinding::SetType ( this );
}
